/*
 * Searches a document for words or phrases repeated close together and for sentences with too many
 * words, and builds the sorted word frequency list. The repetition search walks word by word,
 * compares each word with the ones that follow it, and grows a matching pair into the longest
 * repeated phrase. Word comparison goes through upper-cased keys and per-language inflection,
 * homophone and ignored-pair data fetched from the options holder. The frequency list starts from
 * the document's word count, optionally merges inflected forms into one item, and is sorted last.
 * Both searches stay inside the text and notes range and fill their results only when they return
 * true.
 */
#include "editing/find/OverusedWords.h"

#include <algorithm>
#include <vector>

#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Sentences.h"
#include "document/model/TextAccess.h"
#include "document/model/WordFrequencies.h"
#include "document/model/Words.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/Languages.h"
#include "foundation/text/OverusedWordsData.h"
#include "platform/text/Unicode.h"

namespace {


uint8_t HyphLowerAscii(char ch) {
    const auto c = uint8_t(ch);
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}

bool IsApostropheChar(uint8_t c) { return c == 39 || c == 96 || c == 145 || c == 146 || c == 180; }
bool IsQuoteChar(uint8_t c) { return c == 34 || c == 132 || c == 147 || c == 148 || c == 171 || c == 187 || IsApostropheChar(c); }

// Comparisons ignore case because both sides pass through this function; an index searched by
// GroupOf must be sorted by this same key.
std::string Key(const std::string& word) { return platform::UpperBytes(word, 1252); }

// The group number of a word in an index sorted by key, or -1.
int32_t GroupOf(const TInflectionIndex& index, const std::string& word) {
    const std::string k = Key(word);
    // The binary search yields the first entry not less than the key, which may be a different
    // word, so the equality test after it is needed.
    auto it = std::partition_point(index.begin(), index.end(), [&](const auto& e) { return Key(e.first) < k; });
    return it != index.end() && Key(it->first) == k ? it->second : -1;
}

bool SameGroup(const TInflectionIndex& index, const std::string& a, const std::string& b) {
    const int32_t g = GroupOf(index, a);
    // Without the g >= 0 test, two words missing from the index would both give -1 and count as a
    // match.
    return g >= 0 && g == GroupOf(index, b);
}

int32_t LanguageAt(const TDoc& doc, const TDocPos& pos) {
    const TPar* par = doc.Par(pos.Par);
    return par ? par->LanguageAt(pos.Offset) : NoProofingLanguage;
}

TOverusedWords_LangData& LangDataAt(const TDoc& doc, const TDocPos& pos) {
    return OptionsHolder().GetOverusedWordsLangData(uint32_t(LanguageAt(doc, pos)));
}

// The end is exclusive and in the same paragraph: a span at offset 10 with length 4 becomes 10 to
// 14.
TFragment FragmentOf(const TDocSpan& s) {
    TFragment f{};
    f.Start = s.Pos;
    f.End = s.Pos;
    f.End.Offset += s.Length;
    return f;
}

// One side of a repeated phrase while it grows.
struct TSide {
    TFragment Range;
    // The words together with the literal gaps between them, so a grown phrase can be looked up in
    // the ignored pairs as a whole.
    std::string Text;
};

// The characters between two words of a phrase: only spaces, hyphens and quotes.
bool PlainGap(const TDoc& doc, int32_t par, int32_t from, int32_t to) {
    const TPar* p = doc.Par(par);
    // An empty gap, where from equals to, passes; a reversed one means the word overlaps the side
    // and is refused.
    if (!p || from > to) return false;
    for (int32_t i = from; i < to; ++i) {
        const uint8_t c = p->Text.Data[i];
        if (c != ' ' && c != '-' && !IsQuoteChar(c)) return false;
    }
    return true;
}

// The word before (after) one side inside its paragraph, with the gap's text.
bool NeighbourWord(const TDoc& doc, const TSide& side, bool before, TDocSpan& word, std::string& text, std::string& gap) {
    const TPar* par = doc.Par(side.Range.Start.Par);
    if (!par) return false;
    if (before) {
        if (side.Range.Start.Offset <= 0) return false;
        TDocPos at = side.Range.Start;
        at.Offset -= 1;
        // back over the gap to the end of the word before
        while (at.Offset > 0 && (par->Text.Data[at.Offset] == ' ' || par->Text.Data[at.Offset] == '-' ||
                                 IsQuoteChar(par->Text.Data[at.Offset])))
            --at.Offset;
        word = WordAt(doc, at);
    } else {
        TDocPos at = side.Range.End;
        // The last character of the paragraph bounds the skip, so the search never runs on into
        // the next paragraph.
        if (at.Offset >= par->Text.Size - 1) return false;
        while (at.Offset < par->Text.Size - 1 && (par->Text.Data[at.Offset] == ' ' || par->Text.Data[at.Offset] == '-' ||
                                                  IsQuoteChar(par->Text.Data[at.Offset])))
            ++at.Offset;
        word = WordAt(doc, at);
    }
    // The word lookup may give nothing or a word elsewhere; a phrase must stay within one
    // paragraph.
    if (word.Length <= 0 || word.Pos.Par != side.Range.Start.Par) return false;
    if (LanguageAt(doc, word.Pos) == NoProofingLanguage) return false;
    // This call also narrows the word's span past outer apostrophes, so the gap has to be measured
    // afterwards. The trimmed apostrophes then belong to the gap, where PlainGap accepts them.
    text = OverusedWordText(doc, word);
    if (text.empty()) return false;
    const int32_t from = before ? word.Pos.Offset + word.Length : side.Range.End.Offset;
    const int32_t to = before ? side.Range.Start.Offset : word.Pos.Offset;
    if (!PlainGap(doc, word.Pos.Par, from, to)) return false;
    TDocSpan g{};
    g.Pos = word.Pos;
    g.Pos.Offset = from;
    g.Length = to - from;
    gap = GetSpanText(doc, g);
    return true;
}

// Grows the pair into the longest repeated phrase: backwards, then forwards.
bool ExtendPhrase(const TDoc& doc, TSide& a, TSide& b, const TOverusedWordsOptions& options) {
    // Numbers and ignored pairs may sit inside a phrase but not at its outer edge. Growing forward
    // from "chapter" in "chapter 12 begins", "12" is taken provisionally and "begins" confirms it;
    // if the word after "12" differs between the sides, both fall back to "chapter". The result is
    // true only if at least one ordinary word was added.
    bool extended = false;
    for (const bool before : {true, false}) {
        TSide savedA = a, savedB = b;  // the state before provisional words
        bool provisional = false;
        for (;;) {
            TDocSpan wa{}, wb{};
            std::string ta, tb, ga, gb;
            if (!NeighbourWord(doc, a, before, wa, ta, ga) || !NeighbourWord(doc, b, before, wb, tb, gb)) break;
            // the first occurrence never reaches into the second
            const TFragment fa = FragmentOf(wa), fb = FragmentOf(wb);
            // In "so very very" the pair is 3 to 7 and 8 to 12. The word before the second side
            // starts at 3, which is below 7, so growth stops instead of letting the sides overlap.
            if (before && CompareDocPos(fb.Start, a.Range.End) < 0) break;
            // The same rule going forward: in "very very good" the first side's next word ends at
            // 9, past the second side's start at 5.
            if (!before && CompareDocPos(fa.End, b.Range.Start) > 0) break;
            const TOverusedWords_LangData& data = LangDataAt(doc, wa.Pos);
            if (!WordsMatch(data, ta, tb, options)) break;
            const bool weak = IsNumberText(ta) || IsNumberText(tb) || IsIgnoredPair(data, ta, tb);
            if (before) {
                a.Range.Start = fa.Start;
                // Each side keeps its own gap text, so "well known" and "well-known" can still
                // grow together although their texts differ.
                a.Text = ta + ga + a.Text;
                b.Range.Start = fb.Start;
                b.Text = tb + gb + b.Text;
            } else {
                a.Range.End = fa.End;
                a.Text += ga + ta;
                b.Range.End = fb.End;
                b.Text += gb + tb;
            }
            if (weak) {
                provisional = true;
            } else {
                provisional = false;
                // An ordinary word makes this the new state to fall back to, which also confirms
                // the provisional words taken before it.
                savedA = a;
                savedB = b;
                extended = true;
            }
        }
        if (provisional) {
            a = savedA;
            b = savedB;
        }
    }
    return extended;
}

bool InRange(const TFragment& range, const TDocPos& p) {
    return CompareDocPos(p, range.Start) >= 0 && CompareDocPos(p, range.End) < 0;
}

}  // namespace

// Changes the caller's span as well as returning the text. A quoted word at offset 10 with length
// 6 comes back at offset 11 with length 4, so highlights and gap measurements leave out the
// apostrophes. Callers must be ready for an empty result.
std::string OverusedWordText(const TDoc& doc, TDocSpan& span) {
    const TPar* par = doc.Par(span.Pos.Par);
    if (!par || span.Length <= 0) return {};
    while (span.Length > 0 && IsApostropheChar(par->Text.Data[span.Pos.Offset])) {
        ++span.Pos.Offset;
        --span.Length;
    }
    while (span.Length > 0 && IsApostropheChar(par->Text.Data[span.Pos.Offset + span.Length - 1])) --span.Length;
    std::string text = GetSpanText(doc, span);
    // Variants of quotes and apostrophes become the plain ones, so the same word typed either way
    // compares equal. The replacement is byte for byte and leaves the length unchanged.
    for (char& ch : text) {
        const auto c = uint8_t(ch);
        if (c == 132 || c == 147 || c == 148) ch = '"';
        else if (IsApostropheChar(c)) ch = '\'';
    }
    return text;
}

// Digits only: "12" counts as a number, while "3.5", "-2" and an empty text do not.
bool IsNumberText(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WordsMatch(const TOverusedWords_LangData& data, const std::string& a, const std::string& b,
                const TOverusedWordsOptions& options) {
    if (SameWordInLang(data, a, b)) return true;
    // Built-in and user groups are tried separately, since group numbers from different indexes
    // cannot be compared.
    if (options.ReportInflected &&
        (SameGroup(data.InflectionIndex, a, b) || SameGroup(data.UserInflectionIndex, a, b)))
        return true;
    return options.ReportHomophones &&
           (SameGroup(data.HomophoneIndex, a, b) || SameGroup(data.UserHomophoneIndex, a, b));
}

// Pairs are stored as "one,other" without spaces and match in either order and any case. Whole
// phrases can be passed as well as single words.
bool IsIgnoredPair(const TOverusedWords_LangData& data, const std::string& a, const std::string& b) {
    const std::string one = Key(a + "," + b), other = Key(b + "," + a);
    return std::any_of(data.IgnoredPairs.begin(), data.IgnoredPairs.end(), [&](const std::string& pair) {
        const std::string k = Key(pair);
        return k == one || k == other;
    });
}

TDocPos RepetitionSearchStart(const TDoc& doc, const TDocPos& caret, bool forward) {
    const TDocSpan w = WordAt(doc, caret);
    if (w.Length <= 0) return caret;
    if (!forward) return w.Pos;
    // Going forward from inside a word starts at the next one, so the word under the caret is not
    // examined from its middle. Going backward returns the word's start, from which
    // FindWordRepetition steps to the word before.
    return caret.Offset == w.Pos.Offset ? caret : NextWordStart(doc, caret);
}

bool FindWordRepetition(const TDoc& doc, const TDocPos& start, bool forward, const TOverusedWordsOptions& options,
                        TRepetition& found) {
    TFragment range{};
    TextAndNotesRange(doc, range);
    // The distance counts words after the first one: 1 compares just the next word, and 0 or less
    // is raised to 1.
    const int32_t distance = std::clamp(options.MinDistance, 1, 500);
    TDocPos p = start;
    // A backward search excludes the word at the start position; when no earlier word exists it
    // ends here.
    if (!forward) {
        const TDocPos prev = PrevWordStart(doc, p);
        if (CompareDocPos(prev, p) >= 0) return false;
        p = prev;
    }
    while (InRange(range, p)) {
        TDocSpan w1 = WordAt(doc, p);
        std::string t1;
        if (w1.Length > 0 && LanguageAt(doc, w1.Pos) != NoProofingLanguage) t1 = OverusedWordText(doc, w1);
        // Numbers and text without a proofing language cannot open a repetition, though a phrase
        // may still take in a number while growing.
        if (!t1.empty() && !IsNumberText(t1)) {
            const TOverusedWords_LangData& data = LangDataAt(doc, w1.Pos);
            TDocPos q = w1.Pos;
            for (int32_t counted = 0; counted < distance;) {
                const TDocPos next = NextWordStart(doc, q);
                // A next position that does not advance would loop forever, so it ends the scan,
                // as does leaving the range.
                if (CompareDocPos(next, q) <= 0 || !InRange(range, next)) break;
                q = next;
                TDocSpan w2 = WordAt(doc, q);
                // Positions without a word, or still on the first word, are passed over without
                // using up the distance.
                if (w2.Length <= 0 || CompareDocPos(w2.Pos, w1.Pos) <= 0) continue;
                // Counted before the text is checked, so a word that trims to nothing or does not
                // match still uses up one step of the distance.
                ++counted;
                const std::string t2 = OverusedWordText(doc, w2);
                if (t2.empty() || !WordsMatch(data, t1, t2, options) || IsIgnoredPair(data, t1, t2)) continue;
                TSide a{FragmentOf(w1), t1}, b{FragmentOf(w2), t2};
                const bool extended = ExtendPhrase(doc, a, b, options);
                // The single words were not an ignored pair, but the grown phrases are, so this
                // first word is given up and the search goes on from its neighbour.
                if (extended && IsIgnoredPair(data, a.Text, b.Text)) break;
                found.First = a.Range;
                found.Second = b.Range;
                found.Extended = extended;
                return true;
            }
        }
        const TDocPos next = forward ? NextWordStart(doc, p) : PrevWordStart(doc, p);
        if (forward ? CompareDocPos(next, p) <= 0 : CompareDocPos(next, p) >= 0) break;
        p = next;
    }
    return false;
}

int32_t SentenceWordCount(const TDoc& doc, const TFragment& sentence) {
    int32_t words = 0;
    TDocPos p = sentence.Start;
    while (CompareDocPos(p, sentence.End) < 0) {
        TDocSpan w = WordAt(doc, p);
        // A word starting before p was reached from its middle and is left out, so that only words
        // beginning within the sentence count.
        if (w.Length > 0 && CompareDocPos(w.Pos, p) >= 0) {
            const std::string text = GetSpanText(doc, w);
            if (std::any_of(text.begin(), text.end(), [](char c) {
                    // The unsigned conversion matters where char is signed: accented letters would
                    // otherwise be negative and fail the test for 128 and above. Tokens of pure
                    // punctuation are not counted as words.
                    const auto u = uint8_t(c);
                    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128;
                }))
                ++words;
        }
        const TDocPos next = NextWordStart(doc, p);
        if (CompareDocPos(next, p) <= 0) break;
        p = next;
    }
    return words;
}

bool FindOverlongSentence(const TDoc& doc, const TDocPos& caret, bool forward, int32_t sentSize, TFragment& found,
                          int32_t& words) {
    TFragment range{};
    TextAndNotesRange(doc, range);
    // A sentence with exactly this many words is already reported; limits below 2 or above 500 are
    // pulled to the nearer bound.
    sentSize = std::clamp(sentSize, 2, 500);
    // Moves one character, crossing paragraph borders, and returns false at the end of the
    // document or outside the range. The position is taken by value, so the output may be the same
    // variable; it is written even if the new position proves out of range.
    auto step = [&](TDocPos p, bool ahead, TDocPos& out) {
        const TPar* par = doc.Par(p.Par);
        if (!par) return false;
        if (ahead) {
            if (p.Offset + 1 < par->Text.Size) {
                ++p.Offset;
            } else {
                if (!doc.Par(p.Par + 1)) return false;
                ++p.Par;
                p.Offset = 0;
            }
        } else if (p.Offset > 0) {
            --p.Offset;
        } else {
            const TPar* prev = doc.Par(p.Par - 1);
            if (!prev) return false;
            --p.Par;
            // An empty paragraph gives offset 0 rather than -1.
            p.Offset = std::max(0, prev->Text.Size - 1);
        }
        out = p;
        return InRange(range, p);
    };
    // the start: past the caret's own sentence, unless it begins at the caret
    TDocPos p = caret;
    const TFragment own = SentenceAt(doc, caret);
    if (CompareDocPos(own.Start, own.End) < 0) {
        if (!forward) {
            // Backward, the search begins at the last character before the caret's own sentence.
            if (!step(own.Start, false, p)) return false;
        } else if (CompareDocPos(own.Start, caret) < 0) {
            TDocPos last = own.End;
            // One step back and one ahead turns the exclusive end into a real position. In a
            // paragraph of size 20, an end at offset 20 goes to 19 and then to offset 0 of the
            // next paragraph; an end at 12 in mid-paragraph goes to 11 and back to 12.
            if (!step(last, false, last) || !step(last, true, p)) return false;
        }
    }
    // The guard bounds the number of rounds even if the positions should fail to make progress.
    for (int32_t guard = 0; InRange(range, p) && guard < 10000000; ++guard) {
        const TFragment s = SentenceAt(doc, p);
        // The sentence returned may not cover p; then the loop moves on by a single character
        // instead of jumping.
        const bool contains = CompareDocPos(s.Start, p) <= 0 && CompareDocPos(p, s.End) < 0;
        if (contains) {
            const int32_t n = SentenceWordCount(doc, s);
            if (n >= sentSize) {
                found = s;
                words = n;
                return true;
            }
            // jump over the whole sentence
            TDocPos edge = forward ? s.End : s.Start;
            if (forward) {
                if (!InRange(range, edge)) return false;
                p = edge;
                continue;
            }
            if (!step(edge, false, p)) return false;
            continue;
        }
        if (!step(p, forward, p)) return false;
    }
    return false;
}

// --- Frequencies --------------------------------------------------------------------------

namespace {

// Keys compare as unsigned bytes, so upper-cased characters from 128 up sort after Z.
std::string LowerKey(const std::string& s) { return Key(s); }

// The order of a group's remaining members: those beginning like the
// shortest first, shorter before longer, then alphabetically.
void OrderMembers(std::vector<std::string>& texts) {
    // For "went", "going", "goes", "go" the shortest is "go", so the forms in g come first by
    // length, "go", "goes", "going", and "went" follows.
    if (texts.empty()) return;
    size_t shortest = 0;
    for (size_t i = 1; i < texts.size(); ++i)
        if (texts[i].size() < texts[shortest].size()) shortest = i;
    const char c = char(HyphLowerAscii(texts[shortest].empty() ? 0 : texts[shortest][0]));
    std::stable_sort(texts.begin(), texts.end(), [c](const std::string& a, const std::string& b) {
        const char fa = char(HyphLowerAscii(a.empty() ? 0 : a[0])), fb = char(HyphLowerAscii(b.empty() ? 0 : b[0]));
        if ((fa == c) != (fb == c)) return fa == c;
        if (fa == fb) return a.size() != b.size() ? a.size() < b.size() : LowerKey(a) < LowerKey(b);
        return LowerKey(a) < LowerKey(b);
    });
}

std::vector<std::string> SplitForms(const std::string& line) {
    std::vector<std::string> forms;
    size_t start = 0;
    // The test includes the size itself so that the piece after the last comma is read too. Spaces
    // are trimmed and empty pieces dropped: "go, goes,,went" gives three forms.
    while (start <= line.size()) {
        size_t end = line.find(',', start);
        if (end == std::string::npos) end = line.size();
        std::string f = line.substr(start, end - start);
        while (!f.empty() && f.front() == ' ') f.erase(0, 1);
        while (!f.empty() && f.back() == ' ') f.pop_back();
        if (!f.empty()) forms.push_back(f);
        start = end + 1;
    }
    return forms;
}

// The index value is the line's position in groups. The pointer refers into that vector and is
// valid only while the vector is unchanged.
const std::string* GroupLine(const TInflectionIndex& index, const std::vector<std::string>& groups,
                             const std::string& word) {
    const int32_t g = GroupOf(index, word);
    return g >= 0 && size_t(g) < groups.size() ? &groups[size_t(g)] : nullptr;
}

}  // namespace

void SortFrequencyList(std::vector<TFrequencyItem>& items, const TOverusedWordsOptions& options) {
    std::stable_sort(items.begin(), items.end(), [&](const TFrequencyItem& a, const TFrequencyItem& b) {
        if (!options.AlphaSort && a.Occurrences.size() != b.Occurrences.size())
            return a.Occurrences.size() > b.Occurrences.size();
        return LowerKey(a.Text) < LowerKey(b.Text);
    });
    // Runs after the sort and keeps the relative order, so both the unwanted and the remaining
    // items stay sorted among themselves.
    if (options.BringUnwantedToTop)
        std::stable_partition(items.begin(), items.end(), [](const TFrequencyItem& i) { return i.Unwanted; });
}

bool BuildFrequencyList(TDoc& doc, const TOverusedWordsOptions& options, std::vector<TFrequencyItem>& items) {
    items.clear();
    CountWordFrequencies(doc);
    const TWordFrequencyState& state = WordFrequencyStateOf(doc);
    // The list has already been cleared, so a failed count leaves the caller with an empty one.
    if (!state.Frequencies) return false;
    for (const TFrequencyEntry& e : *state.Frequencies) {
        int32_t count = 0;
        const TOccurrence* occ = OccurrencesOf(state, e, count);
        if (!occ || count <= 0) continue;
        // The first occurrence decides whether the entry is a number or a phrase, while one
        // unwanted occurrence is enough to mark the whole item unwanted.
        const TWordRecord& first = occ[0].Record;
        if (first.Number && !options.ReportNumerals) continue;
        if (first.Phrase && !options.ReportPhrases) continue;
        TFrequencyItem item;
        item.Text = e.Text;
        item.Phrase = first.Phrase != 0;
        for (int32_t i = 0; i < count; ++i) {
            item.Occurrences.push_back(occ[i].Record);
            item.Unwanted = item.Unwanted || occ[i].Record.Unwanted;
        }
        items.push_back(std::move(item));
    }
    if (options.GroupInflected) {
        // Grouping uses the data of the document's main language for all items, with 1033 when
        // none is set.
        const TOverusedWords_LangData& data =
            OptionsHolder().GetOverusedWordsLangData(uint32_t(state.MainLanguage ? state.MainLanguage : 1033));
        std::vector<bool> merged(items.size(), false);
        std::vector<TFrequencyItem> grouped;
        // the last item first, as a later item may open a group the earlier ones join
        for (size_t i = items.size(); i-- > 0;) {
            if (merged[i] || items[i].Phrase) continue;
            const std::string* custom = GroupLine(data.UserInflectionIndex, data.UserInflectionGroups, items[i].Text);
            const std::string* builtIn = GroupLine(data.InflectionIndex, data.InflectionGroups, items[i].Text);
            if (!custom && !builtIn) continue;
            std::vector<size_t> members{i};
            for (size_t j = 0; j < items.size(); ++j) {
                if (j == i || merged[j] || items[j].Phrase) continue;
                // Items are compared with item i alone, through either index. The checks on custom
                // and builtIn also ensure that item i has a group, so two words unknown to an
                // index never match as -1.
                const bool same = (custom && GroupOf(data.UserInflectionIndex, items[j].Text) ==
                                                 GroupOf(data.UserInflectionIndex, items[i].Text)) ||
                                  (builtIn && GroupOf(data.InflectionIndex, items[j].Text) ==
                                                  GroupOf(data.InflectionIndex, items[i].Text));
                if (same) members.push_back(j);
            }
            // A word with no relatives in the document stays an ordinary item.
            if (members.size() < 2) continue;
            // the text: the group lines' forms that are members, then the rest in order
            std::vector<std::string> memberTexts;
            for (size_t m : members) memberTexts.push_back(items[m].Text);
            std::vector<std::string> forms;
            // Adds the member as spelled in the document, not the group line's form, and skips one
            // already present in another case.
            auto take = [&](const std::string& form) {
                for (const std::string& t : memberTexts)
                    if (LowerKey(t) == LowerKey(form) &&
                        std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return LowerKey(f) == LowerKey(t); }))
                        forms.push_back(t);
            };
            if (builtIn) for (const std::string& f : SplitForms(*builtIn)) take(f);
            if (custom) for (const std::string& f : SplitForms(*custom)) take(f);
            std::vector<std::string> rest;
            for (const std::string& t : memberTexts)
                if (std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return LowerKey(f) == LowerKey(t); }))
                    rest.push_back(t);
            OrderMembers(rest);
            forms.insert(forms.end(), rest.begin(), rest.end());
            // Limits the displayed text only; the occurrences of all members are still merged
            // below.
            if (forms.size() > 256) forms.resize(256);
            TFrequencyItem group;
            // With the line "go,goes,went" and the items "went" (2 occurrences) and "go" (5), the
            // text becomes "go / went" and the group holds 7 occurrences.
            for (size_t k = 0; k < forms.size(); ++k) group.Text += (k ? " / " : "") + forms[k];
            for (size_t m : members) {
                merged[m] = true;
                group.Unwanted = group.Unwanted || items[m].Unwanted;
                group.Occurrences.insert(group.Occurrences.end(), items[m].Occurrences.begin(), items[m].Occurrences.end());
            }
            // Members were appended one after another, so their occurrences must be brought back
            // into document order.
            std::sort(group.Occurrences.begin(), group.Occurrences.end(), [](const TWordRecord& a, const TWordRecord& b) {
                return a.Par != b.Par ? a.Par < b.Par : a.Start < b.Start;
            });
            grouped.push_back(std::move(group));
        }
        std::vector<TFrequencyItem> kept;
        for (size_t i = 0; i < items.size(); ++i)
            if (!merged[i]) kept.push_back(std::move(items[i]));
        // Groups are appended at the end; the final sort puts them in place by their combined
        // counts or their joined text.
        for (auto& g : grouped) kept.push_back(std::move(g));
        items = std::move(kept);
    }
    SortFrequencyList(items, options);
    return true;
}
