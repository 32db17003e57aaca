/*
 * Turns document strings into HTML text, attribute values, CSS strings and link targets. The
 * UTF-16 functions decode whole code points first, drop what XML forbids, and append the rest as
 * UTF-8; the overloads for UTF-8 input widen it and take the same path. Link targets go another
 * way: they are normalised, sorted by scheme, and percent-encoded byte by byte at the end. Apart
 * from a lookup table built on first use, nothing is kept between calls.
 */
#include "formats/write/html/HtmlEscape.h"

#include <array>
#include <cctype>

#include "foundation/text/CodePages.h"
#include "formats/write/html/HtmlTables.h"

namespace {

// The branches cover 7, 11, 16 and up to 21 bits, so each code point gets its shortest form:
// U+20AC becomes E2 82 AC. Surrogates must not arrive here; ForEachCodePoint has replaced them by
// then.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Tested after decoding, so the U+FFFD put in for a lone surrogate passes. 0x7F passes too, which
// is why CssQuotedString tests for it itself.
bool AllowedInXml(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

// Walks UTF-16 text as code points (unpaired surrogates as U+FFFD).
template <typename F>
void ForEachCodePoint(std::u16string_view text, F f) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Ten bits come from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            // Steps over the low half, which would otherwise be visited again as an unpaired
            // surrogate and add a U+FFFD.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (AllowedInXml(c)) f(c);
    }
}

// Null means the character is written as itself. The apostrophe matters only in attributes and
// gets a numeric reference, because HTML 4 has no named one.
const char* XmlEntity(char32_t c, bool attribute) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return attribute ? "&#39;" : nullptr;
    default: return nullptr;
    }
}


std::string Lower(std::string_view s) {
    std::string r(s);
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, which would be
    // undefined.
    for (char& c : r) c = char(std::tolower(uint8_t(c)));
    return r;
}

// The scheme before the first ":" when the text starts with one; empty otherwise.
std::string SchemeOf(const std::string& s) {
    if (s.empty() || !std::isalpha(uint8_t(s[0]))) return {};
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ':') return Lower(std::string_view(s).substr(0, i));
        // A character no scheme can hold ends the search, so "a/b:c" has no scheme although it
        // contains a colon.
        if (!std::isalnum(uint8_t(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool LooksLikeMailAddress(const std::string& s) {
    const size_t at = s.find('@');
    if (at == 0 || at == std::string::npos || s.find('@', at + 1) != std::string::npos) return false;
    const size_t dot = s.find('.', at + 2);
    if (dot == std::string::npos || dot + 1 >= s.size()) return false;
    for (char c : s)
        if (c == '/' || c == ' ' || c == ':' || c == '\\') return false;
    return true;
}

}  // namespace

std::string HtmlEscapeText(std::u16string_view text, THtmlEntities entities) {
    // Which printable ASCII characters stand for themselves, by entity set:
    // runs of them are copied in one step.
    static const auto kPlain = [] {
        std::array<std::array<bool, 128>, 2> plain{};
        for (char16_t c = 0x20; c < 0x7F; ++c) {
            plain[0][c] = FindHtmlEntity(c) == nullptr;
            // With the Xml set a double quote in element text stands for itself.
            plain[1][c] = c == '"' || XmlEntity(c, false) == nullptr;
        }
        return plain;
    }();
    const std::array<bool, 128>& plain = kPlain[entities == THtmlEntities::Named ? 0 : 1];
    auto isPlain = [&](char16_t c) { return c < 0x80 && plain[c]; };
    std::string out;
    out.reserve(text.size());
    // Each pass copies one plain run and then decodes one run of other characters. Both halves of
    // a surrogate pair count as not plain, so a pair is never cut between two calls of
    // ForEachCodePoint.
    for (size_t i = 0; i < text.size();) {
        size_t j = i;
        while (j < text.size() && isPlain(text[j])) ++j;
        out.append(text.begin() + std::ptrdiff_t(i), text.begin() + std::ptrdiff_t(j));
        i = j;
        while (j < text.size() && !isPlain(text[j])) ++j;
        ForEachCodePoint(text.substr(i, j - i), [&](char32_t c) {
            const char* e = nullptr;
            // The table has 16-bit keys. Without the range test U+10022 would be cut to 0x22 and
            // come out as a quote entity.
            if (entities == THtmlEntities::Named && c < 0x10000) e = FindHtmlEntity(char16_t(c));
            else if (c != '"') e = XmlEntity(c, false);
            if (e) out += e;
            else AppendUtf8(out, c);
        });
        i = j;
    }
    return out;
}

std::string HtmlEscapeText(std::string_view utf8, THtmlEntities entities) {
    return HtmlEscapeText(std::u16string_view(Utf8ToWide(utf8)), entities);
}

std::string HtmlEscapeAttr(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        if (const char* e = XmlEntity(c, true)) out += e;
        else AppendUtf8(out, c);
    });
    return out;
}

std::string HtmlEscapeAttr(std::string_view utf8) { return HtmlEscapeAttr(std::u16string_view(Utf8ToWide(utf8))); }

std::string CssQuotedString(std::string_view utf8) {
    std::string out = "'";
    ForEachCodePoint(Utf8ToWide(utf8), [&](char32_t c) {
        if (c < 0x20 || c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == 0x7F) {
            static const char* digits = "0123456789ABCDEF";
            out += '\\';
            // A code below 0x10 gets one digit, so a tab becomes "\9 ". For "A'B" the result is
            // 'A\27 B'; without the blank the B would be read as a third hex digit.
            if (c >= 0x10) out += digits[c >> 4];
            out += digits[c & 15];
            out += ' ';  // ends the escape whatever follows
        } else {
            AppendUtf8(out, c);
        }
    });
    out += '\'';
    return out;
}

std::string UrlPathText(std::string_view utf8) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    // Works on bytes, so one non-ASCII character becomes several escapes: U+00E9, stored as C3 A9,
    // gives "%C3%A9".
    for (char ch : utf8) {
        const uint8_t b = uint8_t(ch);
        if (ch == '\\') {
            out += '/';
        } else if (b > 0x20 && b < 0x7F && ch != '"' && ch != '<' && ch != '>' && ch != '\'' && ch != '`' &&
                   ch != '{' && ch != '}' && ch != '|' && ch != '^') {
            out += ch;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

bool SafeLinkTarget(std::string_view target, THtmlLinkPlace place, std::string& href) {
    href.clear();
    // Browsers ignore controls anywhere in a URL and blanks around it, so
    // "java\tscript:" is read as "javascript:": judge the text they read.
    std::string s;
    for (char c : target)
        if (uint8_t(c) >= 0x20 && uint8_t(c) != 0x7F) s += c;
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    // The text has at least one character that is not a blank here, so s is not empty and s[0] can
    // be read below.
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s)
        if (c == '\\') c = '/';

    const bool page = place == THtmlLinkPlace::Page;
    if (s[0] == '#') {
        href = UrlPathText(s);
        return true;
    }
    const std::string scheme = SchemeOf(s);
    // A drive letter ("C:/...") is an absolute path, not a scheme.
    if (scheme.size() == 1) {
        if (!page) return false;
        href = UrlPathText("file:///" + s);
        return true;
    }
    if (!scheme.empty()) {
        if (scheme == "http" || scheme == "https" || scheme == "mailto" || (page && scheme == "file")) {
            href = UrlPathText(s);
            return true;
        }
        return false;
    }
    if (s.size() >= 4 && Lower(std::string_view(s).substr(0, 4)) == "www.") {
        href = UrlPathText("http://" + s);
        return true;
    }
    if (LooksLikeMailAddress(s)) {
        href = UrlPathText("mailto:" + s);
        return true;
    }
    if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
        // A network path takes the page's own scheme: a web address.
        href = UrlPathText(s);
        return true;
    }
    // Double slashes were handled above, so this is a path from the root, which a chapter may not
    // link to.
    if (s[0] == '/' && !page) return false;
    // A ":" before the first "/" would be read as a scheme: keep it in the path.
    const size_t colon = s.find(':'), slash = s.find('/');
    // "a b:c.htm" gets here because the blank stopped SchemeOf; it becomes "./a%20b:c.htm".
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) s = "./" + s;
    href = UrlPathText(s);
    return true;
}
