// The output primitives of the RTF writer: control words, text escapes and
// hex data, collected in a local buffer and handed to the output layer.
#include <cmath>
#include <cstdio>

#include "foundation/text/CodePages.h"
#include "formats/write/WriterOutput.h"
#include "formats/write/rtf/RtfWriterState.h"

namespace {
// Enough to keep the output layer's calls rare without holding a whole
// large document twice.
constexpr size_t kFlushThreshold = 65536;
}  // namespace

TRtfWriter::TRtfWriter(TSaveContext& ctx) : Ctx(ctx), Doc(*ctx.Doc) {
    CurChar = DefaultCharFormat;
    CurPar = DefaultParFormat;
}

void TRtfWriter::Flush() {
    if (Out.empty()) return;
    WriteOutputBlock(Ctx, Out.data(), int32_t(Out.size()));
    Out.clear();
}

void TRtfWriter::Raw(std::string_view bytes) {
    Out.append(bytes);
    NeedsDelimiter = false;
    if (Out.size() >= kFlushThreshold) Flush();
}

void TRtfWriter::RawByte(char c) {
    Out.push_back(c);
    NeedsDelimiter = false;
    if (Out.size() >= kFlushThreshold) Flush();
}

void TRtfWriter::Word(int32_t index) {
    Out.push_back('\\');
    Out.append(RtfControlWordText(index));
    NeedsDelimiter = true;
}

void TRtfWriter::Toggle(int32_t index, int32_t on) {
    Word(index);
    if ((on & 0xFF) == 0) Out.push_back('0');
}

void TRtfWriter::Number(int32_t index, int32_t n) {
    Word(index);
    Out.append(std::to_string(n));
    NeedsDelimiter = true;
}

void TRtfWriter::StarGroup(int32_t index) {
    Raw("{\\*");
    Word(index);
}

int32_t TRtfWriter::HighRun(const uint8_t* bytes, int32_t n, bool forceHex) {
    if (n <= 0) return 0;
    int32_t run = 1;
    while (run < n && RtfByteClass[bytes[run]] == 3) ++run;
    if (SuppressText) return run;
    if (Compact && !forceHex) {
        Out.append(reinterpret_cast<const char*>(bytes), size_t(run));
    } else {
        const size_t at = Out.size();
        Out.resize(at + size_t(run) * 4);
        WriteRtfHexEscapes(bytes, Out.data() + at, run);
    }
    NeedsDelimiter = false;
    if (Out.size() >= kFlushThreshold) Flush();
    return run;
}

void TRtfWriter::Text(std::string_view ansi) {
    const auto* p = reinterpret_cast<const uint8_t*>(ansi.data());
    const int32_t n = int32_t(ansi.size());
    for (int32_t i = 0; i < n;) {
        const uint8_t cls = RtfByteClass[p[i]];
        if (cls == 1) {
            int32_t run = 1;
            while (i + run < n && RtfByteClass[p[i + run]] == 1) ++run;
            if (NeedsDelimiter) Out.push_back(' ');
            Raw(std::string_view(ansi.data() + i, size_t(run)));
            i += run;
        } else if (cls == 2) {
            Out.push_back('\\');
            RawByte(char(p[i]));
            ++i;
        } else {
            // Control bytes are hex-escaped like high ones: raw they would be
            // whitespace or garbage to a reader.
            i += HighRun(p + i, n - i, cls == 0 || InStylesheet || InListTable);
        }
    }
}

void TRtfWriter::WideText(std::u16string_view wide) {
    for (char16_t c : wide) {
        if (c >= 128) {
            Number(rwU, int32_t(int16_t(c)));
            RawByte('?');
        } else if (c == '\\' || c == '{' || c == '}') {
            Out.push_back('\\');
            RawByte(char(c));
        } else if (c < 32) {
            const uint8_t b = uint8_t(c);
            HighRun(&b, 1, true);
        } else {
            if (NeedsDelimiter) Out.push_back(' ');
            RawByte(char(c));
        }
    }
}

void TRtfWriter::Hex(const uint8_t* bytes, int32_t n) {
    constexpr int32_t kChunk = 16384;
    for (int32_t at = 0; at < n; at += kChunk) {
        const int32_t k = std::min(kChunk, n - at);
        const size_t size = Out.size();
        Out.resize(size + size_t(k) * 2);
        BytesToHex(bytes + at, Out.data() + size, k);
        if (Out.size() >= kFlushThreshold) Flush();
    }
    NeedsDelimiter = false;
}

void TRtfWriter::InfoText(int32_t index, std::u16string_view text) {
    if (text.empty()) return;
    bool ascii = true;
    for (char16_t c : text) ascii = ascii && c < 128;
    std::string ansi;
    if (ascii) {
        for (char16_t c : text) ansi.push_back(char(c));
    } else {
        ansi = WideToCodePage(text, UserAnsiCodePage());
    }
    if (!ascii) Raw("{\\upr");
    OpenGroup();
    Word(index);
    RawByte(' ');
    // Raw bytes stay out of the information group: its text is read back
    // through the code page, and a reader that does not know "\upr" sees it.
    const bool compact = Compact;
    Compact = false;
    Text(ansi);
    Compact = compact;
    CloseGroup();
    if (!ascii) {
        Raw("{\\*\\ud{");
        Word(index);
        RawByte(' ');
        WideText(text);
        Raw("}}}");
    }
}

void TRtfWriter::ParagraphMark() {
    if (Compact) {
        Raw("\\\r");
    } else {
        Word(rwPar);
    }
}

TRtfDateParts RtfDateParts(double dateTime) {
    TRtfDateParts parts{1899, 12, 30, 0, 0, 0};
    if (!std::isfinite(dateTime) || dateTime < -693593.0 || dateTime > 2958466.0) return parts;
    double dayPart = std::floor(dateTime);
    int64_t seconds = std::llround((dateTime - dayPart) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayPart += 1;
    }
    // Civil date from days relative to 1970-01-01 (days from 1899-12-30 less 25569).
    int64_t z = int64_t(dayPart) - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    parts.Year = int32_t(y);
    parts.Month = int32_t(m);
    parts.Day = int32_t(d);
    parts.Hour = int32_t(seconds / 3600);
    parts.Minute = int32_t(seconds / 60 % 60);
    parts.Second = int32_t(seconds % 60);
    return parts;
}
