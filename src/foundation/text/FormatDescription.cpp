#include "foundation/text/FormatDescription.h"

#include <charconv>
#include <cstdlib>

#include "foundation/text/Units.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// Shortest decimal form of a number, as "%g" gives it for these sizes.
std::string Number(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Points(int32_t twips) { return Number(double(twips) / 20.0) + " pt"; }

std::string ColorText(const TFormatDescriptionContext& ctx, int32_t color) {
    uint32_t c = uint32_t(color);
    if (ctx.ColorName) return Lower(ctx.ColorName(c));
    if (c == 0xFF000000u) return "auto";
    return "rgb " + std::to_string(c & 0xFF) + " " + std::to_string((c >> 8) & 0xFF) + " " +
           std::to_string((c >> 16) & 0xFF);
}

class Phrases {
public:
    explicit Phrases(const std::string& sep) : sep_(sep) {}
    void Add(const std::string& phrase) {
        if (!text_.empty()) text_ += sep_;
        text_ += phrase;
    }
    std::string Text() const { return text_; }

private:
    const std::string& sep_;
    std::string text_;
};

bool IsSet(int32_t v) { return v != NotSet; }

void DescribeChar(const TCharFormat& cf, bool defaults, const TFormatDescriptionContext& ctx, Phrases& out) {
    int32_t font = cf[caFont], size = cf[caSize];
    if (defaults && !IsSet(font)) font = DefaultCharFormat[caFont];
    if (defaults && !IsSet(size)) size = DefaultCharFormat[caSize];
    if (IsSet(font)) out.Add("font: " + (ctx.FontName ? ctx.FontName(font) : std::to_string(font)));
    if (IsSet(size)) out.Add("font size: " + Number(double(size) / 2.0) + " pt");
    auto onOff = [&](int attr, const char* on, const char* off) {
        if (!IsSet(cf[attr])) return;
        if (cf[attr]) out.Add(on);
        else if (off) out.Add(off);
    };
    onOff(caBold, "bold", "not bold");
    onOff(caItalic, "italic", "not italic");
    if (IsSet(cf[caStrike])) {
        if (cf[caStrike]) out.Add("strike");
        else if (!IsSet(cf[caDoubleStrike]) || !cf[caDoubleStrike]) out.Add("not strike");
    }
    if (IsSet(cf[caDoubleStrike]) && cf[caDoubleStrike]) out.Add("double strike");
    if (IsSet(cf[caUnderline])) {
        int i = UnderlineStyleIndex(cf[caUnderline]);
        if (i >= 0) out.Add(UnderlineStyles[size_t(i)].Description);
    }
    if (IsSet(cf[caUnderlineColor])) out.Add("underline color: " + ColorText(ctx, cf[caUnderlineColor]));
    onOff(caSmallCaps, "small caps", nullptr);
    onOff(caAllCaps, "all caps", ctx.ForStyle ? nullptr : "no caps");
    onOff(caShadow, "shadow", "no shadow");
    onOff(caOutline, "outline", "no outline");
    onOff(caEmboss, "emboss", "no emboss");
    onOff(caEngrave, "engrave", "no engrave");
    if (IsSet(cf[caColor])) out.Add("font color: " + ColorText(ctx, cf[caColor]));
    if (IsSet(cf[caHighlight])) {
        uint32_t h = uint32_t(cf[caHighlight]);
        std::string name = h == 0xFE000000u ? "(Any)" : h == 0xFF000000u ? "(None)" : ColorText(ctx, cf[caHighlight]);
        out.Add("highlight color: " + name);
    }
    if (IsSet(cf[caVertPos])) {
        static const char* const pos[] = {"no scripts", "superscript", "subscript"};
        if (cf[caVertPos] >= 0 && cf[caVertPos] <= 2) out.Add(pos[cf[caVertPos]]);
    }
    if (IsSet(cf[caCharScale]))
        out.Add(cf[caCharScale] == 100 ? std::string("no character scaling")
                                       : "character scale: " + std::to_string(cf[caCharScale]) + "%");
    if (IsSet(cf[caSpacing]))
        out.Add(cf[caSpacing] == 0 ? std::string("normal character spacing")
                                   : "character spacing: " + Points(cf[caSpacing]));
    if (IsSet(cf[caPosition])) {
        int32_t p = cf[caPosition];
        if (p > 0) out.Add("vertical offset up: " + std::to_string(p) + " pt");
        else if (p < 0) out.Add("vertical offset down: " + std::to_string(-int64_t(p)) + " pt");
        else out.Add("no vertical offset");
    }
    if (IsSet(cf[caKerning]))
        out.Add(cf[caKerning] ? "kerning: " + std::to_string(cf[caKerning] / 2) + " pt and greater"
                              : std::string("no kerning"));
}

void DescribePar(const TParFormat& pf, const TFormatDescriptionContext& ctx, Phrases& out) {
    const int32_t first = pf[paFirstIndent];
    if (IsSet(first)) {
        if (first < 0) out.Add("first line outdent: " + FormatTwipsInUnits(-first));
        else out.Add("first line indent: " + FormatTwipsInUnits(first));
    }
    if (IsSet(pf[paLeftIndent])) {
        int32_t left = pf[paLeftIndent];
        // With a hanging first line the text's left edge is what the user sees.
        if (IsSet(first) && first < 0) left += first;
        out.Add("left indent: " + FormatTwipsInUnits(left));
    }
    if (IsSet(pf[paLineSpacing])) {
        int32_t ls = pf[paLineSpacing];
        bool multiple = IsSet(pf[paLineSpacingMultiple]) && pf[paLineSpacingMultiple];
        if (multiple) {
            if (ls == 240) out.Add("single line spacing");
            else if (ls == 360) out.Add("1.5 lines spacing");
            else if (ls == 480) out.Add("double line spacing");
            else out.Add("single line spacing multiple: " + Number(double(ls) / 240.0));
        } else if (ls <= 0) {
            out.Add("line spacing exactly: " + Points(-ls));
        } else {
            out.Add("line spacing at least: " + Points(ls));
        }
    }
    if (IsSet(pf[paRightIndent])) out.Add("right indent: " + FormatTwipsInUnits(pf[paRightIndent]));
    if (IsSet(pf[paAlignment])) {
        static const char* const align[] = {"left alignment", "centered alignment", "right alignment",
                                            "justified alignment"};
        if (pf[paAlignment] >= 0 && pf[paAlignment] <= 3) out.Add(align[pf[paAlignment]]);
    }
    auto onOff = [&](int attr, const char* on, const char* off) {
        if (!IsSet(pf[attr])) return;
        if (pf[attr]) out.Add(on);
        else if (off) out.Add(off);
    };
    onOff(paKeepWithNext, "keep with next paragraph", "do not keep with next paragraph");
    onOff(paKeepLines, "keep intact", "do not keep intact");
    onOff(paPageBreakBefore, "page break before", "no page break before");
    onOff(paWidowControl, "widow/orphan control", "no widow/orphan control");
    onOff(paNoHyphenation, "do not hyphenate", nullptr);
    for (auto [attr, label] : {std::pair{paSpaceBefore, "spacing before: "}, std::pair{paSpaceAfter, "spacing after: "}}) {
        if (!IsSet(pf[attr])) continue;
        out.Add(label + (pf[attr] == -20 ? std::string("Auto") : Points(pf[attr])));
    }
    if (IsSet(pf[paOutlineLevel]))
        out.Add("outline level: " +
                (pf[paOutlineLevel] == 9 ? std::string("body text") : std::to_string(pf[paOutlineLevel] + 1)));
    if (IsSet(pf[paTabTable]) && pf[paTabTable] >= 0 && ctx.TabStops) {
        static const char* const kinds[] = {"", " centered", " right", " decimal", " bar"};
        std::string tabs;
        for (int32_t stop : ctx.TabStops(pf[paTabTable])) {
            if (!tabs.empty()) tabs += ", ";
            uint32_t type = (uint32_t(stop) >> 24) & 0x0F;
            tabs += FormatTwipsInUnits(stop & 0x00FFFFFF) + (type <= 4 ? kinds[type] : "");
        }
        if (!tabs.empty()) out.Add("tabs: " + tabs);
    }
    if (IsSet(pf[paList]) && pf[paList] != 0) {
        TListKindForDescription kind = ctx.ListKind ? ctx.ListKind(pf[paList]) : lkdNumbered;
        if (kind == lkdBulleted) out.Add("simple bulleted list");
        else if (kind == lkdNumbered) out.Add("simple numbered list");
        else {
            int32_t level = IsSet(pf[paListLevel]) ? pf[paListLevel] : 0;
            out.Add("outline list (level " + std::to_string(level + 1) + ")");
        }
    }
}

} // namespace

std::string DescribeFormat(const TCharFormat& cf, const TParFormat& pf, const std::string& separator,
                           bool defaultsForUnset, const TFormatDescriptionContext& context) {
    Phrases out(separator);
    DescribeChar(cf, defaultsForUnset, context, out);
    DescribePar(pf, context, out);
    return out.Text();
}

void DescribeFormat(const TCharFormat& cf, const TParFormat& pf, const std::string& separator, std::string& text,
                    bool defaultsForUnset, const TFormatDescriptionContext& context) {
    text = DescribeFormat(cf, pf, separator, defaultsForUnset, context);
}

TCharFormat UnsetCharFormat() {
    TCharFormat f;
    for (int i = 0; i < CharAttributeCount; ++i) f[i] = NotSet;
    return f;
}

TParFormat UnsetParFormat() {
    TParFormat f;
    for (int i = 0; i < ParAttributeCount; ++i) f[i] = NotSet;
    return f;
}
