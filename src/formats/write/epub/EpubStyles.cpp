/*
 * Turns the paragraph, character and list formats gathered for a book into CSS rules and the class
 * names that refer to them. Each style group has one top paragraph record and one top run record,
 * which become the rule of its element; the other records become classes holding their differences
 * from it. FinishStyleGroup has to run first, because it settles the base format the rules are
 * measured against. The rule writers then note which records got a rule, and the class lookups
 * read those notes. Class names contain record indexes, so records must not be added or reordered
 * between the two steps.
 */
#include "formats/write/epub/EpubStyles.h"

#include <cmath>
#include <cstdio>

#include "document/model/Doc.h"
#include "document/model/Par.h"
#include "formats/write/html/HtmlEscape.h"
#include "formats/write/html/HtmlTables.h"
#include "foundation/styles/Styles.h"

namespace {

constexpr int32_t kAutoColor = int32_t(0xFF000000u);
// This highlight value means no highlight; CharFormatToCss writes it as transparent instead of as
// a colour.
constexpr int32_t kNoHighlight = int32_t(0xFF000000u);

bool IsSet(int32_t v) { return v != NotSet; }

// Multiplies before dividing and rounds halves away from zero for a positive divisor: 100 * 24 /
// 22 gives 2411 / 22 = 109. A zero divisor gives 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    const int64_t p = a * b;
    return (p >= 0 ? p + c / 2 : p - c / 2) / c;
}

// Words equal to the reference's become not set, but those in `keep`.
template <class F, size_t N>
F StripAgainst(F format, const F& reference, int count, const int (&keep)[N]) {
    for (int i = 0; i < count; ++i) {
        bool kept = false;
        for (int k : keep) kept = kept || k == i;
        if (!kept && format[i] == reference[i]) format[i] = NotSet;
    }
    return format;
}

}  // namespace

// Group 0 is body text and 1 to 6 are the heading levels; deeper headings share group 6, as HTML
// has no tag beyond h6. Without a style table or a matching style the paragraph counts as body
// text.
int32_t StyleGroupOf(const TDoc& doc, const TPar& par) {
    const TStyle* style = doc.Styles ? doc.Styles->Style(par.Format[paStyle]) : nullptr;
    if (!style || !style->IsHeading() || style->BuiltInType < 1) return 0;
    return std::min<int32_t>(style->BuiltInType, 6);
}

std::string StyleGroupTag(int32_t group) {
    return group <= 0 ? std::string("p") : "h" + std::to_string(std::min(group, 6));
}

// A half-point is 10 twips, so one em is 10 * baseHalfPoints twips: 360 twips at base 24 give 360
// / 240 = "1.5em;", and 120 give ".5em;". The result carries its own semicolon. A base that is not
// set or not positive counts as 24. Callers test for NotSet first, since it would be converted
// like a length.
std::string TwipsToEm(int64_t twips, int32_t baseHalfPoints) {
    const int32_t base = IsSet(baseHalfPoints) && baseHalfPoints > 0 ? baseHalfPoints : 24;
    const double v = double(twips) / (10.0 * base);
    if (!std::isfinite(v)) return "0;";
    char text[64];
    // Two significant digits are kept. From 100 em on this format yields an exponent such as
    // "1e+02", which is why the text is checked for an 'e' afterwards.
    std::snprintf(text, sizeof text, "%.2g", v);
    std::string s = text;
    // Large values keep their whole number rather than an exponent.
    if (s.find('e') != std::string::npos) {
        std::snprintf(text, sizeof text, "%.0f", v);
        s = text;
    }
    if (s == "0" || s == "-0") return "0;";
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s + "em;";
}

std::string TrimTrailingSemicolons(std::string text) {
    while (!text.empty() && text.back() == ';') text.pop_back();
    return text;
}

// Clears the words ParFormatToCss never writes, so formats that differ only in these become equal.
void StripParFormatForCss(TParFormat& f) {
    for (int i : {paPageBreakBefore, paNoHyphenation, paStyle, paOutlineLevel, paTabTable, paList, paListLevel, paInTable})
        f[i] = NotSet;
}

// Writes only the words that are set, each declaration ending in a semicolon, so results can be
// joined directly.
std::string ParFormatToCss(const TParFormat& f, int32_t base) {
    std::string s;
    if (IsSet(f[paFirstIndent])) s += "text-indent:" + TwipsToEm(f[paFirstIndent], base);
    if (IsSet(f[paLeftIndent])) s += "margin-left:" + TwipsToEm(f[paLeftIndent], base);
    if (IsSet(f[paLineSpacing])) {
        // Multiple spacing counts 240 as a single line, so 360 becomes 150%. Otherwise a negative
        // value is an exact height written in em, and zero or a positive one becomes a plain
        // line-height of 1.
        if (IsSet(f[paLineSpacingMultiple]) && f[paLineSpacingMultiple] != 0)
            s += "line-height:" + std::to_string(MulDiv(f[paLineSpacing], 100, 240)) + "%;";
        else if (f[paLineSpacing] < 0)
            s += "line-height:" + TwipsToEm(-int64_t(f[paLineSpacing]), base);
        else
            s += "line-height:1;";
    }
    if (IsSet(f[paRightIndent])) s += "margin-right:" + TwipsToEm(f[paRightIndent], base);
    static const char* const aligns[] = {"left", "center", "right", "justify"};
    if (IsSet(f[paAlignment]) && f[paAlignment] >= 0 && f[paAlignment] <= 3)
        s += std::string("text-align:") + aligns[f[paAlignment]] + ";";
    if (IsSet(f[paKeepWithNext])) s += std::string("page-break-after:") + (f[paKeepWithNext] ? "avoid" : "auto") + ";";
    if (IsSet(f[paKeepLines])) s += std::string("page-break-inside:") + (f[paKeepLines] ? "avoid" : "auto") + ";";
    // The stored value is one less than the line count CSS wants: 1 gives widows:2 and orphans:2.
    if (IsSet(f[paWidowControl]) && f[paWidowControl] >= 0 && f[paWidowControl] < 100) {
        const std::string n = std::to_string(f[paWidowControl] + 1);
        s += "widows:" + n + ";orphans:" + n + ";";
    }
    if (IsSet(f[paSpaceBefore])) s += "margin-top:" + TwipsToEm(std::max(f[paSpaceBefore], 0), base);
    if (IsSet(f[paSpaceAfter])) s += "margin-bottom:" + TwipsToEm(std::max(f[paSpaceAfter], 0), base);
    return s;
}

// With percentSizes the font size is a percentage of 22 half-points, as the element rules use it;
// without it, it is in em relative to base, as the run classes need inside their element.
std::string CharFormatToCss(const TCssRun& run, bool percentSizes, int32_t base, const TCssFaceLookup& face) {
    const TCharFormat& f = run.Format;
    const int32_t baseSize = IsSet(base) && base > 0 ? base : 24;
    const int32_t size = IsSet(f[caSize]) && f[caSize] > 0 ? f[caSize] : baseSize;
    // The size in twips. Raised or lowered text shrinks to 65%: size 24 gives 240, then 156,
    // written as .65em against a base of 24.
    int64_t e = 10 * int64_t(size);
    const bool shifted = IsSet(f[caVertPos]) && (f[caVertPos] == 1 || f[caVertPos] == 2);
    if (shifted) e = e * 65 / 100;
    // An em in letter-spacing or vertical-align refers to the element's own font size, so those
    // lengths are divided by the shrunken size, 15 half-points in the example above. It is at
    // least 1, since TwipsToEm would replace 0 by 24.
    const int32_t eBase = int32_t(std::max<int64_t>(1, e / 10));
    std::string s;
    if (IsSet(f[caFont]) && face) {
        const TCssFace named = face(f[caFont]);
        // A quoted CSS string: a face name never becomes a declaration.
        if (!named.Name.empty()) s += "font-family:" + CssQuotedString(named.Name) + named.Generic + ";";
    }
    if (IsSet(f[caSize]) && f[caSize] > 0) {
        s += "font-size:" + (percentSizes ? std::to_string(MulDiv(100, f[caSize], 22)) + "%;" : TwipsToEm(e, baseSize));
        if (IsSet(run.LineHeight) && run.LineHeight > 0)
            s += "line-height:" + std::to_string(MulDiv(run.LineHeight, 100, 240)) + "%;";
    }
    if (IsSet(f[caBold])) s += f[caBold] ? "font-weight:bold;" : "font-weight:normal;";
    if (IsSet(f[caItalic])) s += f[caItalic] ? "font-style:italic;" : "font-style:normal;";
    if (IsSet(f[caColor])) s += "color:" + ColorToHTML(f[caColor]) + ";";
    if (IsSet(f[caHighlight]))
        s += "background:" + (f[caHighlight] == kNoHighlight ? std::string("transparent") : ColorToHTML(f[caHighlight])) + ";";
    if (IsSet(f[caVertPos]))
        s += std::string("vertical-align:") + (f[caVertPos] == 0 ? "baseline;" : f[caVertPos] == 1 ? "super;" : "sub;");
    if (IsSet(f[caSpacing])) s += "letter-spacing:" + TwipsToEm(f[caSpacing], eBase);
    // The position counts in units of 20 twips: 3 at size 24 is 60 / 240 = .25em.
    if (IsSet(f[caPosition]))
        s += f[caPosition] ? "vertical-align:" + TwipsToEm(20 * int64_t(f[caPosition]), eBase) : "vertical-align:baseline;";
    // Underline and strike share one CSS property, so they are written together; two declarations
    // would leave only the later one in force.
    if (IsSet(f[caUnderline]) || IsSet(f[caStrike])) {
        const bool under = IsSet(f[caUnderline]) && f[caUnderline] > 0;
        const bool strike = IsSet(f[caStrike]) && f[caStrike] > 0;
        s += std::string("text-decoration:") +
             (!under && !strike ? "none;" : !under ? "line-through;" : !strike ? "underline;" : "underline line-through;");
    }
    return s;
}

int32_t TStyleGroup::BaseSize() const { return IsSet(Base[caSize]) && Base[caSize] > 0 ? Base[caSize] : 24; }

// Call once the group's records are complete and before any rule is written.
void FinishStyleGroup(TStyleGroup& g) {
    if (g.Runs.Count() > 0) {
        TCssRun top = g.Runs.Records[size_t(g.Runs.Top)];
        TCharFormat& f = top.Format;
        // A decoration on the element is drawn across all its content and a child cannot switch it
        // off, so a decorated top record cannot serve as the element's format.
        const bool decorated = (IsSet(f[caUnderline]) && f[caUnderline]) || (IsSet(f[caStrike]) && f[caStrike]) ||
                               (IsSet(f[caDoubleStrike]) && f[caDoubleStrike]) ||
                               (IsSet(f[caHighlight]) && f[caHighlight] != kNoHighlight);
        if (decorated) {
            // The element carries no decoration; the runs that have it get classes.
            f[caUnderline] = f[caStrike] = f[caDoubleStrike] = 0;
            f[caHighlight] = kNoHighlight;
            g.Runs.InsertTop(top);
        }
        // The top index is read again here because InsertTop may have put the undecorated copy in
        // its place.
        g.Base = g.Runs.Records[size_t(g.Runs.Top)].Format;
    } else {
        g.Base = DefaultCharFormat;
    }
    if (g.Pars.Count() > 0) {
        // A record with nothing set but a first-line indent of 0. It comes out as a class with
        // just "text-indent:0", and StyleGroupParClass expects it to be the last record.
        TParFormat zero;
        for (int i = 0; i < ParAttributeCount; ++i) zero[i] = NotSet;
        zero[paFirstIndent] = 0;
        g.Pars.Add(zero, 0);
    }
}

// Font and size are written even when they equal the defaults, so the element does not depend on
// the reader's own choice. The size is in percent, and the em sizes of the run classes build on
// it.
std::string StyleGroupCharPart(const TStyleGroup& g, int32_t index, const TCssFaceLookup& face) {
    static const int charKeep[] = {caFont, caSize};
    TCssRun run;
    run.Format = StripAgainst(g.Base, DefaultCharFormat, CharAttributeCount, charKeep);
    // A heading whose text is not bold says so against the reader's default.
    if (index > 0 && IsSet(g.Base[caBold]) && g.Base[caBold] == 0) run.Format[caBold] = 0;
    if (IsSet(run.Format[caColor]) && run.Format[caColor] == 0) run.Format[caColor] = NotSet;
    run.Format[caVertPos] = NotSet;
    return CharFormatToCss(run, true, g.BaseSize(), face);
}

std::string StyleGroupElementRule(const TStyleGroup& g, int32_t index, const TCssFaceLookup& face) {
    if (g.Pars.Count() == 0) return {};
    // Reading systems give p and h1 to h6 margins of their own, so indents and spacing are stated
    // even where they match the document defaults.
    static const int parKeep[] = {paFirstIndent, paLeftIndent, paRightIndent, paWidowControl, paSpaceBefore, paSpaceAfter};
    const TParFormat par = StripAgainst(g.Pars.Records[size_t(g.Pars.Top)], DefaultParFormat, ParAttributeCount, parKeep);
    return StyleGroupTag(index) + "{" +
           TrimTrailingSemicolons(ParFormatToCss(par, g.BaseSize()) + StyleGroupCharPart(g, index, face)) + "}\r\n";
}

// charPart must be empty or end in a semicolon, because in .linone1 another declaration follows it
// directly.
std::string ListItemRules(const std::string& charPart) {
    return ".li1{" + TrimTrailingSemicolons(charPart) + "}\r\n.linone{list-style-type:none}\r\n.linone1{" + charPart +
           "list-style-type:none}\r\n";
}

// Also fills HasRule, which ListClassAttr reads, so it must run before the list tags are written.
// Record 0 with number format 2 and indent 360 at base 24 gives
// ".l0{list-style-type:lower-roman;margin-left:1.5em}".
std::string ListClassRules(TListFormats& lists, int32_t base) {
    std::string css;
    lists.HasRule.assign(size_t(lists.Records.Count()), false);
    for (int32_t k = 0; k < lists.Records.Count(); ++k) {
        const TListFormatRecord& r = lists.Records.Records[size_t(k)];
        const char* type = nullptr;
        switch (r.NumberFormat) {
        case 1: type = "upper-roman"; break;
        case 2: type = "lower-roman"; break;
        case 3: type = "upper-alpha"; break;
        case 4: type = "lower-alpha"; break;
        case 22: type = "decimal-leading-zero"; break;
        default: break;
        }
        std::string decls = type ? std::string("list-style-type:") + type + ";" : std::string();
        if (IsSet(r.Indent) && r.Indent > 0) decls += "margin-left:" + TwipsToEm(r.Indent, base);
        // A list with neither a special numbering nor an indent gets no rule, and its tag then no
        // class attribute.
        if (decls.empty()) continue;
        lists.HasRule[size_t(k)] = true;
        css += ".l" + std::to_string(k) + "{" + TrimTrailingSemicolons(decls) + "}\r\n";
    }
    return css;
}

// The result starts with a space so that it can follow the tag name directly; it is empty when the
// record is unknown or has no rule.
std::string ListClassAttr(const TListFormats& lists, const TListFormatRecord& record) {
    const int32_t k = lists.Records.Find(record);
    if (k < 0 || size_t(k) >= lists.HasRule.size() || !lists.HasRule[size_t(k)]) return {};
    return " class=\"l" + std::to_string(k) + "\"";
}

std::string StyleGroupParClasses(const TStyleGroup& g, int32_t index) {
    std::string css;
    static const int keep[] = {paFirstIndent};
    for (int32_t i = 0; i < g.Pars.Count(); ++i) {
        // The top record is already covered by the element's own rule.
        if (i == g.Pars.Top) continue;
        const TParFormat f = StripAgainst(g.Pars.Records[size_t(i)], g.Pars.Records[size_t(g.Pars.Top)], ParAttributeCount, keep);
        // The class is the tag plus the record index, such as "p3", or "h21" for record 1 of h2.
        // The rule is written even when it has no declarations, so the names StyleGroupParClass
        // returns have a rule to match.
        css += "." + StyleGroupTag(index) + std::to_string(i) + "{" + TrimTrailingSemicolons(ParFormatToCss(f, g.BaseSize())) + "}\r\n";
    }
    return css;
}

std::string StyleGroupRunClasses(TStyleGroup& g, int32_t index, const TCssFaceLookup& face) {
    std::string css;
    g.RunHasRule.assign(size_t(g.Runs.Count()), false);
    // No attribute has index -1, so nothing is exempt from stripping.
    static const int keep[] = {-1};
    for (int32_t i = 0; i < g.Runs.Count(); ++i) {
        if (i == g.Runs.Top) continue;
        TCssRun run = g.Runs.Records[size_t(i)];
        const int32_t size = run.Format[caSize];
        run.Format = StripAgainst(run.Format, g.Base, CharAttributeCount, keep);
        // CharFormatToCss applies the 65% reduction only while writing a font size. The size is
        // therefore put back for raised or lowered runs, even when stripping removed it as equal
        // to the base.
        if (IsSet(run.Format[caVertPos]) && (run.Format[caVertPos] == 1 || run.Format[caVertPos] == 2)) run.Format[caSize] = size;
        bool any = false;
        for (int k = 0; k < CharAttributeCount; ++k) any = any || IsSet(run.Format[k]);
        if (!any) continue;
        const std::string decls = TrimTrailingSemicolons(CharFormatToCss(run, false, g.BaseSize(), face));
        // The remaining difference may lie in a word that has no CSS here, such as caDoubleStrike;
        // such a run gets no rule and no class.
        if (decls.empty()) continue;
        g.RunHasRule[size_t(i)] = true;
        css += ".t" + std::string(index == 0 ? "" : StyleGroupTag(index)) + std::to_string(i) + "{" + decls + "}\r\n";
    }
    return css;
}

// Returns the class a paragraph needs on top of its element's rule, or an empty string when the
// element alone is enough or the format was not recorded.
std::string StyleGroupParClass(const TStyleGroup& g, int32_t index, const TParFormat& format) {
    int32_t i = g.Pars.Find(format);
    if (i < 0) return {};
    if (i == g.Pars.Top) {
        // The element's own format; a first line flush with the text needs
        // the closing "text-indent:0" record when the element indents it.
        if (!IsSet(format[paFirstIndent]) || format[paFirstIndent] != 0) return {};
        // The closing record added by FinishStyleGroup: with three collected records and the
        // closing one at index 3, a body paragraph gets "p3".
        i = g.Pars.Count() - 1;
        if (i == g.Pars.Top) return {};
    }
    return StyleGroupTag(index) + std::to_string(i);
}

// Empty when the run looks like its element or its record has no rule. The size check also covers
// a group for which StyleGroupRunClasses has not filled RunHasRule yet.
std::string StyleGroupRunClass(const TStyleGroup& g, int32_t index, const TCssRun& run) {
    const int32_t i = g.Runs.Find(run);
    if (i < 0 || i == g.Runs.Top || size_t(i) >= g.RunHasRule.size() || !g.RunHasRule[size_t(i)]) return {};
    return "t" + std::string(index == 0 ? "" : StyleGroupTag(index)) + std::to_string(i);
}
