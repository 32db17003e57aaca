#include "foundation/xml/XML.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/text/CodePages.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a tag's name (kTokenEnd) or an attribute's (kNameEnd).
enum : uint8_t { kTokenEnd = 1, kNameEnd = 2 };
constexpr auto kEnds = [] {
    std::array<uint8_t, 256> t{};
    for (const char c : {' ', '\t', '\n', '\r', '/', '>'}) t[uint8_t(c)] = kTokenEnd | kNameEnd;
    t[uint8_t('=')] = kNameEnd;
    return t;
}();

// A character reference longer than this is not one: the "&" stays as text
// rather than swallowing whatever follows up to a distant ";".
constexpr size_t kMaxReferenceLength = 32;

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
        // A run of printable ASCII that needs no reference goes in one step.
        size_t plain = i;
        while (plain < s.size() && s[plain] >= 0x20 && s[plain] < 0x7F && s[plain] != '&' && s[plain] != '<' &&
               s[plain] != '>' && s[plain] != '"' && s[plain] != '\'' && s[plain] != '-')
            ++plain;
        if (plain > i) {
            const size_t at = out.size();
            out.resize(at + (plain - i));
            for (size_t k = i; k < plain; ++k) out[at + (k - i)] = static_cast<char>(s[k]);
            i = plain;
            if (i == s.size()) break;
        }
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
    // No byte decodes to more than one UTF-16 unit (a four-byte sequence or
    // a reference to a character beyond the 16-bit range gives two), so the
    // run's length bounds what it adds.
    const size_t base = out.size();
    out.resize(base + run.size());
    char16_t* const start = out.data() + base;
    char16_t* d = start;
    const auto put = [&d](char32_t c) {
        if (c >= 0x10000) {
            c -= 0x10000;
            *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *d++ = static_cast<char16_t>(c);
        }
    };
    for (size_t i = 0; i < run.size();) {
        // Eight bytes at a time while they are printable ASCII without "&".
        while (i + 8 <= run.size()) {
            uint64_t w;
            std::memcpy(&w, run.data() + i, 8);
            constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
            const uint64_t amp = w ^ (kOnes * '&');
            if (((w | (((w | kHighs) - kOnes * 0x20) ^ kHighs)) & kHighs) != 0 ||  // high bit set or below 0x20
                (((amp - kOnes) & ~amp) & kHighs) != 0)                        // an "&"
                break;
            for (int k = 0; k < 8; ++k) d[k] = static_cast<unsigned char>(run[i + size_t(k)]);
            d += 8;
            i += 8;
        }
        if (i >= run.size()) break;
        const auto b = static_cast<unsigned char>(run[i]);
        if (b < 32) { ++i; continue; }  // control bytes and line breaks vanish
        if (b < 128 && b != '&') { *d++ = b; ++i; continue; }
        if (b == '&') {
            const size_t semi = run.find(';', i + 1);
            if (semi == std::string_view::npos || semi - i - 1 > kMaxReferenceLength) {
                *d++ = u'&';  // no reference: the ampersand is text
                ++i;
                continue;
            }
            const char32_t code = ReferenceCode(run.substr(i + 1, semi - i - 1));
            if (code >= 32 && IsXMLChar(code)) put(code);
            i = semi + 1;
            continue;
        }
        char32_t c;
        const size_t n = DecodeUtf8(run, i, c);
        if (!n) {
            *d++ = u'\xFFFD';  // a malformed byte stands for itself alone
            ++i;
            continue;
        }
        put(c);
        i += n;
    }
    out.resize(base + size_t(d - start));
}

// ----- arena, atoms and texts ---------------------------------------------

namespace {
constexpr size_t kArenaAlign = alignof(std::max_align_t);
constexpr size_t kMinBlock = 64 * 1024;
// How much tree a part's bytes make at most in practice: a parse reserves
// this much up front so that a part's tree is one block.
constexpr size_t kTreeBytesPerPartByte = 6;
constexpr size_t kMaxReserve = size_t(256) << 20;  // past it a tree grows block by block
// Distinct element and attribute names one run keeps.
constexpr size_t kMaxAtoms = 1 << 16;

// "w:" + name, in a buffer of the caller's for the names of the schema.
class TWordName {
public:
    explicit TWordName(std::string_view name) {
        if (name.size() + 2 <= sizeof(Buffer)) {
            Buffer[0] = 'w';
            Buffer[1] = ':';
            std::copy(name.begin(), name.end(), Buffer + 2);
            View = std::string_view(Buffer, name.size() + 2);
        } else {
            Long = "w:" + std::string(name);
            View = Long;
        }
    }
    operator std::string_view() const { return View; }

private:
    char Buffer[48];
    std::string Long;
    std::string_view View;
};

// Names are short: eight bytes at a time, the length mixed in.
uint32_t HashName(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return uint32_t(h);
}
} // namespace

void TXMLRun::Reserve(size_t size) {
    if (Left >= size) return;
    size = std::max(size, kMinBlock);
    // Not cleared: a large block's pages are only touched as trees fill them.
    Blocks.push_back({std::unique_ptr<char[]>(new char[size]), size});
    Cursor = Blocks.back().Bytes.get();
    Left = size;
}

void* TXMLRun::Allocate(size_t size) {
    size = (size + kArenaAlign - 1) & ~(kArenaAlign - 1);
    if (Left < size) {
        // Growing runs (writers) double their blocks; a block is never reused.
        const size_t last = Blocks.empty() ? 0 : Blocks.back().Size;
        Left = 0;
        Reserve(std::max(size, std::min<size_t>(last * 2, 64u << 20)));
    }
    void* p = Cursor;
    Cursor += size;
    Left -= size;
    return p;
}

uint32_t TXMLRun::FindAtom(std::string_view name) const {
    if (AtomSlots.empty()) return 0;
    const size_t mask = AtomSlots.size() - 1;
    for (size_t i = HashName(name) & mask;; i = (i + 1) & mask) {
        const uint32_t atom = AtomSlots[i];
        if (atom == 0 || AtomNames[atom - 1] == name) return atom;
    }
}

uint32_t TXMLRun::Atomize(std::string_view name, std::string_view& stored) {
    if (AtomNames.size() >= kMaxAtoms) {
        // No document names this many elements and attributes: the input is
        // made to fill the table. Known names still find theirs; a new one
        // gets none (it matches no look-up) and the run counts as full.
        const uint32_t known = FindAtom(name);
        stored = known ? AtomNames[known - 1] : std::string_view();
        if (!known) LimitReached = true;
        return known;
    }
    if (AtomNames.size() * 2 >= AtomSlots.size()) {
        // Half full: twice the slots, every atom placed again.
        std::vector<uint32_t> slots(std::max<size_t>(256, AtomSlots.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (uint32_t atom = 1; atom <= AtomNames.size(); ++atom) {
            size_t i = HashName(AtomNames[atom - 1]) & mask;
            while (slots[i]) i = (i + 1) & mask;
            slots[i] = atom;
        }
        AtomSlots.swap(slots);
    }
    const size_t mask = AtomSlots.size() - 1;
    size_t i = HashName(name) & mask;
    for (; AtomSlots[i]; i = (i + 1) & mask)
        if (AtomNames[AtomSlots[i] - 1] == name) {
            stored = AtomNames[AtomSlots[i] - 1];
            return AtomSlots[i];
        }
    char* copy = AllocateArray<char>(name.size() + 1);
    std::copy(name.begin(), name.end(), copy);
    stored = std::string_view(copy, name.size());
    AtomNames.push_back(stored);
    AtomSlots[i] = uint32_t(AtomNames.size());
    return AtomSlots[i];
}

TXML* TXMLRun::NewNode(std::string_view tag) {
    TXML* node = new (Allocate(sizeof(TXML))) TXML(this);
    node->Atom = Atomize(tag, node->Tag);
    return node;
}

TXMLText& TXMLText::operator=(std::u16string_view value) {
    if (!Run) return *this;
    if (value.size() > Capacity) {
        Data = Run->AllocateArray<char16_t>(value.size());
        Capacity = uint32_t(value.size());
    }
    std::copy(value.begin(), value.end(), Data);
    Size = uint32_t(value.size());
    return *this;
}

void TXMLText::AssignAscii(std::string_view ascii) {
    Data = Run->AllocateArray<char16_t>(ascii.size());
    for (size_t i = 0; i < ascii.size(); ++i) Data[i] = static_cast<unsigned char>(ascii[i]);
    Size = Capacity = uint32_t(ascii.size());
}

TXMLText& TXMLText::operator+=(std::u16string_view more) {
    if (!Run || more.empty()) return *this;
    const size_t need = size_t(Size) + more.size();
    if (need > Capacity) {
        // Exact for the first piece, doubling after: parsed text comes in one
        // piece, written text grows a character at a time.
        const size_t capacity = Size == 0 ? need : std::max(need, size_t(Capacity) * 2);
        char16_t* grown = Run->AllocateArray<char16_t>(capacity);
        std::copy(Data, Data + Size, grown);
        Data = grown;
        Capacity = uint32_t(capacity);
    }
    std::copy(more.begin(), more.end(), Data + Size);
    Size = uint32_t(need);
    return *this;
}

// ----- nodes ---------------------------------------------------------------

TXML::TXML(TXMLRun* run, std::string_view tag) : Tag(tag), Text(run), Run(run) {}

const TXML& XMLEmptyNode() {
    static const TXML empty(nullptr);
    return empty;
}

bool TXML::IsEmpty() const { return this == &XMLEmptyNode(); }

void TXML::SetRels(const TXML& rels) const {
    if (!IsEmpty()) RelsNode = &rels;
}

const TXML& TXML::FindChild(std::string_view tag) const {
    if (!ChildCount) return XMLEmptyNode();
    const uint32_t atom = Run->FindAtom(tag);
    if (!atom) return XMLEmptyNode();
    for (const TXML* c : *this)
        if (c->Atom == atom) return *c;
    return XMLEmptyNode();
}

const TXML& TXML::FindChildWithAttr(std::string_view tag, std::string_view attrName,
                                    std::u16string_view value) const {
    if (!ChildCount) return XMLEmptyNode();
    const uint32_t atom = Run->FindAtom(tag);
    if (!atom) return XMLEmptyNode();
    for (const TXML* c : *this)
        if (c->Atom == atom)
            if (const TXMLText* v = c->FindAttr(attrName); v && *v == value) return *c;
    return XMLEmptyNode();
}

std::string_view TXML::AttrName(size_t i) const { return Attrs[i].Name; }
const TXMLText& TXML::AttrValue(size_t i) const { return Attrs[i].Value; }

const TXMLText* TXML::FindAttr(std::string_view name) const {
    if (!AttrsCount) return nullptr;
    const uint32_t atom = Run->FindAtom(name);
    if (!atom) return nullptr;
    for (uint32_t i = 0; i < AttrsCount; ++i)
        if (Attrs[i].Atom == atom) return &Attrs[i].Value;
    return nullptr;
}

bool TXML::GetAttr(std::string_view name, std::u16string& value) const {
    const TXMLText* v = FindAttr(name);
    if (!v) return false;
    value.assign(v->view());
    return true;
}

std::u16string TXML::Attr(std::string_view name, std::u16string_view fallback) const {
    const TXMLText* v = FindAttr(name);
    return std::u16string(v ? v->view() : fallback);
}

bool TXML::GetWordAttr(std::string_view name, std::string& value) const {
    std::u16string v;
    if (!GetAttr(TWordName(name), v)) {
        value.clear();
        return false;
    }
    value = WideToCodePage(v, UserAnsiCodePage());
    return true;
}

TXML& TXML::Append(TXML* child) {
    if (ChildCount == ChildCapacity) {
        const uint32_t capacity = std::max<uint32_t>(4, ChildCapacity * 2);
        TXML** grown = Run->AllocateArray<TXML*>(capacity);
        std::copy(Children, Children + ChildCount, grown);
        Children = grown;
        ChildCapacity = capacity;
    }
    Children[ChildCount++] = child;
    return *child;
}

TXML& TXML::AddChild(std::string_view tag) {
    TXML* child = Run->NewNode(tag);
    return Append(child);
}


TXML& TXML::AddWordChild(std::string_view name) { return AddChild(TWordName(name)); }

TXML& TXML::AddAttrW(std::string_view name, std::u16string_view value) {
    if (!Run) return *this;
    if (AttrsCount == AttrsCapacity) {
        const uint32_t capacity = std::max<uint32_t>(2, AttrsCapacity * 2);
        TAttr* grown = Run->AllocateArray<TAttr>(capacity);
        std::copy(Attrs, Attrs + AttrsCount, grown);
        Attrs = grown;
        AttrsCapacity = capacity;
    }
    TAttr& a = Attrs[AttrsCount++];
    a.Atom = Run->Atomize(name, a.Name);
    a.Value = TXMLText(Run);
    a.Value = value;
    return *this;
}

TXML& TXML::AddAttr(std::string_view name, std::string_view value) {
    return AddAttrW(name, CodePageToWide(value, UserAnsiCodePage()));
}

TXML& TXML::AddWordAttr(std::string_view name, std::string_view value) { return AddAttr(TWordName(name), value); }

TXML& TXML::AddWordAttrW(std::string_view name, std::u16string_view value) {
    return AddAttrW(TWordName(name), value);
}

void TXML::OrderChildren(const std::vector<std::string_view>& order) {
    if (ChildCount < 2) return;
    // Each child's rank once; most elements are built in order already.
    std::vector<std::pair<size_t, TXML*>> ranked(ChildCount);
    bool ordered = true;
    for (uint32_t c = 0; c < ChildCount; ++c) {
        size_t rank = order.size();
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == Children[c]->Tag) {
                rank = i;
                break;
            }
        ranked[c] = {rank, Children[c]};
        if (c && rank < ranked[c - 1].first) ordered = false;
    }
    if (ordered) return;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (uint32_t c = 0; c < ChildCount; ++c) Children[c] = ranked[c].second;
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
    if (Text.empty() && ChildCount == 0) {
        out += "/>";
        return;
    }
    out += '>';
    PutEscaped(out, Text, EscapeKind::Text);
    for (const TXML* c : *this) c->WriteNode(out);
    if (ChildCount && lineBreaks) out += "\r\n";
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

    TXML* ParseRoot();

private:
    struct TOpen {
        TXML* Node;
        size_t FirstChild;  // where its children start in Pending
    };
    TXMLRun& Run;
    std::string_view S;
    size_t I = 0;
    std::u16string Scratch;          // a decoded run or value before it goes to the arena
    std::vector<TOpen> Open;         // the open elements, innermost last
    std::vector<TXML*> Pending;      // their children so far, each element's after its parent's
    std::vector<TXML::TAttr> Attrs;  // the attributes of the tag being read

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
        while (!AtEnd() && !(kEnds[uint8_t(S[I])] & kTokenEnd)) ++I;
        return S.substr(b, I - b);
    }
    // A new child of the innermost open element.
    TXML& AddChild(std::string_view tag) {
        TXML* child = Run.NewNode(tag);
        Pending.push_back(child);
        return *child;
    }
    // The innermost open element is complete: its children move into the arena.
    void Close() {
        const TOpen open = Open.back();
        Open.pop_back();
        const size_t n = Pending.size() - open.FirstChild;
        if (n) {
            TXML& node = *open.Node;
            node.Children = Run.AllocateArray<TXML*>(n);
            std::copy(Pending.begin() + std::ptrdiff_t(open.FirstChild), Pending.end(), node.Children);
            node.ChildCount = node.ChildCapacity = uint32_t(n);
            Pending.resize(open.FirstChild);
        }
    }
    void Decode(std::string_view raw) {
        Scratch.clear();
        DecodeXMLText(raw, Scratch);
    }
    // Handles a construct whose token is empty or begins with "!" or "?";
    // what it yields (a pseudo-node, CDATA text) goes to parent when given.
    void Special(std::string_view token, TXML* parent);
    // Reads the attributes; true when the element has content to follow.
    bool Attributes(TXML* node);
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
                TXML& node = AddChild(inner.substr(0, eq));
                const std::string_view value = inner.substr(eq + 1);
                // Our own values are UTF-8; older files held the ANSI code page.
                if (IsValidUtf8(value)) {
                    Decode(value);
                    node.Text = Scratch;
                } else {
                    node.Text = CodePageToWide(value, UserAnsiCodePage());
                }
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
            Scratch.clear();
            for (size_t k = 0; k < text.size();) {
                const size_t amp = text.find('&', k);
                const std::string_view piece = text.substr(k, amp == std::string_view::npos ? std::string_view::npos : amp - k);
                DecodeXMLText(piece, Scratch);
                if (amp == std::string_view::npos) break;
                Scratch.push_back(u'&');
                k = amp + 1;
            }
            if (Run.TextNodes) AddChild("content:zel").Text = Scratch;
            else parent->Text += Scratch;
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

// With no node the attributes are read past and not kept.
bool XMLParser::Attributes(TXML* node) {
    Attrs.clear();
    bool content = true;  // the input ended inside the tag: the element runs to the end
    SkipSpace();
    while (!AtEnd()) {
        SkipSpace();
        if (AtEnd()) break;
        if (S[I] == '/') {
            SkipPast('>');
            content = false;
            break;
        }
        if (S[I] == '>') {
            ++I;
            break;
        }
        const size_t b = I;
        while (!AtEnd() && !(kEnds[uint8_t(S[I])] & kNameEnd)) ++I;
        const std::string_view name = S.substr(b, I - b);
        while (!AtEnd() && (IsSpace(S[I]) || S[I] == '=')) ++I;
        if (AtEnd() || (S[I] != '"' && S[I] != '\'')) continue;
        const char quote = S[I++];
        const size_t e = S.find(quote, I);
        const std::string_view raw = S.substr(I, e == std::string_view::npos ? std::string_view::npos : e - I);
        I = e == std::string_view::npos ? S.size() : e + 1;
        if (!node || name.empty()) continue;
        if (!Spend()) break;
        TXML::TAttr& a = Attrs.emplace_back();
        a.Atom = Run.Atomize(name, a.Name);
        a.Value = TXMLText(&Run);
        // Most values are printable ASCII with no reference: widened
        // straight into the arena.
        if (std::all_of(raw.begin(), raw.end(), [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) < 0x80 && c != '&'; })) {
            a.Value.AssignAscii(raw);
        } else {
            Decode(raw);
            a.Value = Scratch;
        }
        if (name == "xml:space" && !Run.OdfSpaceRules) node->PreserveSpace = a.Value != u"default";
    }
    if (node && !Attrs.empty()) {
        node->Attrs = Run.AllocateArray<TXML::TAttr>(Attrs.size());
        std::copy(Attrs.begin(), Attrs.end(), node->Attrs);
        node->AttrsCount = node->AttrsCapacity = uint32_t(Attrs.size());
    }
    return content;
}

namespace {
// Spaces off the ends of a text as the arena holds it.
void TrimArenaText(char16_t*& data, uint32_t& size, uint32_t& capacity, bool front) {
    uint32_t b = 0;
    if (front)
        while (b < size && data[b] == u' ') ++b;
    uint32_t e = size;
    while (e > b && data[e - 1] == u' ') --e;
    data += b;
    capacity -= b;
    size = e - b;
}
} // namespace

void XMLParser::TextRun(TXML& node, std::string_view run) {
    const bool trim = Run.OdfSpaceRules ? !OdfKeepsSpaces(node.Tag) : !node.PreserveSpace;
    if (Run.TextNodes) {
        if (!Spend()) return;
        TXML& t = AddChild("content:zel");
        Decode(run);
        if (trim) TrimSpaces(Scratch);
        t.Text = Scratch;
        return;
    }
    Decode(run);
    if (trim) {
        // The whole text is trimmed after each run: kept text has no spaces
        // at its ends already, so only this run's need going.
        char16_t* data = Scratch.data();
        uint32_t size = uint32_t(Scratch.size()), capacity = size;
        TrimArenaText(data, size, capacity, node.Text.empty());
        node.Text += std::u16string_view(data, size);
    } else {
        node.Text += Scratch;
    }
}

// One pass with an explicit stack of open elements, so the input's nesting
// never deepens the call stack; past kXMLMaxDepth elements are not kept and
// their text goes to the deepest kept node.
TXML* XMLParser::ParseRoot() {
    TXML* root = nullptr;
    // Before the root: skip to each "<", drop declarations, comments, text.
    while (!root) {
        SkipPast('<');
        if (AtEnd()) return nullptr;
        const std::string_view token = ReadToken();
        if (token.empty() || token[0] == '!' || token[0] == '?') {
            Special(token, nullptr);
            continue;
        }
        root = Run.NewNode(token);
        if (!Attributes(root)) return root;
    }
    Open.push_back({root, 0});
    int skippedDepth = 0;  // open elements past the depth limit
    while (!AtEnd()) {
        TXML& node = *Open.back().Node;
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
                Close();
                if (Open.empty()) break;
            }
            continue;
        }
        const std::string_view token = ReadToken();
        if (token.empty() || token[0] == '!' || token[0] == '?') {
            Special(token, &node);
            continue;
        }
        if (Open.size() >= static_cast<size_t>(kXMLMaxDepth) || skippedDepth > 0) {
            Run.DepthReached = true;
            if (Attributes(nullptr)) ++skippedDepth;
            continue;
        }
        if (!Spend()) break;
        TXML& added = AddChild(token);
        added.PreserveSpace = node.PreserveSpace;
        if (Attributes(&added)) Open.push_back({&added, Pending.size()});
    }
    while (!Open.empty()) Close();  // elements the input left open end with it
    return root;
}

// ----- runs ----------------------------------------------------------------

TXMLRun::TXMLRun() = default;

TXMLRun::~TXMLRun() {
    // Only roots own anything outside the arena (their file names).
    for (TXML* root : Roots) root->~TXML();
}

const TXML& TXMLRun::Parse(std::string_view bytes, std::string fileName) {
    Reserve(std::min(bytes.size(), kMaxReserve / kTreeBytesPerPartByte) * kTreeBytesPerPartByte + 4096);
    XMLParser parser(*this, bytes);
    TXML* root = parser.ParseRoot();
    if (!root) return XMLEmptyNode();
    root->FileName = std::move(fileName);
    Roots.push_back(root);
    return *root;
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

TXML& TXMLRun::NewRoot(std::string_view tag, std::string fileName) {
    TXML* root = NewNode(tag);
    root->FileName = std::move(fileName);
    Roots.push_back(root);
    return *root;
}
