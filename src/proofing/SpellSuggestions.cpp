// Suggestions for a rejected word: the outside engine's, the lexicons' own
// knowledge, and a series of single edits that survive only when the
// lexicons accept their result; then ranked, cased and cut to six.
#include "proofing/SpellSuggestions.h"

#include "platform/text/OutsideSpeller.h"
#include "proofing/Spellchecker.h"

#include <algorithm>
#include <cstring>
#include <functional>

// Order matters to PrefixSplits, which stops at the first entry whose initial lies beyond the
// word's and acts on the first match. Keep the initials ascending and put a longer prefix before a
// shorter one it begins with: "COUNTER" before "CO", "PROTO" before "PRO".
const TPrefix kPrefixes[41] = {
    {"AGRO", 0, 1},  {"ALL", 1, 2},     {"ANTI", 0, 1},  {"AUTO", 0, 2},   {"BACK", 1, 2},  {"BIO", 0, 1},
    {"CON", 0, 0},   {"COUNTER", 1, 1}, {"CO", 0, 2},    {"DE", 0, 1},     {"ECO", 0, 2},   {"EX", 0, 2},
    {"FORE", 0, 0},  {"HALF", 1, 2},    {"INTER", 0, 1}, {"KILO", 0, 0},   {"MICRO", 0, 1}, {"MID", 0, 1},
    {"MINI", 0, 1},  {"MONO", 0, 1},    {"MULTI", 0, 1}, {"NEO", 0, 1},    {"NEURO", 0, 1}, {"NON", 0, 1},
    {"OFF", 1, 2},   {"OUT", 1, 2},     {"OVER", 1, 1},  {"PRE", 0, 1},    {"PROTO", 0, 2}, {"PRO", 0, 1},
    {"PSEUDO", 0, 1}, {"QUARTER", 1, 2}, {"QUASI", 0, 2}, {"RE", 0, 1},    {"SELF", 1, 2},  {"SEMI", 0, 1},
    {"SUB", 0, 1},   {"SUPER", 0, 1},   {"TRANS", 0, 1}, {"ULTRA", 0, 1},  {"UN", 0, 0},
};

namespace {

constexpr size_t kMaxSuggestions = 6;
constexpr size_t kMaxWorkingLength = 63;

// Compares exactly, so forms differing only in case are separate entries. The first occurrence
// keeps its place, which matters because the list is later divided by position.
void AddUnique(std::vector<std::string>& list, const std::string& s) {
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// ASCII letters of either case; "y" is not a vowel here.
bool IsVowel(char c) {
    c = char(c | 0x20);
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

char Ascii7Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

} // namespace

// The result says whether the lexicons accept the form, not whether the list grew: a form already
// listed still returns true.
bool TSpellchecker::TryForm(const std::string& form, std::vector<std::string>& list, bool caseRule) {
    if (form.empty()) return false;
    if (!LookUp(form, nullptr, caseRule, false)) return false;
    AddUnique(list, form);
    return true;
}

// Tries each letter of the lexicon's alphabet at the marked position and collects the stored words
// of exactly that length. The byte at the marker is a placeholder and is overwritten before the
// first lookup, so the caller may put anything there.
void TSpellchecker::WildcardSearch(std::string_view pattern, size_t marker, std::vector<std::string>& list) {
    std::string form(pattern);
    for (TSpellcheckLexicon* lex : EngineLexicons) {
        if (lex->Kind == lkCompiled && lex->WordCount == 0) continue;  // the outside engine is not searched
        if (lex->Kind != lkCompiled && lex->Words.empty()) continue;    // nothing to find, whatever the letter
        const std::string& chars = lex->Kind == lkCompiled ? lex->Alphabet : WordChars;
        for (char c : chars) {
            // A space is never tried, so this search does not fill the marked place with a word
            // break.
            if (c == ' ') continue;
            form[marker] = c;
            if (lex->Kind == lkCompiled) {
                // The range is half open, and it can hold entries longer than the form, hence the
                // length test. Entries with a tail are passed over.
                auto [a, b] = lex->FindCompiled(form);
                for (int32_t i = a; i < b; ++i)
                    if (!lex->HasTail(i) && lex->WordText(i).size() == form.size())
                        AddUnique(list, std::string(lex->WordText(i)));
            } else {
                auto [a, b] = lex->Words.EqualRange(form);
                for (size_t i = a; i < b; ++i)
                    if (lex->Words[i].size() == form.size() && lex->Words[i][0] != '-') AddUnique(list, lex->Words[i]);
            }
        }
    }
}

void TSpellchecker::PrefixSplits(std::string_view w, std::vector<std::string>& list, size_t& excludedSplit) {
    std::string upper = order_.UpperText(w);
    for (const TPrefix& p : kPrefixes) {
        // The table is ordered by initial, so no later entry can match either.
        if (upper.empty() || uint8_t(upper[0]) < uint8_t(p.Prefix[0])) break;
        size_t n = std::strlen(p.Prefix);
        // At least three characters must follow the prefix.
        if (upper.size() <= n + 2 || upper.compare(0, n, p.Prefix) != 0) continue;
        // Tells the caller not to offer the plain split at this point: for "antibody" the prefix
        // has 4 letters, the value is 5, and the run-together step skips position 4, "anti body".
        // It is set even when the rest turns out to be unknown.
        excludedSplit = n + 1;
        std::string P(w.substr(0, n)), R(w.substr(n));
        TFinds finds;
        if (!LookUp(R, &finds, false, false)) return;
        // If the rest as typed is not among the stored spellings, the first stored one replaces
        // it, for instance to correct its case.
        if (!finds.Stored.empty() && std::find(finds.Stored.begin(), finds.Stored.end(), R) == finds.Stored.end())
            R = finds.Stored[0];
        bool hyphen = false;
        bool doubledVowel = false;
        if (p.HyphenRule == 2) {
            hyphen = true;
        } else if (p.HyphenRule == 1) {
            // In US English (1033) a rule 1 prefix takes the hyphen before a capitalised rest, as
            // in "anti-American", or before capitals whose lower-case form is not accepted.
            // Otherwise the meeting vowels decide. Other locales always hyphenate here.
            if (Lcid == 1033) {
                bool capitalized = order_.StartsUpper(R) && order_.HasLower(R) && !order_.IrregularCase(R);
                if (capitalized || (order_.AllUpper(R) && !Accepts(order_.LowerText(R)))) hyphen = true;
                else doubledVowel = true;
            } else {
                hyphen = true;
            }
        } else {
            doubledVowel = true;
        }
        // A hyphen separates two equal vowels: "anti" and "inflammatory" meet in "i" and get one,
        // while "re" and "enter" do not, as RE is among the exceptions.
        if (doubledVowel && !R.empty() && !P.empty() && IsVowel(R[0]) && (R[0] | 0x20) == (P.back() | 0x20)) {
            static const char* const kExcluded[] = {"CO", "DE", "PRE", "PRO", "RE"};
            bool excluded = false;
            for (const char* e : kExcluded) excluded = excluded || std::strcmp(e, p.Prefix) == 0;
            hyphen = !excluded;
        }
        if (hyphen) AddUnique(list, P + "-" + R);
        if (p.SpaceForm == 1) AddUnique(list, P + " " + R);
        // Only the first matching prefix is handled.
        return;
    }
}

// Fills the list step by step in a fixed order that ranking later uses to break ties. With
// `internal` set, the caller receives the raw list: no ranking, no recasing and no cut to six.
void TSpellchecker::MakeSuggestions(std::string_view word, std::vector<std::string>& list, bool internal) {
    list.clear();
    const std::string W(word);
    if (W.empty()) return;
    const int32_t primary = PrimaryLanguage(Lcid);
    const bool english = primary == 9;
    size_t L = W.size();
    // The edits work on w, which has lost one final full stop and is capped in length, while W
    // keeps the typed word for the first lookup and for judging case. A lone "." is kept so that w
    // is not empty.
    if (L > 1 && W.back() == '.') --L;
    L = std::min(L, kMaxWorkingLength);
    const std::string w = W.substr(0, L);
    const uint32_t savedFlags = Flags2;

    // 2. What the lexicons know of the word itself.
    TFinds finds;
    LookUp(W, &finds, true, true);
    for (auto& s : finds.Stored) AddUnique(list, s);
    for (auto& s : finds.Offers) AddUnique(list, s);
    // The list is now laid out in blocks: direct finds, then tails, then the rest. Later steps
    // must only append, since RankSuggestions receives the first two blocks as counts.
    const size_t directCount = list.size();
    for (auto& s : finds.Tails) AddUnique(list, s);
    const size_t tailCount = list.size() - directCount;
    if (!internal && order_.StartsUpper(W))
        for (auto& s : list)
            if (!order_.HasUpper(s)) s = order_.Capitalize(s);

    // 1. The outside engine's own.
    if (UsesOutsideEngine && outside_)
        for (const auto& s : outside_->Suggest(order_.Wide(W))) {
            std::string b = order_.Bytes(s);
            if (!b.empty()) AddUnique(list, b);
        }

    // 3. French accents.
    if (primary == 12) {
        // Each string starts with the plain letter, so the walk also tries leaving a letter
        // unaccented while it changes others. Letters already accented in the typed word are not
        // varied.
        static const char* const kVariants[] = {"a\xE0\xE2", "e\xE8\xE9\xEA\xEB", "i\xEE\xEF", "o\xF4", "u\xF9\xFB\xFC"};
        std::vector<std::pair<size_t, const char*>> spots;
        // Seven places at most, since the combinations multiply: seven times "e" with five
        // variants each is already 78125 forms.
        for (size_t i = 0; i < w.size() && spots.size() < 7; ++i)
            for (const char* v : kVariants)
                if (order_.Lower(uint8_t(w[i])) == uint8_t(v[0])) spots.emplace_back(i, v);
        std::string form = w;
        std::vector<std::string> found;
        std::function<void(size_t)> walk = [&](size_t k) {
            if (k == spots.size()) {
                if (form != w) {
                    TFinds f;
                    LookUp(form, &f, true, false);
                    for (auto& s : f.Stored) AddUnique(found, s);
                }
                return;
            }
            char orig = form[spots[k].first];
            for (const char* p = spots[k].second; *p; ++p) {
                form[spots[k].first] = order_.IsUpper(uint8_t(orig)) ? char(order_.Upper(uint8_t(*p))) : *p;
                walk(k + 1);
            }
            // Puts the typed letter back so that the next branch of the recursion starts from an
            // unchanged form.
            form[spots[k].first] = orig;
        };
        walk(0);
        for (auto s : found) {
            if (order_.AllUpper(W)) s = order_.UpperText(s);
            else if (order_.StartsUpper(W) && !order_.HasUpper(s)) s = order_.Capitalize(s);
            AddUnique(list, s);
        }
    }

    // 4. English negative prefixes.
    if (english && L > 5) {
        static const char* const kNegative[] = {"AB", "DIS", "IL", "IM", "IN", "IR", "NON", "UN"};
        for (const char* pre : kNegative) {
            size_t n = std::strlen(pre);
            // At least four characters must follow the prefix.
            bool starts = L >= n + 4;
            for (size_t k = 0; k < n && starts; ++k) starts = Ascii7Upper(w[k]) == pre[k];
            if (!starts) continue;
            // Swaps in each of the other prefixes: "inpossible" tries "impossible" among others.
            // The first letter takes the case of the typed first letter, the remaining ones that
            // of the second, so "Inpossible" tries "Impossible".
            for (const char* other : kNegative) {
                if (other == pre) continue;
                std::string p(other);
                for (size_t k = 0; k < p.size(); ++k) {
                    bool up = k == 0 ? order_.IsUpper(uint8_t(w[0])) : order_.IsUpper(uint8_t(w[1]));
                    p[k] = up ? p[k] : char(order_.Lower(uint8_t(p[k])));
                }
                TryForm(p + w.substr(n), list);
            }
            // Only the first prefix that matches is exchanged.
            break;
        }
    }

    // 5. English endings ("citys" has five letters and still gets "cities").
    if (english && L > 4) {
        const bool upper = order_.AllUpper(W);
        std::string last3 = order_.LowerText(w.substr(L - 3));
        if (last3 != "cly") {
            // "statisty" tries "statistics". A word in "y" cannot also end in "ys", so one branch
            // is enough.
            if ((w.back() | 0x20) == 'y') TryForm(w.substr(0, L - 1) + (upper ? "ICS" : "ics"), list);
            else if (order_.LowerText(w.substr(L - 2)) == "ys") TryForm(w.substr(0, L - 2) + (upper ? "IES" : "ies"), list);
        } else {
            // Inserts "al" before the final "ly": "basicly" tries "basically".
            TryForm(w.substr(0, L - 2) + (upper ? "AL" : "al") + w.substr(L - 2), list);
        }
    }

    // Puts c at position i in the case that position had.
    auto inCaseOf = [&](char c, size_t i) {
        return order_.IsUpper(uint8_t(w[i])) ? char(order_.Upper(uint8_t(c))) : char(order_.Lower(uint8_t(c)));
    };

    // 6. Adjacent transpositions.
    for (size_t i = 0; i + 1 < L; ++i) {
        if (w[i] == w[i + 1]) continue;
        std::string f = w;
        // The letters change places but the case pattern stays: "Hte" tries "The", not "tHe".
        f[i] = inCaseOf(w[i + 1], i);
        f[i + 1] = inCaseOf(w[i], i + 1);
        TryForm(f, list);
    }

    // 7. Deletions.
    if (L > 2) {
        for (size_t j = 0; j < L; ++j) {
            std::string f = w.substr(0, j) + w.substr(j + 1);
            if (TryForm(f, list)) continue;
            char d = w[j];
            // When dropping an apostrophe or hyphen between letters is not accepted as it stands,
            // the letter after it is tried in the case of the letter before it: "re-Enter" first
            // tries "reEnter", then "reenter".
            if (j >= 1 && j + 1 < L && (d == '\'' || d == '-') && order_.IsLetter(uint8_t(w[j - 1])) &&
                order_.IsLetter(uint8_t(w[j + 1]))) {
                bool ok = true;
                if (j + 2 < L) {
                    char after = w[j + 2];
                    // The retry is made only if the following letter already has the case of the
                    // one before the mark, so just a single capital is adjusted.
                    ok = order_.IsLetter(uint8_t(after)) &&
                         order_.IsUpper(uint8_t(after)) == order_.IsUpper(uint8_t(w[j - 1]));
                }
                if (ok) {
                    f[j] = order_.IsUpper(uint8_t(w[j - 1])) ? char(order_.Upper(uint8_t(f[j])))
                                                              : char(order_.Lower(uint8_t(f[j])));
                    TryForm(f, list);
                }
            }
        }
    }

    // 8. Insertions and replacements of one character.
    {
        // Collected apart from the main list, because these hits must still pass the case
        // comparison below.
        std::vector<std::string> found;
        // Runs up to and including L, so a missing last letter is found too.
        for (size_t i = 0; i <= L; ++i) {
            std::string pattern = w.substr(0, i) + '\x01' + w.substr(i);
            WildcardSearch(pattern, i, found);
        }
        if (L > 1)
            for (size_t i = 0; i < L; ++i) {
                std::string pattern = w;
                pattern[i] = '\x01';
                WildcardSearch(pattern, i, found);
            }
        for (auto& s : found) {
            // Only forms the case rule lets stand for the typed word's case.
            std::string shaped = s;
            if (order_.AllUpper(W)) shaped = order_.UpperText(s);
            else if (order_.StartsUpper(W) && !order_.HasUpper(s)) shaped = order_.Capitalize(s);
            // A hit that would turn back into the typed word after recasing is no suggestion. The
            // form is stored as found; ranking applies the case later.
            if (shaped != W) AddUnique(list, s);
        }
    }

    // 9. "f" for "ph".
    if (w.find_first_of("fF") != std::string::npos) {
        std::string f;
        // All are replaced in one form, so "fotograf" tries "photograph". The "ph" is small even
        // for "F"; ranking restores capitals afterwards.
        for (char c : w) {
            if (c == 'f' || c == 'F') f += "ph";
            else f += c;
        }
        TryForm(f, list, false);
    }

    // 10. English "y" and "ie".
    if (english && L > 3) {
        std::string lw = order_.LowerText(w);
        // "birdy" tries "birdie" and "cookie" tries "cooky"; at least four letters must precede
        // the ending.
        if (lw.back() == 'y' && 1 + 3 < L) TryForm(w.substr(0, L - 1) + "ie", list, false);
        else if (lw.size() >= 2 && lw.compare(L - 2, 2, "ie") == 0 && 2 + 3 < L) TryForm(w.substr(0, L - 2) + "y", list, false);
    }

    // 11. Transpositions two apart.
    if (L > 2) {
        for (size_t k = 0; k + 2 < L; ++k) {
            const char a = w[k], b = w[k + 1], c = w[k + 2];
            // Of the six orders of three letters, one is the word itself and two are the neighbour
            // swaps already tried in step 6, which leaves these three.
            const char forms[3][3] = {{c, b, a}, {b, c, a}, {c, a, b}};
            for (const auto& fm : forms) {
                std::string f = w;
                for (size_t q = 0; q < 3; ++q) f[k + q] = inCaseOf(fm[q], k + q);
                if (f != w) TryForm(f, list);
            }
        }
    }

    // 12. Two words run together.
    if (tailCount == 0 && w.find_first_of("'-") == std::string::npos) {
        size_t excluded = 0;
        if (english) PrefixSplits(w, list, excluded);
        for (size_t p = 1; p < L; ++p) {
            if (p + 1 == excluded) continue;
            std::string left = w.substr(0, p), right = w.substr(p);
            // Both halves must be accepted, as in "alot" to "a lot", and NonSplitEndings bars
            // certain right halves.
            if (Accepts(left) && Accepts(right) && !NonSplitEndings.Contains(right)) AddUnique(list, left + " " + right);
        }
    }

    auto capitalizeRight = [&](std::string right) {
        return order_.HasUpper(right) ? right : order_.Capitalize(right);
    };
    // 13. A sentence end without its space.
    if (L > 4 && std::count(w.begin(), w.end(), '.') == 1) {
        size_t p = w.find('.');
        // Requires two characters on each side of the full stop.
        if (p > 1 && p + 2 < L) {
            std::string left = w.substr(0, p + 1), right = w.substr(p + 1);
            // The left part may be known with or without its stop, so an abbreviation stored with
            // one also qualifies. "end.the" gives "end. The".
            if ((Accepts(left.substr(0, p)) || Accepts(left)) && Accepts(right)) AddUnique(list, left + " " + capitalizeRight(right));
        }
    }
    // 14. Other punctuation without its space.
    if (L > 2) {
        // The size is taken less one so that the terminating zero does not count as punctuation.
        // Exactly one mark, not at either edge, is required below.
        static const char kPunct[] = "!\"(),:;?\x84\x93\x94\xAB\xBB";
        size_t at = std::string::npos;
        int count = 0;
        for (size_t i = 0; i < L; ++i)
            if (std::memchr(kPunct, w[i], sizeof kPunct - 1)) { at = i; ++count; }
        if (count == 1 && at > 0 && at + 1 < L) {
            std::string left = w.substr(0, at), right = w.substr(at + 1);
            if (Accepts(left) && Accepts(right)) {
                uint8_t c = uint8_t(w[at]);
                std::string mark(1, char(c));
                if (c == '!' || c == '?') {
                    AddUnique(list, left + mark + " " + capitalizeRight(right));
                } else if (c == '"') {
                    // A straight quote does not show whether it opens or closes, so both readings
                    // are offered. With typographic quotes on, the pair of the chosen style
                    // replaces it; the style is clamped because it indexes the table.
                    std::string open = mark, close = mark;
                    if (AutoCorrectData.TypographicQuotes) {
                        static const uint8_t kQuotes[4][2] = {{147, 148}, {171, 187}, {132, 147}, {187, 171}};
                        int style = std::clamp(AutoCorrectData.QuoteStyle, 0, 3);
                        open = std::string(1, char(kQuotes[style][0]));
                        close = std::string(1, char(kQuotes[style][1]));
                    }
                    AddUnique(list, left + " " + open + right);
                    AddUnique(list, left + close + " " + right);
                } else if (c == '(' || c == 132 || c == 147 || c == 171) {
                    // Opening marks take the space before them; the remaining ones, in the next
                    // branch, take it after.
                    AddUnique(list, left + " " + mark + right);
                } else {
                    AddUnique(list, left + mark + " " + right);
                }
            }
        }
    }
    // 15. A Roman numeral in small letters.
    if (!order_.AllUpper(W)) {
        // "xiv" offers "XIV". The whole typed word is tested, so a final full stop rules it out.
        std::string up = order_.UpperText(W);
        if (IsSmallRomanNumeral(up)) AddUnique(list, up);
    }
    // Puts back the flags saved at the start, whatever the lookups in between did to them.
    Flags2 = savedFlags;
    if (!internal) RankSuggestions(W, list, directCount, tailCount);
}

void TSpellchecker::RankSuggestions(std::string_view W, std::vector<std::string>& list, size_t directCount,
                                    size_t tailCount) {
    if (!list.empty() && list[0].empty()) list.erase(list.begin());
    // The counts are clamped so that the block limits stay within the list.
    directCount = std::min(directCount, list.size());
    tailCount = std::min(tailCount, list.size() - directCount);
    const size_t fixed = directCount + tailCount;
    // Forms whose case the typed word did not ask for go last.
    if (list.size() >= 2) {
        // Runs backwards from the last entry but one, so erasing an entry and appending it does
        // not shift those still to be examined. The first two blocks are not touched.
        for (size_t i = list.size() - 1; i-- > fixed;) {
            const std::string& s = list[i];
            // A form that differs from the typed word only in case keeps its place: for "paris",
            // "Paris" is not moved back.
            if (order_.SameNoCase(s, W)) continue;
            bool capitalized = order_.StartsUpper(s) && !order_.AllUpper(s);
            bool moves = (capitalized && !order_.HasUpper(W)) || (order_.AllUpper(s) && !order_.AllUpper(W));
            if (moves) {
                std::string keep = s;
                list.erase(list.begin() + static_cast<long>(i));
                list.push_back(keep);
            }
        }
    }
    if (list.size() > directCount + 1) {
        // Adds up the numbers stored with exact matches in CollectedWords and TypedPhrases, plus 5
        // once for a priority word. The equal range may hold more than exact matches, hence the
        // second comparison.
        auto score = [&](const std::string& s) {
            int64_t v = 0;
            auto r = CollectedWords.EqualRange(s);
            for (size_t i = r.first; i < r.second; ++i) if (CollectedWords[i] == s) v += CollectedWords.Object(i);
            r = TypedPhrases.EqualRange(s);
            for (size_t i = r.first; i < r.second; ++i) if (TypedPhrases[i] == s) v += TypedPhrases.Object(i);
            if (PriorityWords.IndexOfExact(order_.LowerText(s)) >= 0 || PriorityWords.IndexOfExact(s) >= 0) v += 5;
            return v;
        };
        auto sortRange = [&](size_t from, size_t to) {
            std::vector<std::pair<int64_t, std::string>> scored;
            for (size_t i = from; i < to; ++i) scored.emplace_back(score(list[i]), list[i]);
            // Stable, so equal scores keep the order of the steps. A form moved back above can
            // still rise through a higher score.
            std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (size_t i = from; i < to; ++i) list[i] = scored[i - from].second;
        };
        // Each block is sorted by itself, so a tail never falls behind a guessed edit however high
        // that scores.
        sortRange(fixed, list.size());
        if (tailCount > 1) sortRange(directCount, fixed);
    }
    const bool allUpper = order_.AllUpper(W);
    const bool startsUpper = order_.StartsUpper(W);
    // Direct finds are left in the case they came in with.
    for (size_t i = directCount; i < list.size(); ++i) {
        if (allUpper) list[i] = order_.UpperText(list[i]);
        else if (startsUpper && !order_.HasUpper(list[i])) list[i] = order_.Capitalize(list[i]);
    }
    // For Canadian French a capital with a listed accent is also offered without it: "École" is
    // followed by "Ecole". This happens before the cut, so the added forms count towards the six.
    if (Lcid == 3084) {
        std::vector<std::string> out;
        for (const auto& s : list) {
            out.push_back(s);
            std::string plain = s;
            for (char& c : plain) {
                switch (uint8_t(c)) {
                case 0xC0: case 0xC1: case 0xC2: c = 'A'; break;
                case 0xC8: case 0xC9: case 0xCA: c = 'E'; break;
                case 0xCC: case 0xCD: case 0xCE: c = 'I'; break;
                case 0xD2: case 0xD3: case 0xD4: c = 'O'; break;
                case 0xD9: case 0xDA: case 0xDB: c = 'U'; break;
                default: break;
                }
            }
            if (plain != s && std::find(list.begin(), list.end(), plain) == list.end()) out.push_back(plain);
        }
        list = std::move(out);
    }
    // Recasing can make different entries equal: "the" and "The" both become "THE" for a word
    // typed in capitals. Removing duplicates before the cut keeps them from using up places.
    std::vector<std::string> unique;
    for (auto& s : list)
        if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
    if (unique.size() > kMaxSuggestions) unique.resize(kMaxSuggestions);
    list = std::move(unique);
}
