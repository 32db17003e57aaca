#include "editing/operations/SpellWordRange.h"

#include "document/model/DocSelection.h"
#include "document/model/FieldTypes.h"
#include "document/model/ParObjectLink.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "editing/fields/FieldTable.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CharTables.h"
#include "proofing/LanguageTools.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kNonBreakingHyphen = 13;

bool IsQuoteChar(uint8_t c) {
    return c == 34 || c == 39 || c == 96 || c == 132 || (c >= 145 && c <= 148) || c == 171 || c == 187;
}

bool IsJoiningPunct(uint8_t c) {
    return c == 33 || c == 34 || c == 39 || c == 40 || c == 41 || c == 44 || c == 46 || c == 58 || c == 59 ||
           c == 63 || c == 96 || c == 132 || (c >= 145 && c <= 148) || c == 171 || c == 187;
}

bool IsNumberText(const std::string& s) {
    if (s.empty()) return false;
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != ',' && c != '-') return false;
    }
    return digit;
}

// The work on one paragraph: its bytes, and the word as a stretch of it.
struct TWork {
    TDoc& doc;
    const TPar* par = nullptr;
    int32_t parIndex = 0;
    int32_t lcid = 0;
    TSpellchecker* engine = nullptr;
    int32_t start = 0, length = 0;
    int32_t pos = 0;

    int32_t Size() const { return par ? par->Text.Size : 0; }
    uint8_t Raw(int32_t k) const { return k >= 0 && k < Size() ? par->Text.Data[k] : 0; }
    // The character as the word's text reads it: 0 for codes left out.
    uint8_t Mapped(int32_t k) const {
        uint8_t c = Raw(k);
        if (c == kNonBreakingHyphen) return '-';
        if (c < 32) return 0;
        if (c == 180 && IsApostrophe(180, lcid)) return '\'';
        return c;
    }
    std::string Text() const {
        std::string s;
        for (int32_t k = start; k < start + length; ++k)
            if (uint8_t c = Mapped(k)) s += char(c);
        return s;
    }
    bool Contains() const { return start <= pos && pos <= start + length; }
    bool Accepted(const std::string& text) {
        return !text.empty() && engine && engine->CheckWord(text, true, nullptr, lcid) == crCorrect;
    }
    // Drops leading (or trailing) characters of the set, passing the codes
    // the text leaves out.
    bool TrimLeading(bool (*in)(uint8_t)) {
        bool any = false;
        while (length > 0) {
            uint8_t c = Mapped(start);
            if (c != 0 && !in(c)) break;
            any = any || c != 0;
            ++start;
            --length;
        }
        return any;
    }
    bool TrimTrailing(bool (*in)(uint8_t)) {
        bool any = false;
        while (length > 0) {
            uint8_t c = Mapped(start + length - 1);
            if (c != 0 && !in(c)) break;
            any = any || c != 0;
            --length;
        }
        return any;
    }
};

bool LeadSet(uint8_t c) { return c == '-' || c == '.' || IsQuoteChar(c); }
bool TrailSet(uint8_t c) { return c == '-' || IsQuoteChar(c); }
bool RunSet(uint8_t c) { return c == '-' || c == '.' || IsQuoteChar(c); }

std::string WithoutTrailingRun(std::string s) {
    while (!s.empty() && RunSet(uint8_t(s.back()))) s.pop_back();
    return s;
}

bool IsDottedAbbreviation(std::string s) {
    size_t a = 0;
    while (a < s.size() && LeadSet(uint8_t(s[a]))) ++a;
    s = s.substr(a);
    while (!s.empty() && TrailSet(uint8_t(s.back()))) s.pop_back();
    if (s.empty() || s.back() != '.') return false;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '-' || s[i] == '.') return false;
        ++i;
        if (i >= s.size() || (s[i] != '-' && s[i] != '.')) return false;
        while (i < s.size() && (s[i] == '-' || s[i] == '.')) ++i;
    }
    return true;
}

std::vector<std::string> SplitHyphens(const std::string& s) {
    std::vector<std::string> parts;
    size_t i = 0;
    for (;;) {
        size_t j = s.find('-', i);
        parts.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return parts;
}

// Whether a hyphenated text stays one word (true) or is split at its hyphens.
bool KeepHyphenatedWhole(TWork& w, const std::string& text) {
    TSpellchecker& e = *w.engine;
    if (text.size() < 3) return w.Accepted(text);
    if (w.doc.Flag(dfWordCharTyped) && w.Contains()) return true;  // being typed
    if (e.HyphenKeepCache.IndexOfExact(text) >= 0) return true;
    if (e.HyphenSplitCache.IndexOfExact(text) >= 0) return false;
    const uint32_t saved = e.Flags2;
    std::vector<std::string> suggestions;
    e.Flags2 = saved & ~uint32_t(0x0F | sfCaseRule);
    bool whole = e.CheckWord(text, false, &suggestions, w.lcid) == crCorrect;
    e.Flags2 = (saved & ~uint32_t(0x0F));
    auto allParts = [&] {
        for (const auto& p : SplitHyphens(text))
            if (p.empty() || e.CheckWord(p, true, nullptr, w.lcid) != crCorrect) return false;
        return true;
    };
    if (!whole) {
        const TWordOrder& o = e.Order();
        const int32_t primary = PrimaryLanguage(w.lcid);
        bool handled = false;
        std::string upper = o.UpperText(text);
        if ((primary == 9 && text.size() > 5 && upper.size() >= 5 && upper.compare(upper.size() - 5, 5, "-LIKE") == 0) ||
            primary == 12) {
            if (allParts()) {
                suggestions.clear();
                handled = true;
            }
        }
        if (!handled && primary == 9) {
            std::string joined = text;
            joined.erase(std::remove(joined.begin(), joined.end(), '-'), joined.end());
            auto it = std::find(suggestions.begin(), suggestions.end(), joined);
            if (it != suggestions.end() && allParts()) {
                suggestions.erase(it);
                handled = true;
            }
        }
        if (!handled) {
            std::vector<std::string> kept;
            for (const auto& s : suggestions) {
                bool drop = false;
                if (s.size() == text.size()) {
                    std::string h = s;
                    for (size_t i = 0; i < text.size(); ++i)
                        if (text[i] == '-') h[i] = '-';
                    drop = o.SameNoCase(h, text) && allParts();
                }
                if (!drop) kept.push_back(s);
            }
            suggestions.swap(kept);
        }
        if (!suggestions.empty()) {
            whole = true;
        } else if (!text.empty() && text.back() == '.') {
            whole = false;
        } else {
            int bad = 0;
            for (const auto& p : SplitHyphens(text))
                if (!p.empty() && e.CheckWord(p, true, nullptr, w.lcid) != crCorrect) ++bad;
            whole = bad >= 2;
        }
    }
    e.Flags2 = saved;
    (whole ? e.HyphenKeepCache : e.HyphenSplitCache).Add(text);
    return whole;
}

// Keeps the part between separators (apostrophes or hyphens) that holds pos.
void SplitAt(TWork& w, bool (*isSep)(uint8_t, int32_t), int32_t count) {
    int32_t seen = 0;
    for (int32_t k = w.start; k < w.start + w.length; ++k) {
        uint8_t c = w.Mapped(k);
        if (!c || !isSep(c, w.lcid)) continue;
        if (k < w.pos) {
            if (seen++ >= count) break;
            w.length -= k + 1 - w.start;
            w.start = k + 1;
        } else {
            w.length = k - w.start;
            break;
        }
    }
}

bool ApostropheSep(uint8_t c, int32_t) { return c == '\''; }
bool HyphenSep(uint8_t c, int32_t) { return c == '-'; }

bool IsPluralParenthesisAt(const TWork& w, int32_t start, int32_t length) {
    if (length < 1 || length > 2) return false;
    std::string t;
    for (int32_t k = start; k < start + length; ++k) t += char(w.Raw(k) | 0x20);
    const int32_t primary = PrimaryLanguage(w.lcid);
    bool ending = (primary == 9 && (t == "s" || t == "es")) || (primary == 12 && (t == "e" || t == "s"));
    return ending && w.Raw(start - 1) == '(' && w.Raw(start + length) == ')';
}

TDocSpan PlainWordAt(TDoc& doc, int32_t par, int32_t offset) {
    TDocPos p{};
    p.Par = par;
    p.Offset = offset;
    return WordAtWith(doc, p, CharClassTables[ccWordSeparators], false);
}

// Glues words that punctuation joins without a space; true when it did.
bool Join(TWork& w) {
    if (w.length <= 0 || IsNumberText(w.Text()) || IsPluralParenthesisAt(w, w.start, w.length)) return false;
    const bool elision = IsElisionLanguage(w.lcid);
    if (elision && IsApostrophe(w.Raw(w.start + w.length), w.lcid)) return false;
    const int32_t before = w.length;
    int32_t end = w.start + w.length;
    auto acceptable = [&](const TDocSpan& s, std::string& text) {
        text = GetSpanText(w.doc, s);
        return s.Length > 0 && !text.empty() && !IsNumberText(text) && !IsApostrophe(uint8_t(text[0]), w.lcid);
    };
    for (int guard = 0; guard < 64; ++guard) {
        int32_t k = end;
        while (k < w.Size() - 2 && IsJoiningPunct(w.Raw(k))) ++k;
        if (k == end || k >= w.Size() - 1) break;
        TDocSpan next = PlainWordAt(w.doc, w.parIndex, k);
        std::string text;
        if (next.Pos.Offset != k || !acceptable(next, text)) break;
        if (IsPluralParenthesisAt(w, next.Pos.Offset, next.Length)) break;
        end = next.Pos.Offset + next.Length;
    }
    int32_t start = w.start;
    for (int guard = 0; guard < 64; ++guard) {
        int32_t k = start;
        while (k > 1 && IsJoiningPunct(w.Raw(k - 1))) --k;
        if (k == start || k <= 0) break;
        TDocSpan prev = PlainWordAt(w.doc, w.parIndex, k);
        std::string text;
        if (prev.Length <= 0 || prev.Pos.Offset + prev.Length != k || !acceptable(prev, text)) break;
        if (IsPluralParenthesisAt(w, prev.Pos.Offset, prev.Length)) break;
        if (elision && IsApostrophe(uint8_t(text.back()), w.lcid)) break;
        start = prev.Pos.Offset;
    }
    w.length = end - start;
    w.start = start;
    return w.length != before;
}

// Finds the word in one language; `joined` tells whether joining widened it.
void Extract(TWork& w, bool& joined, int32_t& unjoinedStart, int32_t& unjoinedLength) {
    joined = false;
    TDocPos p{};
    p.Par = w.parIndex;
    p.Offset = w.pos;
    w.engine = GetSpellcheckManager()->SpellcheckerForLanguage(w.lcid, true);
    if (!w.engine) {
        TDocSpan s = WordAtWith(w.doc, p, CharClassTables[ccWordSeparators], false);
        w.start = s.Pos.Offset;
        w.length = s.Length;
        return;
    }
    TCharTable seps = CharClassTables[ccWordSeparators];
    seps['-'] = seps['.'] = seps[kNonBreakingHyphen] = 0;
    TDocSpan s = WordAtWith(w.doc, p, seps, false);
    w.start = s.Pos.Offset;
    w.length = s.Length;
    auto finish = [&] {
        unjoinedStart = w.start;
        unjoinedLength = w.length;
        joined = Join(w);
    };
    std::string text = w.Text();
    if (text.find_first_not_of("-.") == std::string::npos) w.length = 0, text.clear();
    if (text.empty()) {
        w.length = 0;
        return;
    }
    if (w.Accepted(text)) return finish();
    const int32_t primary = PrimaryLanguage(w.lcid);
    if (primary == 9 && text.size() == 2 && (text[0] | 0x20) == 'o') {
        uint8_t q = uint8_t(text.back());
        if (q == 34 || q == 39 || q == 96 || q == 145 || q == 146) return finish();
    }
    bool trimmed = w.TrimLeading(LeadSet);
    trimmed = w.TrimTrailing(TrailSet) || trimmed;
    text = w.Text();
    if (text.empty() || !w.Contains() || (trimmed && w.Accepted(text))) return finish();
    if (w.Accepted(text + ".")) return finish();

    auto count = [&](char ch) { return static_cast<int32_t>(std::count(text.begin(), text.end(), ch)); };
    const int32_t A = count('\''), H = count('-');
    int32_t P = count('.');
    auto trimRunEnd = [&] {
        while (w.length > 0) {
            uint8_t c = w.Mapped(w.start + w.length - 1);
            if (c != 0 && !RunSet(c)) break;
            --w.length;
        }
    };
    if (A > 0 && IsElisionLanguage(w.lcid)) {
        bool done = false;
        if (P > 0 && text.back() == '.') {
            std::string shorter = WithoutTrailingRun(text);
            bool ok = shorter.find('-') == std::string::npos ? w.Accepted(shorter) : KeepHyphenatedWhole(w, shorter);
            if (ok) {
                trimRunEnd();
                return finish();
            }
        } else if (H > 0 && KeepHyphenatedWhole(w, text)) {
            return finish();
        }
        if (!done) {
            SplitAt(w, ApostropheSep, A);
            text = w.Text();
        }
    }
    const int32_t H2 = static_cast<int32_t>(std::count(text.begin(), text.end(), '-'));
    if (H2 > 0) {
        if (P > 0 && text.back() == '.') {
            std::string shorter = WithoutTrailingRun(text);
            if (shorter.find('-') != std::string::npos && KeepHyphenatedWhole(w, shorter)) {
                trimRunEnd();
                return finish();
            }
            SplitAt(w, HyphenSep, H2);
        } else if (KeepHyphenatedWhole(w, text)) {
            return finish();
        } else {
            SplitAt(w, HyphenSep, H2);
        }
        text = w.Text();
    }
    P = static_cast<int32_t>(std::count(text.begin(), text.end(), '.'));
    if (P == 1 && text.back() == '.' && !w.Accepted(text)) {
        trimRunEnd();
    } else if (P > 1 && !w.Accepted(text)) {
        if (P > 2 && text.find("...") != std::string::npos) {
            TCharTable seps2 = CharClassTables[ccWordSeparators];
            seps2['-'] = seps2[kNonBreakingHyphen] = 0;
            TDocSpan s2 = WordAtWith(w.doc, p, seps2, false);
            w.start = s2.Pos.Offset;
            w.length = s2.Length;
            std::string t2 = w.Text();
            if (t2.size() == 1 && IsQuoteChar(uint8_t(t2[0]))) w.length = 0;
            return;
        }
        std::string shorter = WithoutTrailingRun(text);
        if (shorter.empty() || (!w.Accepted(shorter) && IsDottedAbbreviation(text))) {
            // the full text stays the word
        } else {
            trimRunEnd();
            return finish();
        }
    }
    if (H2 > 0 || P > 0) w.TrimLeading(LeadSet);
    finish();
}

} // namespace

TSpellWordRange WordRangeAt(TDoc& doc, const TDocPos& pos) {
    TSpellWordRange r;
    r.Span.Pos = pos;
    r.Span.Length = 0;
    const TPar* par = doc.Par(pos.Par);
    if (!par || pos.Offset < 0 || pos.Offset > par->Text.Size) return r;
    if (Options.Flags2 & sfIgnoreAddresses) {
        TDocSpan a = LinkTokenAt(doc, pos);
        if (a.Length <= 0) a = FilePathAt(doc, pos);
        if (a.Length > 0) {
            r.Span = a;
            r.IsAddress = true;
            r.Lcid = LanguageAt(doc, pos.Par, pos.Offset);
            return r;
        }
    }
    doc.PushFlag(dfPlainCharFormats);
    TWork w{doc};
    w.par = par;
    w.parIndex = pos.Par;
    w.pos = pos.Offset;
    w.lcid = LanguageAt(doc, pos.Par, pos.Offset);
    bool joined = false;
    int32_t unjoinedStart = 0, unjoinedLength = 0;
    Extract(w, joined, unjoinedStart, unjoinedLength);
    if (w.length > 0) {
        // The language of the word's first character: a lookup at an offset reads the character before it.
        int32_t first = LanguageAt(doc, pos.Par, w.start + 1);
        if (first != w.lcid) {
            w.lcid = first;
            Extract(w, joined, unjoinedStart, unjoinedLength);
        }
    }
    if (!w.Contains()) w.length = 0;
    if (w.length > 0 && IsSmallRomanNumeral(w.engine ? w.engine->Order().UpperText(w.Text()) : w.Text())) {
        TDocPos at{};
        at.Par = pos.Par;
        at.Offset = w.start;
        for (int32_t type : {ftNumPages, ftNumWords, ftNumChars, ftPage, ftPageRef, ftSection, ftSectionPages, ftNoteRef})
            if (FieldAt(doc, at, nullptr, TFieldTypeSet(), static_cast<uint8_t>(type), fkField)) {
                w.length = 0;
                break;
            }
    }
    if (w.length > 0) {
        TDocPos last{};
        last.Par = pos.Par;
        last.Offset = w.start + w.length - 1;
        const bool inNotes = doc.StoryOf(pos.Par) == stFootnotes || doc.StoryOf(pos.Par) == stEndnotes;
        TFragment range{};
        TField* field = FieldAt(doc, last, &range, TFieldTypeSet(), AnyFieldType,
                                static_cast<uint8_t>(inNotes ? fkNoteNumberMark : fkNoteReference));
        // A link's text is the user's own words, checked as any other text;
        // a plain field's result is the program's and is not.
        if (!field) field = FieldAt(doc, last, &range, FieldTypes({ftHyperlink}), AnyFieldType, fkField);
        if (field && range.Start.Par == pos.Par) {
            if (joined) {
                w.start = unjoinedStart;
                w.length = unjoinedLength;
            }
            if (range.Start.Offset > w.start) w.length = std::min(w.length, range.Start.Offset - w.start);
            else w.length = 0;
        }
    }
    doc.PopFlag();
    r.Span.Pos.Par = pos.Par;
    r.Span.Pos.Offset = w.length > 0 ? w.start : pos.Offset;
    r.Span.Length = std::max(0, w.length);
    r.Lcid = w.lcid;
    return r;
}
