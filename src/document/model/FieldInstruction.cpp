#include "document/model/FieldInstruction.h"

#include <algorithm>

#include "foundation/storage/Options.h"
#include "foundation/styles/StyleNames.h"
#include "foundation/styles/Styles.h"

namespace {

TEnglishStyleNameFn& EnglishStyleNameFn() {
    static TEnglishStyleNameFn fn = nullptr;
    return fn;
}

// A double quote is escaped when an odd number of backslashes stands right
// before it: in "C:\\" the backslash is escaped, not the closing quote.
bool QuoteIsEscaped(std::string_view s, size_t i) {
    size_t run = 0;
    while (run < i && s[i - 1 - run] == '\\') ++run;
    return run % 2 == 1;
}

// "\\" to "\", pairs taken from the left.
std::string CollapseBackslashes(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        out += word[i];
        if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == '\\') ++i;
    }
    return out;
}

std::string UnescapeQuotes(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == '"') continue;
        out += word[i];
    }
    return out;
}

// A STYLEREF written by another program may name a built-in style by its
// English name ("Heading 1") or a heading by its level alone ("1"), while
// the document's own style carries a localised name ("Titre 1").
int32_t FindBuiltInStyle(const TStyleList& styles, const std::string& name) {
    std::string english = name;
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') english = std::string("Heading ") + name;
    const int type = BuiltInTypeOfEnglishName(english);
    if (type < 0) return -1;
    if (english != name) {
        const int32_t byName = styles.FindByName(english);
        if (byName >= 0) return byName;
    }
    const int32_t byType = styles.FindByType(type);
    if (byType >= 0 || !EnglishStyleNameFn()) return byType;
    for (int32_t i = styles.Count() - 1; i >= 0; --i)
        if (const TStyle* style = styles.Style(i))
            if (BuiltInTypeOfEnglishName(EnglishStyleNameFn()(style->Name)) == type) return i;
    return -1;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::vector<std::string> SplitFieldInstruction(std::string_view s) {
    // The walk runs from the end so that a quote is known as the one that
    // closes its stretch; the places where words end are marked instead of
    // inserting separator characters, so the instruction's own characters
    // (line breaks included) never split a word.
    const size_t n = s.size();
    std::vector<uint8_t> blankBreak(n, 0), breakAfter(n, 0);
    bool quoted = false;
    for (size_t i = n; i-- > 0;) {
        char c = s[i];
        if (c == ' ' && !quoted) {
            blankBreak[i] = 1;
        } else if (c == '"' && !QuoteIsEscaped(s, i)) {
            if (!quoted && i + 1 < n && !blankBreak[i + 1]) breakAfter[i] = 1;
            quoted = !quoted;
        }
    }

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        bool endHere = i == n || blankBreak[i];
        if (!endHere && !breakAfter[i]) continue;
        size_t end = endHere ? i : i + 1;
        lines.push_back(CollapseBackslashes(s.substr(start, end - start)));
        start = i + 1;
    }

    std::vector<std::string> words;
    for (std::string& line : lines) {
        std::string_view w = line;
        if (!w.empty() && w.front() == '"') w.remove_prefix(1);
        if (!w.empty() && w.back() == '"') w.remove_suffix(1);
        std::string word = UnescapeQuotes(w);
        if (!word.empty()) words.push_back(std::move(word));
    }
    if (!words.empty()) words.erase(words.begin());  // the field type's name
    return words;
}

std::string EscapeFieldArgument(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

void ParseHyperlinkField(std::string_view instruction, std::string& target, std::string& location,
                         std::string& tooltip) {
    target.clear();
    location.clear();
    tooltip.clear();
    bool haveTarget = false;
    std::vector<std::string> words = SplitFieldInstruction(instruction);
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "\\l" || words[i] == "\\o") {
            if (i + 1 < words.size()) (words[i] == "\\l" ? location : tooltip) = words[i + 1];
            ++i;
        } else if (!haveTarget) {
            target = words[i];
            haveTarget = true;
        }
    }
}

std::string BuildHyperlinkField(std::string_view target, std::string_view location, std::string_view tooltip) {
    std::string t(target);
    if (t.find('@') != std::string::npos && t.find("//") == std::string::npos && t.find("mailto:") == std::string::npos)
        t = "mailto:" + t;
    std::string s = "HYPERLINK ";
    if (!location.empty()) {
        if (!t.empty()) s += Quoted(EscapeFieldArgument(t)) + " ";
        s += "\\l " + Quoted(EscapeFieldArgument(location));
    } else {
        s += Quoted(EscapeFieldArgument(t));
    }
    if (!tooltip.empty()) s += " \\o " + Quoted(EscapeFieldArgument(tooltip));
    return s;
}

void ParseTocField(std::string_view instruction, TGenerateTOC_Options& options) {
    options.PageNum = true;
    options.RightAlign = false;
    options.TabLeader = 0;
    options.Levels = 3;
    options.ShowTitle = false;
    options.Title.clear();
    std::vector<std::string> words = SplitFieldInstruction(instruction);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        bool hasNext = i + 1 < words.size();
        if (w == "\\e") {
            options.ShowTitle = true;
            if (hasNext) options.Title = words[++i];
        } else if (w == "\\n") {
            options.PageNum = false;
        } else if (w == "\\o") {
            if (hasNext && words[i + 1][0] == '1') {
                // The range's last digit: "1-12" reads as 2, "1-10" as 1.
                char last = words[i + 1].back();
                if (last >= '0' && last <= '9') options.Levels = std::clamp(last - '0', 1, 9);
                ++i;
            }
        } else if (w == "\\p") {
            if (hasNext) ++i;
        } else if (w.size() == 3 && w[0] == '\\' && w[1] == 'r') {
            options.RightAlign = true;
            if (w[2] >= '0' && w[2] <= '9') options.TabLeader = int8_t(w[2] - '0' - 1);
        }
    }
}

std::string BuildTocField(const TGenerateTOC_Options& options) {
    std::string s = "TOC \\h \\o " + Quoted("1-" + std::to_string(options.Levels));
    if (options.PageNum && options.RightAlign)
        s += " \\r" + std::to_string(options.TabLeader + 1);
    else if (options.PageNum)
        s += " \\p " + Quoted(" ");
    else
        s += " \\n";
    if (options.ShowTitle) s += " \\e " + Quoted(EscapeFieldArgument(options.Title));
    return s;
}

void ParseSymbolField(std::string_view instruction, int32_t& code, std::string& fontName) {
    fontName.clear();
    size_t blank = instruction.find(' ');
    if (blank == std::string_view::npos) {
        code = 63;
        return;
    }
    int64_t value = 0;
    for (size_t i = blank + 1; i < instruction.size() && instruction[i] >= '0' && instruction[i] <= '9'; ++i) {
        value = value * 10 + (instruction[i] - '0');
        if (value > INT32_MAX) {
            value = 63;  // no character has such a code
            break;
        }
    }
    code = int32_t(value);

    size_t f = instruction.find("\\f ");
    if (f == std::string_view::npos) return;
    std::string_view rest = instruction.substr(f + 3);
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        fontName = std::string(rest.substr(0, rest.find('"')));
    } else {
        // An unquoted name ends at the next blank.
        fontName = std::string(rest.substr(0, std::min(rest.find(' '), rest.find('"'))));
    }
}

std::string BuildSymbolField(int32_t code, std::string_view fontName) {
    std::string s = "SYMBOL " + std::to_string(code) + " \\f " + Quoted(fontName);
    if (code > 255) s += " \\u";
    return s;
}

bool ParseStyleRefField(const TStyleList& styles, std::string_view instruction, int32_t& styleIndex,
                        bool& numberSwitch, std::string& styleName) {
    bool fromBottom = false;
    bool haveName = false;
    numberSwitch = false;
    styleName.clear();
    std::vector<std::string> words = SplitFieldInstruction(instruction);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "\\l") {
            fromBottom = true;
        } else if (w == "\\n") {
            numberSwitch = true;
        } else if (w == "\\*") {
            ++i;
        } else if (!haveName && w[0] != '\\') {
            styleName = w;
            haveName = true;
        }
    }
    styleName = styleName.substr(0, styleName.find(','));
    styleIndex = -1;
    if (!styleName.empty()) {
        styleIndex = styles.FindByName(styleName);
        if (styleIndex < 0) styleIndex = styles.FindByDisplayName(styleName);
        if (styleIndex < 0 && EnglishStyleNameFn()) {
            std::string english = EnglishStyleNameFn()(styleName);
            if (!english.empty()) styleIndex = styles.FindByName(english);
        }
        if (styleIndex < 0) styleIndex = FindBuiltInStyle(styles, styleName);
    }
    if (const TStyle* style = styles.Style(styleIndex)) styleName = style->Name;
    else styleIndex = -1;
    return fromBottom;
}

void ParseRefField(std::string_view instruction, bool& hyperlink, bool& relative, std::string& bookmark) {
    hyperlink = relative = false;
    bookmark.clear();
    bool haveBookmark = false;
    for (const std::string& w : SplitFieldInstruction(instruction)) {
        if (w == "\\h") hyperlink = true;
        else if (w == "\\p") relative = true;
        else if (!haveBookmark) bookmark = w, haveBookmark = true;
    }
}

void ParseNoteRefField(std::string_view instruction, bool& hyperlink, bool& noteFormat, std::string& bookmark) {
    hyperlink = noteFormat = false;
    bookmark.clear();
    bool haveBookmark = false;
    for (const std::string& w : SplitFieldInstruction(instruction)) {
        if (w == "\\h") hyperlink = true;
        else if (w == "\\f") noteFormat = true;
        else if (!haveBookmark) bookmark = w, haveBookmark = true;
    }
}

std::string GetDatePicture(std::string_view instruction) {
    std::vector<std::string> words = SplitFieldInstruction(instruction);
    for (size_t i = words.size(); i-- > 1;)
        if (words[i - 1] == "\\@") return words[i];
    return {};
}

int32_t FieldNumberStyle(std::string_view instruction, int32_t defaultStyle) {
    static const char* const names[4] = {"alphabetic", "ALPHABETIC", "roman", "ROMAN"};
    for (int32_t i = 0; i < 4; ++i)
        if (instruction.find(names[i]) != std::string_view::npos) return i + 1;
    return defaultStyle == 255 ? 0 : defaultStyle;
}

void SetFieldEnglishStyleName(TEnglishStyleNameFn fn) { EnglishStyleNameFn() = fn; }
