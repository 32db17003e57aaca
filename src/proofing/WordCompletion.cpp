/*
 * Offers completions for the word or phrase at the caret from counts of what was typed before, and
 * packs those counts into a compressed cache and back. CountTypedWord and CountTypedPhrases raise
 * counts in the engine's CollectedWords and TypedPhrases, and NoteCompletionChosen shifts them
 * towards what the user picked. CompleteFragment reads them: FindFragment tries ever shorter tails
 * of the text before the caret, one TPass each, until Search finds entries, and Refine then
 * filters, scores, groups and cuts them. Both lists must be sorted by the engine's word order,
 * since the prefix searches are binary. A pass keeps references to the engine and the request, so
 * both must outlive it.
 */
#include "proofing/WordCompletion.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/text/OverusedWordsData.h"
#include "proofing/InflectedForms.h"
#include "proofing/LanguageTools.h"
#include "proofing/Spellchecker.h"
#include "proofing/WordOrder.h"

namespace {

// Low byte first whatever the machine's own byte order: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// Has no bounds check: the caller must know that four bytes exist from `at` on. The cast to
// uint8_t keeps bytes above 0x7F from being sign-extended into the result.
uint32_t Get32(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

// The text of a list (entries joined by CR LF, then NUL) and its counts.
void ListBytes(const TWordList& list, std::string& text, std::string& counts) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += "\r\n";
        text += list[i];
        // Limiting the count to 31 bits keeps the top bit clear, which ReadList masks off when it
        // reads the count back.
        Put32(counts, uint32_t(std::clamp<int64_t>(list.Object(i), 0, INT32_MAX)));
    }
    // The NUL is written for an empty list too, so its text is one byte long and its counts are
    // empty.
    text += '\0';
}

// Splits one list back out of the inflated data; false when the text and
// the counts disagree.
bool ReadList(std::string_view text, std::string_view counts, TCountedWords& out) {
    // The emptiness test must come first, since back() on an empty view is undefined.
    if (text.empty() || text.back() != '\0' || counts.size() % 4 != 0) return false;
    text.remove_suffix(1);
    if (text.find('\0') != std::string_view::npos) return false;
    const size_t n = counts.size() / 4;
    out.clear();
    // With no counts the text must have been the lone NUL; anything left over is a mismatch.
    if (n == 0) return text.empty();
    out.reserve(n);
    size_t i = 0;
    // For "ab", CR LF, "cd" the first round finds j = 2 and moves i to 4; the second finds no
    // separator, takes j = 6, the end, and stops. A trailing CR LF would leave i at the end, so j
    // == i and the list is refused.
    for (;;) {
        size_t j = text.find("\r\n", i);
        if (j == std::string_view::npos) j = text.size();
        // An empty entry is no word, and every entry has its count.
        if (j == i || out.size() == n) return false;
        // out.size() is evaluated before the entry is added, so it is the index of this entry and
        // of its count.
        out.emplace_back(std::string(text.substr(i, j - i)), int64_t(Get32(counts, 4 * out.size()) & 0x7FFFFFFF));
        if (j == text.size()) break;
        i = j + 2;
    }
    // Too many entries were refused inside the loop; this catches too few.
    return out.size() == n;
}

// The plain apostrophe and the backtick, and the two curly single quotes of the Windows code
// pages.
bool IsApostropheByte(uint8_t c) { return c == 39 || c == 96 || c == 145 || c == 146; }

// Letters, digits and (except when they part words) apostrophes.
struct TWordBytes {
    // Held by reference: the engine that owns the order must outlive this object.
    const TWordOrder& order;
    bool apostrophes = true;
    bool hyphen = false;
    bool Is(uint8_t c) const {
        if (c >= '0' && c <= '9') return true;
        if (IsApostropheByte(c)) return apostrophes;
        if (c == '-') return hyphen;
        // 0xDF is taken as part of a word whatever the order says of it.
        return order.IsLetter(c) || c == 0xDF;
    }
};

// Adds up every entry the order treats as equal to this one, not just an exact match; 0 when there
// is none.
int64_t CountOf(const TWordList& list, std::string_view entry) {
    auto [a, b] = list.EqualRange(entry);
    int64_t sum = 0;
    for (size_t i = a; i < b; ++i) sum += list.Object(i);
    return sum;
}

// Adding with 0 first lets a new entry end at exactly `by`, while one already listed is raised
// from its count. The result stops at 0 and INT32_MAX instead of wrapping, and so fits the cache's
// 31-bit counts.
void Bump(TWordList& list, std::string_view entry, int64_t by) {
    const size_t i = list.Add(entry, 0);
    list.SetObject(i, std::clamp<int64_t>(list.Object(i) + by, 0, INT32_MAX));
}

struct TCandidate {
    std::string Text;
    long Index = -1;  // in the engine's collected words, -1 when merged in
    // Stays 0 until Rank fills it in; grouping, pruning by gain and merging with a second engine
    // depend on it or on the order it gives.
    int64_t Score = 0;
    // The stored count when the candidate was found; breaks ties in Rank and is weighed against
    // phrase counts in FilterByPhrases.
    int64_t Count = 0;
};

// A's first min(|A|, |F|) characters against F; an entry shorter than F
// counts as smaller.
int PrefixCompare(const TWordOrder& o, std::string_view entry, std::string_view f) {
    // Entry "the" against fragment "them" is equal over three characters and so yields -1, as it
    // sorts before the words that begin with "them". Without this a binary search for the first
    // match could stop too early.
    if (entry.size() < f.size()) {
        int c = o.Compare(entry, f.substr(0, entry.size()));
        return c != 0 ? c : -1;
    }
    return o.Compare(entry.substr(0, f.size()), f);
}

// Steps of one pass over one engine for one fragment.
class TPass {
public:
    // The fragment is copied, so the caller's string may go away, but the request is kept by
    // reference. Hyphens part words here, unlike in ScanDocument.
    TPass(TSpellchecker& engine, const TCompletionRequest& r, std::string_view fragment, bool sentenceStart,
          int32_t fragmentStart, bool apostrophesSeparate)
        : e_(engine), o_(engine.Order()), r_(r), f_(fragment), sentence_(sentenceStart), start_(fragmentStart),
          bytes_{engine.Order(), !apostrophesSeparate, false} {}

    // Step: the collected words that begin with the fragment, in its case.
    bool Search() {
        list_.clear();
        // One or two characters would match too much, so completion starts at the third.
        if (f_.size() <= 2) return false;
        const TWordList& words = e_.CollectedWords;
        // Finds the first entry not below the fragment; the matching entries follow it in one run.
        size_t lo = 0, hi = words.size();
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (PrefixCompare(o_, words[mid], f_) < 0) lo = mid + 1; else hi = mid;
        }
        const bool upper = o_.AllUpper(f_), capital = o_.StartsUpper(f_);
        for (size_t i = lo; i < words.size() && PrefixCompare(o_, words[i], f_) == 0; ++i) {
            const std::string& entry = words[i];
            std::string form;
            // The order of the tests matters. An entry that already begins exactly as typed is
            // kept as stored; otherwise "THE" turns "they" into "THEY" and "The" turns it into
            // "They". An entry with capitals of its own keeps them unless the fragment is all
            // capitals.
            if (entry.compare(0, f_.size(), f_) == 0) form = entry;
            else if (upper) form = o_.UpperText(entry);
            else if (capital && !o_.HasUpper(entry)) form = o_.Capitalize(entry);
            else form = entry;
            // Two entries may come out as the same form; the first stays with its own count and
            // the counts are not summed.
            if (Find(form) >= 0) continue;
            list_.push_back({form, long(i), 0, words.Object(i)});
        }
        return !list_.empty();
    }

    // The order of the steps counts. Number agreement may add or change candidates, so it precedes
    // scoring; Group, KeepMinimumGain and PrunePhrases rely on the ranked order; Cut is last so
    // that candidates dropped earlier do not use up places.
    void Refine() {
        FilterByPhrases();
        AgreeInNumber();
        Rank();
        Group();
        KeepMinimumGain();
        PrunePhrases();
        Cut();
    }

    std::vector<TCandidate>& List() { return list_; }
    void Group();
    void Cut() {
        // French gets ten places, every other language six.
        const size_t max = PrimaryLanguage(e_.Lcid) == 12 ? 10 : 6;
        if (list_.size() > max) list_.resize(max);
    }

private:
    // Compares exactly, so "The" and "the" are different candidates.
    long Find(std::string_view text) const {
        for (size_t i = 0; i < list_.size(); ++i)
            if (list_[i].Text == text) return long(i);
        return -1;
    }
    bool Correct(const std::string& w) { return e_.CheckWord(w, true, nullptr, e_.Lcid) == crCorrect; }

    void FilterByPhrases();
    void AgreeInNumber();
    void Rank();
    void ScanDocument();
    void KeepMinimumGain();
    void PrunePhrases();

    // The paragraph's text before the fragment.
    std::string_view Before() const { return std::string_view(r_.ParText).substr(0, size_t(start_)); }

    TSpellchecker& e_;
    const TWordOrder& o_;
    const TCompletionRequest& r_;
    std::string f_;
    bool sentence_;
    int32_t start_;
    TWordBytes bytes_;
    std::vector<TCandidate> list_;
};

// Drops a phrase candidate when a more frequent typed phrase begins with the same fragment but
// goes on differently. With "in t" typed, "in time" counted 2 goes when "in total" is counted 5;
// "in time for" would not remove it, being a continuation of it. Single words pass untouched.
void TPass::FilterByPhrases() {
    const TWordList& phrases = e_.TypedPhrases;
    if (phrases.empty()) return;
    size_t lo = 0, hi = phrases.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (PrefixCompare(o_, phrases[mid], f_) < 0) lo = mid + 1; else hi = mid;
    }
    // At most 200 matching phrases are weighed, which bounds the work per candidate below.
    size_t end = lo;
    while (end < phrases.size() && end - lo < 200 && PrefixCompare(o_, phrases[end], f_) == 0) ++end;
    std::vector<TCandidate> kept;
    for (auto& c : list_) {
        bool drop = false;
        const bool multi = c.Text.find(' ') != std::string::npos;
        // A candidate whose capitals agree with what was typed is spared, except at the start of a
        // sentence, where a capital says nothing about the word.
        const bool exactCapital = o_.HasUpper(c.Text) && c.Text.compare(0, f_.size(), f_) == 0;
        if (multi && c.Text.size() > f_.size() && (sentence_ || !exactCapital)) {
            for (size_t i = lo; i < end && !drop; ++i) {
                const std::string& p = phrases[i];
                // A phrase no longer than the fragment offers no other way to go on.
                if (p.size() <= f_.size()) continue;
                if (p.size() >= c.Text.size() && o_.SameNoCase(std::string_view(p).substr(0, c.Text.size()), c.Text))
                    continue;
                if (phrases.Object(i) > c.Count) drop = true;
            }
        }
        if (!drop) kept.push_back(std::move(c));
    }
    list_ = std::move(kept);
}

// Fits candidates to a determiner before the fragment by adding or dropping a final "s", and
// accepts a new form just when the spellchecker calls it correct. Does nothing when the engine has
// no determiner lists.
void TPass::AgreeInNumber() {
    if (list_.empty() || (e_.SingularDeterminers.empty() && e_.PluralDeterminers.empty())) return;
    std::string_view before = Before();
    // The word W1 ending before the fragment, with something between.
    size_t k = before.size();
    size_t sepEnd = k;
    while (k > 0 && !bytes_.Is(uint8_t(before[k - 1]))) --k;
    // Either no word comes before the fragment or the fragment touches it with nothing between.
    if (k == 0 || k == sepEnd) return;
    const size_t w1End = k;
    while (k > 0 && bytes_.Is(uint8_t(before[k - 1]))) --k;
    const size_t w1Start = k;
    const std::string w1 = o_.LowerText(before.substr(w1Start, w1End - w1Start));
    // And the words before it: "one of the" is a determiner as a whole.
    std::string w2, w3;
    // w2 and w3 each run on to the end of w1. Before the fragment in "one of the " they become "of
    // the" and "one of the", while w1 is "the". Only spaces may join them, so a comma ends the
    // search.
    size_t from = w1Start;
    for (std::string* w : {&w2, &w3}) {
        size_t j = from;
        while (j > 0 && before[j - 1] == ' ') --j;
        if (j == from || j == 0 || !bytes_.Is(uint8_t(before[j - 1]))) break;
        while (j > 0 && bytes_.Is(uint8_t(before[j - 1]))) --j;
        *w = o_.LowerText(before.substr(j, w1End - j));
        from = j;
    }
    // w2 and w3 stay empty when the text is too short, and an empty string must not be looked up.
    auto in = [&](const TWordList& l, const std::string& w) { return !w.empty() && l.Contains(w); };
    const bool singular =
        in(e_.SingularDeterminers, w1) || in(e_.SingularDeterminers, w2) || in(e_.SingularDeterminers, w3);
    const bool plural = in(e_.PluralDeterminers, w1) || in(e_.PluralDeterminers, w2) || in(e_.PluralDeterminers, w3);
    const bool english = PrimaryLanguage(e_.Lcid) == 9;
    auto endsS = [](const std::string& t) { return !t.empty() && (t.back() == 's' || t.back() == 'S'); };
    // When the words before match both lists, singular wins.
    if (!singular && plural) {
        // Plurals appended below lie beyond n and are not visited again; the second loop bound
        // covers the erasing branch, which shrinks the list.
        const size_t n = list_.size();
        for (size_t i = 0; i < n && i < list_.size(); ++i) {
            if (endsS(list_[i].Text)) continue;
            std::string form = list_[i].Text + (o_.AllUpper(list_[i].Text) ? "S" : "s");
            if (!Correct(form)) continue;
            if (english) {
                // English keeps the singular and adds the plural as a further candidate; other
                // languages replace the singular, or drop it when the plural is listed already.
                if (Find(form) < 0) list_.push_back({form, -1, 0, CountOf(e_.CollectedWords, form)});
            } else if (Find(form) >= 0) {
                list_.erase(list_.begin() + long(i));
                // Steps back because the next candidate has moved into this place. At 0 the
                // unsigned index wraps and the loop's increment brings it back to 0.
                --i;
            } else {
                list_[i].Text = form;
            }
        }
    } else if (singular) {
        for (size_t i = 0; i < list_.size(); ++i) {
            if (!endsS(list_[i].Text) || list_[i].Text.size() < 2) continue;
            std::string form = list_[i].Text.substr(0, list_[i].Text.size() - 1);
            // The shortened form must still cover the whole fragment, or it would take away a
            // letter already typed.
            if (form.size() < f_.size() || !Correct(form)) continue;
            if (Find(form) >= 0) {
                list_.erase(list_.begin() + long(i));
                --i;
            } else {
                // Changes the text alone; the candidate keeps the count of the plural it was found
                // as.
                list_[i].Text = form;
            }
        }
    }
}

// Sorts by how well a candidate follows the words before it, then by its use in the document. A
// context of two words weighs 60 for each time the phrase was typed and a context of one word 20,
// so 2 and 3 times give 120 + 60 = 180.
void TPass::Rank() {
    if (list_.size() <= 1) return;
    // Context: the one and two words before the fragment, with what parts them.
    std::string_view before = Before();
    // Both contexts run up to the fragment, separators included, as CountTypedPhrases stores them.
    // For "in front of " ctx1 is "of " and ctx2 "front of ", so candidate "the" is looked up as
    // "of the" and "front of the".
    std::string ctx1, ctx2;
    {
        size_t k = before.size();
        for (int words = 0; words < 2; ++words) {
            size_t j = k;
            while (j > 0 && !bytes_.Is(uint8_t(before[j - 1])) && uint8_t(before[j - 1]) >= 32) --j;
            // Stops at the start of the text, at words that touch, or at a control character,
            // which parts the words.
            if (j == k || j == 0 || uint8_t(before[j - 1]) < 32) break;
            while (j > 0 && bytes_.Is(uint8_t(before[j - 1]))) --j;
            (words == 0 ? ctx1 : ctx2) = std::string(before.substr(j));
            k = j;
        }
    }
    bool anyContext = false;
    for (auto& c : list_) {
        c.Score = 0;
        if (!ctx2.empty()) c.Score += 60 * CountOf(e_.TypedPhrases, ctx2 + c.Text);
        if (!ctx1.empty()) c.Score += 20 * CountOf(e_.TypedPhrases, ctx1 + c.Text);
        anyContext = anyContext || c.Score > 0;
    }
    // Plain counts serve just when no candidate has any context; otherwise those without context
    // stay at 0, however common they are.
    if (!anyContext)
        for (auto& c : list_) c.Score = c.Count + 1;
    ScanDocument();
    // Ties go to the higher count, then to the shorter text, and after that the stable sort keeps
    // the order of the list.
    std::stable_sort(list_.begin(), list_.end(), [](const TCandidate& a, const TCandidate& b) {
        if (a.Score != b.Score) return a.Score > b.Score;
        if (a.Count != b.Count) return a.Count > b.Count;
        return a.Text.size() < b.Text.size();
    });
}

// Raises the scores of candidates that occur in the document, starting with the caret's paragraph
// and moving outwards on both sides in turn. When time runs out it simply stops: the points given
// so far stay, and near paragraphs have had their say first.
void TPass::ScanDocument() {
    if (!r_.Paragraph) return;
    // Hyphens belong to words here, so "well-known" is read as one word.
    TWordBytes wb{o_, bytes_.apostrophes, true};
    // Byte-wise against the lower-case candidates: the scan meets many
    // words per keystroke, and the linguistic comparison is far slower.
    std::vector<std::string> lower;
    size_t longest = 0, shortest = SIZE_MAX;
    for (auto& c : list_) {
        lower.push_back(o_.LowerText(c.Text));
        longest = std::max(longest, c.Text.size());
        shortest = std::min(shortest, c.Text.size());
    }
    // Turns down most words by their first letter before anything is folded or compared.
    std::array<bool, 256> first{};
    for (const auto& l : lower)
        if (!l.empty()) first[uint8_t(l[0])] = true;
    std::string folded;
    auto match = [&](std::string_view w) -> long {
        // The length test comes before w[0] is read; the callers pass at least one character. When
        // two candidates differ only in case, the first of them gets the points.
        if (w.size() < shortest || w.size() > longest || !first[o_.Lower(uint8_t(w[0]))]) return -1;
        folded.assign(w);
        for (char& ch : folded) ch = char(o_.Lower(uint8_t(ch)));
        for (size_t i = 0; i < lower.size(); ++i)
            if (lower[i] == folded) return long(i);
        return -1;
    };
    uint32_t words = 0;
    auto scan = [&](const std::string& text, bool caretPar) -> bool {
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && !wb.Is(uint8_t(text[i]))) ++i;
            size_t j = i;
            while (j < text.size() && wb.Is(uint8_t(text[j]))) ++j;
            if (j == i) break;
            // The word that ends at the caret is the one being typed and must not vote for itself.
            if (!(caretPar && int32_t(j) == r_.Caret) && j - i <= longest && shortest != SIZE_MAX &&
                first[o_.Lower(uint8_t(text[i]))]) {
                long last = match(std::string_view(text).substr(i, j - i));
                if (last >= 0) list_[size_t(last)].Score += 3;
                // Longer stretches over single spaces that make a candidate phrase.
                size_t end = j;
                // Just a single space followed by a word extends the stretch; a double space or
                // punctuation ends it.
                while (end + 1 < text.size() && text[end] == ' ' && wb.Is(uint8_t(text[end + 1]))) {
                    size_t next = end + 1;
                    while (next < text.size() && wb.Is(uint8_t(text[next]))) ++next;
                    // A stretch longer than the longest candidate cannot match, and extending it
                    // further only makes it longer.
                    if (next - i > 62 || next - i > longest) break;
                    end = next;
                    if (caretPar && int32_t(end) == r_.Caret) break;
                    long m = match(std::string_view(text).substr(i, end - i));
                    if (m >= 0) {
                        list_[size_t(m)].Score += 1;
                        // The shorter match gives back its 3 points when a phrase takes its place,
                        // so the words of "in time" do not also speak for "in".
                        if (last >= 0) list_[size_t(last)].Score -= 3;
                        last = m;
                    }
                }
            }
            // Goes on from the end of the first word, not of the stretch, so a phrase that begins
            // at the next word is found too.
            i = j;
            // The clock is read every few words: reading it costs as much as a word.
            if (r_.TimeUp && (++words & 15) == 0 && r_.TimeUp()) return false;
        }
        return true;
    };
    if (!scan(r_.ParText, true)) return;
    std::string text;
    bool back = true, fwd = true;
    // Ends when the callback has returned false in both directions or time is up, so Paragraph
    // must return false beyond either end of the document.
    for (int32_t d = 1; back || fwd; ++d) {
        if (back) {
            back = r_.Paragraph(r_.ParIndex - d, text);
            if (back && !scan(text, false)) return;
        }
        if (fwd) {
            fwd = r_.Paragraph(r_.ParIndex + d, text);
            if (fwd && !scan(text, false)) return;
        }
    }
}

// Moves candidates that share an inflected form and a case class up behind the best-ranked of
// them: "walk", "wait", "walks" becomes "walk", "walks", "wait" when the first and last share a
// form. Groups keep the rank of their first member.
void TPass::Group() {
    if (!r_.Grouping || list_.size() <= 2) return;
    const int32_t lcid = e_.Lcid;
    std::vector<TTaggedForms> forms(list_.size());
    std::vector<int32_t> caseClass(list_.size());
    for (size_t i = 0; i < list_.size(); ++i) {
        GenerateInflectedForms(list_[i].Text, lcid, 0, forms[i], r_.Grouping, true);
        caseClass[i] = CaseClass(e_.NormalForm(list_[i].Text), lcid);
    }
    auto share = [&](size_t a, size_t b) {
        for (auto& x : forms[a])
            for (auto& y : forms[b])
                if (x.first == y.first) return true;
        return false;
    };
    for (size_t i = 0; i + 1 < list_.size(); ++i) {
        // The place just after the group gathered so far. A candidate already standing there needs
        // no move; the group simply grows over it.
        size_t insertAt = i + 1;
        for (size_t j = i + 1; j < list_.size(); ++j) {
            if (j == insertAt) {
                if (share(i, j) && caseClass[i] == caseClass[j]) ++insertAt;
                continue;
            }
            if (!share(i, j) || caseClass[i] != caseClass[j]) continue;
            // Brings element j to insertAt and shifts those between back by one, which keeps their
            // order. The list, its forms and its case classes run in parallel and must all be
            // rotated alike.
            auto rot = [&](auto& v) { std::rotate(v.begin() + long(insertAt), v.begin() + long(j), v.begin() + long(j) + 1); };
            rot(list_);
            rot(forms);
            rot(caseClass);
            ++insertAt;
        }
    }
}

// Removes candidates that would add too few characters: with "the" typed and AddedLength 2, texts
// under 5 go, "then" among them. A removed one also takes along lower candidates with less than
// half its score: at score 10, one with 4 goes and one with 5 stays.
void TPass::KeepMinimumGain() {
    const size_t min = f_.size() + size_t(std::clamp(r_.AddedLength, 1, 20));
    // Runs from the back so that erasing leaves the indices still to be visited valid.
    for (size_t i = list_.size(); i-- > 0;) {
        if (i >= list_.size() || list_[i].Text.size() >= min) continue;
        const int64_t score = list_[i].Score;
        for (size_t j = list_.size(); j-- > i + 1;)
            if (list_[j].Score * 2 < score) list_.erase(list_.begin() + long(j));
        list_.erase(list_.begin() + long(i));
    }
}

// Drops a phrase when its first word alone ranks higher: after "time", "time out" goes. Away from
// a sentence start the phrase stays if the higher word has capitals, or if the phrase begins with
// a capital just as typed.
void TPass::PrunePhrases() {
    for (size_t i = list_.size(); i-- > 1;) {
        const std::string& c = list_[i].Text;
        const size_t space = c.find(' ');
        if (space == std::string::npos) continue;
        const std::string_view first = std::string_view(c).substr(0, space);
        const bool capitalExact = o_.StartsUpper(c) && c.compare(0, f_.size(), f_) == 0;
        for (size_t h = 0; h < i; ++h) {
            const std::string& higher = list_[h].Text;
            if (higher.size() != first.size() || !o_.SameNoCase(higher, first)) continue;
            if (sentence_ || (!o_.HasUpper(higher) && !capitalExact)) {
                // Erasing invalidates `c` and `first`, so the loop must be left at once.
                list_.erase(list_.begin() + long(i));
                break;
            }
        }
    }
}

bool IsSentenceEnd(uint8_t c) { return c == '.' || c == '!' || c == '?'; }

// Where the fragment search starts, or -1 when nothing can be completed.
struct TFoundFragment {
    int32_t Start = -1;
    bool Found = false;
};

// The longest tail of up to 63 characters before the caret for which the
// engine holds collected words.
TFoundFragment FindFragment(TPass*& pass, std::vector<std::unique_ptr<TPass>>& keep, TSpellchecker& engine,
                           const TCompletionRequest& r, bool apostrophesSeparate) {
    const std::string& t = r.ParText;
    TWordBytes wb{engine.Order(), !apostrophesSeparate, false};
    // If the 63-character window opens in the middle of a word, the rest of that word is skipped,
    // as a fragment has to begin at a word.
    int32_t s = std::max(0, r.Caret - 63);
    if (s > 0 && wb.Is(uint8_t(t[size_t(s - 1)])))
        while (s < r.Caret && wb.Is(uint8_t(t[size_t(s)]))) ++s;
    auto skipGaps = [&](int32_t at) {
        while (at < r.Caret && !wb.Is(uint8_t(t[size_t(at)]))) ++at;
        return at;
    };
    s = skipGaps(s);
    // Longest first: for "on the oth" it tries "on the oth", "the oth" and "oth", so a phrase is
    // preferred to its last word alone.
    while (s < r.Caret) {
        // Typed words and phrases are counted with their quotes normalised, so the fragment needs
        // the same treatment to match them.
        std::string fragment = NormalizeQuotes(std::string_view(t).substr(size_t(s), size_t(r.Caret - s)), engine.Lcid);
        int32_t k = s;
        while (k > 0 && (t[size_t(k - 1)] == ' ' || t[size_t(k - 1)] == '"' || t[size_t(k - 1)] == '(')) --k;
        // Spaces, double quotes and opening brackets are skipped first, so a word after ". ("
        // still counts as the start of a sentence.
        const bool sentence = k == 0 || IsSentenceEnd(uint8_t(t[size_t(k - 1)]));
        // `pass` points into an object that `keep` owns and is valid only as long as `keep` holds
        // it.
        keep.push_back(std::make_unique<TPass>(engine, r, fragment, sentence, s, apostrophesSeparate));
        pass = keep.back().get();
        if (pass->Search()) return {s, true};
        // Drop the first word and what follows it.
        while (s < r.Caret && wb.Is(uint8_t(t[size_t(s)]))) ++s;
        s = skipGaps(s);
    }
    return {};
}

// Positions outside the text count as separators, which lets callers walk to either end of a word
// without checks of their own.
bool IsSeparatorAt(const TSpellchecker& engine, const std::string& t, int32_t i) {
    TWordBytes wb{engine.Order(), true, false};
    return i < 0 || i >= int32_t(t.size()) || !wb.Is(uint8_t(t[size_t(i)]));
}

} // namespace

// Writes five 32-bit fields, the magic and four sizes, then both texts and both count blocks
// compressed as one stream. Returns an empty string when either list is empty or zlib fails.
std::string EncodeCompletionCache(const TWordList& words, const TWordList& phrases) {
    if (words.empty() || phrases.empty()) return {};
    std::string t1, c1, t2, c2;
    ListBytes(words, t1, c1);
    ListBytes(phrases, t2, c2);
    std::string raw = t1 + c1 + t2 + c2;
    // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
    // packedSize to the bytes really used.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::string out;
    Put32(out, kCompletionCacheMagic);
    Put32(out, uint32_t(t1.size()));
    Put32(out, uint32_t(c1.size()));
    Put32(out, uint32_t(t2.size()));
    Put32(out, uint32_t(c2.size()));
    return out + packed;
}

// Checks the header before allocating and the stream before splitting it. On any failure both
// lists are left empty, so a caller does not see one list without the other.
bool DecodeCompletionCache(std::string_view bytes, TCountedWords& words, TCountedWords& phrases, std::string* error) {
    words.clear();
    phrases.clear();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        words.clear();
        phrases.clear();
        return false;
    };
    // The length is tested first because Get32 reads without checking.
    if (bytes.size() <= kCompletionCacheHeaderSize || Get32(bytes, 0) != kCompletionCacheMagic)
        return fail("not a completion cache");
    // Held in 64 bits so that the sum of four 32-bit sizes cannot wrap round and slip under the
    // limit.
    const uint64_t t1 = Get32(bytes, 4), c1 = Get32(bytes, 8), t2 = Get32(bytes, 12), c2 = Get32(bytes, 16);
    const uint64_t total = t1 + c1 + t2 + c2;
    if (total == 0 || total > kMaxCompletionCacheText || c1 % 4 || c2 % 4) return fail("sizes out of range");
    // A list of n entries needs at least 2n - 1 bytes of text and its NUL.
    if ((c1 / 4) * 2 > t1 || (c2 / 4) * 2 > t2) return fail("counts exceed the text");
    std::string raw(size_t(total), '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return fail("zlib");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + kCompletionCacheHeaderSize));
    z.avail_in = uInt(bytes.size() - kCompletionCacheHeaderSize);
    z.next_out = reinterpret_cast<Bytef*>(raw.data());
    z.avail_out = uInt(raw.size());
    // The output buffer has exactly the announced size, so a good stream must both reach its end
    // and fill it. Longer data does not end in Z_STREAM_END, and shorter data leaves avail_out
    // above 0.
    int rc = inflate(&z, Z_FINISH);
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || !full) return fail("damaged or short data");
    std::string_view v(raw);
    if (!ReadList(v.substr(0, size_t(t1)), v.substr(size_t(t1), size_t(c1)), words) ||
        !ReadList(v.substr(size_t(t1 + c1), size_t(t2)), v.substr(size_t(t1 + c1 + t2), size_t(c2)), phrases))
        return fail("lists do not match their counts");
    return true;
}

// Counts one finished word under its dictionary form rather than as typed, so that sentence
// capitals do not split its count. False when the word is too short, unknown to the lookup or not
// to be collected.
bool CountTypedWord(TSpellchecker& engine, std::string_view typed) {
    if (!engine.CollectsWords || typed.size() < 3 || !engine.Started) return false;
    engine.WaitForCacheLoader();
    const TWordOrder& o = engine.Order();
    std::string word = NormalizeQuotes(typed, engine.Lcid);
    std::string form;
    if (engine.UsesOutsideEngine) {
        // The outside engine tells no stored form: guess it.
        auto accepted = [&](const std::string& w) { return engine.CheckWord(w, true, nullptr, engine.Lcid) == crCorrect; };
        // Takes off final hyphens and full stops as long as the rest is still accepted: "time."
        // becomes "time".
        while (word.size() > 2 && (word.back() == '-' || word.back() == '.') && accepted(word.substr(0, word.size() - 1)))
            word.pop_back();
        // Tries the plainest form first: "The" counts as "the" if that is accepted, "PARIS" as
        // "Paris" if only the capitalised form is. Irregular case stays as typed.
        if (!o.HasUpper(word) || o.IrregularCase(word)) form = word;
        else if (accepted(o.LowerText(word))) form = o.LowerText(word);
        else if (word.size() == 1) form = word;
        else if (accepted(o.Capitalize(o.LowerText(word)))) form = o.Capitalize(o.LowerText(word));
        else form = word;
    } else {
        TSpellchecker::TFinds finds;
        if (!engine.LookUp(word, &finds, true, false)) return false;
        form = word;
        // The stored form the typed one is a case of ("The" counts as "the").
        for (const auto& s : finds.Stored)
            if (s == word) { form = s; break; }
        // Without an exact stored match, a stored form of the same length without capitals is
        // taken, and failing that the first stored form if it has capitals: "PARIS" then counts as
        // "Paris".
        if (form != word || std::find(finds.Stored.begin(), finds.Stored.end(), word) == finds.Stored.end()) {
            for (const auto& s : finds.Stored)
                if (s.size() == word.size() && !o.HasUpper(s)) { form = s; break; }
            if (form == word && !finds.Stored.empty() && o.HasUpper(finds.Stored[0])) form = finds.Stored[0];
        }
    }
    // Tested again because the form may be shorter than what was typed: "ab-" can shrink to "ab".
    if (form.size() < 3) return false;
    Bump(engine.CollectedWords, form, 1);
    engine.SettingsModified = 1;
    return true;
}

// Counts the two- and three-word phrases that end in the typed word; `before` is the text in front
// of it. With "at the " before "same", the rounds count "the same" and then "at the same".
void CountTypedPhrases(TSpellchecker& engine, std::string_view before, std::string_view typed) {
    if (!engine.CollectsWords || typed.size() <= 2) return;
    engine.WaitForCacheLoader();
    TWordBytes wb{engine.Order(), true, false};
    std::string phrase = NormalizeQuotes(typed, engine.Lcid);
    size_t pos = before.size();
    for (int round = 0; round < 2; ++round) {
        if (pos < 2) break;
        size_t j = pos;
        while (j > 0 && !wb.Is(uint8_t(before[j - 1]))) {
            // A field, an object or a line end parts the words for good.
            if (uint8_t(before[j - 1]) < 32) return;
            --j;
        }
        // Stops when there is no earlier word, when the words touch, or when more than three
        // characters part them.
        if (j == 0 || j == pos || pos - j > 3) break;
        size_t k = j;
        while (k > 0 && wb.Is(uint8_t(before[k - 1]))) --k;
        // Keeps the separators as they stand, since Rank looks phrases up with the separators
        // found in the text.
        phrase = NormalizeQuotes(before.substr(k, pos - k), engine.Lcid) + phrase;
        if (phrase.size() > 63) break;
        Bump(engine.TypedPhrases, phrase, 1);
        engine.SettingsModified = 1;
        pos = k;
    }
}

// Rewards the chosen entry by 2 and takes 1 from each shorter beginning of it that ends at a word.
void NoteCompletionChosen(TSpellchecker& engine, std::string_view candidate) {
    engine.WaitForCacheLoader();
    TWordBytes wb{engine.Order(), true, false};
    std::string c(candidate);
    // The entry the candidate came from, whatever case it was offered in.
    TWordList& words = engine.CollectedWords;
    auto [a, b] = words.EqualRange(c);
    const long exact = words.IndexOfExact(c);
    // An exact entry is raised itself; otherwise the first one equal but for its exact text is,
    // and when there is none the candidate becomes a new entry.
    Bump(words, exact >= 0 || a == b ? c : words[a], 2);
    // For "at the same" the parts are "at" and "at the"; the whole text is never among them, and a
    // single word has none. Counts stop at 0.
    for (size_t i = 1; i < c.size(); ++i) {
        if (!wb.Is(uint8_t(c[i - 1])) || wb.Is(uint8_t(c[i]))) continue;
        const std::string part = c.substr(0, i);
        for (TWordList* list : {&engine.CollectedWords, &engine.TypedPhrases}) {
            auto [a, b] = list->EqualRange(part);
            for (size_t k = a; k < b; ++k) list->SetObject(k, std::max<int64_t>(0, list->Object(k) - 1));
        }
    }
    engine.SettingsModified = 1;
}

// Returns candidates, best first, with the range of text they stand for; an empty result means
// nothing to offer. May run a second pass, through the other engine or with apostrophes parting
// words.
TCompletionResult CompleteFragment(TSpellchecker& engine, const TCompletionRequest& r) {
    TCompletionResult result;
    const std::string& t = r.ParText;
    // The upper bound on the caret matters for all that follows, as the text is indexed up to it
    // without further checks.
    if (!r.Enabled || r.Selection || r.Overwrite || r.Caret <= 2 || r.Caret > int32_t(t.size())) return result;
    // Gives up while the cache loader runs, where the counting functions wait for it, so typing is
    // not held up here.
    if (!engine.Started || engine.CacheLoaderRunning() || engine.CollectedWords.empty()) return result;
    if (IsSeparatorAt(engine, t, r.Caret - 1)) return result;
    if (!IsSeparatorAt(engine, t, r.Caret)) {
        // Inside a word: only when the word is wrong as a whole while what
        // follows the caret is a word of its own.
        int32_t a = r.Caret, b = r.Caret;
        while (!IsSeparatorAt(engine, t, a - 1)) --a;
        while (!IsSeparatorAt(engine, t, b)) ++b;
        const uint32_t flags = engine.Flags2;
        // The ignore flags are off for these two checks, so that both words are judged by their
        // spelling; they are put back before any return.
        engine.Flags2 &= ~uint32_t(sfIgnoreCapitalized | sfIgnoreUpper | sfIgnoreDigits | sfIgnoreIrregular);
        const std::string whole = t.substr(size_t(a), size_t(b - a)), after = t.substr(size_t(r.Caret), size_t(b - r.Caret));
        const bool wholeWrong = engine.CheckWord(whole, true, nullptr, engine.Lcid) != crCorrect;
        const bool afterOk = engine.CheckWord(after, true, nullptr, engine.Lcid) == crCorrect ||
                             engine.CollectedWords.Contains(after);
        engine.Flags2 = flags;
        if (!wholeWrong || !afterOk) return result;
    }
    TSpellchecker* other = r.Other;
    if (other && (!other->Started || other->CacheLoaderRunning() || other->CollectedWords.empty())) other = nullptr;

    std::vector<std::unique_ptr<TPass>> keep;
    TPass* pass = nullptr;
    TFoundFragment found = FindFragment(pass, keep, engine, r, false);
    // Text joined to a full stop, as in "file.ext", gets no completions.
    if (found.Found && found.Start > 0 && t[size_t(found.Start - 1)] == '.') return result;
    if (found.Found) pass->Refine();
    std::vector<TCandidate> list = found.Found ? pass->List() : std::vector<TCandidate>{};
    int32_t start = found.Start;

    const int32_t primary = PrimaryLanguage(engine.Lcid);
    if (other || (list.empty() && (primary == 12 || primary == 16))) {
        TPass* second = nullptr;
        if (other && found.Found) {
            // The same fragment through the other engine.
            std::vector<std::unique_ptr<TPass>> keep2;
            // Results are merged only if both engines settle on the same start, because the result
            // has room for one fragment range.
            TFoundFragment f2 = FindFragment(second, keep2, *other, r, true);
            if (f2.Found && f2.Start == start) {
                second->Refine();
                for (auto& c : second->List()) {
                    auto it = std::find_if(list.begin(), list.end(), [&](const TCandidate& x) { return x.Text == c.Text; });
                    // For a text both engines offer, the higher score wins and a tie keeps the
                    // first engine's entry.
                    if (it != list.end() && it->Score >= c.Score) continue;
                    // Only what the first engine accepts, part by part for a phrase.
                    bool ok = true;
                    size_t i = 0;
                    // Splits at spaces and hyphens, so "well-known fact" is checked as "well",
                    // "known" and "fact"; the first part refused ends the loop.
                    while (i <= c.Text.size() && ok) {
                        size_t j = c.Text.find_first_of(" -", i);
                        if (j == std::string::npos) j = c.Text.size();
                        if (j > i) {
                            const uint32_t flags = engine.Flags2;
                            engine.Flags2 &= ~uint32_t(0x0F | sfCaseRule);
                            ok = engine.CheckWord(c.Text.substr(i, j - i), true, nullptr, engine.Lcid) == crCorrect;
                            engine.Flags2 = flags;
                        }
                        i = j + 1;
                    }
                    if (!ok) continue;
                    TCandidate moved = c;
                    moved.Index = -1;
                    if (it != list.end()) list.erase(it);
                    // Goes in before the first entry with a lower score, so at equal scores the
                    // first engine's candidates stay ahead.
                    auto at = std::find_if(list.begin(), list.end(), [&](const TCandidate& x) { return x.Score < moved.Score; });
                    list.insert(at, moved);
                }
            }
        } else if (list.empty()) {
            // French and Italian: "l'ord" completes "ord".
            std::vector<std::unique_ptr<TPass>> keep2;
            TFoundFragment f2 = FindFragment(second, keep2, engine, r, true);
            if (f2.Found && !(f2.Start > 0 && t[size_t(f2.Start - 1)] == '.')) {
                second->Refine();
                list = second->List();
                start = f2.Start;
                pass = second;
                // Moving the vector leaves the passes themselves in place, so `pass` stays valid
                // after keep2 is gone.
                keep = std::move(keep2);
            }
        }
        // Merging may have split groups and exceeded the limit, so the list is grouped and cut
        // once more through a pass of the first engine.
        if (pass && !list.empty()) {
            pass->List() = list;
            pass->Group();
            pass->Cut();
            list = pass->List();
        }
    }
    if (list.empty()) return result;
    result.FragmentStart = start;
    // Runs from the start of the fragment to the caret; inside a word, the letters after the caret
    // are not part of it.
    result.FragmentLength = r.Caret - start;
    for (auto& c : list) result.Candidates.push_back(c.Text);
    return result;
}
