// The DOCX reader's property mapping: paragraph, run, tab, section and note
// properties, the settings, theme fonts and document properties, numbering
// and styles. Lengths are twips and sizes half-points, as in the model.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/Section.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/SystemUtils.h"
#include "formats/read/ReaderUtils.h"
#include "formats/read/docx/DocxReaderState.h"

namespace {

// Lengths past any page are cut to the largest ones word processors take.
constexpr int32_t kMaxTwips = 31680;
// Symmetric cut for lengths that may be negative, such as indents: -40000 becomes -31680. Lengths
// that must not be negative are clamped from 0 where they are read.
int32_t Twips(int32_t n) { return std::clamp(n, -kMaxTwips, kMaxTwips); }

std::string Ascii(const std::u16string& s) { return WideToUtf8(s); }

std::u16string Val(const TXML& n) { return n.Attr("w:val"); }

// The w:val rule: absent, empty, "on", "1" or "true" are true.
bool ValTrue(const TXML& n) {
    std::u16string v;
    if (!n.GetAttr("w:val", v)) return true;
    return v.empty() || v == u"on" || v == u"1" || v == u"true";
}

// The presence rule: only an attribute that is there says anything.
void PresenceFlag(const TXML& n, std::string_view name, int32_t& target) {
    // An empty value counts as off here, while ValTrue takes it as on. An absent attribute leaves
    // the target as it was, so the caller sets the default beforehand.
    std::u16string v;
    if (n.GetAttr(name, v)) target = (v == u"on" || v == u"1" || v == u"true") ? 1 : 0;
}

// Reads exactly six hex digits. "auto", another length or a stray character gives 0xFF000000,
// which stands for no colour throughout these methods. "FF8000" is gathered as 0xFF8000 and
// returned as 0x0080FF.
uint32_t ColorOf(std::u16string_view v) {
    if (v == u"auto" || v.size() != 6) return 0xFF000000u;
    uint32_t rgb = 0;
    for (char16_t c : v) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0xFF000000u;
        rgb = rgb * 16 + uint32_t(d);
    }
    // File order is red, green, blue; the model keeps red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// One row of the tables that map attribute words to the model's numbers.
struct TNamedValue {
    const char16_t* Name;
    int32_t Value;
};

// Compares with case from the top of the table and leaves out untouched when the word is missing.
// Callers pass uninitialised variables, so they may read them only after a true result.
template <size_t N>
bool Lookup(const TNamedValue (&table)[N], std::u16string_view v, int32_t& out) {
    for (const TNamedValue& e : table)
        if (v == e.Name) {
            out = e.Value;
            return true;
        }
    return false;
}

// Red is in the low byte, as in the results of ColorOf, so blue is 0xFF0000. "none" has the same
// no-colour value that ColorOf gives for "auto".
const TNamedValue kHighlights[] = {
    {u"black", 0x000000}, {u"blue", 0xFF0000}, {u"cyan", 0xFFFF00}, {u"darkBlue", 0x800000},
    {u"darkCyan", 0x808000}, {u"darkGray", 0x808080}, {u"darkGreen", 0x008000}, {u"darkMagenta", 0x800080},
    {u"darkRed", 0x000080}, {u"darkYellow", 0x008080}, {u"green", 0x00FF00}, {u"lightGray", 0xC0C0C0},
    {u"magenta", 0xFF00FF}, {u"none", int32_t(0xFF000000u)}, {u"red", 0x0000FF}, {u"white", 0xFFFFFF},
    {u"yellow", 0x00FFFF},
};

const TNamedValue kUnderlines[] = {
    {u"dash", 7}, {u"dashDotDotHeavy", 26}, {u"dashDotHeavy", 25}, {u"dashedHeavy", 23},
    {u"dashLong", 39}, {u"dashLongHeavy", 55}, {u"dotDash", 9}, {u"dotDotDash", 10},
    {u"dotted", 4}, {u"dottedHeavy", 20}, {u"double", 3}, {u"none", 0},
    {u"single", 1}, {u"thick", 6}, {u"wave", 11}, {u"wavyDouble", 43},
    {u"wavyHeavy", 27}, {u"words", 2},
};

// A word that is missing here leaves the level's number format unchanged in ReadListLevel.
const TNamedValue kListFormats[] = {
    {u"bullet", 23}, {u"cardinalText", 6}, {u"decimal", 0}, {u"decimalZero", 22}, {u"lowerLetter", 4},
    {u"lowerRoman", 2}, {u"none", 255}, {u"ordinal", 5}, {u"ordinalText", 7}, {u"upperLetter", 3},
    {u"upperRoman", 1},
};

// The name is a view into the node's own tag and is valid only as long as that tag is. A bare "w:"
// with nothing after it is refused.
bool StartsW(const TXML& n, std::string_view& name) {
    if (n.Tag.size() < 3 || n.Tag.compare(0, 2, "w:") != 0) return false;
    name = std::string_view(n.Tag).substr(2);
    return true;
}

} // namespace

// Accepts an optional sign and decimal digits, nothing else: an empty text, a lone sign or "12.5"
// gives the fallback, which is returned unclamped. Numbers that are too large are cut to the
// range, not refused.
int32_t DocxNumber(std::u16string_view text, int32_t fallback) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) return fallback;
    int64_t n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return fallback;
        // Holding the sum at 2147483648 keeps n * 10 within 64 bits however many digits follow.
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative) n = -n;
    // The lower bound is one above INT32_MIN, so that callers can negate the result or take its
    // absolute value without overflow.
    return int32_t(std::clamp<int64_t>(n, INT32_MIN + 1, INT32_MAX));
}

// Units of CSS lengths in EMU (914,400 to the inch).
bool VmlLengthToEmu(std::string_view text, int64_t& emu) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    struct TUnit {
        const char* Name;
        double Emu;
    };
    static const TUnit units[] = {{"in", 914400}, {"cm", 360000}, {"mm", 36000},
                                  {"pt", 12700},  {"pc", 152400}, {"px", 9525}};
    double perUnit = 12700;  // a bare number counts as points
    for (const TUnit& u : units)
        if (text.size() > 2 && text.substr(text.size() - 2) == u.Name) {
            perUnit = u.Emu;
            text.remove_suffix(2);
            break;
        }
    if (text.empty()) return false;
    const std::string number(text);
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    // What is left must be one finite number with nothing behind it. With the limit of 1e7 the
    // largest product is about 9.1e12, well inside 64 bits. "1.5in" gives 1371600.
    if (end == number.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    emu = std::llround(v * perUnit);
    return true;
}

// NotSet means that no font was found or that there was nothing to look it up with; ReadRunProps
// then leaves the font attribute alone. ReadFontTable has to run first, or the two face maps have
// nothing from the file to offer.
int32_t TDocxReader::FontOfFace(const std::string& face) {
    if (!FontManager || face.empty()) return NotSet;
    // The font table tells the face's character set (a symbol face's above
    // all); the default set otherwise.
    const auto known = FaceCharsets.find(face);
    const int32_t index = FontManager->FontIndex(face, known == FaceCharsets.end() ? 1 : known->second, false);
    // The kind is the byte packed by ReadFontTable; it is passed on only for a valid index.
    if (const auto kind = FaceKinds.find(face); kind != FaceKinds.end() && index >= 0)
        FontManager->NoteFontKind(index, kind->second);
    return index < 0 ? NotSet : index;
}

// ---- Paragraph properties -------------------------------------------------

void TDocxReader::ReadParProps(const TXML& pPr, TParFormat& f) {
    // Writes only the attributes whose elements are present, so the caller decides what the others
    // hold: ReadStyles passes fresh formats, a list level its existing one. List numbers and style
    // ids are resolved at once, against the lists and styles read so far.
    for (const auto& childPtr : pPr) {
        const TXML& c = *childPtr;
        std::string_view n;
        if (!StartsW(c, n)) continue;
        std::u16string v;
        if (n == "ind") {
            if (c.GetAttr("w:left", v) || c.GetAttr("w:start", v)) f[paLeftIndent] = Twips(DocxNumber(v, 0));
            if (c.GetAttr("w:right", v) || c.GetAttr("w:end", v)) f[paRightIndent] = Twips(DocxNumber(v, 0));
            if (c.GetAttr("w:firstLine", v)) f[paFirstIndent] = Twips(DocxNumber(v, 0));
            // Read after firstLine, so hanging wins when both are present. A hanging indent of 360
            // becomes a first indent of -360.
            if (c.GetAttr("w:hanging", v)) f[paFirstIndent] = -Twips(DocxNumber(v, 0));
        } else if (n == "jc") {
            const std::u16string a = Val(c);
            if (a == u"both" || a == u"distribute") f[paAlignment] = 3;
            else if (a == u"center") f[paAlignment] = 1;
            else if (a == u"left" || a == u"start") f[paAlignment] = 0;
            else if (a == u"right" || a == u"end") f[paAlignment] = 2;
        } else if (n == "keepNext") {
            f[paKeepWithNext] = ValTrue(c);
        } else if (n == "keepLines") {
            f[paKeepLines] = ValTrue(c);
        } else if (n == "pageBreakBefore") {
            f[paPageBreakBefore] = ValTrue(c);
        } else if (n == "widowControl") {
            f[paWidowControl] = ValTrue(c);
        } else if (n == "suppressAutoHyphens") {
            f[paNoHyphenation] = ValTrue(c);
        } else if (n == "numPr") {
            const int32_t numId = DocxNumber(c.FindChild("w:numId").Attr("w:val"), 0);
            // A numId that is absent, zero or unknown gives 0, the value for no list. Unlike
            // NotSet, 0 also stops CompleteParFormat from filling in an inherited list.
            f[paList] = numId == 0 ? 0 : ListHandleOfNumber(numId);
            f[paListLevel] = std::clamp(DocxNumber(c.FindChild("w:ilvl").Attr("w:val"), 0), 0, 8);
        } else if (n == "outlineLvl") {
            f[paOutlineLevel] = std::clamp(DocxNumber(Val(c), 0), 0, 9);
        } else if (n == "pStyle") {
            const std::string id = Ascii(Val(c));
            int32_t index = 0;
            // Searching from the end lets the last of several equal ids win. An unknown id keeps
            // index 0, which is Normal.
            for (size_t i = StyleIds.size(); i-- > 0;)
                if (StyleIds[i] == id) {
                    index = int32_t(i);
                    break;
                }
            f[paStyle] = index;
        } else if (n == "spacing") {
            int32_t flag = 0;
            PresenceFlag(c, "w:beforeAutospacing", flag);
            // The automatic spacing flag goes before the number beside it. Its mark -20 cannot
            // collide with a real length, as those are clamped to 0 or more.
            if (flag) f[paSpaceBefore] = -20;
            else if (c.GetAttr("w:before", v)) f[paSpaceBefore] = std::clamp(DocxNumber(v, 0), 0, kMaxTwips);
            flag = 0;
            PresenceFlag(c, "w:afterAutospacing", flag);
            if (flag) f[paSpaceAfter] = -20;
            else if (c.GetAttr("w:after", v)) f[paSpaceAfter] = std::clamp(DocxNumber(v, 0), 0, kMaxTwips);
            if (c.GetAttr("w:line", v)) {
                int32_t line = std::clamp(DocxNumber(v, 0), 0, kMaxTwips);
                // Zero, which a negative value has become by now, is replaced by 240, single
                // spacing under the auto rule.
                if (line == 0) line = 240;
                std::u16string rule;
                if (c.GetAttr("w:lineRule", rule) && rule != u"auto") {
                    f[paLineSpacingMultiple] = 0;
                    // The sign tells the fixed rules apart: 300 with "exact" is stored as -300,
                    // and with another rule such as "atLeast" as 300.
                    f[paLineSpacing] = rule == u"exact" ? -line : line;
                } else {
                    // Here the number counts 240ths of a line, so 360 means one and a half lines.
                    // A missing lineRule is treated like "auto".
                    f[paLineSpacingMultiple] = 1;
                    f[paLineSpacing] = line;
                }
            }
        } else if (n == "tabs") {
            ReadTabs(c, f);
        }
    }
}

// Collects the stops in the shared TabTable member and stores only the interned index in the
// format; the member is left empty for the next use. A stop of type 5 clears an inherited tab. It
// stays in the table as an entry of its own until RemoveClearTabs takes it out.
void TDocxReader::ReadTabs(const TXML& tabs, TParFormat& f) {
    TabTable.Clear();
    for (const auto& t : tabs) {
        std::u16string pos;
        if (t->Tag != "w:tab" || !t->GetAttr("w:pos", pos)) continue;
        const std::u16string val = t->Attr("w:val");
        int32_t type;
        if (val == u"left" || val == u"start") type = 0;
        else if (val == u"center") type = 1;
        else if (val == u"right" || val == u"end") type = 2;
        else if (val == u"decimal") type = 3;
        else if (val == u"bar") type = 4;
        else if (val == u"clear") type = 5;
        else continue;
        const std::u16string leader = t->Attr("w:leader");
        int32_t lead = 0;
        if (leader == u"dot" || leader == u"middleDot") lead = 1;
        else if (leader == u"hyphen") lead = 2;
        else if (leader == u"heavy" || leader == u"underscore") lead = 3;
        // Position, type and leader are packed into one number. A negative position is moved to 0.
        TabTable.Add(PackTabStop(std::clamp(DocxNumber(pos, 0), 0, kMaxTwips), type, lead));
    }
    // With no usable stop the attribute is set back to open, so that an inherited table can still
    // fill it.
    if (TabTable.Count() == 0) {
        f[paTabTable] = NotSet;
        return;
    }
    TabTable.Sort();
    f[paTabTable] = TabManager ? TabManager->InternTable(TabTable) : NotSet;
    TabTable.Clear();
}

// Fills what is not set from another format; own tab stops are joined by
// the other's at positions the own table leaves free.
void TDocxReader::CompleteParFormat(TParFormat& format, const TParFormat& from) {
    for (int a = 0; a < ParAttributeCount; ++a) {
        // The tab table is merged on its own below, because its value is an index and not
        // something to take or leave as a whole.
        if (a == paTabTable) continue;
        if (format[a] == NotSet) format[a] = from[a];
    }
    int32_t& own = format[paTabTable];
    const int32_t other = from[paTabTable];
    if (own == NotSet) {
        own = other;
    } else if (other != NotSet && other != -1 && own != other && own != -1 && TabManager) {
        const TTabTable* a = TabManager->Table(own);
        const TTabTable* b = TabManager->Table(other);
        if (a && b) {
            // The interned tables stay untouched and the union is built in a fresh one. An own
            // clear stop occupies its position as well: with a clear at 720, the other format's
            // tab at 720 is kept out.
            TTabTable joined;
            joined.Assign(*a);
            for (int32_t stop : b->Stops())
                if (!joined.HasTabAt(TabPosition(stop))) joined.Add(stop);
            joined.Sort();
            own = TabManager->InternTable(joined);
        }
    }
}

// Must come after the last CompleteParFormat for the format, because a clear stop that is gone no
// longer blocks the inherited tab at its position. The format is pointed at a new table without
// the stops of type 5. An index without a table, or a table without such stops, leaves the format
// as it is.
void TDocxReader::RemoveClearTabs(TParFormat& format) {
    const int32_t index = format[paTabTable];
    if (index == NotSet || index < 0 || !TabManager) return;
    const TTabTable* table = TabManager->Table(index);
    if (!table) return;
    bool any = false;
    for (int32_t stop : table->Stops()) any = any || TabType(stop) == 5;
    if (!any) return;
    TTabTable kept;
    for (int32_t stop : table->Stops())
        if (TabType(stop) != 5) kept.Add(stop);
    kept.Sort();
    format[paTabTable] = TabManager->InternTable(kept);
}

// ---- Run properties -------------------------------------------------------

void TDocxReader::ReadRunProps(const TXML& rPr, TCharFormat& f) {
    // On is stored as 129 while InStyleRunProps is set and as 1 otherwise; off is 0 in both cases.
    auto toggle = [&](const TXML& c) { return ValTrue(c) ? (InStyleRunProps ? 129 : 1) : 0; };
    // Shading behind the text shows as its background, unless highlighted.
    bool highlighted = false;
    // Elements are applied in file order on top of what f already holds, so of two that write the
    // same attribute the later one usually stands. Highlight and shading are the exception that
    // the flag above handles.
    for (const auto& childPtr : rPr) {
        const TXML& c = *childPtr;
        if (c.Tag == "zel:hilite") {
            f[caHighlight] = DocxNumber(c.Text, int32_t(0xFF000000u));
            highlighted = true;
            continue;
        }
        std::string_view n;
        if (!StartsW(c, n)) continue;
        std::u16string v;
        if (n == "b") f[caBold] = toggle(c);
        else if (n == "i") f[caItalic] = toggle(c);
        else if (n == "strike") f[caStrike] = toggle(c);
        else if (n == "dstrike") f[caDoubleStrike] = toggle(c);
        else if (n == "smallCaps") f[caSmallCaps] = toggle(c);
        else if (n == "caps") f[caAllCaps] = toggle(c);
        else if (n == "shadow") f[caShadow] = toggle(c);
        else if (n == "outline") f[caOutline] = toggle(c);
        else if (n == "emboss") f[caEmboss] = toggle(c);
        else if (n == "imprint") f[caEngrave] = toggle(c);
        else if (n == "color") f[caColor] = int32_t(ColorOf(Val(c)));
        else if (n == "highlight") {
            int32_t h;
            f[caHighlight] = Lookup(kHighlights, Val(c), h) ? h : int32_t(0xFF000000u);
            // Set for "none" and for unknown names too. An explicit highlight thus wins in either
            // order: it overwrites earlier shading and keeps later shading out.
            highlighted = true;
        } else if (n == "shd") {
            const std::u16string pattern = Val(c);
            std::u16string fill, fore;
            c.GetAttr("w:fill", fill);
            c.GetAttr("w:color", fore);
            // Only nil, solid and clear are told apart; the remaining patterns are all passed as
            // 2. ShadingShownColor reduces pattern, foreground and fill to the one colour that the
            // model can hold.
            const uint32_t shown = ShadingShownColor(ColorOf(fore), ColorOf(fill),
                                                     pattern == u"nil" ? kNilShading : pattern == u"solid" ? 1
                                                                       : pattern == u"clear" ? 0 : 2);
            // Shading that shows no colour writes nothing, so an attribute that was open stays
            // open to inheritance.
            if (!highlighted && shown != 0xFF000000u) f[caHighlight] = int32_t(shown);
        } else if (n == "sz") {
            const int32_t size = DocxNumber(Val(c), 0);
            // These are half-points, so 2 to 2000 means 1 to 1000 points. Other sizes leave the
            // attribute as it was.
            if (size > 1 && size <= 2000) f[caSize] = size;
        } else if (n == "kern" || n == "kerning") {
            f[caKerning] = std::clamp(DocxNumber(Val(c), 0), 0, 3200);
        } else if (n == "spacing") {
            f[caSpacing] = Twips(DocxNumber(Val(c), 0));
        } else if (n == "position") {
            // The file counts half-points; the halving drops the remainder towards zero, so 7
            // gives 3 and -7 gives -3.
            f[caPosition] = std::clamp(DocxNumber(Val(c), 0), -3200, 3200) / 2;
        } else if (n == "w") {
            const int32_t scale = DocxNumber(Val(c), 100);
            // A percentage. Values outside 1 to 600 are ignored rather than cut to the range.
            if (scale >= 1 && scale <= 600) f[caCharScale] = scale;
        } else if (n == "vertAlign") {
            const std::u16string a = Val(c);
            // Any other word is stored as 0 and not left open, so it can undo a raised or lowered
            // position from a style.
            f[caVertPos] = a == u"superscript" ? 1 : a == u"subscript" ? 2 : 0;
        } else if (n == "u") {
            int32_t kind;
            // An unknown kind keeps the underline already in f, and the colour is read whether or
            // not the kind was known.
            if (Lookup(kUnderlines, Val(c), kind)) f[caUnderline] = kind;
            if (c.GetAttr("w:color", v)) f[caUnderlineColor] = int32_t(ColorOf(v));
        } else if (n == "lang") {
            const uint16_t id = LangIdFromTag(Ascii(Val(c)));
            if (id > 1024) f[caLanguage] = id;
        } else if (n == "noProof") {
            // 1024 marks text without proofing, and w:lang takes only ids above it, so the two
            // cannot be confused. A false noProof writes nothing.
            if (ValTrue(c)) f[caLanguage] = 1024;
        } else if (n == "rStyle") {
            const std::string id = Ascii(Val(c));
            int32_t index = -1;
            // Finds only character styles read so far, the last of equal ids first. The index is a
            // position in CharStyles, the same number that ReadStyles records in Input.CharStyles;
            // -1 stands for none.
            for (size_t i = CharStyles.size(); i-- > 0;)
                if (CharStyles[i]->ReaderWork.Text == id) {
                    index = int32_t(i);
                    break;
                }
            f[caCharStyle] = index;
        } else if (n == "rFonts") {
            // The sources go from weak to strong: the ascii face, the theme face, then the East
            // Asian face if the hint asks for it. Each one overwrites the font only if its face
            // resolves, so a failed lookup leaves the weaker choice in place.
            if (c.GetAttr("w:ascii", v)) {
                const int32_t font = FontOfFace(Ascii(v));
                if (font != NotSet) f[caFont] = font;
            }
            // EastAsiaFont belongs to the reader and not to this run: the first face met stays in
            // force for later runs that carry the hint.
            if (c.GetAttr("w:eastAsia", v) && EastAsiaFont.empty()) EastAsiaFont = Ascii(v);
            if (c.GetAttr("w:asciiTheme", v)) {
                // The last alternative merely gives the reference something to bind to; the test
                // below lets only the two Latin theme names through.
                const std::string& face = v == u"minorHAnsi" ? ThemeMinorFont
                                          : v == u"majorHAnsi" ? ThemeMajorFont : EastAsiaFont;
                if ((v == u"minorHAnsi" || v == u"majorHAnsi") && !face.empty()) {
                    const int32_t font = FontOfFace(face);
                    if (font != NotSet) f[caFont] = font;
                }
            }
            if (c.GetAttr("w:hint", v) && v == u"eastAsia" && !EastAsiaFont.empty()) {
                const int32_t font = FontOfFace(EastAsiaFont);
                if (font != NotSet) f[caFont] = font;
            }
        }
    }
}

// ---- Sections, notes, settings --------------------------------------------

void TDocxReader::ReadNoteOptions(const TXML& node, TDocxNoteOptions& o) {
    // Changes only the options whose elements are present. An unknown word resets the number
    // format or the restart rule to 0, while an unknown position keeps the old one.
    for (const auto& c : node) {
        const std::u16string v = Val(*c);
        if (c->Tag == "w:numFmt") {
            o.NumberFormat = v == u"upperRoman" ? 1 : v == u"lowerRoman" ? 2 : v == u"upperLetter" ? 3
                           : v == u"lowerLetter" ? 4 : v == u"chicago" ? 9 : 0;
        } else if (c->Tag == "w:numRestart") {
            o.Restart = v == u"eachSect" ? 1 : v == u"eachPage" ? 2 : 0;
        } else if (c->Tag == "w:numStart") {
            o.StartAt = std::clamp(DocxNumber(v, 1), 0, 32767);
        } else if (c->Tag == "w:pos") {
            if (v == u"sectEnd") o.Position = 0;
            else if (v == u"pageBottom") o.Position = 1;
            else if (v == u"beneathText") o.Position = 2;
            else if (v == u"docEnd") o.Position = 3;
        }
    }
}

namespace {
// A position of NotSet says nothing, so the target keeps its own. The other fields are copied
// without a test, so the source has to start from real values, such as those FromNoteOptions takes
// over.
void ToNoteOptions(const TDocxNoteOptions& from, TNoteOptions& to) {
    if (from.Position != NotSet) to.Position = from.Position;
    to.NumberFormat = from.NumberFormat;
    to.StartAt = from.StartAt;
    to.Restart = uint8_t(from.Restart);
}
TDocxNoteOptions FromNoteOptions(const TNoteOptions& o) { return {o.Position, o.NumberFormat, o.StartAt, o.Restart}; }
} // namespace

// Fills the last section of the document, so that section must have been appended before the call.
// The document-wide note options go in first, and the section's own footnotePr or endnotePr then
// changes single fields. The other order would overwrite the section's values.
void TDocxReader::ReadSectionProps(const TXML& sectPr) {
    TSection& s = *Doc.Sections.back();
    ToNoteOptions(FootnoteOptions, s.FootnoteOptions);
    ToNoteOptions(EndnoteOptions, s.EndnoteOptions);
    std::u16string v;
    // Counts the w:col entries with a usable width and is thereby also the next free place in
    // Columns.
    int columnsKept = 0;
    for (const auto& childPtr : sectPr) {
        const TXML& c = *childPtr;
        std::string_view n;
        if (!StartsW(c, n)) continue;
        if (n == "cols") {
            // Has to be read before the w:col children are looked at, because they matter only
            // when the columns are unequal.
            PresenceFlag(c, "w:equalWidth", s.Format.EqualColumns);
            if (c.GetAttr("w:num", v)) s.Format.ColumnCount = std::clamp(DocxNumber(v, 1), 1, MaxSectionColumns);
            PresenceFlag(c, "w:sep", s.Format.LineBetween);
            if (c.GetAttr("w:space", v)) s.Format.ColumnSpacing = std::clamp(DocxNumber(v, 720), 0, kMaxTwips);
            if (!s.Format.EqualColumns) {
                for (const auto& col : c) {
                    if (col->Tag != "w:col" || !col->GetAttr("w:w", v)) continue;
                    const int32_t w = std::clamp(DocxNumber(v, 0), 0, kMaxTwips);
                    if (w == 0 || columnsKept >= MaxSectionColumns) continue;  // the model holds 64
                    TColumnRect& r = s.Format.Columns[columnsKept++];
                    r.Width = w;
                    if (col->GetAttr("w:space", v)) r.Spacing = std::clamp(DocxNumber(v, 720), 0, kMaxTwips);
                }
            }
        } else if (n == "footnotePr" || n == "endnotePr") {
            // Starting from the section's present options keeps the fields that this element does
            // not name.
            TDocxNoteOptions o = FromNoteOptions(n == "footnotePr" ? s.FootnoteOptions : s.EndnoteOptions);
            ReadNoteOptions(c, o);
            ToNoteOptions(o, n == "footnotePr" ? s.FootnoteOptions : s.EndnoteOptions);
        } else if (n == "headerReference" || n == "footerReference") {
            std::u16string type, id;
            if (!c.GetAttr("w:type", type) || !c.GetAttr("r:id", id)) continue;
            const bool header = n == "headerReference";
            // Header and footer have separate slots for even, first and default pages. A type
            // other than "even" and "first" goes to the default slot, 1 for headers and 3 for
            // footers.
            const int32_t slot = header ? (type == u"even" ? 0 : type == u"first" ? 4 : 1)
                                        : (type == u"even" ? 2 : type == u"first" ? 5 : 3);
            HeaderFooter(c, slot);
        } else if (n == "noEndnote") {
            s.PageParams.SuppressEndnotes = ValTrue(c);
        } else if (n == "pgMar") {
            // The sign of a top or bottom margin is dropped, so -1440 is read as 1440. The lower
            // bound in DocxNumber keeps std::abs from overflowing.
            if (c.GetAttr("w:top", v)) s.PageParams.TopMargin = std::min(std::abs(DocxNumber(v, 1440)), kMaxTwips);
            if (c.GetAttr("w:bottom", v)) s.PageParams.BottomMargin = std::min(std::abs(DocxNumber(v, 1440)), kMaxTwips);
            if (c.GetAttr("w:left", v)) s.PageParams.LeftMargin = std::clamp(DocxNumber(v, 1800), 0, kMaxTwips);
            if (c.GetAttr("w:right", v)) s.PageParams.RightMargin = std::clamp(DocxNumber(v, 1800), 0, kMaxTwips);
            if (c.GetAttr("w:header", v)) s.PageParams.HeaderDistance = std::clamp(DocxNumber(v, 720), 0, kMaxTwips);
            if (c.GetAttr("w:footer", v)) s.PageParams.FooterDistance = std::clamp(DocxNumber(v, 720), 0, kMaxTwips);
        } else if (n == "pgNumType") {
            if (c.GetAttr("w:start", v)) s.PageNumberStart = std::clamp(DocxNumber(v, -1), -1, 32767);
            if (c.GetAttr("w:fmt", v))
                s.PageNumberFormat = v == u"lowerLetter" ? 1 : v == u"upperLetter" ? 2 : v == u"lowerRoman" ? 3
                                   : v == u"upperRoman" ? 4 : 0;
        } else if (n == "pgSz") {
            // A page side is at least 720 twips, half an inch. Unreadable numbers fall back to a
            // sheet 11 inches high and 8.5 wide, 15840 by 12240.
            if (c.GetAttr("w:h", v)) s.PageParams.Height = std::clamp(DocxNumber(v, 15840), 720, kMaxTwips);
            if (c.GetAttr("w:w", v)) s.PageParams.Width = std::clamp(DocxNumber(v, 12240), 720, kMaxTwips);
            if (c.GetAttr("w:orient", v) && v == u"landscape") s.PageParams.Orientation = 1;
        } else if (n == "titlePg") {
            s.PageParams.DifferentFirstPage = ValTrue(c);
        } else if (n == "type") {
            // The type says how this section begins, while the model keeps the break with the
            // section before it. The first section has none before it, so its type is ignored.
            // Words other than the three tested give 1.
            if (Doc.Sections.size() >= 2) {
                const std::u16string t = Val(c);
                Doc.Sections[Doc.Sections.size() - 2]->Format.BreakKind =
                    t == u"continuous" ? 0 : t == u"evenPage" ? 2 : t == u"oddPage" ? 3 : 1;
            }
        }
    }
    // For unequal columns the count follows the widths really stored and overrides w:num: a num of
    // 3 with two usable w:col entries gives 2, and with none it is 1.
    if (!s.Format.EqualColumns) s.Format.ColumnCount = std::max(1, columnsKept);
}

// Has to run before ReadSectionProps, which copies the two note option members into the section it
// fills. They start from the first section's values, so the settings need to name only what
// differs.
void TDocxReader::ReadSettings() {
    TSection& first = *Doc.Sections.front();
    FootnoteOptions = FromNoteOptions(first.FootnoteOptions);
    EndnoteOptions = FromNoteOptions(first.EndnoteOptions);
    const TXML& root = PartOfType("wordprocessingml.settings+xml");
    for (const auto& childPtr : root) {
        const TXML& c = *childPtr;
        std::string_view n;
        if (!StartsW(c, n)) continue;
        // Even and odd headers and mirrored margins are page parameters in the model, so this loop
        // puts them into the first section. doNotHyphenateCaps is stored with its sense reversed.
        if (n == "autoHyphenation") Doc.AutoHyphenate = ValTrue(c);
        else if (n == "defaultTabStop") Doc.DefaultTabWidth = std::clamp(DocxNumber(Val(c), 720), 15, 31680);
        else if (n == "doNotHyphenateCaps") Doc.HyphenateCaps = !ValTrue(c);
        else if (n == "hyphenationZone") Doc.HyphenationZone = std::clamp(DocxNumber(Val(c), 360), 0, kMaxTwips);
        else if (n == "evenAndOddHeaders") first.PageParams.DifferentOddEven = ValTrue(c);
        else if (n == "mirrorMargins") first.PageParams.MirrorMargins = ValTrue(c);
        else if (n == "footnotePr") ReadNoteOptions(c, FootnoteOptions);
        else if (n == "endnotePr") ReadNoteOptions(c, EndnoteOptions);
    }
}

// Has to come before run properties are read: ReadRunProps turns minorHAnsi and majorHAnsi into
// these two faces, and it skips a theme name whose face is still empty.
void TDocxReader::ReadTheme() {
    const TXML& fonts = PartOfType("theme+xml").FindChild("a:themeElements").FindChild("a:fontScheme");
    ThemeMinorFont = Ascii(fonts.FindChild("a:minorFont").FindChild("a:latin").Attr("typeface"));
    ThemeMajorFont = Ascii(fonts.FindChild("a:majorFont").FindChild("a:latin").Attr("typeface"));
}

// Fills the two maps that FontOfFace consults, keyed by the face name. The kind packs two table
// positions into one byte, the family in the high four bits and the pitch in the low ones: "roman"
// with "variable" is 1 << 4 | 2 = 18.
void TDocxReader::ReadFontTable() {
    static const char16_t* families[] = {u"auto", u"roman", u"swiss", u"modern", u"script", u"decorative"};
    static const char16_t* pitches[] = {u"default", u"fixed", u"variable"};
    for (const auto& f : PartOfType("wordprocessingml.fontTable+xml")) {
        if (f->Tag != "w:font") continue;
        uint8_t kind = 0;
        const std::u16string family = f->FindChild("w:family").Attr("w:val");
        const std::u16string pitch = f->FindChild("w:pitch").Attr("w:val");
        for (uint8_t i = 0; i < 6; ++i)
            if (family == families[i]) kind = uint8_t(kind | (i << 4));
        for (uint8_t i = 0; i < 3; ++i)
            if (pitch == pitches[i]) kind = uint8_t(kind | i);
        // Zero comes from "auto" with "default" or from unknown words and is not recorded. Once
        // 4096 faces are held nothing more is stored, not even a new kind for a known name.
        if (kind && FaceKinds.size() < 4096) FaceKinds[Ascii(f->Attr("w:name"))] = kind;
        const std::u16string v = f->FindChild("w:charset").Attr("w:val");
        // A charset is two hex digits, so "CC" gives 204. A font without one is passed over here,
        // after its kind has been noted.
        if (v.size() != 2) continue;
        int32_t charset = 0;
        bool hex = true;
        for (char16_t c : v) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            // A bad digit spoils the sum, but the loop may run on because the flag keeps the
            // result from being stored.
            if (d < 0) hex = false;
            charset = charset * 16 + d;
        }
        if (hex && FaceCharsets.size() < 4096) FaceCharsets[Ascii(f->Attr("w:name"))] = charset;
    }
}

void TDocxReader::ReadDocProps() {
    TDocProps& p = Doc.DocProps;
    for (const auto& c : PartOfType("core-properties+xml", "application/vnd.openxmlformats-package.")) {
        const std::string_view t = c->Tag;
        // Receives a parsed date. It is stored only when the parse succeeds, so an unreadable date
        // leaves the property as it was.
        double when = 0;
        if (t == "dc:title") p.Title = c->Text;
        else if (t == "dc:subject") p.Subject = c->Text;
        else if (t == "dc:creator") p.Author = c->Text;
        else if (t == "cp:lastModifiedBy") p.LastAuthor = c->Text;
        else if (t == "cp:keywords") p.Keywords = c->Text;
        else if (t == "dc:description") p.Comments = c->Text;
        else if (t == "dcterms:created" && ParseIsoDateTime(Ascii(c->Text), when)) p.Created = when;
        else if (t == "dcterms:modified" && ParseIsoDateTime(Ascii(c->Text), when)) p.Revised = when;
        else if (t == "cp:lastPrinted" && ParseIsoDateTime(Ascii(c->Text), when)) p.Printed = when;
    }
    const TXML& app = PartOfType("extended-properties+xml");
    const TXML& par = app.FindChild("zel:caretPosPar");
    const TXML& off = app.FindChild("zel:caretPosChar");
    // The caret position goes to the load input and not to the document. An absent element leaves
    // the value there alone, and a negative number becomes 0.
    if (!par.IsEmpty()) Input.CaretPar = std::max(0, DocxNumber(par.Text, 0));
    if (!off.IsEmpty()) Input.CaretOffset = std::max(0, DocxNumber(off.Text, 0));
}

// ---- Numbering ------------------------------------------------------------

int32_t TDocxReader::ListHandleOfNumber(int32_t numId) const {
    // Looks only at lists from ListBase on, so the ids of lists that were in the document before
    // ReadNumbering cannot match. The last list with the id wins. Handles given by ReadNumbering
    // are at least 1, which leaves 0 for no list.
    for (size_t i = Doc.Lists.size(); i-- > ListBase;)
        if (Doc.Lists[i]->ListId == numId) return Doc.Lists[i]->Handle;
    return 0;
}

// Changes only what the node names. That lets one method both read a definition and lay an
// override over a copy of it. A level number outside 0 to 8 is moved to the nearest end.
void TDocxReader::ReadListLevel(const TXML& lvl, TAutoList& list) {
    const int32_t index = std::clamp(DocxNumber(lvl.Attr("w:ilvl"), 0), 0, 8);
    TListLevel& level = list.Levels[index];
    for (const auto& childPtr : lvl) {
        const TXML& c = *childPtr;
        const std::u16string v = Val(c);
        if (c.Tag == "w:start") {
            level.StartAt = std::clamp(DocxNumber(v, 0), 0, 32767);
        } else if (c.Tag == "w:numFmt") {
            int32_t format;
            if (Lookup(kListFormats, v, format)) level.NumberFormat = format;
        } else if (c.Tag == "w:lvlText") {
            std::u16string text;
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i] == u'%' && i + 1 < v.size() && v[i + 1] >= u'1' && v[i + 1] <= u'9') {
                    // A placeholder %1 to %9 becomes one character that holds the zero-based
                    // level, cut to this level's own index. At index 1, "%1.%2" becomes 0, a full
                    // stop and 1, and "%3" becomes 1 as well. Other percent signs stay as text.
                    text.push_back(char16_t(std::min<int32_t>(index, v[i + 1] - u'1')));
                    ++i;
                } else {
                    text.push_back(v[i]);
                }
            }
            level.LevelText = text;
        } else if (c.Tag == "w:lvlJc") {
            level.Justification = v == u"center" ? ljCentred : v == u"right" || v == u"end" ? ljRight : ljLeft;
        } else if (c.Tag == "w:suff") {
            level.Follow = v == u"space" ? lfSpace : v == u"nothing" ? lfNothing : lfTab;
        } else if (c.Tag == "w:lvlRestart") {
            // A value of 0 means that the level counts on without restarting.
            level.NoRestart = v == u"0";
        } else if (c.Tag == "w:isLgl") {
            level.Legal = ValTrue(c);
        } else if (c.Tag == "w:lvlPicBulletId") {
            // A picture bullet: the document owns the picture, no text shows it.
            const int32_t id = DocxNumber(v, 0);
            const TXML* bullet = nullptr;
            // The bullets are siblings of the list definitions, so CurrentPart has to point at the
            // numbering root, as ReadNumbering arranges. The search goes backwards, and the last
            // bullet with the id wins.
            for (size_t i = CurrentPart->Count(); i-- > 0;)
                if ((*CurrentPart)[i].Tag == "w:numPicBullet" &&
                    DocxNumber((*CurrentPart)[i].Attr("w:numPicBulletId"), -1) == id) {
                    bullet = &(*CurrentPart)[i];
                    break;
                }
            if (bullet && Doc.Objects.size() < kDocxMaxObjects)
                if (auto picture = VmlShapePicture(bullet->FindChild("w:pict"), false)) {
                    // The level gets a bare pointer, taken before release hands the picture to the
                    // document's objects. The level must not free it, and the object has to live
                    // as long as a level points to it.
                    level.PictureBullet = picture.get();
                    Doc.Objects.push_back(MakeOwned<TDocObject>(picture.release()));
                }
        } else if (c.Tag == "w:pPr") {
            ReadParProps(c, level.ParFormat);
        } else if (c.Tag == "w:rPr") {
            ReadRunProps(c, level.CharFormat);
        }
    }
}

// Works in two passes, because a w:num refers to a w:abstractNum by id. The definitions are
// gathered in ListDefs first; then each number becomes a document list, made from a copy of its
// definition with the overrides laid on top. It has to run before ReadStyles, which resolves list
// handles and uses ListStyleLinks.
void TDocxReader::ReadNumbering() {
    const TXML& root = PartOfType("wordprocessingml.numbering+xml");
    // ReadListLevel searches the current part for picture bullets, so the root is set here and the
    // previous part is put back at the end.
    const TXML* saved = CurrentPart;
    CurrentPart = &root;
    ListBase = Doc.Lists.size();
    for (const auto& a : root) {
        if (a->Tag != "w:abstractNum" || ListDefs.size() >= kDocxMaxLists) continue;
        auto list = std::make_unique<TAutoList>();
        // In ListDefs this field holds the abstract id, which the second pass searches for. The
        // lists that go into the document carry the number's id instead.
        list->ListId = DocxNumber(a->Attr("w:abstractNumId"), 0);
        list->SingleLevel = a->FindChild("w:multiLevelType").Attr("w:val") == u"singleLevel";
        for (const auto& lvl : *a)
            if (lvl->Tag == "w:lvl") ReadListLevel(*lvl, *list);
        ListDefs.push_back(std::move(list));
        ListStyleLinks.push_back(Ascii(a->FindChild("w:numStyleLink").Attr("w:val")));
    }
    std::vector<std::string> links;
    for (const auto& num : root) {
        if (num->Tag != "w:num" || Doc.Lists.size() - ListBase >= kDocxMaxLists) continue;
        auto list = std::make_unique<TAutoList>();
        // The fallback INT32_MIN matches no definition, since DocxNumber parses nothing below
        // INT32_MIN + 1. Such a list goes into the document without a definition, so positions and
        // handles stay regular.
        const int32_t abstractId = DocxNumber(num->FindChild("w:abstractNumId").Attr("w:val"), INT32_MIN);
        std::string link;
        for (size_t i = ListDefs.size(); i-- > 0;)
            if (ListDefs[i]->ListId == abstractId) {
                list->Assign(*ListDefs[i]);
                link = ListStyleLinks[i];
                break;
            }
        // Set after Assign, so that the number's own id is the one that stays.
        list->ListId = DocxNumber(num->Attr("w:numId"), 0);
        for (const auto& o : *num)
            if (o->Tag == "w:lvlOverride") {
                const TXML& lvl = o->FindChild("w:lvl");
                if (!lvl.IsEmpty()) ReadListLevel(lvl, *list);
            }
        Doc.Lists.push_back(MakeOwned(list.release()));
        // The handle is the one-based position in Doc.Lists: the size after the push is 1 for the
        // very first list.
        Doc.Lists.back()->Handle = int32_t(Doc.Lists.size());
        links.push_back(link);
    }
    // From here on the links run parallel to the new lists and no longer to the definitions: entry
    // i belongs to Doc.Lists[ListBase + i], which is how ReadStyles uses them.
    ListStyleLinks = std::move(links);
    if (!root.IsEmpty()) Input.ListTableRead = true;
    CurrentPart = saved;
}

// ---- Styles ---------------------------------------------------------------

void TDocxReader::ReadStyles() {
    // Works in stages that build on each other: defaults and styles in file order, the links by
    // id, Normal's open attributes, the resolved formats, and last the lists linked to numbering
    // styles. The links have to wait until the whole part is read, because a style may name one
    // that comes later.
    DocDefaultChar = DefaultCharFormat;
    DocDefaultChar[caSize] = 20;
    DocDefaultPar = DefaultParFormat;
    const TXML& root = PartOfType("wordprocessingml.styles+xml");

    Doc.Styles = std::make_unique<TStyleList>(&Doc);
    TStyleList& styles = *Doc.Styles;
    // This reference is used until late in the method, so adding further styles must not move this
    // one. Index 0 belongs to Normal even if the file has no such style.
    TStyle& normal = styles.Add();
    normal.Name = normal.DisplayName = "Normal";
    normal.BuiltInType = 0;
    normal.ParFormat[paStyle] = 0;
    StyleIds.assign(1, "Normal");
    // StyleIds, links and the style list share one index, so an entry added to one has to be added
    // to the others.
    std::vector<std::pair<std::string, std::string>> links(1);  // based-on and next ids
    bool normalRead = false;

    for (const auto& childPtr : root) {
        const TXML& c = *childPtr;
        if (c.Tag == "w:docDefaults") {
            TCharFormat cf;
            // Filling with NotSet first shows afterwards which attributes the file names; for the
            // rest the defaults set above survive.
            for (int a = 0; a < CharAttributeCount; ++a) cf[a] = NotSet;
            TParFormat pf;
            for (int a = 0; a < ParAttributeCount; ++a) pf[a] = NotSet;
            ReadParProps(c.FindChild("w:pPrDefault").FindChild("w:pPr"), pf);
            ReadRunProps(c.FindChild("w:rPrDefault").FindChild("w:rPr"), cf);
            for (int a = 0; a < CharAttributeCount; ++a)
                if (cf[a] != NotSet) DocDefaultChar[a] = cf[a];
            for (int a = 0; a < ParAttributeCount; ++a)
                if (pf[a] != NotSet && a != paStyle) DocDefaultPar[a] = pf[a];
            const TXML& lang = c.FindChild("zel:defLang");
            if (!lang.IsEmpty()) Doc.DefaultLanguage = DocxNumber(lang.Text, 0);
            continue;
        }
        if (c.Tag != "w:style") continue;
        const std::u16string type = c.Attr("w:type", u"paragraph");
        const bool isChar = type == u"character", isNumbering = type == u"numbering";
        if (!isChar && !isNumbering && type != u"paragraph") continue;  // table styles
        auto style = std::make_unique<TStyle>(&styles);
        // The file's id is kept in ReaderWork.Text, where ReadRunProps looks for character styles
        // and the last loop of this method for numbering styles.
        style->ReaderWork.Text = Ascii(c.Attr("w:styleId"));
        style->Name = style->DisplayName = Ascii(c.FindChild("w:name").Attr("w:val"));
        ReadParProps(c.FindChild("w:pPr"), style->ParFormat);
        // On for just this call. Left on, the toggles of ordinary runs would be stored as 129 too.
        InStyleRunProps = true;
        ReadRunProps(c.FindChild("w:rPr"), style->CharFormat);
        InStyleRunProps = false;
        const TXML& hotKey = c.FindChild("zel:hotKey");
        if (!hotKey.IsEmpty()) style->HotKey = DocxNumber(hotKey.Text, 0);
        if (isChar) {
            if (CharStyles.size() >= kDocxMaxStyles) continue;
            // The size before the push is the index that the style is about to get, so both lists
            // agree on the number.
            Input.CharStyles.push_back({style->Name, style->CharFormat, int32_t(CharStyles.size())});
            CharStyles.push_back(std::move(style));
            continue;
        }
        if (isNumbering) {
            if (NumberingStyles.size() < kDocxMaxStyles) NumberingStyles.push_back(std::move(style));
            continue;
        }
        const std::string basedOn = Ascii(c.FindChild("w:basedOn").Attr("w:val"));
        const std::string next = Ascii(c.FindChild("w:next").Attr("w:val"));
        const bool isNormal = c.Attr("w:default") == u"1" || style->ReaderWork.Text == "Normal" ||
                              style->Name == "Normal";
        // The first match in file order takes index 0. A later style that also passes for Normal
        // is added as an ordinary one.
        if (isNormal && !normalRead) {
            // The default paragraph style is our Normal, at index 0.
            const std::string id = style->ReaderWork.Text;
            normal.CharFormat = style->CharFormat;
            normal.ParFormat = style->ParFormat;
            normal.ParFormat[paStyle] = 0;
            normal.HotKey = style->HotKey;
            StyleIds[0] = id.empty() ? "Normal" : id;
            // Normal gets no base, whatever the file says, but keeps its next style.
            links[0] = {"", next};
            normalRead = true;
            continue;
        }
        if (styles.Count() >= int(kDocxMaxStyles)) continue;
        StyleIds.push_back(style->ReaderWork.Text);
        links.emplace_back(basedOn, next);
        styles.Add(std::move(style));
    }
    // Links by id; a missing based-on is none and a missing next is the style itself.
    auto indexOf = [&](const std::string& id) {
        // The last of equal ids wins, as in ReadParProps. An empty id matches nothing, so styles
        // without an id cannot be linked to by accident.
        for (size_t i = StyleIds.size(); i-- > 0;)
            if (!id.empty() && StyleIds[i] == id) return int32_t(i);
        return int32_t(-1);
    };
    for (int i = styles.Count(); i-- > 0;) {
        TStyle& s = styles[i];
        s.BasedOn = i == 0 ? -1 : indexOf(links[size_t(i)].first);
        const int32_t nx = indexOf(links[size_t(i)].second);
        s.Next = nx < 0 ? i : nx;
        s.FileNumber = i;
        // A paragraph style carries its own index here, which replaces anything that ReadParProps
        // stored.
        s.ParFormat[paStyle] = i;
    }
    styles.RepairReferences();
    CleanStyleInheritance(styles, DocDefaultChar);
    // Normal stands on the document defaults: what it leaves open they give.
    for (int a = 0; a < CharAttributeCount; ++a)
        if (normal.CharFormat[a] == NotSet && a != caCharStyle) normal.CharFormat[a] = DocDefaultChar[a];
    for (int a = 0; a < ParAttributeCount; ++a)
        if (normal.ParFormat[a] == NotSet) normal.ParFormat[a] = DocDefaultPar[a];
    normal.ParFormat[paStyle] = 0;
    // Resolved formats along the based-on chain, without the document defaults.
    ResolvedChar.assign(size_t(styles.Count()), TCharFormat{});
    ResolvedPar.assign(size_t(styles.Count()), TParFormat{});
    // Walks from the style through its bases and fills only what is open, so the nearest value
    // wins. A chain that reaches Normal picks up the defaults just stored there; one that ends at
    // another style can leave attributes NotSet.
    for (int i = styles.Count(); i-- > 0;) {
        TCharFormat cf = styles[i].CharFormat;
        TParFormat pf = styles[i].ParFormat;
        int guard = 0;
        // The number of steps is bounded by the number of styles, so a circular chain ends as
        // well.
        for (int32_t b = styles[i].BasedOn; b >= 0 && b < styles.Count() && guard < styles.Count(); ++guard) {
            for (int a = 0; a < CharAttributeCount; ++a)
                if (cf[a] == NotSet) cf[a] = styles[b].CharFormat[a];
            // Tab tables along the chain are joined, not just taken from the nearest style, which
            // a plain copy of open attributes would miss.
            CompleteParFormat(pf, styles[b].ParFormat);
            b = styles[b].BasedOn;
        }
        ResolvedChar[size_t(i)] = cf;
        ResolvedPar[size_t(i)] = pf;
    }
    // Lists linked to a numbering style take the definition that style names.
    for (size_t i = 0; i < ListStyleLinks.size() && ListBase + i < Doc.Lists.size(); ++i) {
        if (ListStyleLinks[i].empty()) continue;
        for (const auto& ns : NumberingStyles) {
            if (ns->ReaderWork.Text != ListStyleLinks[i]) continue;
            const int32_t handle = ns->ParFormat[paList];
            // The style names no list, so the linked list keeps what its own definition gave it.
            if (handle == NotSet || handle == 0) break;
            // A list that is itself the one named by the style is left out, as it already has the
            // definition.
            for (size_t k = ListBase; k < Doc.Lists.size(); ++k)
                if (Doc.Lists[k]->Handle == handle && k != ListBase + i) Doc.Lists[ListBase + i]->Assign(*Doc.Lists[k]);
            break;
        }
    }
}
