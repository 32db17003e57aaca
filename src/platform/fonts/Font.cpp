/*
 * Turns a logical font request into a measured font: a file is matched, its face opened with
 * FreeType, and metrics, byte widths, glyph choices and kerning are worked out in pixels. Create
 * builds a cache key and Make either finds a live font under it or constructs one, which fills its
 * 256-byte tables straight away. Characters the face lacks are sought in fallback fonts,
 * themselves made through Make but barred from seeking fallbacks of their own. Opened faces are
 * shared between fonts of different sizes. ClearFontCaches drops both caches and raises the
 * generation number, while fonts still held go on working.
 */
#include "platform/fonts/Font.h"

#include "platform/text/SymbolFontCodes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <unordered_map>

#include "platform/fonts/FontMatch.h"
#include "platform/fonts/SfntKerning.h"
#include "platform/text/CodePages.h"

namespace platform {

// ---- Faces -----------------------------------------------------------------

class FontFace {
public:
    // Null when the file could not be opened. The other fields then keep their defaults, so code
    // that calls FreeType has to test this first.
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    bool symbol = false;        // only a symbol character map
    int upem = 2048;
    // Vertical distances are in design units, and both descents are stored as positive distances
    // below the baseline.
    int winAscent = 0, winDescent = 0;
    int hheaAscent = 0, hheaDescent = 0, lineGap = 0;
    int avgWidth = 0;           // design units; 0 when the face does not say
    int weightClass = 400;
    uint8_t panoseFamily = 0, panoseSerif = 0;
    bool fixedPitch = false;
    bool kerningRead = false;
    SfntKerning kerning;
    // Advances are unscaled, so one map serves every size of the face.
    std::unordered_map<uint32_t, int32_t> advances; // glyph -> design advance

    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    // Asks FreeType twice: with a null buffer for the length, then for the bytes. An absent table,
    // an empty one and a failed read all give an empty string. The result is binary and may hold
    // zero bytes.
    std::string Table(uint32_t tag) const {
        FT_ULong len = 0;
        if (!face || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) != 0 || len == 0) return {};
        std::string data(len, '\0');
        if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &len) != 0) return {};
        data.resize(len);
        return data;
    }
    const SfntKerning& Kerning() {
        if (!kerningRead) {
            // Set before loading, so a face without either table is not read again at each call.
            kerningRead = true;
            kerning.Load(Table(FontTableTag("GPOS")), Table(FontTableTag("kern")));
        }
        return kerning;
    }
    int32_t DesignAdvance(uint32_t glyph) {
        auto it = advances.find(glyph);
        if (it != advances.end()) return it->second;
        FT_Fixed adv = 0;
        int32_t v = 0;
        // FT_LOAD_NO_SCALE gives design units without a size being set on the shared face. A
        // failed lookup leaves 0, which is remembered like a real advance.
        if (face && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &adv) == 0) v = int32_t(adv);
        advances.emplace(glyph, v);
        return v;
    }
};

namespace {

// Null when FreeType cannot start. The static is initialised once, so a failure is not retried,
// and OpenFace then yields faces without an FT_Face.
FT_Library Library() {
    // One library for the process; never freed, faces may outlive any owner.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Raised by each ClearFontCaches, so a caller can compare numbers to learn that fonts it got
// earlier predate a change.
uint32_t g_generation = 1;
std::map<std::string, std::shared_ptr<FontFace>>& Faces() {
    static std::map<std::string, std::shared_ptr<FontFace>> faces;
    return faces;
}

// Returns a FontFace even when opening fails: its face is null, and that result is cached too, so
// a bad path is not tried again until ClearFontCaches. The index is part of the key because one
// file can hold several faces.
std::shared_ptr<FontFace> OpenFace(const std::string& path, int index) {
    const std::string key = path + '\n' + std::to_string(index);
    auto& faces = Faces();
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto f = std::make_shared<FontFace>();
    f->path = path;
    f->index = index;
    // The pointer is put back to null on failure because the destructor frees whatever it finds
    // there.
    if (Library() && !path.empty() && FT_New_Face(Library(), path.c_str(), index, &f->face) != 0) f->face = nullptr;
    if (FT_Face face = f->face) {
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) f->symbol = true;
        } else {
            // Both lookups below use the Unicode map selected above, so they must come before the
            // switch to the symbol map. U+F041 is 'A' (0x41) moved up by 0xF000: a face that has
            // it but no plain 'A' counts as a symbol face.
            for (int i = 0; i < face->num_charmaps; ++i)
                if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) {
                    // a face that has both maps is drawn as a symbol face when
                    // its Unicode map is only the symbol area moved
                    f->symbol = FT_Get_Char_Index(face, 'A') == 0 && FT_Get_Char_Index(face, 0xF041) != 0;
                    if (f->symbol) FT_Set_Charmap(face, face->charmaps[i]);
                    break;
                }
        }
        // A face that is not scalable may report 0 here. The em size is a divisor in nearly all
        // scaling, so it must stay positive.
        f->upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
        f->hheaAscent = face->ascender;
        // FreeType gives the descender as a negative number below the baseline, hence the change
        // of sign.
        f->hheaDescent = -face->descender;
        f->lineGap = std::max(0, face->height - (face->ascender - face->descender));
        if (auto* hh = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            f->hheaAscent = hh->Ascender;
            f->hheaDescent = -hh->Descender;
            f->lineGap = std::max<int>(0, hh->Line_Gap);
        }
        // The hhea values stand in first, so a face without an OS/2 table, or with both Windows
        // metrics at zero, still has a cell height.
        f->winAscent = f->hheaAscent;
        f->winDescent = f->hheaDescent;
        // FreeType marks a missing OS/2 table with version 0xFFFF, so a non-null pointer alone is
        // not enough.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                f->winAscent = os2->usWinAscent;
                f->winDescent = os2->usWinDescent;
            }
            f->avgWidth = std::max<int>(0, os2->xAvgCharWidth);
            f->weightClass = os2->usWeightClass ? os2->usWeightClass : 400;
            f->panoseFamily = os2->panose[0];
            f->panoseSerif = os2->panose[1];
        } else if (face->style_flags & FT_STYLE_FLAG_BOLD) {
            f->weightClass = 700;
        }
        // Last resort for a face with no usable heights, because the Font constructor divides by
        // their sum. With an em of 2048 this gives 1638 and 409.
        if (f->winAscent + f->winDescent <= 0) {
            f->winAscent = f->upem * 4 / 5;
            f->winDescent = f->upem / 5;
        }
        f->fixedPitch = FT_IS_FIXED_WIDTH(face);
    }
    faces.emplace(key, f);
    return f;
}

// Byte codes of a Windows code page as Unicode characters (0 = unmapped).
using ByteMap = std::array<char32_t, 256>;

// Builds each page's table once. The returned reference stays valid as more pages are added, since
// std::map does not move its elements.
const ByteMap& ByteMapFor(uint16_t codePage) {
    static std::map<uint16_t, ByteMap> maps;
    auto it = maps.find(codePage);
    if (it != maps.end()) return it->second;
    ByteMap m{};
    // ASCII is filled in beforehand, so a page for which no converter opens still reads its lower
    // half and leaves the bytes from 0x80 up unmapped.
    for (int b = 0; b < 256; ++b) m[size_t(b)] = b < 0x80 ? char32_t(b) : 0;
    // Single-byte pages read exactly as the document text converts, so the
    // width measured for a byte is the width of the character it shows.
    if (platform::IsSingleByteCodePage(codePage) && platform::IsCodePageSupported(codePage)) {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = platform::ByteToUtf16(codePage, uint8_t(b));
            m[size_t(b)] = c == 0xFFFD ? 0 : char32_t(c);
        }
        return maps.emplace(codePage, m).first->second;
    }
    std::string name;
    switch (codePage) {
    case 874: name = "windows-874-2000"; break;
    case 932: name = "windows-31j"; break;
    case 936: name = "windows-936-2000"; break;
    case 949: name = "windows-949-2000"; break;
    case 950: name = "windows-950-2000"; break;
    case 1361: name = "ibm-1363"; break;
    case 10000: name = "macintosh"; break;
    case 437: name = "ibm-437"; break;
    default: name = "windows-" + std::to_string(codePage); break;
    }
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name.c_str(), &err);
    if (cnv && U_SUCCESS(err)) {
        // With the stop callback a byte that is undefined, or is only the first half of a
        // double-byte character, reports an error instead of a substitute character, and so is
        // stored as 0.
        ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        for (int b = 0; b < 256; ++b) {
            // An error left from the previous byte would make ICU refuse the next call, so it is
            // cleared for each one.
            err = U_ZERO_ERROR;
            ucnv_reset(cnv);
            char in = char(b);
            UChar out[4];
            const int32_t n = ucnv_toUChars(cnv, out, 4, &in, 1, &err);
            m[size_t(b)] = (U_SUCCESS(err) && n == 1) ? char32_t(out[0]) : 0;
        }
    }
    if (cnv) ucnv_close(cnv);
    // Bytes a code page leaves undefined read as the C1 control of that
    // value, as the system converter does for 1252.
    if (codePage == 1252)
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            if (!m[size_t(b)]) m[size_t(b)] = char32_t(b);
    return maps.emplace(codePage, m).first->second;
}

// A result of 0 means no code page: ByteToChar then puts bytes in the symbol area. Character sets
// not listed, the default one included, read as 1252.
uint16_t CodePageOfCharset(uint8_t charset) {
    switch (charset) {
    case kSymbolCharset: return 0;
    case kMacCharset: return 10000;
    case kShiftJisCharset: return 932;
    case kHangulCharset: return 949;
    case kJohabCharset: return 1361;
    case kGb2312Charset: return 936;
    case kBig5Charset: return 950;
    case kGreekCharset: return 1253;
    case kTurkishCharset: return 1254;
    case kVietnameseCharset: return 1258;
    case kHebrewCharset: return 1255;
    case kArabicCharset: return 1256;
    case kBalticCharset: return 1257;
    case kRussianCharset: return 1251;
    case kThaiCharset: return 874;
    case kEastEuropeCharset: return 1250;
    case kOemCharset: return 437;
    default: return 1252;
    }
}

// Rounds to nearest with halves away from zero, alike for both signs: 7/2 gives 4 and -7/2 gives
// -4. A divisor of zero or less gives 0, which covers the zero cell height of a face that did not
// open.
int32_t RoundDiv(int64_t a, int64_t b) {
    if (b <= 0) return 0;
    return int32_t(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

// Cut a UTF-8 face name to 31 bytes without splitting a character.
std::string CutFace(const std::string& s) {
    if (s.size() <= 31) return s;
    // s[n] is the first byte dropped. While it is a continuation byte the cut would split a
    // character, so it moves back: 30 ASCII letters and a two-byte character are cut to 30 bytes,
    // not 31.
    size_t n = 31;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// The numbers take a fixed 28 bytes (five of 4 and eight of 1) ahead of the name, so two different
// requests cannot run together into the same key.
std::string RequestKey(const LogicalFont& r) {
    std::string k;
    k.reserve(64);
    for (int32_t v : {r.Height, r.Width, r.Escapement, r.Orientation, r.Weight})
        k.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (uint8_t v : {r.Italic, r.Underline, r.StrikeOut, r.CharSet, r.OutPrecision, r.ClipPrecision, r.Quality,
                      r.PitchAndFamily})
        k.push_back(char(v));
    k += r.FaceName;
    return k;
}

struct FontCache {
    // Weak, so the map does not keep a font alive. An entry may have expired and must be locked
    // before use.
    std::unordered_map<std::string, std::weak_ptr<const Font>> byKey;
    // Ordered by creation: a cache hit in Make does not move a font to the back.
    std::deque<FontHandle> recent; // keeps the last fonts alive between uses
};
FontCache& Cache() {
    static FontCache c;
    return c;
}
constexpr size_t kRecentFonts = 256;
constexpr int32_t kMaxPixels = 16384;

} // namespace

struct Font::Init {
    LogicalFont request;
    std::shared_ptr<FontFace> face;
    std::string family;
    // Weight and slant of the matched file, compared with the request to decide whether bold or
    // italic must be imitated.
    int faceWeight = 400;
    bool faceItalic = false;
    bool fallback = false; // stands in for another font's missing characters
    int32_t xppem = 0;     // a fallback's horizontal size: its font's
};

namespace {

// Characters that never need a face of their own: controls and the
// invisible format characters. A face without them draws nothing there.
bool NeedsNoFace(char32_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return true;
    return u_hasBinaryProperty(UChar32(ch), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           u_charType(UChar32(ch)) == U_CONTROL_CHAR;
}

// The language a character's script says most about, for choosing among
// faces that have it: ideographs read by the font's character set.
std::string_view LanguageOf(char32_t ch, uint8_t charset) {
    // A failed script lookup falls into the default case, as do scripts not listed, and gives no
    // language.
    UErrorCode err = U_ZERO_ERROR;
    switch (uscript_getScript(UChar32(ch), &err)) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA: return "ja";
    case USCRIPT_HANGUL: return "ko";
    case USCRIPT_HAN:
    case USCRIPT_BOPOMOFO:
        // Han characters are shared between languages, so the character set decides: the same
        // ideograph gives "zh-tw" under Big5 and "zh-cn" under an ANSI set.
        switch (charset) {
        case kShiftJisCharset: return "ja";
        case kHangulCharset:
        case kJohabCharset: return "ko";
        case kBig5Charset: return "zh-tw";
        default: return "zh-cn";
        }
    case USCRIPT_CYRILLIC: return "ru";
    case USCRIPT_GREEK: return "el";
    case USCRIPT_ARABIC: return "ar";
    case USCRIPT_HEBREW: return "he";
    case USCRIPT_THAI: return "th";
    default: return {};
    }
}

} // namespace

FontHandle Font::Create(const LogicalFont& requestIn) {
    LogicalFont request = requestIn;
    // Cut before the key is made, so names that agree in the bytes kept share one cached font.
    request.FaceName = CutFace(request.FaceName);
    return Make(request, RequestKey(request), false, 0);
}

FontHandle Font::Make(const LogicalFont& request, const std::string& key, bool fallback, int32_t xppem) {
    FontCache& cache = Cache();
    if (auto it = cache.byKey.find(key); it != cache.byKey.end())
        if (FontHandle f = it->second.lock()) return f;
    const int weight = request.Weight > 0 ? request.Weight : 400;
    fontmatch::FaceFile file = fontmatch::MatchFace(request.FaceName, weight, request.Italic != 0, request.PitchAndFamily);
    Init init;
    init.request = request;
    init.face = OpenFace(file.Path, file.Index);
    init.family = file.Family.empty() ? request.FaceName : file.Family;
    init.faceWeight = file.Weight;
    init.faceItalic = file.Italic;
    init.fallback = fallback;
    init.xppem = xppem;
    // The constructor may come back into Make for fallback fonts and change the cache. The new
    // entry is therefore stored afterwards, by key, with no iterator kept across the call.
    FontHandle font = std::make_shared<const Font>(init);
    // Expired entries are swept only once the map passes 1024 keys, which spares most calls a full
    // scan. Live entries stay, whatever their number.
    if (cache.byKey.size() > 4 * kRecentFonts)
        std::erase_if(cache.byKey, [](const auto& e) { return e.second.expired(); });
    cache.byKey[key] = font;
    cache.recent.push_back(font);
    if (cache.recent.size() > kRecentFonts) cache.recent.pop_front();
    return font;
}

FontHandle Font::MakeFallback(const std::string& family) const {
    LogicalFont lf = request_;
    lf.FaceName = family;
    // A negative height asks for the em directly, so the fallback's pixel size does not depend on
    // its own cell height.
    lf.Height = -ppem_;
    lf.Width = 0;
    lf.CharSet = kDefaultCharset;
    lf.PitchAndFamily = 0;
    // the same em and the same stretch as the font it stands in for
    std::string key = RequestKey(lf);
    // The suffix keeps a fallback apart from an ordinary font with the same request, which may
    // seek fallbacks itself, and from fallbacks with another stretch.
    key += '\x01';
    key += std::to_string(xppem_);
    return Make(lf, key, true, xppem_);
}

// The order matters. GlyphIndex needs symbolStandIn_, ByteToChar needs codePage_, and making a
// fallback needs ppem_, xppem_ and the family bits in metrics_, so the byte loop has to come last.
Font::Font(const Init& init)
    : request_(init.request), faceName_(init.family), face_(init.face), fallback_(init.fallback) {
    const FontFace& f = *face_;
    // True when a known symbol font was asked for but an ordinary face was matched. Its codes must
    // then be translated to the characters they mean before any lookup.
    symbolStandIn_ = !fallback_ && IsMappedSymbolFont(request_.FaceName) && !IsMappedSymbolFont(faceName_) && !f.symbol;
    const int weight = request_.Weight > 0 ? request_.Weight : 400;
    fakeBold_ = weight >= 600 && init.faceWeight < 600 && f.face;
    fakeItalic_ = request_.Italic && !init.faceItalic && f.face;

    // The face outranks the request: a symbol face reports the symbol set whatever was asked, and
    // a symbol request met by an ordinary face is treated as the default set.
    uint8_t charset = request_.CharSet;
    if (f.symbol) charset = kSymbolCharset;
    else if (charset == kDefaultCharset || charset == kSymbolCharset) {
        // the default set is the one of the user's ANSI code page
        uint8_t ansi = kAnsiCharset;
        if (!platform::CodePageToCharset(platform::SystemAnsiCodePage(), ansi) || ansi == kSymbolCharset) ansi = kAnsiCharset;
        charset = ansi;
    }
    codePage_ = CodePageOfCharset(charset);
    // a stand-in's bytes are the symbol codes, not letters of a code page
    if (symbolStandIn_) codePage_ = 0;

    // Pixel size: a negative height is the em, a positive one the cell.
    const int cell = f.winAscent + f.winDescent;
    // INT32_MIN has no positive counterpart, so it goes straight to the limit. A positive height
    // is scaled by em over cell: 20 with an em of 2048 and a cell of 2560 gives 16 pixels.
    if (request_.Height < 0) ppem_ = request_.Height == INT32_MIN ? kMaxPixels : -request_.Height;
    else if (request_.Height > 0) ppem_ = RoundDiv(int64_t(request_.Height) * f.upem, cell);
    else ppem_ = 16;
    ppem_ = std::clamp(ppem_, 1, kMaxPixels);
    xppem_ = ppem_;
    const int64_t avgUnits = f.avgWidth > 0 ? f.avgWidth : f.upem / 2;
    // A fallback takes over its owner's horizontal size. Otherwise a requested width sets it: 10
    // pixels with an average of 1024 units in an em of 2048 gives 20.
    if (init.xppem > 0) {
        xppem_ = std::clamp(init.xppem, 1, kMaxPixels);
    } else if (request_.Width > 0 && avgUnits > 0) {
        // stretch so the average character is as wide as asked
        xppem_ = std::clamp(RoundDiv(int64_t(request_.Width) * f.upem, avgUnits), 1, kMaxPixels);
    }
    xScale_ = double(xppem_) / double(ppem_);

    TextMetrics& m = metrics_;
    m.Ascent = RoundDiv(int64_t(f.winAscent) * ppem_, f.upem);
    m.Descent = RoundDiv(int64_t(f.winDescent) * ppem_, f.upem);
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = m.Height - ppem_;
    // Only the part of the line gap not already covered by a Windows cell taller than the hhea one
    // counts. A gap of 100 with cells of 2300 and 2250 leaves 50 units; a negative rest becomes 0.
    const int64_t extra = int64_t(f.lineGap) - ((int64_t(f.winAscent) + f.winDescent) - (int64_t(f.hheaAscent) + f.hheaDescent));
    m.ExternalLeading = extra > 0 ? RoundDiv(extra * ppem_, f.upem) : 0;
    m.AveCharWidth = std::max(1, ScaleX(avgUnits));
    m.MaxCharWidth = f.face ? std::max(1, ScaleX(int64_t(f.face->bbox.xMax) - f.face->bbox.xMin)) : m.AveCharWidth;
    // Advance adds the same pixel for imitated bold, so the metrics agree with the measured
    // widths.
    if (fakeBold_) {
        m.AveCharWidth += 1;
        m.MaxCharWidth += 1;
    }
    m.Weight = fakeBold_ ? 700 : (f.face ? f.weightClass : weight);
    m.Italic = request_.Italic ? 1 : 0;
    m.Underlined = request_.Underline ? 1 : 0;
    m.StruckOut = request_.StrikeOut ? 1 : 0;
    m.CharSet = charset;
    m.FirstChar = f.symbol ? 31 : 30;
    m.LastChar = 255;
    m.DefaultChar = 31;
    m.BreakChar = 32;
    // Swiss remains for faces that say nothing, and for PANOSE family 2 with a serif value from 11
    // to 13. The family bits also steer the choice of fallback families later.
    uint8_t family = kFamilySwiss;
    if (f.fixedPitch) family = kFamilyModern;
    else if (f.panoseFamily == 3) family = kFamilyScript;
    else if (f.panoseFamily == 4 || f.panoseFamily == 5 || f.symbol) family = kFamilyDecorative;
    else if (f.panoseFamily == 2 && (f.panoseSerif < 11 || f.panoseSerif > 13)) family = kFamilyRoman;
    m.PitchAndFamily = uint8_t(family | kTmVector | kTmTrueType | (f.fixedPitch ? 0 : kTmVariablePitch));

    ansiGlyphs_.assign(256, 0);
    ansiWidths_.assign(256, 0);
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = ByteToChar(uint8_t(b));
        const uint32_t own = GlyphIndex(ch);
        ansiGlyphs_[size_t(b)] = own;
        // Fallbacks are sought only for bytes that should draw something. Unmapped bytes read as
        // character 0, count as controls and stay with this face's glyph 0.
        const GlyphChoice c = own || NeedsNoFace(ch) ? GlyphChoice{this, own} : ChooseGlyph(ch);
        if (c.Face != this) {
            // kept only for a font that draws some byte from another face
            if (ansiChoices_.empty()) ansiChoices_.resize(256);
            ansiChoices_[size_t(b)] = c;
        }
        ansiWidths_[size_t(b)] = c.Face->Advance(c.Glyph);
    }
    // Entries not set in the loop have no face yet. They are pointed at this font so
    // ChooseGlyphForByte can return an entry without a check.
    for (size_t b = 0; b < ansiChoices_.size(); ++b)
        if (!ansiChoices_[b].Face) ansiChoices_[b] = {this, ansiGlyphs_[b]};
}

Font::~Font() = default;

const std::string& Font::FilePath() const { return face_->path; }
int Font::FaceIndex() const { return face_->index; }

// Uses the horizontal size, so a stretch is included: 1139 units at 16 pixels and an em of 2048
// give 8.9, rounded to 9.
int32_t Font::ScaleX(int64_t units) const { return RoundDiv(units * xppem_, face_->upem); }

int32_t Font::Advance(uint32_t glyph) const {
    if (!face_->face) return 0;
    return ScaleX(face_->DesignAdvance(glyph)) + (fakeBold_ ? 1 : 0);
}

char32_t Font::ByteToChar(uint8_t code) const {
    if (codePage_ == 0) return char32_t(0xF000 + code);
    return ByteMapFor(codePage_)[code];
}

// Looks in this font's own face only; 0 means it has no glyph for the character.
uint32_t Font::GlyphIndex(char32_t ch) const {
    FT_Face face = face_->face;
    if (!face || ch == 0) return 0;
    if (symbolStandIn_) {
        // a code of signs is drawn as the character it means, or not at all
        // (its own letter would be read as text); a plain character below
        // 256 the code table has no meaning for is itself
        if (const char32_t u = SymbolFontCharToUnicode(request_.FaceName, uint32_t(ch)))
            return FT_Get_Char_Index(face, u);
        if (ch >= 0xF000 && ch <= 0xF0FF) return 0;
    }
    FT_UInt g = FT_Get_Char_Index(face, ch);
    if (!g && face_->symbol) {
        // symbol faces map their characters at U+F0xx; plain codes reach them too
        if (ch < 0x100) g = FT_Get_Char_Index(face, 0xF000 + ch);
        else if (ch >= 0xF000 && ch <= 0xF0FF) g = FT_Get_Char_Index(face, ch - 0xF000);
    }
    return g;
}

// The glyph of this font's own face, possibly 0, even where ChooseGlyphForByte names another face
// for the same byte.
uint32_t Font::GlyphIndexForByte(uint8_t code) const { return ansiGlyphs_[code]; }

bool Font::HasGlyph(char32_t ch) const { return GlyphIndex(ch) != 0; }

Font::GlyphChoice Font::ChooseGlyphForByte(uint8_t code) const {
    return ansiChoices_.empty() ? GlyphChoice{this, ansiGlyphs_[code]} : ansiChoices_[code];
}

// Tries this face, then the faces kept for the character's Unicode block, then a search for that
// character alone. A glyph number is meaningful only with the Face returned beside it. Glyph 0
// with this font means nothing was found or nothing needs drawing.
Font::GlyphChoice Font::ChooseGlyph(char32_t ch) const {
    const uint32_t own = GlyphIndex(ch);
    // a face of signs draws its own codes; what it lacks means nothing else
    if (own || fallback_ || !face_->face || face_->symbol || NeedsNoFace(ch)) return {this, own};
    char32_t shown = ch;
    if (symbolStandIn_) {
        if (const char32_t u = SymbolFontCharToUnicode(request_.FaceName, uint32_t(ch))) shown = u;
        else if (ch >= 0xF000 && ch <= 0xF0FF) return {this, 0};
    }
    if (NeedsNoFace(shown)) return {this, 0};
    const auto& faces = FallbacksFor(shown);
    for (const FontHandle& f : faces)
        if (const uint32_t g = f->GlyphIndex(shown)) return {f.get(), g};
    // none of the block's faces has it: this character is looked up alone
    auto odd =
        std::find_if(oddFallbacks_.begin(), oddFallbacks_.end(), [&](const auto& e) { return e.first == shown; });
    if (odd == oddFallbacks_.end()) {
        FontHandle found;
        const uint8_t kind = uint8_t(metrics_.PitchAndFamily & 0xF0);
        const std::string_view language = LanguageOf(shown, request_.CharSet);
        for (const std::string& family : fontmatch::FallbackFamiliesForChar(faceName_, kind, shown, language)) {
            FontHandle f = MakeFallback(family);
            if (f->GlyphIndex(shown)) {
                found = std::move(f);
                break;
            }
        }
        // kept small: text that needs many such characters is rare
        if (oddFallbacks_.size() >= 64) oddFallbacks_.erase(oddFallbacks_.begin());
        // An empty handle is stored as well, so a character no installed face has is not searched
        // for again while its entry lasts.
        oddFallbacks_.emplace_back(shown, std::move(found));
        odd = std::prev(oddFallbacks_.end());
    }
    if (odd->second) return {odd->second.get(), odd->second->GlyphIndex(shown)};
    return {this, 0};
}

// The list for a block is chosen from the first character asked about and reused for the rest of
// the block. A later character may therefore be missing from all of them, which is why ChooseGlyph
// has a further search.
const std::vector<FontHandle>& Font::FallbacksFor(char32_t ch) const {
    const int32_t block = int32_t(ublock_getCode(UChar32(ch)));
    for (const auto& [b, faces] : fallbacks_)
        if (b == block) return faces;
    std::vector<FontHandle> faces;
    const uint8_t kind = uint8_t(metrics_.PitchAndFamily & 0xF0);
    for (const std::string& family : fontmatch::FallbackFamilies(faceName_, kind, ch, LanguageOf(ch, request_.CharSet)))
        if (FontHandle f = MakeFallback(family); f && f.get() != this) faces.push_back(std::move(f));
    fallbacks_.emplace_back(block, std::move(faces));
    return fallbacks_.back().second;
}

// Both ends are included, so out needs room for last - first + 1 values: 95 for codes 32 to 126.
bool Font::CharWidths(uint8_t first, uint8_t last, int32_t* out) const {
    if (first > last || !out) return false;
    std::copy(ansiWidths_.begin() + first, ansiWidths_.begin() + last + 1, out);
    return true;
}

int32_t Font::CharWidth(char32_t ch) const {
    const uint32_t own = GlyphIndex(ch);
    if (own) return Advance(own);
    const GlyphChoice c = ChooseGlyph(ch);
    return c.Face->Advance(c.Glyph);
}

int32_t Font::TextWidth(std::string_view bytes) const {
    int32_t w = 0;
    // The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
    // index. Kerning is not included in the sum.
    for (char c : bytes) w += ansiWidths_[uint8_t(c)];
    return w;
}

// Built at the first call and kept, even when empty. Codes below 32 are left out, and glyphs come
// from this face alone, since its kerning tables know no other face's numbers.
const std::vector<KerningPair>& Font::KerningPairs() const {
    if (kerningRead_) return kerning_;
    kerningRead_ = true;
    if (!face_->face) return kerning_;
    const SfntKerning& k = face_->Kerning();
    if (k.Empty()) return kerning_;
    for (int a = 32; a < 256; ++a) {
        const uint32_t ga = ansiGlyphs_[size_t(a)];
        // Kerning tables hold 16-bit glyph numbers, so larger ones cannot be looked up. HasFirst
        // spares the inner loop for glyphs that start no pair.
        if (!ga || ga > 0xFFFF || !k.HasFirst(uint16_t(ga))) continue;
        for (int b = 32; b < 256; ++b) {
            const uint32_t gb = ansiGlyphs_[size_t(b)];
            if (!gb || gb > 0xFFFF) continue;
            const int32_t units = k.Amount(uint16_t(ga), uint16_t(gb));
            if (!units) continue;
            const int32_t px = ScaleX(units);
            // Pairs that round to nothing at this size are dropped: at 16 pixels and an em of
            // 2048, -150 units become -1 pixel but -20 become 0.
            if (px) kerning_.push_back({uint16_t(a), uint16_t(b), px});
        }
    }
    return kerning_;
}

// Works for characters beyond the byte range, unlike KerningPairs. It gives 0 if either character
// is missing from this face, so nothing is kerned across a change of face.
int32_t Font::KernAmount(char32_t first, char32_t second) const {
    if (!face_->face) return 0;
    const uint32_t a = GlyphIndex(first), b = GlyphIndex(second);
    if (!a || !b || a > 0xFFFF || b > 0xFFFF) return 0;
    return ScaleX(face_->Kerning().Amount(uint16_t(a), uint16_t(b)));
}

std::string Font::FontData(uint32_t tag) const { return face_->Table(tag); }

// ---- Installed fonts -------------------------------------------------------

std::vector<FontFamilyInfo> EnumerateFontFamilies() { return fontmatch::Families(); }

std::vector<std::string> InstalledFontFiles() { return fontmatch::Files(); }

std::string MetricCompatibleFace(std::string_view face) { return fontmatch::TwinOf(face); }

bool IsFontFamilyInstalled(std::string_view face) { return fontmatch::FindFamily(face); }

// Faces go along with fonts, so the next request matches and opens files afresh, including those
// that failed before.
void ClearFontCaches() {
    FontCache& c = Cache();
    c.byKey.clear();
    c.recent.clear();
    Faces().clear(); // fonts still held keep their own face alive
    fontmatch::Invalidate();
    ++g_generation;
}

// True means something changed and the caches were emptied, so fonts obtained earlier may no
// longer match what Create would now return. False leaves caches and generation as they were.
bool BringInstalledFontsUpToDate() {
    if (!fontmatch::BringUpToDate()) return false;
    ClearFontCaches();
    return true;
}

// The caches are cleared because a request already answered with a substitute might now match the
// added file.
bool AddPrivateFontFile(const std::string& path) {
    if (!fontmatch::AddAppFont(path)) return false;
    ClearFontCaches();
    return true;
}

// Fonts already made from the file keep their open face until their last holder lets go.
bool RemovePrivateFontFile(const std::string& path) {
    if (!fontmatch::RemoveAppFont(path)) return false;
    ClearFontCaches();
    return true;
}

uint32_t FontGeneration() { return g_generation; }

} // namespace platform
