#include "foundation/xml/XML.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/text/CodePages.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A character reference longer than this is not one: the "&" stays as text
// rather than swallowing whatever follows up to a distant ";".
constexpr size_t kMaxReferenceLength = 32;

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the byte
// there starts no valid sequence. Three-byte encodings of surrogate halves,
// which earlier saves wrote for characters beyond the 16-bit range, are
// taken as those halves.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const size_t left = s.size() - i;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !IsCont(s[i + 1])) return 0;
        c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3 || !IsCont(s[i + 1]) || !IsCont(s[i + 2])) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        c = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4 || !IsCont(s[i + 1]) || !IsCont(s[i + 2]) || !IsCont(s[i + 3])) return 0;
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) return 0;
        c = ((b0 & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) |
            ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        return 4;
    }
    return 0;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) { ++i; continue; }
        char32_t c;
        const size_t n = DecodeUtf8(s, i, c);
        if (!n) return false;
        i += n;
    }
    return true;
}

// The code of a reference body ("lt", "#65", "#x41"); 0 when it names nothing.
char32_t ReferenceCode(std::string_view body) {
    if (body == "lt") return '<';
    if (body == "gt") return '>';
    if (body == "amp") return '&';
    if (body == "apos") return '\'';
    if (body == "quot") return '"';
    if (body.size() < 2 || body[0] != '#') return 0;
    uint32_t code = 0;
    size_t i = 1;
    const bool hex = body[1] == 'x';
    if (hex) ++i;
    if (i >= body.size()) return 0;
    for (; i < body.size(); ++i) {
        const char ch = body[i];
        uint32_t digit;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        else return 0;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x10FFFF) return 0;
    }
    return code;
}

void TrimSpaces(std::u16string& s) {
    size_t b = 0;
    while (b < s.size() && s[b] == u' ') ++b;
    size_t e = s.size();
    while (e > b && s[e - 1] == u' ') --e;
    if (b || e != s.size()) s = s.substr(b, e - b);
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// OpenDocument elements whose text keeps its spaces.
bool OdfKeepsSpaces(std::string_view tag) {
    return tag == "text:p" || tag == "text:h" || tag == "text:a" || tag == "text:span" ||
           tag == "text:bookmark" || StartsWith(tag, "text:bookmark-e") || StartsWith(tag, "text:bookmark-s") ||
           (StartsWith(tag, "text:ref-poin") && tag.size() >= 14) || tag == "number:text";
}

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

enum class EscapeKind { Text, Attr, Comment };

// Standard UTF-8 of the text: pairs as one four-byte sequence, a lone
// surrogate as U+FFFD, and characters XML 1.0 forbids left out.
void PutEscaped(std::string& out, std::u16string_view s, EscapeKind kind) {
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (!IsXMLChar(c)) continue;
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': if (kind != EscapeKind::Comment) { out += "&lt;"; continue; } break;
        case '>': if (kind != EscapeKind::Comment) { out += "&gt;"; continue; } break;
        case '"': if (kind == EscapeKind::Attr) { out += "&quot;"; continue; } break;
        case '\'': if (kind == EscapeKind::Attr) { out += "&apos;"; continue; } break;
        case '-':
            // "--" may not stand inside a comment, nor "-" before its end.
            if (kind == EscapeKind::Comment && (i + 1 == s.size() || s[i + 1] == u'-')) { out += "&#45;"; continue; }
            break;
        default: break;
        }
        PutUtf8(out, c);
    }
}

} // namespace

bool IsXMLChar(char32_t c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void DecodeXMLText(std::string_view run, std::u16string& out) {
    for (size_t i = 0; i < run.size();) {
        const auto b = static_cast<unsigned char>(run[i]);
        if (b < 32) { ++i; continue; }  // control bytes and line breaks vanish
        if (b < 128 && b != '&') { out.push_back(b); ++i; continue; }
        if (b == '&') {
            const size_t semi = run.find(';', i + 1);
            if (semi == std::string_view::npos || semi - i - 1 > kMaxReferenceLength) {
                out.push_back(u'&');  // no reference: the ampersand is text
                ++i;
                continue;
            }
            const char32_t code = ReferenceCode(run.substr(i + 1, semi - i - 1));
            if (code >= 32 && IsXMLChar(code)) AppendCodePoint(out, code);
            i = semi + 1;
            continue;
        }
        char32_t c;
        const size_t n = DecodeUtf8(run, i, c);
        if (!n) {
            out.push_back(u'\xFFFD');  // a malformed byte stands for itself alone
            ++i;
            continue;
        }
        AppendCodePoint(out, c);
        i += n;
    }
}

// ----- nodes ---------------------------------------------------------------

TXML::TXML(TXMLRun* run, std::string tag) : Tag(std::move(tag)), Run(run) {}

const TXML& XMLEmptyNode() {
    static const TXML empty(nullptr);
    return empty;
}

bool TXML::IsEmpty() const { return this == &XMLEmptyNode(); }

void TXML::SetRels(const TXML& rels) const {
    if (!IsEmpty()) RelsNode = &rels;
}

const TXML& TXML::FindChild(std::string_view tag) const {
    for (const auto& c : Children)
        if (c->Tag == tag) return *c;
    return XMLEmptyNode();
}

const TXML& TXML::FindChildWithAttr(std::string_view tag, std::string_view attrName,
                                    std::u16string_view value) const {
    std::u16string v;
    for (const auto& c : Children)
        if (c->Tag == tag && c->GetAttr(attrName, v) && v == value) return *c;
    return XMLEmptyNode();
}

size_t TXML::AttrCount() const {
    return (FirstAttr < 0 || !Run) ? 0 : static_cast<size_t>(LastAttr - FirstAttr + 1);
}

std::string_view TXML::AttrName(size_t i) const { return Run->AttrNames[FirstAttr + i]; }
const std::u16string& TXML::AttrValue(size_t i) const { return Run->AttrValues[FirstAttr + i]; }

bool TXML::GetAttr(std::string_view name, std::u16string& value) const {
    const size_t n = AttrCount();
    for (size_t i = 0; i < n; ++i)
        if (AttrName(i) == name) {
            value = AttrValue(i);
            return true;
        }
    return false;
}

std::u16string TXML::Attr(std::string_view name, std::u16string_view fallback) const {
    std::u16string v(fallback);
    GetAttr(name, v);
    return v;
}

bool TXML::GetWordAttr(std::string_view name, std::string& value) const {
    std::u16string v;
    if (!GetAttr("w:" + std::string(name), v)) {
        value.clear();
        return false;
    }
    value = WideToCodePage(v, UserAnsiCodePage());
    return true;
}

TXML& TXML::Append(std::unique_ptr<TXML> child) {
    Children.push_back(std::move(child));
    return *Children.back();
}

TXML& TXML::AddChild(std::string tag) { return Append(std::make_unique<TXML>(Run, std::move(tag))); }

TXML& TXML::AddWordChild(std::string_view name) { return AddChild("w:" + std::string(name)); }

TXML& TXML::AddAttrW(std::string_view name, std::u16string_view value) {
    if (!Run) return *this;
    auto& names = Run->AttrNames;
    auto& values = Run->AttrValues;
    if (FirstAttr >= 0 && static_cast<size_t>(LastAttr) + 1 != names.size()) {
        // Another node took attributes since: move this node's range to the
        // end so that it stays one run of entries and covers nobody else's.
        const int32_t first = FirstAttr, last = LastAttr;
        FirstAttr = static_cast<int32_t>(names.size());
        for (int32_t i = first; i <= last; ++i) {
            names.push_back(names[i]);
            values.push_back(values[i]);
        }
        LastAttr = static_cast<int32_t>(names.size()) - 1;
    }
    names.emplace_back(name);
    values.emplace_back(value);
    LastAttr = static_cast<int32_t>(names.size()) - 1;
    if (FirstAttr < 0) FirstAttr = LastAttr;
    return *this;
}

TXML& TXML::AddAttr(std::string_view name, std::string_view value) {
    return AddAttrW(name, CodePageToWide(value, UserAnsiCodePage()));
}

TXML& TXML::AddWordAttr(std::string_view name, std::string_view value) {
    return AddAttr("w:" + std::string(name), value);
}

TXML& TXML::AddWordAttrW(std::string_view name, std::u16string_view value) {
    return AddAttrW("w:" + std::string(name), value);
}

void TXML::OrderChildren(const std::vector<std::string_view>& order) {
    auto rank = [&](const std::unique_ptr<TXML>& n) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == n->Tag) return i;
        return order.size();
    };
    std::stable_sort(Children.begin(), Children.end(),
                     [&](const std::unique_ptr<TXML>& a, const std::unique_ptr<TXML>& b) { return rank(a) < rank(b); });
}

// ----- writing -------------------------------------------------------------

void TXML::WriteNode(std::string& out) const {
    const bool lineBreaks = Run && Run->WriteLineBreaks;
    if (lineBreaks) out += "\r\n";
    if (IsComment) {
        out += "<!-- ";
        out += Tag;
        out += '=';
        PutEscaped(out, Text, EscapeKind::Comment);
        out += " -->";
        return;
    }
    out += '<';
    out += Tag;
    bool hasSpaceAttr = false;
    for (size_t i = 0, n = AttrCount(); i < n; ++i) {
        out += ' ';
        out += AttrName(i);
        out += "=\"";
        PutEscaped(out, AttrValue(i), EscapeKind::Attr);
        out += '"';
        if (AttrName(i) == "xml:space") hasSpaceAttr = true;
    }
    if (Run && Run->WritePreserveSpace && !hasSpaceAttr && !Text.empty() &&
        (Text.front() == u' ' || Text.back() == u' '))
        out += " xml:space=\"preserve\"";
    if (Text.empty() && Children.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    PutEscaped(out, Text, EscapeKind::Text);
    for (const auto& c : Children) c->WriteNode(out);
    if (!Children.empty() && lineBreaks) out += "\r\n";
    out += "</";
    out += Tag;
    out += '>';
}

std::string TXML::WriteToString(std::string_view header) const {
    std::string out(header);
    if (!IsEmpty()) WriteNode(out);
    return out;
}

bool TXML::SaveToFile(std::string_view header) const {
    namespace fs = std::filesystem;
    if (FileName.empty()) return false;
    const std::string bytes = WriteToString(header);
    std::error_code ec;
    const fs::path path(FileName);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    return !f.fail();
}

// ----- parsing -------------------------------------------------------------

class XMLParser {
public:
    XMLParser(TXMLRun& run, std::string_view s) : Run(run), S(s.substr(0, s.find('\0'))) {}

    std::unique_ptr<TXML> ParseRoot();

private:
    TXMLRun& Run;
    std::string_view S;
    size_t I = 0;

    bool AtEnd() const { return I >= S.size(); }
    // One more node or attribute; false (and the input given up) past the run's limit.
    bool Spend() {
        if (Run.Items >= Run.MaxItems) {
            Run.LimitReached = true;
            I = S.size();
            return false;
        }
        ++Run.Items;
        return true;
    }
    void SkipSpace() { while (!AtEnd() && IsSpace(S[I])) ++I; }
    void SkipPast(char c) {
        const size_t p = S.find(c, I);
        I = p == std::string_view::npos ? S.size() : p + 1;
    }
    std::string_view ReadToken() {
        const size_t b = I;
        while (!AtEnd() && !IsSpace(S[I]) && S[I] != '/' && S[I] != '>') ++I;
        return S.substr(b, I - b);
    }
    // Handles a construct whose token is empty or begins with "!" or "?";
    // what it yields (a pseudo-node, CDATA text) goes to parent when given.
    void Special(std::string_view token, TXML* parent);
    // Reads the attributes; true when the element has content to follow.
    bool Attributes(TXML& node, bool store);
    void TextRun(TXML& node, std::string_view run);
};

// A pseudo-node's name is written back as an element's: one holding what
// ends or opens markup would come back as another tree, so such a comment
// stays a comment.
namespace {
bool PseudoNodeName(std::string_view name) {
    for (char c : name)
        if (uint8_t(c) <= ' ' || std::string_view("<>&\"'/=!?").find(c) != std::string_view::npos) return false;
    return !name.empty();
}
} // namespace

void XMLParser::Special(std::string_view token, TXML* parent) {
    if (token == "!--") {
        const size_t end = S.find("-->", I);
        const std::string_view body = S.substr(I, end == std::string_view::npos ? std::string_view::npos : end - I);
        I = end == std::string_view::npos ? S.size() : end + 3;
        if (parent && body.size() >= 5 && body.substr(1, 4) == "zel:") {
            const std::string_view inner = body.substr(1, body.size() - 2);
            const size_t eq = inner.find('=');
            if (eq != std::string_view::npos && PseudoNodeName(inner.substr(0, eq)) && Spend()) {
                auto node = std::make_unique<TXML>(&Run, std::string(inner.substr(0, eq)));
                const std::string_view value = inner.substr(eq + 1);
                // Our own values are UTF-8; older files held the ANSI code page.
                if (IsValidUtf8(value)) DecodeXMLText(value, node->Text);
                else node->Text = CodePageToWide(value, UserAnsiCodePage());
                parent->Append(std::move(node));
            }
        }
        return;
    }
    if (StartsWith(S.substr(I - token.size()), "![CDATA[")) {
        I = I - token.size() + 8;
        const size_t end = S.find("]]>", I);
        const std::string_view text = S.substr(I, end == std::string_view::npos ? std::string_view::npos : end - I);
        I = end == std::string_view::npos ? S.size() : end + 3;
        if (parent) {
            // The section's characters as they stand: no references inside.
            std::u16string decoded;
            for (size_t k = 0; k < text.size();) {
                const size_t amp = text.find('&', k);
                const std::string_view piece = text.substr(k, amp == std::string_view::npos ? std::string_view::npos : amp - k);
                DecodeXMLText(piece, decoded);
                if (amp == std::string_view::npos) break;
                decoded.push_back(u'&');
                k = amp + 1;
            }
            if (Run.TextNodes) parent->AddChild("content:zel").Text = std::move(decoded);
            else parent->Text += decoded;
        }
        return;
    }
    // Declarations and processing instructions: skip to the matching ">".
    int depth = 1;
    while (!AtEnd()) {
        const char c = S[I++];
        if (c == '<') ++depth;
        else if (c == '>' && --depth == 0) break;
    }
}

bool XMLParser::Attributes(TXML& node, bool store) {
    SkipSpace();
    while (!AtEnd()) {
        SkipSpace();
        if (AtEnd()) break;
        if (S[I] == '/') {
            SkipPast('>');
            return false;
        }
        if (S[I] == '>') {
            ++I;
            return true;
        }
        const size_t b = I;
        while (!AtEnd() && !IsSpace(S[I]) && S[I] != '/' && S[I] != '=' && S[I] != '>') ++I;
        const std::string_view name = S.substr(b, I - b);
        while (!AtEnd() && (IsSpace(S[I]) || S[I] == '=')) ++I;
        if (AtEnd() || (S[I] != '"' && S[I] != '\'')) continue;
        const char quote = S[I++];
        const size_t e = S.find(quote, I);
        const std::string_view raw = S.substr(I, e == std::string_view::npos ? std::string_view::npos : e - I);
        I = e == std::string_view::npos ? S.size() : e + 1;
        if (!store || name.empty()) continue;
        if (!Spend()) break;
        std::u16string value;
        DecodeXMLText(raw, value);
        if (name == "xml:space" && !Run.OdfSpaceRules) node.PreserveSpace = value != u"default";
        node.AddAttrW(name, value);
    }
    return true;  // the input ended inside the tag: the element runs to the end
}

void XMLParser::TextRun(TXML& node, std::string_view run) {
    const bool trim = Run.OdfSpaceRules ? !OdfKeepsSpaces(node.Tag) : !node.PreserveSpace;
    if (Run.TextNodes) {
        if (!Spend()) return;
        TXML& t = node.AddChild("content:zel");
        DecodeXMLText(run, t.Text);
        if (trim) TrimSpaces(t.Text);
    } else {
        DecodeXMLText(run, node.Text);
        if (trim) TrimSpaces(node.Text);
    }
}

// One pass with an explicit stack of open elements, so the input's nesting
// never deepens the call stack; past kXMLMaxDepth elements are not kept and
// their text goes to the deepest kept node.
std::unique_ptr<TXML> XMLParser::ParseRoot() {
    std::unique_ptr<TXML> root;
    // Before the root: skip to each "<", drop declarations, comments, text.
    while (!root) {
        SkipPast('<');
        if (AtEnd()) return nullptr;
        const std::string_view token = ReadToken();
        if (token.empty() || token[0] == '!' || token[0] == '?') {
            Special(token, nullptr);
            continue;
        }
        root = std::make_unique<TXML>(&Run, std::string(token));
        if (!Attributes(*root, true)) return root;
    }
    std::vector<TXML*> open{root.get()};
    int skippedDepth = 0;  // open elements past the depth limit
    while (!AtEnd()) {
        TXML& node = *open.back();
        if (S[I] != '<') {
            const size_t lt = S.find('<', I);
            const std::string_view run = S.substr(I, lt == std::string_view::npos ? std::string_view::npos : lt - I);
            I = lt == std::string_view::npos ? S.size() : lt;
            TextRun(node, run);
            continue;
        }
        ++I;
        if (!AtEnd() && S[I] == '/') {
            // Closes the innermost open element, whatever name it gives.
            SkipPast('>');
            if (skippedDepth > 0) {
                --skippedDepth;
            } else {
                open.pop_back();
                if (open.empty()) break;
            }
            continue;
        }
        const std::string_view token = ReadToken();
        if (token.empty() || token[0] == '!' || token[0] == '?') {
            Special(token, &node);
            continue;
        }
        if (open.size() >= static_cast<size_t>(kXMLMaxDepth) || skippedDepth > 0) {
            TXML dropped(nullptr);
            if (Attributes(dropped, false)) ++skippedDepth;
            continue;
        }
        if (!Spend()) break;
        auto child = std::make_unique<TXML>(&Run, std::string(token));
        child->PreserveSpace = node.PreserveSpace;
        TXML& added = node.Append(std::move(child));
        if (Attributes(added, true)) open.push_back(&added);
    }
    return root;
}

// ----- runs ----------------------------------------------------------------

TXMLRun::TXMLRun() = default;
TXMLRun::~TXMLRun() = default;

const TXML& TXMLRun::Parse(std::string_view bytes, std::string fileName) {
    XMLParser parser(*this, bytes);
    std::unique_ptr<TXML> root = parser.ParseRoot();
    if (!root) return XMLEmptyNode();
    root->FileName = std::move(fileName);
    Roots.push_back(std::move(root));
    return *Roots.back();
}

const TXML& TXMLRun::LoadXMLFile(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return XMLEmptyNode();
    std::ifstream f(fileName, std::ios::binary);
    if (!f) return XMLEmptyNode();
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return XMLEmptyNode();
    return Parse(bytes, fileName);
}

TXML& TXMLRun::NewRoot(std::string tag, std::string fileName) {
    Roots.push_back(std::make_unique<TXML>(this, std::move(tag)));
    Roots.back()->FileName = std::move(fileName);
    return *Roots.back();
}
