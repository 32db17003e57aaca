#include "document/model/TextAccess.h"

#include <algorithm>
#include <cstring>

#include "document/model/DocSelection.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "document/model/Sentences.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

namespace {

// The code page a font's bytes are read in; `lowToAnsi` also reads the
// pages below 1250 (OEM, Mac) as 1252, as text conversion for editing does.
uint32_t FontCodePage(int32_t font, bool lowToAnsi) {
    int32_t charset = CharsetOfEntry(font);
    uint32_t cp = 1252;
    if (charset == SymbolCharset || charset < 0 || charset > 255 || !platform::CharsetToCodePage(uint8_t(charset), cp))
        return 1252;
    if (lowToAnsi && cp < 1250) return 1252;
    return cp;
}

// End of the text run at i: the next 0 byte, at most `limit`.
int32_t RunEnd(const uint8_t* d, int32_t i, int32_t limit) {
    const void* zero = std::memchr(d + i, 0, size_t(limit - i));
    return zero ? int32_t(static_cast<const uint8_t*>(zero) - d) : limit;
}

void AppendSpecial(std::u16string& out, int32_t code, bool spacesOnly, bool forSearch) {
    auto caret = [&](char16_t letter) {
        out += u'^';
        out += letter;
    };
    auto breakChar = [&](char16_t searchLetter, const char16_t* plain) {
        if (forSearch)
            caret(searchLetter);
        else if (spacesOnly)
            out += u' ';
        else
            out += plain;
    };
    switch (code) {
    case scParagraphEnd: breakChar(u'p', u"\r\n"); break;
    case scLineBreak: breakChar(u'l', u"\r\n"); break;
    case scColumnBreak: breakChar(u'n', u"\r\n"); break;
    case scPageBreak: breakChar(u'm', u"\x000C"); break;
    case scTab: breakChar(u't', u"\t"); break;
    case scNonBreakingSpace: out += u' '; break;
    case scNonBreakingHyphen: out += u'-'; break;
    case scEmDash:
        if (forSearch)
            caret(u'+');
        else
            out += u'\u2014';
        break;
    case scEnDash:
        if (forSearch)
            caret(u'=');
        else
            out += u'\u2013';
        break;
    case scEnSpace: out += spacesOnly ? u' ' : u'\u2002'; break;
    case scEmSpace: out += spacesOnly ? u' ' : u'\u2003'; break;
    case scQuarterEmSpace: out += spacesOnly ? u' ' : u'\u2005'; break;
    default: break;
    }
}

} // namespace

void TextScopeRange(const TDoc& doc, TFragment& range) {
    if (doc.Flag(dfOverusedWordsScope))
        TextAndNotesRange(doc, range);
    else
        CurrentStoryRange(doc, range);
}

char16_t CharAt(const TDoc& doc, int32_t parIndex, int32_t k) {
    const TPar* par = doc.Par(parIndex);
    if (!par || k < 0 || k >= par->Text.Size) return 0;
    TCharFormat format{};
    ParCharFormatAt(doc, parIndex, k + 1, format);
    uint32_t cp = FontCodePage(format[caFont], false);
    uint8_t b = par->Text.Data[k];
    if (platform::IsSingleByteCodePage(cp)) return platform::ByteToUtf16(cp, b);
    std::u16string wide = platform::BytesToUtf16(std::string_view(reinterpret_cast<const char*>(&b), 1), cp);
    return wide.empty() ? u'\uFFFD' : wide[0];
}

std::string GetSpanText(const TDoc& doc, const TDocSpan& span) {
    std::string out;
    const TPar* par = doc.Par(span.Pos.Par);
    if (!par) return out;
    int32_t from = std::clamp(span.Pos.Offset, 0, par->Text.Size);
    int32_t to = std::clamp(span.Pos.Offset + std::max(span.Length, 0), from, par->Text.Size);
    out.reserve(size_t(to - from));
    for (int32_t k = from; k < to; ++k) {
        uint8_t c = par->Text.Data[k];
        if ((c >= 6 && c <= 9) || c == 12 || (c >= 19 && c <= 21))
            out += ' ';
        else if (c == scNonBreakingHyphen)
            out += '-';
        else if (c == scEmDash)
            out += char(151);
        else if (c == scEnDash)
            out += char(150);
        else if (c >= 32)
            out += char(c);
    }
    return out;
}

std::u16string GetSpanWideText(TDoc& doc, const TDocSpan& span, bool spacesOnly) {
    std::u16string out;
    TPar* par = doc.Par(span.Pos.Par);
    if (!par || par->Text.Size == 0) return out;
    par->NormalizeTags();
    int32_t length = par->Text.Size;
    int32_t from = std::clamp(span.Pos.Offset, 0, length);
    int32_t to = std::clamp(span.Pos.Offset + std::max(span.Length, 0), from, length);

    TCharFormat first{};
    doc.PushFlag(dfPlainCharFormats);
    ParCharFormatAt(doc, par->Index, from + 1, first);
    doc.PopFlag();
    int32_t font = first[caFont];

    const uint8_t* d = par->Content.Data;
    int32_t size = par->Content.Size;
    int32_t start = from >= length ? size : par->CharToBufferOffset(from);
    int32_t end;
    if (to >= length)
        end = std::min(par->CharToBufferOffset(length - 1) + 1, size);  // the mark's tag starts inside
    else
        end = par->CharToBufferOffset(to);
    if (from == to && to < length) return out;
    bool forSearch = doc.Flag(dfTextForSearch);

    for (int32_t off = start; off < end;) {
        if (d[off] != 0) {
            int32_t runEnd = RunEnd(d, off, end);
            out += platform::BytesToUtf16(std::string_view(reinterpret_cast<const char*>(d + off), size_t(runEnd - off)),
                                          FontCodePage(font, true));
            off = runEnd;
            continue;
        }
        if (off + ParTagSize > size) break;
        uint8_t kind = TagKindAt(d + off);
        int32_t value = TagValueAt(d + off);
        switch (kind) {
        case caFont: font = value; break;
        case tkUnicodeChar: out += char16_t(value & 0xFFFF); break;
        case tkSpecialChar: AppendSpecial(out, value, spacesOnly, forSearch); break;
        case tkSectionBreak:
            if (forSearch)
                out += u"^b";
            else
                out += spacesOnly ? u" " : u"\r\n";
            break;
        case tkReserved26:
        case tkReserved27: out += spacesOnly ? u" " : u"\r\n"; break;
        case tkPicture:
        case tkOleObject: out += forSearch ? u"^g" : u" "; break;
        default: break;
        }
        off += ParTagSize;
    }
    return out;
}

namespace {
TDocSpan RangeSpanInStartPar(const TDoc& doc, const TFragment& range) {
    TDocSpan span{range.Start, 0};
    if (range.Start.Par == range.End.Par) {
        span.Length = std::max(range.End.Offset - range.Start.Offset, 0);
    } else {
        const TPar* par = doc.Par(range.Start.Par);
        span.Length = par ? std::max(par->Text.Size - range.Start.Offset - 1, 0) : 0;
    }
    return span;
}
} // namespace

std::string GetRangeText(const TDoc& doc, const TFragment& range) {
    return GetSpanText(doc, RangeSpanInStartPar(doc, range));
}

std::u16string GetRangeWideText(TDoc& doc, const TFragment& range, bool spacesOnly) {
    return GetSpanWideText(doc, RangeSpanInStartPar(doc, range), spacesOnly);
}

std::u16string GetFragmentWideText(TDoc& doc, const TFragment& fragment, bool spacesOnly) {
    if (fragment.Start.Par == fragment.End.Par) return GetRangeWideText(doc, fragment, spacesOnly);
    std::u16string out;
    int32_t last = std::min(fragment.End.Par, doc.ParCount() - 1);
    for (int32_t p = std::max(fragment.Start.Par, 0); p <= last; ++p) {
        const TPar* par = doc.Par(p);
        TDocSpan span{};
        MakeDocPos(p, 0, span.Pos);
        if (p == fragment.Start.Par) {
            span.Pos = fragment.Start;
            span.Length = std::max(par->Text.Size - fragment.Start.Offset, 0);
        } else if (p == fragment.End.Par) {
            span.Length = fragment.End.Offset;
        } else {
            span.Length = par->Text.Size;
        }
        if (span.Length > 0) out += GetSpanWideText(doc, span, spacesOnly);
    }
    return out;
}

std::u16string GetParagraphWideText(const TDoc& doc, int32_t parIndex) {
    std::u16string text;
    TPar* par = doc.Par(parIndex);
    if (!par) return text;
    par->NormalizeTags();
    int32_t font = DefaultCharFormat[caFont];
    const uint8_t* d = par->Content.Data;
    int32_t size = par->Content.Size;
    for (int32_t off = 0; off < size;) {
        if (d[off] != 0) {
            int32_t end = std::max(RunEnd(d, off, size), off + 1);
            if (IsSymbolFontEntry(font))
                text.append(size_t(end - off), u' ');
            else
                text += platform::BytesToUtf16(std::string_view(reinterpret_cast<const char*>(d + off), size_t(end - off)),
                                               FontCodePage(font, false));
            off = end;
            continue;
        }
        if (off + ParTagSize > size) break;
        uint8_t kind = TagKindAt(d + off);
        int32_t value = TagValueAt(d + off);
        if (kind == caFont)
            font = value;
        else if (kind == tkUnicodeChar)
            text += char16_t(value & 0xFFFF);
        else if (kind == tkSpecialChar && (value == scNonBreakingHyphen || value == scEmDash || value == scEnDash))
            text += u'-';
        else if (IsCharacterKind(kind))
            text += u' ';
        off += ParTagSize;
    }
    TFragment whole{};
    MakeFragment(parIndex, 0, parIndex, std::max(par->Text.Size - 1, 0), whole);
    TCharFormat common{};
    RangeCharFormat(doc, whole, common, false);
    if (common[caSmallCaps] == 1 || common[caAllCaps] == 1) text = platform::MapUpperSimple(text);
    text = par->GetListLabelText() + text;
    size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string::npos) return std::u16string();
    size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

namespace {
bool FirstSentenceText(TDoc& doc, int32_t par, std::string& ansi) {
    TDocPos start{};
    MakeDocPos(par, 0, start);
    TFragment sentence = SentenceAt(doc, start);
    if (FragmentIsEmpty(sentence)) return false;
    ansi = GetRangeText(doc, sentence);
    return !ansi.empty();
}
} // namespace

void InstallTextAccessLookups() {
    TDocTextLookups lookups;
    lookups.FirstSentenceText = FirstSentenceText;
    SetDocTextLookups(lookups);
}
