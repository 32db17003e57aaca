#pragma once
// Telling URLs in text, splitting them and resolving relative references.
#include <string>
#include <vector>

// A URL split into its parts.
struct TURLComponents {
    std::string Scheme;    // without ":"; for a drive path the drive letter
    std::string NetLoc;    // the host after "//" up to the next "/"
    std::string Path;      // without a leading "/"
    std::string Params;    // after ";"
    std::string Query;     // after "?"
    std::string Fragment;  // after "#"
    bool AbsolutePath = false;  // the path began with "/"
    bool IsFileScheme = false;  // the scheme is "file"
};

// "ftp", "http", "https", "gopher", "mailto", "news", "nntp", "telnet",
// "wais", "file", "prospero", in this order.
const std::vector<std::string>& KnownUrlSchemes();

// The text begins (case ignored) with a known scheme and ":", or with "www".
bool HasUrlScheme(const std::string& text);
// A "." followed by two letters or by a digit.
bool HasDomainDot(const std::string& text);
// The part after the last "." is a known top-level domain, unless it is a
// capitalised word (the start of a sentence after a full stop). The list
// is the options holder's.
bool EndsWithTopLevelDomain(const std::string& text);
bool LooksLikeUrl(const std::string& text);
std::string AddHttpScheme(const std::string& text);

void SplitUrl(const std::string& text, TURLComponents& components);
// Resolves `relative` against `base` in the steps of RFC 1808; `url` gets
// the assembled result.
void ResolveRelativeUrl(const std::string& base, const std::string& relative, TURLComponents& components,
                        std::string& url);
// Assembles components into a URL text.
std::string JoinUrl(const TURLComponents& components);
