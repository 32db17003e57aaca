/*
 * Gives the line code its fonts, metrics, start formats and character decoding. SelectDisplayFont
 * makes a format's font current and leaves ascent, descent and kerning pairs in globals, so a
 * later call replaces what an earlier one set. Start formats are interned in one table and read
 * back by index. The code page functions build on the answer of FontUsesWideText, which tells how
 * a run's bytes become characters. The globals and the table carry no lock and rely on the layout
 * being single-threaded.
 */
#include "document/layout/LayoutState.h"

#include <unordered_map>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/graphics/FontNames.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"
#include "platform/text/CodePages.h"
#include "foundation/Seams.h"

int32_t CurrentAscent = 0;
int32_t CurrentDescent = 0;
TLayoutWorkState LayoutWorkState;

namespace {

TLineLayoutLinks gLinks;

// Mixes whole 32-bit values, not bytes. Two formats with the same hash stay apart, because the map
// still compares the records themselves.
struct TFormatHash {
    size_t operator()(const TCharFormat& f) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : f.Values) h = (h ^ uint32_t(v)) * 1099511628211ull;
        return size_t(h);
    }
};

// Index maps a format to its place in Records. Both are filled together in FormatTableIndex, and a
// record is not moved to another place, so an index held by a line stays good.
struct TFormatTable {
    std::vector<TCharFormat> Records;
    std::unordered_map<TCharFormat, int32_t, TFormatHash> Index;
};

TFormatTable& Table() {
    static TFormatTable table;
    return table;
}

}  // namespace

// Tag values count from 1: with three objects, value 3 gives element 2, while 0 and 4 give
// nullptr. The kind is not looked at.
TDocObject* DocumentObjectOfTag(const TPar& par, uint8_t, int32_t value) {
    if (!par.Doc || value < 1 || size_t(value) > par.Doc->Objects.size()) return nullptr;
    return par.Doc->Objects[size_t(value - 1)].get();
}

// Replaces the whole set. To install one function, start from a copy of GetLineLayoutLinks, or the
// others fall back to their defaults.
void SetLineLayoutLinks(const TLineLayoutLinks& links) { gLinks = links; }
const TLineLayoutLinks& GetLineLayoutLinks() { return gLinks; }

int32_t ToMeasureScaleX(const TDoc& doc, int32_t v) {
    return doc.Flag(dfZoomedMeasure) ? ToMeasureScaleZoomed(v, doc.Zoom) : ToMeasureScale(v);
}
int32_t ToMeasureScaleY(const TDoc& doc, int32_t v) { return ToMeasureScaleX(doc, v); }
int32_t FromMeasureScaleX(const TDoc& doc, int32_t v) {
    return doc.Flag(dfZoomedMeasure) ? FromMeasureScaleZoomed(v, doc.Zoom) : FromMeasureScale(v);
}
int32_t FromMeasureScaleY(const TDoc& doc, int32_t v) { return FromMeasureScaleX(doc, v); }

void SelectDisplayFont(TDoc& doc, const TCharFormat& f, int flags) {
    if (!FontManager) return;
    const bool smallCaps = (flags & sdfSmallCaps) && f[caSmallCaps] > 0;
    const int32_t s = smallCaps ? MulDiv(f[caSize], 80, 100) : f[caSize];
    const int32_t height = (flags & sdfZoomed) ? doc.ZoomedFontHeight(s) : doc.FontHeightForSize(s);
    platform::DeviceContext* dc = DrawingDC();
    FontManager->SelectFont(f, height, dc);
    if (!CurrentFont) return;
    // Taken before the smaller raised or lowered font is selected below, so a line with
    // superscripts keeps the metrics of the full-size font.
    CurrentAscent = CurrentFont->Metrics.Ascent;
    CurrentDescent = CurrentFont->Metrics.Descent;
    if ((flags & sdfVertPos) && f[caVertPos] > 0 && f[caVertPos] != NotSet) {
        // The 52 % is 65 % of the 80 % small caps size, taken in one step from the full size so
        // that it is rounded once: size 40 gives 32 for small caps, 26 for raised text and 21 for
        // both.
        const int32_t s2 = smallCaps ? MulDiv(f[caSize], 5200, 10000) : MulDiv(f[caSize], 65, 100);
        const int32_t h2 = (flags & sdfZoomed) ? doc.ZoomedFontHeight(s2) : doc.FontHeightForSize(s2);
        FontManager->SelectFont(f, h2, dc);
    }
    if ((flags & sdfKerning) && KerningManager && f[caKerning] > 0 && f[caSize] >= f[caKerning] && CurrentFont) {
        // the pairs are read from the font the DC holds, so the current one
        // goes in for the call and the DC gets its own font back afterwards
        platform::FontHandle previous;
        const bool lend = !(flags & sdfSelectInDC) && dc;
        if (lend) previous = dc->SelectFont(CurrentFont->Handle);
        KerningManager->SelectPairs(CurrentFont->Format, CurrentFont->Format[caSize], dc);
        if (lend && previous) dc->SelectFont(previous);
    } else if (flags & sdfKerning) {
        // Without this, text below the kerning threshold would be measured with the pairs of the
        // run before it.
        CurrentKerningPairs = nullptr;
    }
}

int32_t FormatTableIndex(const TCharFormat& format) {
    TFormatTable& t = Table();
    auto it = t.Index.find(format);
    if (it != t.Index.end()) return it->second;
    int32_t index = int32_t(t.Records.size());
    t.Records.push_back(format);
    t.Index.emplace(format, index);
    return index;
}

// An index outside the table gives the default format as it is, with no scaling.
void FormatTableRecord(int32_t index, TCharFormat& format) {
    const TFormatTable& t = Table();
    if (index < 0 || size_t(index) >= t.Records.size()) {
        format = DefaultCharFormat;
        return;
    }
    format = t.Records[size_t(index)];
    // This uses the fixed scale even while dfZoomedMeasure is set. CalcCharPositions calls here
    // with the flag on and applies the zoomed scale itself afterwards.
    format[caSize] = FromMeasureScale(format[caSize]);
    if (format[caKerning] > 0) format[caKerning] = FromMeasureScale(format[caKerning]);
}

int32_t FormatTableCount() { return int32_t(Table().Records.size()); }

bool FontUsesWideText(int32_t fontIndex, int32_t& codePage) {
    codePage = 1252;
    if (!FontManager) return false;
    const TRegFont* entry = FontManager->Entry(fontIndex);
    if (!entry) return false;
    int32_t charset = entry->Charset & 0xFF;
    // An installed face entered without a requested character set takes the set of its family;
    // otherwise the entry's own set stands.
    if (entry->Installed && entry->Family >= 0 && size_t(entry->Family) < FontManager->Families.size() &&
        entry->RequestedCharset == NotSet)
        charset = FontManager->Families[size_t(entry->Family)].Charset & 0xFF;
    if (charset == platform::kSymbolCharset) {
        // An installed symbol face draws its own glyph codes. Without it the
        // Symbol face's codes are shown as the characters they stand for,
        // in whatever face stands in.
        const bool symbolFace = entry->Installed && entry->Family >= 0 &&
                                size_t(entry->Family) < FontManager->Families.size() &&
                                FontManager->Families[size_t(entry->Family)].Charset == platform::kSymbolCharset;
        if (symbolFace || !SameFaceName(entry->Name, "Symbol")) return false;
        codePage = kSymbolFacePage;
        return true;
    }
    if (charset == platform::kAnsiCharset) return false;
    uint32_t cp = 0;
    if (platform::CharsetToCodePage(uint8_t(charset), cp) && cp >= 1250) codePage = int32_t(cp);
    // These three pages have numbers below 1250, so the test above does not accept them and they
    // are set by character set.
    if (charset == platform::kShiftJisCharset) codePage = 932;
    if (charset == platform::kGb2312Charset) codePage = 936;
    if (charset == platform::kBig5Charset) codePage = 950;
    return true;
}

// Output index i belongs to byte i, so the caller can use one index for both. That is why an
// undecodable byte gives a replacement character instead of being dropped.
std::u16string WideTextOfBytes(std::string_view bytes, int32_t codePage) {
    std::u16string out;
    out.reserve(bytes.size());
    const uint32_t cp = uint32_t(codePage);
    const bool single = platform::IsSingleByteCodePage(cp);
    for (char b : bytes) {
        if (codePage == kSymbolFacePage) {
            const char16_t c = SymbolFaceByteToUnicode(uint8_t(b));
            out.push_back(c ? c : u'\uFFFD');
            continue;
        }
        if (single) {
            out.push_back(platform::ByteToUtf16(cp, uint8_t(b)));
            continue;
        }
        // a lone byte of a double-byte page: what measuring converted it to
        const std::u16string one = platform::BytesToUtf16(std::string_view(&b, 1), cp);
        out.push_back(one.empty() ? u'\uFFFD' : one[0]);
    }
    return out;
}

bool IsDoubleByteCodePage(int32_t codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

char16_t DoubleByteChar(uint8_t lead, uint8_t trail, int32_t codePage) {
    const char pair[2] = {char(lead), char(trail)};
    const std::u16string one = platform::BytesToUtf16(std::string_view(pair, 2), uint32_t(codePage));
    return one.size() == 1 ? one[0] : u'\uFFFD';
}

bool IsTrailByteAt(std::string_view chars, size_t i, int32_t codePage) {
    if (i == 0 || i >= chars.size()) return false;
    // Lead and trail ranges overlap: walk back over bytes that may lead to
    // the last one that cannot, which ends a character.
    size_t j = i;
    while (j > 0 && platform::IsLeadByte(uint32_t(codePage), uint8_t(chars[j - 1]))) --j;
    // From j on, the bytes before i pair up as lead and trail, so an odd distance means that byte
    // i completes a pair. In page 932 the bytes 41 82 A0 with i = 2 stop at j = 1, distance 1, a
    // trail byte; 82 82 82 with i = 2 stop at j = 0, distance 2, the start of a character.
    return (i - j) % 2 == 1;
}

bool InsideDoubleByteChar(const TDoc& doc, int32_t par, int32_t offset) {
    const TPar* p = par >= 0 && par < doc.ParCount() ? doc.Par(par) : nullptr;
    // The paragraph's start and the end of its text cannot split a pair, so they are answered
    // before a format is looked up.
    if (!p || offset <= 0 || offset >= p->Text.Size) return false;
    TCharFormat f;
    ParCharFormatAt(doc, par, offset + 1, f);
    int32_t codePage = 0;
    if (!FontUsesWideText(f[caFont], codePage) || !IsDoubleByteCodePage(codePage)) return false;
    const std::string_view text(reinterpret_cast<const char*>(p->Text.Data), size_t(p->Text.Size));
    return IsTrailByteAt(text, size_t(offset), codePage);
}

// The test for a positive page keeps kSymbolFacePage, which is negative, out of the platform call;
// it gives 0 like the double-byte pages.
int32_t CaseCodePage(bool wide, int32_t codePage) {
    return wide && codePage > 0 && platform::IsSingleByteCodePage(uint32_t(codePage)) ? codePage : 0;
}

// What the program's start fills here.
DECLARE_SEAM("TLineLayoutLinks.SymbolFieldFont", gLinks.SymbolFieldFont);
