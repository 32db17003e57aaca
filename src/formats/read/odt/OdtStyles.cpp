// The OpenDocument reader's styles: measures and colours, the mapping of
// each formatting property to a format attribute, tab stops, the default,
// common and automatic styles and their inheritance. Lengths are twips and
// sizes half-points, as in the model.
#include <algorithm>
#include <cmath>

#include "document/model/Doc.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "formats/read/odt/OdtReader.h"
#include "formats/read/odt/OdtReaderState.h"

namespace {

// ReadStyle puts this in front when it stores an id and FindStyle when it looks one up, so both
// must use the same value.
constexpr std::string_view kHeaderPrefix = "_zel_";

// An unreadable length gives the fallback, a readable one is held to the page limit on either side
// of zero: "2.54cm" is 1440, while "100in" would be 144000 and becomes 31680.
int32_t Twips(std::u16string_view v, int32_t fallback = 0) {
    int32_t t;
    if (!OdfLengthToTwips(v, t)) return fallback;
    return std::clamp(t, -kOdtMaxTwips, kOdtMaxTwips);
}

// Has to be asked before a value is read as a length, because OdfLengthToTwips takes an unknown
// unit as twips and "150%" would pass for 150 twips. Trailing spaces are ignored.
bool IsPercent(std::u16string_view v) {
    while (!v.empty() && v.back() == u' ') v.remove_suffix(1);
    return !v.empty() && v.back() == u'%';
}

// "#RRGGBB" as the model's colour (red in the low byte); anything else automatic.
int32_t OdfColor(std::u16string_view v) {
    // The automatic colour has a high byte of FF, which six hex digits can't produce, so no
    // written colour is mistaken for it. Names such as "transparent" end up here too.
    if (v.size() != 7 || v[0] != u'#') return int32_t(0xFF000000u);
    uint32_t rgb = 0;
    for (char16_t c : v.substr(1)) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return int32_t(0xFF000000u);
        rgb = rgb * 16 + uint32_t(d);
    }
    // Red and blue change places and green stays: "#336699" is read as 0x336699 and returned as
    // 0x996633.
    return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Zero is a real value here, such as bold switched off, so a format that says nothing must hold
// NotSet in every slot. The inheritance loops in ReadStyles fill only the slots that still hold
// it.
TCharFormat Unset() {
    TCharFormat f;
    for (int a = 0; a < CharAttributeCount; ++a) f[a] = NotSet;
    return f;
}
TParFormat UnsetPar() {
    TParFormat f;
    for (int a = 0; a < ParAttributeCount; ++a) f[a] = NotSet;
    return f;
}

// A solid line can be double, bold or words-only but the model takes one kind, so double wins over
// bold and bold over words. An unknown style gives NotSet, which the caller takes as no statement,
// whereas "none" is an explicit ulNone that overrides an inherited underline.
int32_t Underline(std::u16string_view style, bool bold, bool dbl, bool words) {
    if (style == u"solid") return dbl ? ulDouble : bold ? ulThick : words ? ulWords : ulSingle;
    if (style == u"dash") return bold ? ulDashedHeavy : ulDash;
    if (style == u"dot-dash") return bold ? ulDotDashHeavy : ulDotDash;
    if (style == u"dot-dot-dash") return bold ? ulDotDotDashHeavy : ulDotDotDash;
    if (style == u"dotted") return bold ? ulDottedHeavy : ulDotted;
    if (style == u"long-dash") return bold ? ulLongDashHeavy : ulLongDash;
    if (style == u"wave") return dbl ? ulDoubleWave : bold ? ulWavyHeavy : ulWave;
    if (style == u"none") return ulNone;
    return NotSet;
}

} // namespace

// Turns a style's font name into an index of the font manager by way of the face declarations.
// NotSet comes back when there is no manager, no name or no index for the family, and the font is
// then left to inheritance.
int32_t TOdtReader::FontOfFaceName(const std::u16string& name) {
    if (!FontManager || name.empty()) return NotSet;
    std::u16string family;
    int32_t charset = 1;
    // content.xml is asked first, and the first part that declares the face settles both family
    // and charset.
    for (const TXML* root : {ContentRoot, StylesRoot}) {
        const TXML& face = root->FindChild("office:font-face-decls").FindChildWithAttr("style:font-face", "style:name", name);
        if (face.IsEmpty()) continue;
        if (face.Attr("style:font-charset") == u"x-symbol") charset = 2;
        // The declared value can be a quoted list with fallbacks. Quotes go first, then everything
        // from the first comma: "'Times New Roman', serif" leaves Times New Roman.
        std::u16string list = face.Attr("svg:font-family");
        list.erase(std::remove(list.begin(), list.end(), u'\''), list.end());
        family = list.substr(0, list.find(u','));
        while (!family.empty() && family.front() == u' ') family.erase(0, 1);
        while (!family.empty() && family.back() == u' ') family.pop_back();
        break;
    }
    // With no declaration, or an empty family in it, the face name itself serves as the family.
    if (family.empty()) family = name;
    const int32_t index = FontManager->FontIndex(WideToUtf8(family), charset, false);
    return index < 0 ? NotSet : index;
}

// Writes only the attributes the element names and leaves the rest of both formats alone, so
// several property elements can be read into the same pair, a later one winning where they
// overlap. It also changes state outside the two formats: Doc.DefaultTabWidth and the scratch
// TabTable.
void TOdtReader::ReadProperties(const TXML& props, TParFormat& pf, TCharFormat& cf) {
    if (props.IsEmpty()) return;
    // One underline value is made from several attributes, which may stand in any order, so the
    // modifiers are fetched before the loop meets the underline style.
    const bool underlineBold = props.Attr("style:text-underline-width") == u"bold";
    const bool underlineDouble = props.Attr("style:text-underline-type") == u"double";
    const bool underlineWords = props.Attr("style:text-underline-mode") == u"skip-white-space" ||
                                props.Attr("style:text-line-through-mode") == u"skip-white-space";
    for (size_t i = 0; i < props.AttrCount(); ++i) {
        const std::string_view n = props.AttrName(i);
        const std::u16string& v = props.AttrValue(i);
        if (n == "fo:font-size") {
            double num;
            if (!OdfNumber(v, num)) continue;
            // A percentage is stored negated, so the sign alone tells it from an absolute size:
            // "150%" gives -150 and "12pt" gives 24. ReadStyles later turns the negative sizes of
            // paragraph styles into half-points.
            if (IsPercent(v)) {
                // A relative size, resolved against the parent's.
                cf[caSize] = -std::clamp(int32_t(num), 1, 10000);
            } else {
                int32_t t;
                // A half-point is ten twips, so "12pt" is 240 twips and then 24. Zero and negative
                // sizes are ignored, and the result is held between 1 and 1638 points.
                if (OdfLengthToTwips(v, t) && t > 0) cf[caSize] = std::clamp(int32_t(std::lround(t / 10.0)), 2, 3276);
            }
        } else if (n == "fo:font-weight") {
            // Weights run from 100 to 900; below 600 a face is not bold.
            double w;
            // Words are tested before numbers: "700" is bold and "400" is not, while a word other
            // than "normal" and "lighter", such as "bold" or "bolder", counts as bold.
            if (v == u"normal" || v == u"lighter") cf[caBold] = 0;
            else if (OdfNumber(v, w)) cf[caBold] = w >= 600 ? 1 : 0;
            else cf[caBold] = 1;
        } else if (n == "fo:font-style") {
            cf[caItalic] = v == u"normal" ? 0 : 1;
        } else if (n == "style:text-line-through-style") {
            if (v == u"none") cf[caStrike] = cf[caDoubleStrike] = 0;
            else cf[caStrike] = 1;
        } else if (n == "style:text-line-through-type") {
            if (v == u"double") cf[caStrike] = 0, cf[caDoubleStrike] = 1;
            else if (v == u"none") cf[caStrike] = cf[caDoubleStrike] = 0;
            else cf[caStrike] = 1, cf[caDoubleStrike] = 0;
        } else if (n == "style:text-underline-style") {
            const int32_t u = Underline(v, underlineBold, underlineDouble, underlineWords);
            // Skipping NotSet keeps an underline already in the format from being erased by a
            // style name Underline doesn't know.
            if (u != NotSet) cf[caUnderline] = u;
        } else if (n == "style:text-underline-color") {
            cf[caUnderlineColor] = OdfColor(v);
        } else if (n == "fo:font-variant") {
            // Small capitals and all capitals exclude each other. Switching one on writes an
            // explicit 0 for the other, which also stops an inherited one from coming through;
            // switching one off leaves the other alone. Shadow and outline below work the same
            // way.
            cf[caSmallCaps] = v == u"small-caps" ? 1 : 0;
            if (v == u"small-caps") cf[caAllCaps] = 0;
        } else if (n == "fo:text-transform") {
            cf[caAllCaps] = v == u"uppercase" ? 1 : 0;
            if (v == u"uppercase") cf[caSmallCaps] = 0;
        } else if (n == "fo:text-shadow") {
            cf[caShadow] = v == u"none" ? 0 : 1;
            if (v != u"none") cf[caOutline] = 0;
        } else if (n == "style:text-outline") {
            cf[caOutline] = v == u"true" ? 1 : 0;
            if (v == u"true") cf[caShadow] = 0;
        } else if (n == "style:font-relief") {
            cf[caEmboss] = v == u"embossed" ? 1 : 0;
            cf[caEngrave] = v == u"engraved" ? 1 : 0;
        } else if (n == "fo:color") {
            cf[caColor] = OdfColor(v);
        } else if (n == "style:use-window-font-color") {
            if (v == u"true") cf[caColor] = int32_t(0xFF000000u);
        } else if (n == "fo:background-color") {
            cf[caHighlight] = OdfColor(v);
        } else if (n == "style:text-position") {
            // Only the start is compared because a relative height may follow, as in "super 58%".
            cf[caVertPos] = v.rfind(u"super", 0) == 0 ? 1 : v.rfind(u"sub", 0) == 0 ? 2 : 0;
        } else if (n == "style:text-scale") {
            const int32_t s = OdfInteger(v, 100);
            cf[caCharScale] = std::clamp(s, 1, 600);
        } else if (n == "fo:letter-spacing") {
            cf[caSpacing] = v == u"normal" ? 0 : Twips(v);
        } else if (n == "style:letter-kerning") {
            cf[caKerning] = v == u"true" ? 20 : 0;
        } else if (n == "fo:language") {
            std::u16string country;
            // "zxx" is the language code for no linguistic content and needs no country. Any other
            // language is joined with fo:country into a tag such as "en-GB"; without a country, or
            // with a tag that has no id, the language stays unset.
            if (v == u"zxx") cf[caLanguage] = 1024;
            else if (props.GetAttr("fo:country", country)) {
                const uint16_t id = LangIdFromTag(WideToUtf8(v + u"-" + country));
                if (id > 0) cf[caLanguage] = id;
            }
        } else if (n == "style:font-name") {
            const int32_t font = FontOfFaceName(v);
            if (font != NotSet) cf[caFont] = font;
        } else if (n == "fo:text-indent") {
            pf[paFirstIndent] = Twips(v);
        } else if (n == "fo:margin-left") {
            pf[paLeftIndent] = Twips(v);
        } else if (n == "fo:line-height") {
            double num;
            // Proportional spacing is counted in 240ths of a line with the multiple flag set,
            // after rounding to a whole percent: "150%" gives 240 * 150 / 100 = 360.
            if (IsPercent(v) && OdfNumber(v, num)) {
                pf[paLineSpacing] = std::clamp(int32_t(std::lround(240 * std::nearbyint(num) / 100)), 0, kOdtMaxTwips);
                pf[paLineSpacingMultiple] = 1;
            } else if (v == u"normal") {
                pf[paLineSpacing] = 240;  // single spacing
                pf[paLineSpacingMultiple] = 1;
            } else {
                // A fixed height is stored negative and the minimum height of the next branch
                // positive, both without the multiple flag: "14pt" gives -280 here and 280 there.
                // The sign is all that tells them apart.
                pf[paLineSpacing] = -std::abs(Twips(v));
                pf[paLineSpacingMultiple] = 0;
            }
        } else if (n == "style:line-height-at-least") {
            pf[paLineSpacing] = std::abs(Twips(v));
            pf[paLineSpacingMultiple] = 0;
        } else if (n == "style:line-spacing") {
            // Extra space between lines is added to a single line of 240 twips, so "2pt" gives
            // 280.
            pf[paLineSpacing] = std::clamp(Twips(v) + 240, 0, kOdtMaxTwips);
            pf[paLineSpacingMultiple] = 0;
        } else if (n == "fo:margin-right") {
            pf[paRightIndent] = Twips(v);
        } else if (n == "fo:text-align") {
            pf[paAlignment] = v == u"center" ? 1 : (v == u"end" || v == u"right") ? 2 : v == u"justify" ? 3 : 0;
        } else if (n == "fo:keep-with-next") {
            pf[paKeepWithNext] = v == u"always" ? 1 : 0;
        } else if (n == "fo:keep-together") {
            pf[paKeepLines] = v == u"always" ? 1 : 0;
        } else if (n == "fo:break-before") {
            pf[paPageBreakBefore] = v == u"page" ? 1 : 0;
        } else if (n == "fo:orphans" || n == "fo:widows") {
            pf[paWidowControl] = OdfInteger(v, 0) != 0 ? 1 : 0;
        } else if (n == "fo:hyphenate") {
            // The model's flag is the negative of the attribute, so the values are swapped.
            pf[paNoHyphenation] = v == u"true" ? 0 : 1;
        } else if (n == "fo:margin-top") {
            pf[paSpaceBefore] = std::clamp(Twips(v), 0, kOdtMaxTwips);
        } else if (n == "fo:margin-bottom") {
            pf[paSpaceAfter] = std::clamp(Twips(v), 0, kOdtMaxTwips);
        } else if (n == "style:tab-stop-distance") {
            // This distance belongs to the whole document, not to a paragraph format: the last
            // positive one read stays in force, whichever style it came from.
            const int32_t t = Twips(v);
            if (t > 0) Doc.DefaultTabWidth = std::clamp(t, 15, kOdtMaxTwips);
        }
    }
    // Without this element the tab attribute stays untouched and can be inherited.
    const TXML& stops = props.FindChild("style:tab-stops");
    if (stops.IsEmpty()) return;
    // TabTable is a member reused from call to call, so stops left from an earlier element must go
    // before new ones are added.
    TabTable.Clear();
    for (const auto& t : stops) {
        std::u16string pos;
        if (t->Tag != "style:tab-stop" || !t->GetAttr("style:position", pos)) continue;
        const int32_t at = Twips(pos);
        // Stops at or left of zero are dropped, and those after the first 64 are ignored.
        if (at <= 0 || TabTable.Count() >= 64) continue;
        const std::u16string type = t->Attr("style:type");
        const int32_t kind = type == u"center" ? 1 : type == u"right" ? 2 : type == u"char" ? 3 : 0;
        const std::u16string leader = t->Attr("style:leader-text");
        const int32_t lead = leader.empty() ? 0 : leader[0] == u'.' ? 1 : leader[0] == u'-' ? 2 : leader[0] == u'_' ? 3 : 0;
        TabTable.Add(PackTabStop(at, kind, lead));
    }
    // The element is there but gave no usable stop. The -1 means "no tabs" and differs from
    // NotSet, so inheritance won't fill in an ancestor's stops.
    if (TabTable.Count() == 0) {
        pf[paTabTable] = -1;
        return;
    }
    TabTable.Sort();
    pf[paTabTable] = TabManager ? TabManager->InternTable(TabTable) : NotSet;
    TabTable.Clear();
}

// Moves stops measured from the left indent to positions measured from the margin: with an indent
// of 720, a stop at 1000 goes to 1720. A new table is interned and the old one left as it is,
// since other formats may hold its index. Each call adds the indent again, so a format must pass
// through only once. TabsRelativeToIndent needs its final value before ReadStyles runs.
void TOdtReader::ShiftTabsByIndent(TParFormat& f) {
    const int32_t indent = f[paLeftIndent];
    if (!TabsRelativeToIndent || f[paTabTable] == NotSet || f[paTabTable] < 0 || indent == NotSet || indent == 0 ||
        !TabManager)
        return;
    const TTabTable* table = TabManager->Table(f[paTabTable]);
    if (!table) return;
    TTabTable moved;
    for (int32_t stop : table->Stops()) {
        const TTabStopInfo info = UnpackTabStop(stop);
        // A negative indent can push a stop past the margin, so the sum is held at zero: 500 with
        // an indent of -720 becomes 0.
        moved.Add(PackTabStop(std::clamp(info.Position + indent, 0, kOdtMaxTwips), info.Type, info.Leader));
    }
    moved.Sort();
    f[paTabTable] = TabManager->InternTable(moved);
}

// With `prefix` set, a lookup made while a header or footer is read (Story 3) goes to the
// automatic styles of styles.xml, and any other to those of content.xml. Null for an empty or
// unknown name.
const TOdfStyle* TOdtReader::FindStyle(const std::vector<TOdfStyle>& list, bool prefix,
                                       const std::u16string& name) const {
    if (name.empty()) return nullptr;
    std::string id = WideToUtf8(name);
    if (prefix && Story == 3) id = std::string(kHeaderPrefix) + id;
    // Once a list is indexed, the index alone answers, so a style added after IndexStyles is not
    // found. The index is keyed by the list's address, so callers must pass the reader's own
    // vector, not a copy.
    if (const auto index = StyleIndex.find(&list); index != StyleIndex.end()) {
        const auto it = index->second.find(id);
        return it == index->second.end() ? nullptr : &list[it->second];
    }
    // Before the index exists the search runs from the back, so of two styles with one name the
    // last wins, just as in the index.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].Id == id) return &list[i];
    return nullptr;
}

// A position in ParStyles is also the paStyle value and the order in which styles are added to
// Doc.Styles, so entries must not be moved or removed once indices have been given out. -1 for an
// empty or unknown name.
int32_t TOdtReader::ParStyleIndex(const std::u16string& name) const {
    const TOdfStyle* s = FindStyle(ParStyles, false, name);
    return s ? int32_t(s - ParStyles.data()) : -1;
}

// Files the style under its family and kind. Null when it has no name, is of a family other than
// paragraph or text, or its list is full. The pointer holds only until the next style is added to
// the same list, as the vector may move.
TOdfStyle* TOdtReader::ReadStyle(const TXML& e, bool automatic, bool prefix) {
    std::u16string name;
    if (!e.GetAttr("style:name", name) || name.empty()) return nullptr;
    const std::u16string family = e.Attr("style:family");
    const bool paragraph = family == u"paragraph";
    if (!paragraph && family != u"text") return nullptr;
    std::vector<TOdfStyle>& list = paragraph ? (automatic ? AutoParStyles : ParStyles)
                                             : (automatic ? AutoTextStyles : TextStyles);
    if (list.size() >= kOdtMaxStyles) return nullptr;
    TOdfStyle s;
    // content.xml and styles.xml can each have an automatic style "P1" with different content; the
    // prefix keeps the second apart as "_zel_P1".
    s.Id = (prefix ? std::string(kHeaderPrefix) : std::string()) + WideToUtf8(name);
    s.Name = WideToUtf8(e.Attr("style:display-name", name));
    s.Parent = WideToUtf8(e.Attr("style:parent-style-name"));
    s.Next = WideToUtf8(e.Attr("style:next-style-name"));
    s.MasterPage = WideToUtf8(e.Attr("style:master-page-name"));
    s.Own = Unset();
    s.OwnPar = UnsetPar();
    ReadProperties(e.FindChild("style:paragraph-properties"), s.OwnPar, s.Own);
    // Text properties get the paragraph format too, because fo:hyphenate is a text property in the
    // file but a paragraph attribute in the model.
    ReadProperties(e.FindChild("style:text-properties"), s.OwnPar, s.Own);
    std::u16string level;
    // File levels count from 1 and the model's from 0: "1" becomes 0 and "10" becomes 9. A value
    // that is no number also gives 9.
    if (e.GetAttr("style:default-outline-level", level))
        s.OwnPar[paOutlineLevel] = std::clamp(OdfInteger(level, 10) - 1, 0, 9);
    // Only a starting point: ReadStyles completes the resolved formats of paragraph styles, common
    // and automatic, while text styles keep just what they state themselves.
    s.Resolved = s.Own;
    s.ResolvedPar = s.OwnPar;
    list.push_back(std::move(s));
    return &list.back();
}

const TXML& TOdtReader::FindAutomatic(const TXML& root, std::string_view tag, const std::u16string& name) const {
    return root.FindChild("office:automatic-styles").FindChildWithAttr(tag, "style:name", name);
}

// The order matters. Common styles are read raw, implicit ones added, and only then are parents
// looked up, so a style may stand before its parent in the file. Automatic styles follow because
// they build on finished common ones, and the index comes last. ContentRoot and StylesRoot must be
// loaded beforehand.
void TOdtReader::ReadStyles() {
    ReadNotesConfiguration();
    const TXML& common = StylesRoot->FindChild("office:styles");
    for (const auto& e : common) {
        if (e->Tag == "style:default-style" && e->Attr("style:family") == u"paragraph") {
            TParFormat pf = UnsetPar();
            TCharFormat cf = Unset();
            ReadProperties(e->FindChild("style:paragraph-properties"), pf, cf);
            ReadProperties(e->FindChild("style:text-properties"), pf, cf);
            // A relative size has no parent to refer to at this level, so it is skipped and the
            // document's default size stays.
            for (int a = 0; a < CharAttributeCount; ++a)
                if (cf[a] != NotSet && !(a == caSize && cf[a] < 0)) DocDefaultChar[a] = cf[a];
            for (int a = 0; a < ParAttributeCount; ++a)
                if (pf[a] != NotSet && a != paStyle) DocDefaultPar[a] = pf[a];
            ShiftTabsByIndent(DocDefaultPar);
        } else if (e->Tag == "style:style") {
            ReadStyle(*e, false, false);
        }
    }
    AddImplicitStyles();

    // Based-on and next by name; a missing parent is none, a missing next the first style.
    const size_t count = ParStyles.size();
    std::vector<int32_t> basedOn(count, -1), next(count, 0);
    for (size_t i = 0; i < count; ++i) {
        basedOn[i] = ParStyleIndex(Utf8ToWide(ParStyles[i].Parent));
        const int32_t n = ParStyleIndex(Utf8ToWide(ParStyles[i].Next));
        next[i] = n < 0 ? 0 : n;
        ParStyles[i].OwnPar[paStyle] = int32_t(i);
    }
    // Resolution along the based-on chain, nearest ancestor first.
    for (size_t i = count; i-- > 0;) {
        TOdfStyle& s = ParStyles[i];
        s.Resolved = s.Own;
        s.ResolvedPar = s.OwnPar;
        size_t guard = 0;
        // A file can declare styles based on each other in a circle; the guard ends the walk after
        // as many steps as there are styles.
        for (int32_t b = basedOn[i]; b >= 0 && guard < count; b = basedOn[size_t(b)], ++guard) {
            const TOdfStyle& a = ParStyles[size_t(b)];
            int32_t& size = s.Resolved[caSize];
            const int32_t parent = a.Own[caSize];
            // Percentages multiply until an absolute size turns up: 80% over 150% gives -120, and
            // over an ancestor of 24 that becomes 120 * 24 / 100 = 28. This has to come before the
            // fill below, or a percentage just copied from this ancestor would be applied to
            // itself, turning 150% into 225%.
            if (size != NotSet && size < 0 && parent != NotSet) {
                if (parent < 0) size = -int32_t(std::clamp<int64_t>(int64_t(size) * parent / 100, 1, 1000000));
                else size = int32_t(std::clamp<int64_t>(int64_t(-size) * parent / 100, 2, 3276));
            }
            for (int k = 0; k < CharAttributeCount; ++k)
                if (s.Resolved[k] == NotSet) s.Resolved[k] = a.Own[k];
            for (int k = 0; k < ParAttributeCount; ++k)
                if (s.ResolvedPar[k] == NotSet) s.ResolvedPar[k] = a.OwnPar[k];
        }
        // No ancestor gave an absolute size, so the percentage refers to the document's default.
        int32_t& size = s.Resolved[caSize];
        if (size != NotSet && size < 0)
            size = int32_t(std::clamp<int64_t>(int64_t(-size) * DocDefaultChar[caSize] / 100, 2, 3276));
        for (int k = 0; k < CharAttributeCount; ++k)
            if (s.Resolved[k] == NotSet) s.Resolved[k] = DocDefaultChar[k];
        for (int k = 0; k < ParAttributeCount; ++k)
            if (s.ResolvedPar[k] == NotSet) s.ResolvedPar[k] = DocDefaultPar[k];
        s.ResolvedPar[paStyle] = int32_t(i);
        // The model's style receives Own, so the negative percentage must not remain there. Styles
        // handled later that build on this one then meet an absolute size and stop multiplying.
        if (s.Own[caSize] != NotSet && s.Own[caSize] < 0) s.Own[caSize] = s.Resolved[caSize];
        // The indent may come from an ancestor, so the shift is done on the resolved format and
        // the resulting table copied back to Own, which is what goes into Doc.Styles.
        if (s.OwnPar[paTabTable] != NotSet) {
            ShiftTabsByIndent(s.ResolvedPar);
            s.OwnPar[paTabTable] = s.ResolvedPar[paTabTable];
        }
    }

    Doc.Styles = std::make_unique<TStyleList>(&Doc);
    TStyleList& styles = *Doc.Styles;
    // Index 0 must exist, as it stands in for a missing parent or next style. The two link vectors
    // were sized for an empty list and have to grow along with it.
    if (ParStyles.empty()) {
        TOdfStyle normal;
        normal.Id = normal.Name = "Normal";
        normal.Own = normal.Resolved = DocDefaultChar;
        normal.OwnPar = normal.ResolvedPar = DocDefaultPar;
        normal.OwnPar[paStyle] = normal.ResolvedPar[paStyle] = 0;
        ParStyles.push_back(normal);
        basedOn.assign(1, -1);
        next.assign(1, 0);
    }
    for (size_t i = 0; i < ParStyles.size(); ++i) {
        const TOdfStyle& o = ParStyles[i];
        TStyle& s = styles.Add();
        s.Name = s.DisplayName = o.Name;
        s.ReaderWork.Text = o.Id;
        // The style's own formats are handed over, not the resolved ones, so what it leaves open
        // stays open and BasedOn keeps its meaning.
        s.CharFormat = o.Own;
        s.ParFormat = o.OwnPar;
        s.ParFormat[paStyle] = int32_t(i);
        s.BasedOn = basedOn[i];
        s.Next = next[i];
        s.FileNumber = int32_t(i);
    }
    // The first style stands on the document defaults: what it leaves open they give.
    if (styles.Count() > 0) {
        TStyle& first = styles[0];
        if (first.BasedOn < 0) {
            for (int a = 0; a < CharAttributeCount; ++a)
                if (first.CharFormat[a] == NotSet && a != caCharStyle) first.CharFormat[a] = DocDefaultChar[a];
            for (int a = 0; a < ParAttributeCount; ++a)
                if (first.ParFormat[a] == NotSet) first.ParFormat[a] = DocDefaultPar[a];
            first.ParFormat[paStyle] = 0;
        }
    }
    // Waits until every style has been added, since BasedOn and Next may point to later entries.
    styles.RepairReferences();
    CleanStyleInheritance(styles, DocDefaultChar);

    // Automatic styles: those of content.xml, then those of styles.xml for the headers and footers.
    for (const auto& e : ContentRoot->FindChild("office:automatic-styles"))
        if (e->Tag == "style:style") ReadStyle(*e, true, false);
    for (const auto& e : StylesRoot->FindChild("office:automatic-styles"))
        if (e->Tag == "style:style") ReadStyle(*e, true, true);
    // One step is enough here: the parent is looked up among the common styles only, and its
    // resolved format is already complete. A size of 50% over a parent of 24 gives 12. An unknown
    // parent means the document defaults for the formats and style 0 for paStyle.
    for (size_t i = AutoParStyles.size(); i-- > 0;) {
        TOdfStyle& s = AutoParStyles[i];
        const int32_t parent = ParStyleIndex(Utf8ToWide(s.Parent));
        const TCharFormat& pc = parent >= 0 ? ParStyles[size_t(parent)].Resolved : DocDefaultChar;
        const TParFormat& pp = parent >= 0 ? ParStyles[size_t(parent)].ResolvedPar : DocDefaultPar;
        s.Resolved = s.Own;
        s.ResolvedPar = s.OwnPar;
        int32_t& size = s.Resolved[caSize];
        if (size != NotSet && size < 0) size = int32_t(std::clamp<int64_t>(int64_t(-size) * pc[caSize] / 100, 2, 3276));
        for (int k = 0; k < CharAttributeCount; ++k)
            if (s.Resolved[k] == NotSet) s.Resolved[k] = pc[k];
        for (int k = 0; k < ParAttributeCount; ++k)
            if (s.ResolvedPar[k] == NotSet) s.ResolvedPar[k] = pp[k];
        s.ResolvedPar[paStyle] = parent >= 0 ? parent : 0;
        if (s.OwnPar[paTabTable] != NotSet) {
            ShiftTabsByIndent(s.ResolvedPar);
            s.OwnPar[paTabTable] = s.ResolvedPar[paTabTable];
        }
    }
    ReadOutlineStyle();
    // Must follow the last style added, because from here on FindStyle no longer scans the lists.
    IndexStyles();
}

// Writers that leave the styles a word processor has built in to it
// (pandoc names "Title" and "Subtitle" without defining them) expect them
// as LibreOffice has them: a title and a subtitle centred over the sans
// serif heading face, 28 points bold and 18 points.
void TOdtReader::AddImplicitStyles() {
    struct TImplicit {
        const char* id;
        const char* parent;
        int32_t halfPoints, bold, centred, before, after;
    };
    // Sizes are half-points and spacing twips, so 56 is 28 points and 240 is 12 points. NotSet
    // leaves the value to the parent, which is how Title and Subtitle get the font of Heading.
    static const TImplicit kImplicit[] = {
        {"Heading", "Standard", 28, NotSet, NotSet, 240, 120},
        {"Title", "Heading", 56, 1, 1, NotSet, NotSet},
        {"Subtitle", "Heading", 36, NotSet, 1, 60, 120},
    };
    auto defined = [&](const char* id) {
        for (const TOdfStyle& style : ParStyles)
            if (style.Id == id) return true;
        return false;
    };
    // Only what the text uses: the top-level paragraphs or their automatic styles.
    auto used = [&](const char* id) {
        const std::u16string name = Utf8ToWide(id);
        for (const auto& e : ContentRoot->FindChild("office:body").FindChild("office:text"))
            if ((e->Tag == "text:p" || e->Tag == "text:h") && e->Attr("text:style-name") == name) return true;
        for (const auto& e : ContentRoot->FindChild("office:automatic-styles"))
            if (e->Tag == "style:style" && e->Attr("style:parent-style-name") == name) return true;
        return false;
    };
    bool any = false;
    // One missing style in use is enough to add all the undefined ones, because Title and Subtitle
    // rest on Heading: a text that names only "Title" gets Heading and Subtitle as well. Styles
    // the file defines itself are kept.
    for (const TImplicit& s : kImplicit)
        if (!defined(s.id) && used(s.id)) any = true;
    if (!any) return;
    for (const TImplicit& s : kImplicit) {
        if (defined(s.id) || ParStyles.size() >= kOdtMaxStyles) continue;
        TOdfStyle style;
        style.Id = style.Name = s.id;
        style.Parent = s.parent;
        // "_20_" is how the format writes a space in a style name. If the file has no such style,
        // ReadStyles links the first style instead.
        style.Next = "Text_20_body";
        style.Own = Unset();
        style.OwnPar = UnsetPar();
        style.Own[caSize] = s.halfPoints;
        style.Own[caBold] = s.bold;
        style.OwnPar[paAlignment] = s.centred;
        style.OwnPar[paSpaceBefore] = s.before;
        style.OwnPar[paSpaceAfter] = s.after;
        if (std::string(s.id) == "Heading") {
            style.Own[caFont] = FontOfFaceName(u"Liberation Sans");
            style.OwnPar[paKeepWithNext] = 1;
        }
        style.Resolved = style.Own;
        style.ResolvedPar = style.OwnPar;
        ParStyles.push_back(std::move(style));
    }
}

// Positions are stored instead of pointers, so they stay right when a vector moves its elements.
void TOdtReader::IndexStyles() {
    for (const std::vector<TOdfStyle>* list : {&ParStyles, &TextStyles, &AutoParStyles, &AutoTextStyles}) {
        auto& index = StyleIndex[list];
        for (size_t i = 0; i < list->size(); ++i) index[(*list)[i].Id] = i;  // the last of a name wins
    }
}
