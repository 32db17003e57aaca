#include "document/model/Sentences.h"

#include <algorithm>

#include "document/model/DocSelection.h"
#include "foundation/graphics/FontTableLink.h"
#include "document/model/ParTags.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "foundation/graphics/UnicodeRanges.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"

namespace {

TCapSentExceptionsProvider& Provider() {
    static TCapSentExceptionsProvider provider = nullptr;
    return provider;
}

constexpr int32_t LangEnglish = 9;
constexpr int32_t LangSpanish = 10;

int32_t PrimaryLanguageAt(const TDoc& doc, int32_t par, int32_t offset) {
    return LanguageAt(doc, par, offset) & 0x3FF;
}

struct TPlain {
    const uint8_t* Data = nullptr;
    int32_t Length = 0;
    explicit TPlain(const TDoc& doc, int32_t par) {
        if (const TPar* p = doc.Par(par)) {
            Data = p->Text.Data;
            Length = p->Text.Size;
        }
    }
    uint8_t operator[](int32_t k) const { return k >= 0 && k < Length ? Data[k] : 0; }
};

bool IsQuote(uint8_t c) { return IsCharInClass(ccQuotes, c); }
bool IsInverted(uint8_t c) { return IsCharInClass(ccInvertedMarks, c); }
bool IsSpaceLike(uint8_t c) { return IsCharInClass(ccSpaceLike, c); }
bool IsSentenceEnd(uint8_t c) { return IsCharInClass(ccSentenceEnd, c); }
bool IsGap(uint8_t c) { return c == ' ' || c == 12 || (c >= 19 && c <= 21); }

bool BulletStart(const TDoc& doc, int32_t parIndex) {
    TPar* par = doc.Par(parIndex);
    if (!par || par->Text.Size < 2) return false;
    uint8_t follow = par->Text.Data[1];
    if (!(follow == scTab || IsGap(follow))) return false;
    if (par->Text.Data[0] == '*') return true;
    TCharFormat format{};
    FormatOfChar(*par, 0, format);
    if (IsSymbolFontEntry(format[caFont])) return true;
    par->BuildWideText();
    if (!par->WideText || par->WideText->Size < 2) return false;
    char16_t first = reinterpret_cast<const char16_t*>(par->WideText->Data)[0];
    return IsPrivateUseChar(first);
}

// Read from its end: ".", a character that is neither "." nor a digit,
// ".", and so on to the first character, with at least two periods.
bool IsInitialism(const std::string& text) {
    if (text.size() < 4 || text.size() % 2 != 0) return false;
    for (size_t i = text.size(); i >= 2; i -= 2) {
        char dot = text[i - 1], c = text[i - 2];
        if (dot != '.' || c == '.' || (c >= '0' && c <= '9')) return false;
    }
    return true;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsCapSentException(int32_t language, const std::string& text) {
    if (!Provider()) return false;
    const std::vector<std::string>* list = Provider()(language);
    if (!list) return false;
    return std::any_of(list->begin(), list->end(), [&](const std::string& w) { return SameNoCase(w, text); });
}

} // namespace

TCapSentExceptionsProvider SetCapSentExceptionsProvider(TCapSentExceptionsProvider provider) {
    TCapSentExceptionsProvider old = Provider();
    Provider() = provider;
    return old;
}

bool IsSentenceStart(const TDoc& doc, const TDocPos& pos) {
    TPlain plain(doc, pos.Par);
    int32_t o = std::clamp(pos.Offset, 0, plain.Length);
    int32_t par = pos.Par;
    while (o > 0 && (IsQuote(plain[o - 1]) ||
                     (IsInverted(plain[o - 1]) && PrimaryLanguageAt(doc, par, o) == LangSpanish)))
        --o;
    if (o == 0) return true;
    if (o == 2 && BulletStart(doc, par)) return true;
    if (!IsSpaceLike(plain[o - 1])) return false;
    while (o > 0 && (IsSpaceLike(plain[o - 1]) || IsQuote(plain[o - 1]))) --o;
    if (o == 0) return true;

    TDocPos at{};
    MakeDocPos(par, o, at);
    TDocPos w = PrevWordStart(doc, at);
    if (CompareDocPos(w, at) == 0 || w.Par < par) return true;

    // Inner periods and hyphens keep an abbreviation one word.
    TCharTable table = CharClassTables[ccWordSeparators];
    table['-'] = 0;
    table[scNonBreakingHyphen] = 0;
    table['.'] = 0;
    TDocSpan word = WordAtWith(doc, w, table, Options.Edit.TreatURLsAsWords);
    TDocSpan extended = word;
    int32_t end = word.Pos.Offset + word.Length;
    while (end < plain.Length && !IsSpaceLike(plain[end]) && !IsSentenceEnd(plain[end])) ++end;
    while (end < plain.Length && IsSentenceEnd(plain[end])) ++end;
    extended.Length = end - extended.Pos.Offset;
    if (extended.Length <= 0) return true;

    if (word.Length > 0 && IsListNumberSpan(doc, word, GetSpanText(doc, word))) return true;
    if (word.Pos.Offset == 0 && plain[0] == scNoteMark) return true;
    if (!IsSentenceEnd(plain[o - 1])) return false;
    if (IsQuote(plain[end]) && plain[o - 1] != '.') return false;
    if (o >= 3 && plain[o - 3] == '.' && plain[o - 2] == '.' && plain[o - 1] == '.') return false;
    if (PrimaryLanguageAt(doc, par, o) == LangEnglish && o >= 5 && plain[o - 1] == '.' && IsGap(plain[o - 2]) &&
        plain[o - 3] == '.' && IsGap(plain[o - 4]) && plain[o - 5] == '.')
        return false;
    std::string text = GetSpanText(doc, extended);
    if (IsInitialism(text)) return false;
    bool standsFree = word.Pos.Offset == 0 || IsSpaceLike(plain[word.Pos.Offset - 1]);
    if (standsFree && IsCapSentException(LanguageAt(doc, par, word.Pos.Offset + 1), text)) return false;
    return true;
}

TFragment SentenceAt(const TDoc& doc, const TDocPos& where) {
    TDocPos pos = where;
    TPlain plain(doc, pos.Par);
    int32_t length = plain.Length;
    TFragment r{};
    r.Start = r.End = pos;
    if (length == 0) return r;
    pos.Offset = std::clamp(pos.Offset, 0, length - 1);

    TDocSpan word = WordAt(doc, pos);
    if (word.Length > 0 && IsListNumberSpan(doc, word, GetSpanText(doc, word))) {
        pos.Offset = std::min(word.Pos.Offset + word.Length + 1, length - 1);
        word = WordAt(doc, pos);
    }
    TDocPos start{}, end{};
    if (word.Length > 0) {
        start = word.Pos;
    } else if (pos.Offset < length - 1) {
        start = NextWordStart(doc, pos);
        if (start.Par != pos.Par) MakeDocPos(pos.Par, length - 1, start);
    } else {
        MakeDocPos(pos.Par, length - 1, start);
    }
    start.Offset = std::min(start.Offset, length - 1);
    end = start;
    end.Offset = start.Offset + (word.Length > 0 ? word.Length : 0) + 1;

    while (start.Offset > 0 && !IsSentenceStart(doc, start)) {
        TDocPos prev = PrevWordStart(doc, start);
        if (prev.Par != start.Par || prev.Offset >= start.Offset) break;
        start = prev;
    }
    TDocPos before = PrevWordStart(doc, start);
    if (before.Par == start.Par) {
        TDocSpan w = WordAt(doc, before);
        if (w.Length > 0 && w.Pos.Offset < start.Offset && IsListNumberSpan(doc, w, GetSpanText(doc, w))) start = w.Pos;
    }
    if (start.Offset >= end.Offset) end.Offset = start.Offset + 1;

    auto openingMark = [&](int32_t k) {
        uint8_t c = plain[k];
        return IsQuote(c) || (IsInverted(c) && PrimaryLanguageAt(doc, pos.Par, k + 1) == LangSpanish);
    };
    while (start.Offset > 0 && openingMark(start.Offset - 1)) --start.Offset;
    while (end.Offset < length && openingMark(end.Offset - 1)) ++end.Offset;

    while (end.Par == pos.Par && end.Offset < length - 1 && !IsSentenceStart(doc, end)) {
        TDocPos next = NextWordStart(doc, end);
        if (CompareDocPos(next, end) <= 0) break;
        end = next;
    }
    if (end.Par == pos.Par) {
        end.Offset = std::min(end.Offset, length);
        while (end.Offset > start.Offset && end.Offset > 0 && IsSpaceLike(plain[end.Offset - 1])) --end.Offset;
    }
    r.Start = start;
    r.End = end;
    return r;
}
