#include "document/model/Words.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/Numbering.h"
#include "foundation/text/UrlUtils.h"
#include "platform/text/Unicode.h"

namespace {

// One paragraph's plain text with its symbol characters marked.
struct TScan {
    const TDoc& Doc;
    int32_t Index;
    const uint8_t* Plain = nullptr;
    int32_t Length = 0;
    std::vector<int32_t> Symbols;  // ascending; empty for most paragraphs

    TScan(const TDoc& doc, int32_t index) : Doc(doc), Index(index) {
        TPar* par = doc.Par(index);
        if (!par) return;
        par->NormalizeTags();
        Plain = par->Text.Data;
        Length = par->Text.Size;
        Symbols = par->SymbolCharIndexes();
        std::sort(Symbols.begin(), Symbols.end());
    }
    uint8_t At(int32_t k) const { return k >= 0 && k < Length ? Plain[k] : 0; }
    bool Sym(int32_t k) const { return !Symbols.empty() && std::binary_search(Symbols.begin(), Symbols.end(), k); }
    bool Sep(int32_t k, const TCharTable& table) const { return table[At(k)] != 0 || Sym(k); }
    bool Sep(int32_t k) const { return Sep(k, CharClassTables[ccWordSeparators]); }
    bool Punct(int32_t k) const { return PunctuationChars[At(k)] != 0 || Sym(k); }
    bool Alnum(int32_t k) const { return IsAlphanumericAt(Doc, Index, k); }
};

bool IsBreakChar(uint8_t c) { return IsCharInClass(ccBreakCodes, c); }

bool IsLinkChar(uint8_t c) {
    if (c >= '!' && c <= 'Z') return true;
    if (c == '\\' || c == '_' || (c >= 'a' && c <= 'z') || c == '~') return true;
    return c >= 128 && c != 132 && c != 147 && c != 148 && c != 171 && c != 187;
}

bool IsLinkEndPunct(uint8_t c) {
    switch (c) {
    case '!': case '"': case '%': case '&': case '(': case ')': case '+': case ',': case '-':
    case '.': case ':': case ';': case '<': case '>': case '?': case '@': case 130:
        return true;
    default:
        return false;
    }
}

bool IsLinkStartPunct(uint8_t c) { return c != '+' && IsLinkEndPunct(c); }

bool IsFileTokenPunct(uint8_t c) {
    if ((c >= 33 && c <= 46) || (c >= 58 && c <= 64)) return true;
    switch (c) {
    case '[': case ']': case '^': case '`': case '{': case '|': case '}':
    case 132: case 145: case 146: case 147: case 148: case 171: case 187:
        return true;
    default:
        return false;
    }
}

bool LinksAsWords() { return Options.Edit.TreatURLsAsWords; }

TDocSpan EmptySpan(const TDocPos& pos) { return TDocSpan{pos, 0}; }

TDocPos NextWordStartImpl(const TDoc& doc, const TDocPos& pos, bool links) {
    TDocPos p = pos;
    TFragment scope{};
    TextScopeRange(doc, scope);
    TScan scan(doc, p.Par);
    int32_t length = scan.Length;
    if (p.Par >= scope.End.Par && p.Offset >= length) return p;
    if (p.Offset == length - 1) {
        if (scope.End.Par > p.Par && p.Par + 1 < doc.ParCount()) {
            ++p.Par;
            p.Offset = 0;
        } else {
            p.Offset = length;
        }
        return p;
    }
    std::unique_ptr<TScan> next;
    const TScan* at = &scan;
    if (p.Offset >= length) {
        // After the mark: the word rules go on at the next paragraph's start.
        if (p.Par + 1 >= doc.ParCount()) return p;
        ++p.Par;
        p.Offset = 0;
        next = std::make_unique<TScan>(doc, p.Par);
        at = next.get();
        length = next->Length;
    }
    const TScan& scan2 = *at;
    int32_t passed = 0;
    while (p.Offset < length - 1 && !scan2.Sep(p.Offset)) {
        ++p.Offset;
        ++passed;
        if (!scan2.Alnum(p.Offset - 1)) break;
    }
    if (passed == 0) {
        bool first = true;
        while (p.Offset < length - 1 && scan2.Punct(p.Offset)) {
            if (IsBreakChar(scan2.At(p.Offset))) {
                if (first) ++p.Offset;
                break;
            }
            ++p.Offset;
            first = false;
        }
    }
    while (p.Offset < length - 1 && scan2.At(p.Offset) == ' ') ++p.Offset;
    if (links) {
        TDocSpan link = LinkTokenAt(doc, pos);
        if (link.Length > 0 && link.Pos.Par == p.Par && link.Pos.Offset + link.Length > p.Offset) {
            TDocPos q = link.Pos;
            q.Offset = link.Pos.Offset + link.Length - 1;
            p = NextWordStartImpl(doc, q, false);
        }
    }
    return p;
}

} // namespace

bool IsAlphanumericAt(const TDoc& doc, int32_t par, int32_t k) {
    const TPar* p = doc.Par(par);
    if (!p || k < 0 || k >= p->Text.Size) return false;
    uint8_t c = p->Text.Data[k];
    if (c < 128) return platform::IsCharAlphaNumeric(c);
    return platform::IsCharAlphaNumeric(CharAt(doc, par, k));
}

TDocPos PrevWordStart(const TDoc& doc, const TDocPos& pos) {
    TDocPos p = pos;
    if (p.Offset <= 0) {
        TFragment scope{};
        TextScopeRange(doc, scope);
        if (scope.Start.Par < p.Par && doc.Par(p.Par - 1)) {
            --p.Par;
            p.Offset = std::max(doc.Par(p.Par)->Text.Size - 1, 0);
        }
        return p;
    }
    TScan scan(doc, p.Par);
    if (scan.Length == 0) return p;
    p.Offset = std::min(p.Offset, scan.Length) - 1;
    while (p.Offset > 0 && scan.At(p.Offset) == ' ') --p.Offset;
    int32_t run = 0;
    bool brokeOff = false;
    while (p.Offset > 0 && scan.Punct(p.Offset) && scan.Punct(p.Offset - 1)) {
        --p.Offset;
        ++run;
        if (IsBreakChar(scan.At(p.Offset + 1))) {
            brokeOff = true;
            break;
        }
    }
    if (!brokeOff && run == 0)
        while (p.Offset > 0 && !scan.Sep(p.Offset) && scan.Alnum(p.Offset - 1)) --p.Offset;
    if (pos.Offset - p.Offset > 1 && scan.Sep(p.Offset) && !scan.Sep(p.Offset + 1)) ++p.Offset;
    if (LinksAsWords()) {
        TDocSpan link = LinkTokenAt(doc, p);
        if (link.Length > 0 && link.Pos.Offset < p.Offset) p.Offset = link.Pos.Offset;
    }
    return p;
}

TDocPos NextWordStart(const TDoc& doc, const TDocPos& pos) { return NextWordStartImpl(doc, pos, LinksAsWords()); }

TDocSpan WordAtWith(const TDoc& doc, const TDocPos& pos, const TCharTable& separators, bool linksAsWords) {
    if (linksAsWords) {
        TDocSpan link = LinkTokenAt(doc, pos);
        if (link.Length > 0) return link;
    }
    TScan scan(doc, pos.Par);
    TDocSpan s = EmptySpan(pos);
    s.Pos.Offset = std::clamp(s.Pos.Offset, 0, scan.Length);
    // The paragraph mark is a separator, so the forward run never leaves the paragraph.
    while (s.Pos.Offset + s.Length < scan.Length && !scan.Sep(s.Pos.Offset + s.Length, separators)) ++s.Length;
    while (s.Pos.Offset > 0 && !scan.Sep(s.Pos.Offset - 1, separators)) {
        --s.Pos.Offset;
        ++s.Length;
    }
    if (s.Length > 0) {
        while (s.Length > 0 && scan.At(s.Pos.Offset) >= 128 && !scan.Alnum(s.Pos.Offset)) {
            ++s.Pos.Offset;
            --s.Length;
        }
        if (s.Pos.Offset > pos.Offset) return EmptySpan(pos);
    }
    return s;
}

TDocSpan WordAt(const TDoc& doc, const TDocPos& pos) {
    return WordAtWith(doc, pos, CharClassTables[ccWordSeparators], LinksAsWords());
}

TDocSpan LinkTokenAt(const TDoc& doc, const TDocPos& pos) {
    TScan scan(doc, pos.Par);
    TDocSpan s = EmptySpan(pos);
    s.Pos.Offset = std::clamp(s.Pos.Offset, 0, scan.Length);
    while (s.Pos.Offset > 0 && IsLinkChar(scan.At(s.Pos.Offset - 1))) {
        --s.Pos.Offset;
        ++s.Length;
    }
    while (s.Pos.Offset + s.Length < scan.Length - 1 && IsLinkChar(scan.At(s.Pos.Offset + s.Length))) ++s.Length;
    while (s.Length > 0 && IsLinkEndPunct(scan.At(s.Pos.Offset + s.Length - 1))) --s.Length;
    while (s.Length > 0 && IsLinkStartPunct(scan.At(s.Pos.Offset))) {
        ++s.Pos.Offset;
        --s.Length;
    }
    if (s.Length <= 0) return EmptySpan(pos);
    if (pos.Offset < s.Pos.Offset || pos.Offset > s.Pos.Offset + s.Length) return EmptySpan(pos);
    if (!LooksLikeUrl(GetSpanText(doc, s))) return EmptySpan(pos);
    return s;
}

TDocSpan FilePathAt(const TDoc& doc, const TDocPos& pos) {
    // A file name runs over everything but controls, spaces and the
    // file-name separators.
    TCharTable table = CharClassTables[ccWordSeparators];
    for (int c = 33; c < 256; ++c) table[size_t(c)] = CharClassTables[ccFileNameSeparators][size_t(c)];
    TDocSpan s = WordAtWith(doc, pos, table, false);
    TScan scan(doc, pos.Par);
    while (s.Length > 0 && IsFileTokenPunct(scan.At(s.Pos.Offset + s.Length - 1))) --s.Length;
    while (s.Length > 0 && IsFileTokenPunct(scan.At(s.Pos.Offset))) {
        ++s.Pos.Offset;
        --s.Length;
    }
    if (s.Length <= 0) return EmptySpan(pos);
    if (pos.Offset < s.Pos.Offset || pos.Offset > s.Pos.Offset + s.Length) return EmptySpan(pos);
    std::string text = GetSpanText(doc, s);
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 >= text.size()) return EmptySpan(pos);
    std::string ext = text.substr(dot + 1);
    auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return t;
    };
    std::string wanted = lower(ext);
    const auto& exts = OptionsHolder().FileExts;
    bool known = std::any_of(exts.begin(), exts.end(), [&](const std::string& e) { return lower(e) == wanted; });
    return known ? s : EmptySpan(pos);
}

TDocSpan LinkOrPathAt(const TDoc& doc, const TDocPos& pos) {
    TDocSpan s = LinkTokenAt(doc, pos);
    return s.Length > 0 ? s : FilePathAt(doc, pos);
}

TDocSpan LinkOrWordAt(const TDoc& doc, const TDocPos& pos) {
    TDocSpan s = LinkOrPathAt(doc, pos);
    return s.Length > 0 ? s : WordAt(doc, pos);
}

bool IsListNumberSpan(const TDoc& doc, const TDocSpan& span, const std::string& text) {
    TScan scan(doc, span.Pos.Par);
    int32_t off = span.Pos.Offset;
    if (span.Length <= 0 || text.empty()) return false;
    if (off > 0 && !IsBreakChar(scan.At(off - 1))) return false;
    bool letter = span.Length == 1 && text.size() == 1 && platform::IsCharAlpha(CharAt(doc, span.Pos.Par, off));
    bool number = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    bool roman = false;
    if (!letter && !number) {
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        roman = RomanToNumber(upper, 0) > 0;
    }
    if (!letter && !number && !roman) return false;
    uint8_t after = scan.At(off + span.Length);
    return after == ')' || after == '.';
}
