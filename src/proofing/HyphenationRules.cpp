/*
 * Finds where a lower-case word may be divided, in two ways. CombinedHyphenation lets
 * SyllableHyphenation place hyphens by vowels, consonants and English prefixes, then keeps, shifts
 * or drops them by pattern digits. LiangHyphenation uses the digits alone. Both put dots around
 * the word and call THyphPatternSet::Apply, which walks the trie made by Build and returns the
 * largest digit of each gap; gap i + 1 of the dotted word lies before letter i.
 */
#include "proofing/HyphenationRules.h"

#include <algorithm>

namespace {

// Longer lines are no pattern a language needs (the walk's stack is sized by it).
constexpr size_t kMaxPatternLength = 48;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A byte that may stand in a pattern besides the digits: ".", "?" and letters.
bool IsPatternChar(uint8_t c) { return c == '.' || c == '?' || IsHyphLetter(c); }

// Neither 0 nor -1 (no digit) counts as even, so such a gap never puts a division in question.
bool Even(int8_t g) { return g == 2 || g == 4 || g == 6 || g == 8; }
bool High(int8_t g) { return g == 5 || g == 7 || g == 9; }
bool Odd(int8_t g) { return g == 3 || High(g); }

struct TPrefix {
    const char* Word;
    const char* Hyphenated;
};
// Tried in this order; the first that starts a longer word wins ("out"
// stands twice: the second row is never reached).
constexpr TPrefix kEnglishPrefixes[] = {
    {"after", "af-ter-"}, {"air", "air-"},     {"anti", "an-ti-"},     {"under", "un-der-"},
    {"over", "over-"},    {"trans", "trans-"}, {"back", "back-"},      {"un", "un-"},
    {"in", "in-"},        {"non", "non-"},     {"re", "re-"},          {"out", "out-"},
    {"per", "per-"},      {"psycho", "psy-cho-"}, {"sub", "sub-"},     {"sup", "sup-"},
    {"para", "para-"},    {"semi", "semi-"},   {"pre", "pre-"},        {"tele", "tele-"},
    {"en", "en-"},        {"des", "des-"},     {"dis", "dis-"},        {"de", "de-"},
    {"mis", "mis-"},      {"micro", "mi-cro-"}, {"stereo", "stereo-"}, {"out", "out-"},
};

// The backward syllable walk over one stretch of a word.
std::string BackwardSyllables(std::string_view w, bool english) {
    // `pos` runs backward through `w` and hyphens go in behind it, so indexes up to `pos` are the
    // same in `w` and `r`. In English, "garden" steps back over n, e and d and gives "gar-den".
    // More than two characters must follow a division, so "baby" stays whole.
    std::string r(w);
    const auto cons = [&](int32_t i) { return !IsHyphVowel(uint8_t(w[size_t(i)])); };
    int32_t pos = int32_t(w.size()) - 1;
    while (pos >= 0) {
        int32_t count = 0;
        while (pos >= 0 && cons(pos)) {
            ++count;
            --pos;
        }
        if (english) {
            if (pos >= 0) {
                --pos;  // one vowel
                // With a vowel here and no consonant after the one just passed, count stays 0 and
                // the two are not parted: "dialog" gives "dia-log", not "di-a-log".
                if (pos >= 0 && cons(pos)) {
                    ++count;
                    --pos;
                }
            }
        } else {
            while (pos >= 0 && !cons(pos)) --pos;
            // Consonants behind the vowels do not count here. Those in front are taken while
            // another consonant stands further left, so the first of a group stays with the
            // syllable before: "fenster" gives "fen-ster".
            count = 0;
            if (pos >= 0) {
                ++count;  // the first consonant always
                --pos;
                while (pos >= 1 && cons(pos) && cons(pos - 1)) {
                    ++count;
                    --pos;
                }
            }
        }
        // the divisions placed so far all lie after `pos` in r
        if (pos >= 1 && int32_t(r.size()) - (pos + 1) > 2 && count > 0) r.insert(size_t(pos) + 1, 1, '-');
    }
    return r;
}

}  // namespace

uint8_t HyphLowerChar(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return uint8_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return uint8_t(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

std::string HyphLower(std::string_view word) {
    std::string s(word);
    for (char& c : s) c = char(HyphLowerChar(uint8_t(c)));
    return s;
}

bool IsHyphLetter(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    switch (c) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA:
            return true;
        default:
            return false;
    }
}

bool IsHyphVowel(uint8_t c) {
    // Only lower-case bytes are listed, so a word has to be lowered first. Whatever is not listed,
    // ñ and ç included, is a consonant to the syllable walk.
    switch (c) {
        case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
            return true;
        default:
            break;
    }
    // à..æ, è..ï, ò..ö, ø..ý
    return (c >= 0xE0 && c <= 0xE6) || (c >= 0xE8 && c <= 0xEF) || (c >= 0xF2 && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0xFD);
}

// --- Patterns -----------------------------------------------------------------------------

bool THyphPatternSet::IsPattern(std::string_view line) {
    // `digit` means the current gap already has its digit; the next letter resets it. "a1b2c"
    // passes, "a12b" fails, and "1" fails for want of a letter.
    bool letter = false, digit = false;
    for (char ch : line) {
        const auto c = uint8_t(ch);
        if (IsDigit(c)) {
            if (digit) return false;  // one digit per gap
            digit = true;
        } else if (IsPatternChar(c)) {
            letter = true;
            digit = false;
        } else {
            return false;
        }
    }
    return letter;
}

void THyphPatternSet::Clear() {
    nodes_.clear();
    patterns_.clear();
}

int32_t THyphPatternSet::Child(int32_t node, uint8_t c) const {
    const auto& e = nodes_[size_t(node)].Edges;
    auto it = std::lower_bound(e.begin(), e.end(), c, [](const auto& a, uint8_t b) { return a.first < b; });
    return it != e.end() && it->first == c ? it->second : -1;
}

void THyphPatternSet::Build(const std::vector<std::string>& patterns) {
    Clear();
    nodes_.emplace_back();
    for (const std::string& line : patterns) {
        if (!IsPattern(line) || line.size() > kMaxPatternLength) continue;
        TPattern p;
        p.Digits.push_back(-1);
        int32_t node = 0;
        for (char ch : line) {
            const auto c = uint8_t(ch);
            if (IsDigit(c)) {
                // The last entry of Digits is the gap now open: "a1b2" starts as [-1] and ends as
                // [-1, 1, 2].
                p.Digits.back() = int8_t(c - '0');
                continue;
            }
            int32_t next;
            if (c == '?') {
                next = nodes_[size_t(node)].Any;
                if (next < 0) {
                    next = int32_t(nodes_.size());
                    nodes_.emplace_back();
                    nodes_[size_t(node)].Any = next;
                }
            } else {
                next = Child(node, c);
                if (next < 0) {
                    next = int32_t(nodes_.size());
                    nodes_.emplace_back();
                    // The reference is taken only after emplace_back, which may move every node;
                    // links are indexes for the same reason. Inserting in order keeps Edges fit
                    // for Child's binary search.
                    auto& e = nodes_[size_t(node)].Edges;
                    auto it = std::lower_bound(e.begin(), e.end(), c,
                                               [](const auto& a, uint8_t b) { return a.first < b; });
                    e.insert(it, {c, next});
                }
            }
            node = next;
            p.Digits.push_back(-1);
        }
        nodes_[size_t(node)].Ends.push_back(int32_t(patterns_.size()));
        patterns_.push_back(std::move(p));
    }
}

void THyphPatternSet::Walk(std::string_view dotted, size_t start, std::vector<int8_t>& gaps, bool firstOnly,
                           std::vector<int32_t>& applied) const {
    // Depth-first over literal and "?" edges; the "?" edges are few, so the
    // stack stays as short as the longest pattern.
    struct TStep {
        int32_t Node;
        size_t Depth;
    };
    // A step pops one entry and pushes at most two one level deeper, so the stack grows by at most
    // one per level: 49 entries for the longest pattern of 48.
    TStep stack[64];
    size_t top = 0;
    stack[top++] = {0, 0};
    while (top > 0) {
        const TStep s = stack[--top];
        const TNode& n = nodes_[size_t(s.Node)];
        for (int32_t id : n.Ends) {
            if (firstOnly) {
                // `applied` is shared by the walks from all start positions, so a pattern found at
                // an earlier start is skipped here.
                if (std::find(applied.begin(), applied.end(), id) != applied.end()) continue;
                applied.push_back(id);
            }
            const auto& d = patterns_[size_t(id)].Digits;
            for (size_t k = 0; k < d.size(); ++k) {
                const size_t g = start + k;
                // In ".garden." the pattern "r1d" matches from index 3, and its digit at k = 1
                // sets gaps[4] to 1. A digit behind the last character has no gap and is dropped.
                if (d[k] >= 0 && g < gaps.size() && d[k] > gaps[g]) gaps[g] = d[k];
            }
        }
        const size_t at = start + s.Depth;
        // Tested after the Ends above, since a pattern may end exactly where the text does.
        if (at >= dotted.size()) continue;
        const auto c = uint8_t(dotted[at]);
        if (top + 2 > std::size(stack)) continue;  // deeper than any pattern we build
        if (n.Any >= 0 && c != '.') stack[top++] = {n.Any, s.Depth + 1};
        const int32_t child = Child(s.Node, c);
        if (child >= 0) stack[top++] = {child, s.Depth + 1};
    }
}

void THyphPatternSet::Apply(std::string_view dotted, std::vector<int8_t>& gaps, bool firstOnly) const {
    // Sized even without patterns, because CombinedHyphenation indexes it regardless. The early
    // return is needed too: a set never built has no root node.
    gaps.assign(dotted.size(), -1);
    if (patterns_.empty()) return;
    std::vector<int32_t> applied;
    for (size_t s = 0; s < dotted.size(); ++s) Walk(dotted, s, gaps, firstOnly, applied);
}

// --- The methods --------------------------------------------------------------------------

std::string SyllableHyphenation(std::string_view w, bool english) {
    if (w.size() <= 3) return std::string(w);
    std::string r;
    bool prefixed = false;
    if (english) {
        for (const TPrefix& p : kEnglishPrefixes) {
            const std::string_view word(p.Word);
            // Table order matters: "undertake" meets "under" before "un" and gives "un-der-take".
            // Only the rest after the prefix is walked.
            if (w.size() > word.size() && w.substr(0, word.size()) == word) {
                r = std::string(p.Hyphenated) + BackwardSyllables(w.substr(word.size()), english);
                prefixed = true;
                break;
            }
        }
    }
    if (!prefixed) r = BackwardSyllables(w, english);
    // No division after a run of leading consonants.
    for (size_t i = 0; i < r.size(); ++i) {
        const auto c = uint8_t(r[i]);
        if (c == '-') continue;
        if (IsHyphVowel(c)) break;
        if (i + 1 < r.size() && r[i + 1] == '-') {
            r.erase(i + 1, 1);
            break;
        }
    }
    return r;
}

void PositionsOfHyphenated(std::string_view hyphenated, std::vector<int32_t>& list) {
    list.clear();
    int32_t letters = 0;
    for (char c : hyphenated) {
        if (c == '-') {
            // Leading and doubled hyphens add nothing, so the list is strictly ascending:
            // "un-der-take" gives 2 and 5.
            if (letters > 0 && (list.empty() || list.back() < letters)) list.push_back(letters);
        } else {
            ++letters;
        }
    }
    // a trailing "-" divides nothing
    while (!list.empty() && list.back() >= letters) list.pop_back();
}

void CombinedHyphenation(const THyphPatternSet& patterns, std::string_view w, bool english,
                         std::vector<int32_t>& list) {
    list.clear();
    std::string r = SyllableHyphenation(w, english);
    if (r.size() == w.size()) return;  // no division to refine
    const int32_t n = int32_t(w.size());
    std::string dotted;
    dotted.reserve(w.size() + 2);
    dotted += '.';
    dotted += w;
    dotted += '.';
    std::vector<int8_t> gaps;
    patterns.Apply(dotted, gaps, true);
    // the digit of the gap before letter i of the word
    const auto d = [&](int32_t i) -> int8_t { return i >= 0 && i < n ? gaps[size_t(i) + 1] : -1; };
    const auto isBreak = [&](int32_t i) { return i >= 0 && i < int32_t(r.size()) && r[size_t(i)] == '-'; };

    int32_t letters = 0;  // letters before index i of r
    // `r` is edited during the loop, so each branch must leave `letters` equal to the letters
    // before `i`; it ties a hyphen to its gap.
    for (int32_t i = 0; i < int32_t(r.size());) {
        if (r[size_t(i)] != '-') {
            ++letters;
            ++i;
            continue;
        }
        const int32_t p = letters;
        const int8_t g = d(p), gl = d(p - 1), gll = d(p - 2), gr = d(p + 1);
        const int32_t before = i, after = int32_t(r.size()) - i - 1;
        if (!Even(g)) {
            ++i;
            continue;
        }
        // "gar-ten" with i = 3 and by = 1 becomes "ga-rten" with i = 4, at the t. `letters` stays
        // 3 and is right again; the moved hyphen is not examined a second time.
        const auto moveLeft = [&](int32_t by) {
            // the letters passed over move behind the division
            r.erase(size_t(i), 1);
            r.insert(size_t(i - by), 1, '-');
            ++i;  // the next character after the letters passed
        };
        const auto moveRight = [&] {
            // Moving would set two hyphens side by side, so this one goes and the other stays.
            if (isBreak(i + 2)) {  // a division stands there already
                r.erase(size_t(i), 1);
                return;
            }
            std::swap(r[size_t(i)], r[size_t(i) + 1]);
            ++letters;
            ++i;  // examined again at its new place
        };
        // A 5, 7 or 9 to the left attracts the division in any language, the nearer gap first. The
        // isBreak tests keep it from landing beside another hyphen or jumping over one.
        if (before > 2 && High(gl) && !isBreak(i - 2)) {
            moveLeft(1);
        } else if (before > 3 && High(gll) && !isBreak(i - 2) && !isBreak(i - 3)) {
            moveLeft(2);
        } else if (english) {
            // English steps right over a consonant unless that gap is even too, but over a vowel
            // only for 5, 7 or 9. With "r2d" alone, "gar-den" has too few letters after the hyphen
            // and no odd digit to its left, so the division is dropped.
            if (after > 3 && !Even(gr) && (!IsHyphVowel(uint8_t(r[size_t(i) + 1])) || High(gr)))
                moveRight();
            else if (before > 2 && Odd(gl) && !isBreak(i - 2))
                moveLeft(1);
            else
                r.erase(size_t(i), 1);
        } else {
            // Here a move left needs no digit, only a gap that is not even: "gar-ten" with "r2t"
            // alone gives "ga-rten", position 2.
            if (after > 3 && High(gr))
                moveRight();
            else if (before > 2 && !Even(gl) && !isBreak(i - 2))
                moveLeft(1);
            else
                r.erase(size_t(i), 1);
        }
    }
    PositionsOfHyphenated(r, list);
}

void LiangHyphenation(const THyphPatternSet& patterns, std::string_view w, int32_t leftMin, int32_t rightMin,
                      std::vector<int32_t>& list) {
    list.clear();
    const int32_t n = int32_t(w.size());
    if (n < 2 || patterns.Empty()) return;
    std::string dotted;
    dotted.reserve(w.size() + 2);
    dotted += '.';
    dotted += w;
    dotted += '.';
    std::vector<int8_t> gaps;
    patterns.Apply(dotted, gaps, false);
    // The max calls keep divisions inside the word even for limits of 0 or less, and the > 0 test
    // is needed because -1 & 1 is 1. For "garden" with "r1d" and limits 2 and 3, p runs from 2 to
    // 3 and 3 is listed.
    for (int32_t p = std::max(1, leftMin); p <= n - std::max(1, rightMin); ++p)
        if (gaps[size_t(p) + 1] > 0 && (gaps[size_t(p) + 1] & 1)) list.push_back(p);
}
