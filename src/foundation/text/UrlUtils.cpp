#include "foundation/text/UrlUtils.h"

#include <algorithm>

#include "foundation/storage/OptionsHolder.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string Lower(std::string s) {
    for (char& c : s)
        if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == Lower(prefix);
}

std::string TrimSpaces(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
    return s.substr(a, b - a);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
}

// Removes the dot segments of a merged path (kept without its leading "/").
std::string RemoveDotSegments(std::string path) {
    // "./" at the start or after "/".
    for (size_t pos = 0; (pos = path.find("./", pos)) != std::string::npos;) {
        if ((pos == 0 || path[pos - 1] == '/') && !(pos > 0 && path[pos - 1] == '.'))
            path.erase(pos, 2);
        else
            pos += 2;
    }
    // A final "." segment.
    if (path == ".") path.clear();
    else if (path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0) path.pop_back();
    // "<segment>/../" with the segment not "..", until none is left.
    auto segmentStart = [&](size_t end) {
        size_t s = path.rfind('/', end == 0 ? std::string::npos : end - 1);
        return (s == std::string::npos || end == 0) ? 0 : s + 1;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t pos = path.find("/../"); pos != std::string::npos; pos = path.find("/../", pos + 1)) {
            size_t start = segmentStart(pos);
            std::string segment = path.substr(start, pos - start);
            if (segment.empty() || segment == "..") continue;
            path.erase(start, pos + 4 - start);
            changed = true;
            break;
        }
    }
    // A final "<segment>/..".
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) {
        size_t pos = path.size() - 3;
        size_t start = segmentStart(pos);
        std::string segment = path.substr(start, pos - start);
        if (!segment.empty() && segment != "..") path.erase(start);
    }
    // Leading "../" that have nothing left to climb over.
    while (path.compare(0, 3, "../") == 0) path.erase(0, 3);
    if (path == "..") path.clear();
    return path;
}

}  // namespace

const std::vector<std::string>& KnownUrlSchemes() {
    static const std::vector<std::string> schemes = {"ftp",    "http", "https",  "gopher", "mailto",  "news",
                                                     "nntp",   "telnet", "wais", "file",   "prospero"};
    return schemes;
}

bool HasUrlScheme(const std::string& text) {
    if (StartsWithNoCase(text, "www")) return true;
    for (const std::string& scheme : KnownUrlSchemes())
        if (StartsWithNoCase(text, scheme + ":")) return true;
    return false;
}

bool HasDomainDot(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '.') continue;
        if (IsAsciiDigit(text[i + 1])) return true;
        if (i + 2 < text.size() && IsAsciiLetter(text[i + 1]) && IsAsciiLetter(text[i + 2])) return true;
    }
    return false;
}

bool EndsWithTopLevelDomain(const std::string& text) {
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 >= text.size()) return false;
    if (text[dot + 1] == '\\' || text[dot + 1] == ':') return false;
    std::string tail = text.substr(dot + 1);
    bool capitalised = IsUpper(tail[0]) && std::none_of(tail.begin() + 1, tail.end(), IsUpper);
    if (capitalised) return false;
    std::string lower = Lower(tail);
    const auto& list = OptionsHolder().TopLevelDomains;
    return std::any_of(list.begin(), list.end(), [&](const std::string& d) { return Lower(d) == lower; });
}

bool LooksLikeUrl(const std::string& text) {
    return HasDomainDot(text) &&
           (HasUrlScheme(text) || text.find('@') != std::string::npos || EndsWithTopLevelDomain(text));
}

std::string AddHttpScheme(const std::string& text) { return HasUrlScheme(text) ? text : "http://" + text; }

void SplitUrl(const std::string& input, TURLComponents& c) {
    c = TURLComponents();
    std::string text = input;
    ReplaceAll(text, "///", "//");
    text = TrimSpaces(text);
    if (text.size() >= 2 && text[1] == ':') {
        c.Scheme = text.substr(0, 1);
        text.erase(0, 2);
    } else {
        for (const std::string& scheme : KnownUrlSchemes()) {
            if (!StartsWithNoCase(text, scheme + ":")) continue;
            c.Scheme = text.substr(0, scheme.size());
            text.erase(0, scheme.size() + 1);
            if (scheme == "file") {
                c.IsFileScheme = true;
                std::replace(text.begin(), text.end(), '\\', '/');
            }
            break;
        }
    }
    auto cut = [&](char mark, std::string& part) {
        size_t pos = text.find(mark);
        if (pos == std::string::npos) return;
        part = text.substr(pos + 1);
        text.erase(pos);
    };
    cut('#', c.Fragment);
    cut('?', c.Query);
    cut(';', c.Params);
    size_t slashes = text.find("//");
    if (slashes != std::string::npos) {
        size_t hostEnd = text.find('/', slashes + 2);
        c.NetLoc = text.substr(slashes + 2, hostEnd == std::string::npos ? std::string::npos : hostEnd - slashes - 2);
        text.erase(slashes, hostEnd == std::string::npos ? std::string::npos : hostEnd - slashes);
    }
    if (!text.empty() && text[0] == '/') {
        text.erase(0, 1);
        c.AbsolutePath = true;
    }
    c.Path = text;
}

std::string JoinUrl(const TURLComponents& c) {
    std::string url;
    if (!c.Scheme.empty()) url += c.Scheme + ":";
    if (!c.NetLoc.empty()) url += "//" + c.NetLoc;
    if (c.Path == "/") url += "/";
    else if (!c.Path.empty()) url += "/" + c.Path;
    if (!c.Params.empty()) url += ";" + c.Params;
    if (!c.Query.empty()) url += "?" + c.Query;
    if (!c.Fragment.empty()) url += "#" + c.Fragment;
    return url;
}

void ResolveRelativeUrl(const std::string& baseText, const std::string& relativeText, TURLComponents& r,
                        std::string& url) {
    std::string base = TrimSpaces(baseText);
    std::string relative = TrimSpaces(relativeText);
    SplitUrl(relative, r);
    if (base.empty()) {
        url = relative;
        return;
    }
    if (relative.empty()) {
        SplitUrl(base, r);
        url = base;
        return;
    }
    if (!r.Scheme.empty()) {
        url = relative;
        return;
    }
    TURLComponents b;
    SplitUrl(base, b);
    r.Scheme = b.Scheme;
    r.IsFileScheme = b.IsFileScheme;
    if (r.NetLoc.empty()) {
        r.NetLoc = b.NetLoc;
        if (!r.AbsolutePath) {
            if (!r.Path.empty()) {
                size_t last = b.Path.rfind('/');
                std::string merged = (last == std::string::npos ? std::string() : b.Path.substr(0, last + 1)) + r.Path;
                r.Path = RemoveDotSegments(merged);
                r.AbsolutePath = b.AbsolutePath;
                if (r.Path.empty() && !r.NetLoc.empty()) r.Path = "/";
            } else {
                r.Path = b.Path;
                r.AbsolutePath = b.AbsolutePath;
                // A reference with parameters keeps its own (and no query of
                // the base); one without takes the base's, and then the
                // base's query unless it has its own.
                if (r.Params.empty()) {
                    r.Params = b.Params;
                    if (r.Query.empty()) r.Query = b.Query;
                }
            }
        }
    }
    url = JoinUrl(r);
}
