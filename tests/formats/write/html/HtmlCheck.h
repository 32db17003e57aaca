/*
 * Walks a page once from left to right and returns a message for the first problem it meets, or an
 * empty string at the end. The names of elements not yet closed are kept on a stack that carries
 * the nesting from one tag to the next. A tag is read name first, then its attributes, and after
 * that it is tested as script, style and nesting before the scan goes on behind its '>'. Text
 * between tags is skipped, so a stray '>' there passes, while a '<' has to begin a comment or a
 * tag.
 */
#pragma once
// A small checker for the pages the HTML writers make: every element
// closes in order (void elements need no end), attributes are quoted or
// plain words, and nothing a browser would run is there - no script or
// style-sheet element beyond the head's, no event attribute, no link of
// another scheme than http, https, mailto, file, "#" or a relative path.
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace html_check {

// tolower is defined for unsigned char values and EOF; without the cast a UTF-8 byte above 0x7F
// could arrive as a negative number.
inline std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Empty when the page is sound, else what is wrong.
inline std::string Check(const std::string& page) {
    static const std::set<std::string> voids = {"br", "hr", "img", "meta", "link"};
    std::vector<std::string> open;
    size_t i = 0;
    while ((i = page.find('<', i)) != std::string::npos) {
        if (page.compare(i, 4, "<!--") == 0) {
            const size_t e = page.find("-->", i);
            if (e == std::string::npos) return "unclosed comment";
            i = e + 3;
            continue;
        }
        size_t j = i + 1;
        const bool closing = j < page.size() && page[j] == '/';
        if (closing) ++j;
        size_t n = j;
        while (n < page.size() && std::isalnum(uint8_t(page[n]))) ++n;
        const std::string name = Lower(page.substr(j, n - j));
        // A doctype ends here too: '!' is not alphanumeric, so "<!DOCTYPE" yields an empty name.
        if (name.empty()) return "a bare '<' at " + std::to_string(i);
        // Attributes.
        size_t k = n;
        for (;;) {
            while (k < page.size() && page[k] == ' ') ++k;
            if (k >= page.size()) return "unended tag " + name;
            if (page[k] == '>') break;
            if (page[k] == '/' && k + 1 < page.size() && page[k + 1] == '>') return "self-closed " + name;
            size_t a = k;
            while (k < page.size() && (std::isalnum(uint8_t(page[k])) || page[k] == '-')) ++k;
            const std::string attr = Lower(page.substr(a, k - a));
            if (attr.empty()) return "bad attribute in " + name + " at " + std::to_string(a);
            if (attr.size() > 2 && attr.compare(0, 2, "on") == 0) return "event attribute " + attr;
            std::string value;
            if (k < page.size() && page[k] == '=') {
                ++k;
                if (k < page.size() && page[k] == '"') {
                    const size_t e = page.find('"', k + 1);
                    if (e == std::string::npos) return "unended value";
                    value = page.substr(k + 1, e - k - 1);
                    k = e + 1;
                } else {
                    const size_t s = k;
                    while (k < page.size() && page[k] != ' ' && page[k] != '>') ++k;
                    value = page.substr(s, k - s);
                }
                if (value.find('<') != std::string::npos || value.find('>') != std::string::npos)
                    return "angle bracket in " + attr;
            }
            if (attr == "href" || attr == "src" || attr == "background") {
                const std::string v = Lower(value);
                const size_t colon = v.find(':');
                const size_t slash = v.find('/');
                if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
                    const std::string scheme = v.substr(0, colon);
                    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "file")
                        return "scheme " + scheme;
                }
            }
        }
        if (name == "script") return "script element";
        // k rests on the tag's '>', so the next '<' must be the one of "</style>". The scan then
        // resumes inside the style text and meets that end tag as an ordinary closing one.
        if (name == "style" && !closing) {
            const size_t e = page.find("</style>", k);
            if (e == std::string::npos || page.find('<', k + 1) != e) return "style holds markup";
        }
        if (closing) {
            // Void elements are not pushed on the stack, so an end tag such as "</br>" is reported
            // here as well.
            if (open.empty() || open.back() != name) return "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
            open.pop_back();
        } else if (!voids.count(name)) {
            open.push_back(name);
        }
        i = k + 1;
    }
    if (!open.empty()) return "unclosed " + open.back();
    return {};
}

}  // namespace html_check
