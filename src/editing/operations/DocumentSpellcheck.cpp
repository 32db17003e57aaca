#include "editing/operations/DocumentSpellcheck.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/layout/Caret.h"
#include "document/model/DocFormInterface.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/Operation.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/SubOperation.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/Languages.h"
#include "document/model/TextAccess.h"
#include "editing/operations/SpellWordRange.h"
#include "editing/operations/SpellingSetup.h"
#include "editing/operations/TypedCompletion.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

constexpr int32_t kSliceChars = 32;

bool SpaceLike(uint8_t c) { return (c >= 2 && c <= 9) || c == 12 || (c >= 19 && c <= 21) || c == ' '; }

bool IsNumberText(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-')) return false;
    return !s.empty();
}

// The word at `start` repeats the word before it with only spaces between
// ("the the"), and the pair is no phrase of the language ("had had").
bool IsDoubled(TDoc& doc, const TPar& par, int32_t parIndex, int32_t start, const std::string& text,
               TSpellchecker& engine, int32_t lcid) {
    int32_t k = start, spaces = 0;
    while (k > 0 && par.Text.Data[k - 1] == ' ') --k, ++spaces;
    if (spaces == 0 || k == 0) return false;
    TDocPos before{};
    MakeDocPos(parIndex, k - 1, before);
    const TSpellWordRange prev = WordRangeAt(doc, before);
    if (prev.Span.Length <= 0 || prev.IsAddress || prev.Span.Pos.Par != parIndex ||
        prev.Span.Pos.Offset + prev.Span.Length != k)
        return false;
    const std::string prevText = GetSpanText(doc, prev.Span);
    if (prevText.size() != text.size() || !engine.Order().SameNoCase(prevText, text) || IsNumberText(text))
        return false;
    const std::string pair = prevText + std::string(size_t(spaces), ' ') + text;
    return engine.CheckWord(pair, false, nullptr, lcid) != crCorrect;
}

// Checks the words of one paragraph between from and to (character offsets,
// already widened) and marks that part checked.
void CheckParagraphPart(TDoc& doc, int32_t parIndex, int32_t from, int32_t to, const TDocPos* skipWordAt,
                        TSpellRangeResult& result) {
    TPar* par = doc.Par(parIndex);
    if (!par) return;
    par->ResetSpellState();
    // Problems kept across an edit are decided again with the rest.
    par->DropProblems(from, to);
    TSpellcheckManager* manager = GetSpellcheckManager();
    int32_t cursor = from;
    while (cursor < to && cursor < par->Text.Size) {
        TDocPos at{};
        MakeDocPos(parIndex, cursor, at);
        const TSpellWordRange word = WordRangeAt(doc, at);
        if (word.Span.Length <= 0 || word.Span.Pos.Par != parIndex) {
            ++cursor;
            continue;
        }
        const int32_t start = word.Span.Pos.Offset, end = start + word.Span.Length;
        if (start < cursor || word.IsAddress) {
            // A word begun before the cursor was checked with the part before.
            cursor = std::max(cursor + 1, end + 1);
            continue;
        }
        cursor = end + 1;
        if (skipWordAt && skipWordAt->Par == parIndex && skipWordAt->Offset == start) continue;
        TSpellchecker* engine =
            word.Lcid == NoProofingLanguage ? nullptr : manager->SpellcheckerForLanguage(word.Lcid, true);
        if (!engine) {
            result.FoundUnchecked = true;
            if (word.Lcid == NoProofingLanguage)
                par->HasUncheckedText = 1;
            else
                par->AddProblem(start, end, SpellKindNoChecker);
            continue;
        }
        const std::string text = GetSpanText(doc, word.Span);
        if (text.empty()) continue;
        if (engine->CheckWord(text, true, nullptr, word.Lcid) == crCorrect ||
            CheckInContext(doc, word.Span, word.Lcid, nullptr, text) == crCorrect) {
            if (!(Options.Flags2 & sfReportDoubled) || !IsDoubled(doc, *par, parIndex, start, text, *engine, word.Lcid))
                continue;
        }
        par->AddProblem(start, end, SpellKindMisspelled);
        result.FoundMisspelling = true;
    }
    par->AddCheckedRange(from, std::min(to, par->Text.Size));
}

int32_t ClampPar(const TDoc& doc, int32_t par) { return std::clamp(par, 0, std::max(0, doc.ParCount() - 1)); }

} // namespace

TSpellRangeResult CheckSpellingRange(TDoc& doc, const TDocPos& from, const TDocPos& to, const TDocPos* skipWordAt) {
    TSpellRangeResult result;
    if (doc.ParCount() == 0) return result;
    const int32_t firstPar = ClampPar(doc, from.Par), lastPar = ClampPar(doc, to.Par);
    if (firstPar > lastPar) return result;
    const TPar* first = doc.Par(firstPar);
    const TPar* last = doc.Par(lastPar);
    int32_t start = std::clamp(from.Par < firstPar ? 0 : from.Offset, 0, first->Text.Size);
    int32_t end = std::clamp(to.Par > lastPar ? last->Text.Size : to.Offset, 0, last->Text.Size);
    if (firstPar == lastPar && end < start) return result;
    // Whole tokens: a word cut by the range's ends is checked whole.
    while (start > 0 && !SpaceLike(first->Text.Data[start - 1])) --start;
    while (end < last->Text.Size && !SpaceLike(last->Text.Data[end])) ++end;
    for (int32_t p = firstPar; p <= lastPar; ++p) {
        const TPar* par = doc.Par(p);
        const int32_t a = p == firstPar ? start : 0;
        const int32_t b = p == lastPar ? end : par->Text.Size;
        CheckParagraphPart(doc, p, a, b, skipWordAt, result);
    }
    return result;
}

bool GoToNextSpellingProblem(TDoc& doc, bool unchecked) {
    if (doc.ParCount() == 0) return false;
    const TSpellStoryPars story = BackgroundSpellStory(doc);
    if (story.Last < story.First) return false;
    const int32_t caretPar = std::clamp(doc.Caret.Par, story.First, story.Last);
    const int32_t caretOffset = caretPar == doc.Caret.Par ? doc.Caret.Offset : 0;
    const int32_t kind = unchecked ? SpellKindNoChecker : SpellKindMisspelled;
    // The first problem of the kind in paragraph p whose end lies in (after, upTo].
    auto goToFirst = [&](int32_t p, int32_t after, int32_t upTo) {
        TPar* par = doc.Par(p);
        if (!par) return false;
        if (!par->IsSpellChecked(0, par->Text.Size)) {
            TDocPos from{}, to{};
            MakeDocPos(p, 0, from);
            MakeDocPos(p, par->Text.Size, to);
            CheckSpellingRange(doc, from, to);
        }
        const TSpellProblem* best = nullptr;
        for (int32_t i = 0; i < par->SpellProblemCount; ++i) {
            const TSpellProblem& q = par->Problem(i);
            if (q.Kind == kind && q.End > after && q.End <= upTo && (!best || q.Start < best->Start)) best = &q;
        }
        if (!best) return false;
        GoTo(doc, p, unchecked ? best->Start : best->End, scfCollapse, 0);
        return true;
    };
    constexpr int32_t kAll = std::numeric_limits<int32_t>::max();
    if (goToFirst(caretPar, caretOffset, kAll)) return true;
    for (int32_t p = caretPar + 1; p <= story.Last; ++p)
        if (goToFirst(p, -1, kAll)) return true;
    for (int32_t p = story.First; p < caretPar; ++p)
        if (goToFirst(p, -1, kAll)) return true;
    // Round to the caret's own paragraph: what lies before the caret.
    return goToFirst(caretPar, -1, unchecked ? caretOffset : caretOffset - 1);
}

TSpellStoryPars BackgroundSpellStory(const TDoc& doc) {
    TFragment story{};
    TextAndNotesRange(doc, story);
    return TSpellStoryPars{story.Start.Par, std::min(story.End.Par, doc.ParCount() - 1)};
}

TSpellRangeResult SpellcheckStep(TDoc& doc, TDocPos& pos, int32_t lastPar, const std::function<bool()>& timeUp,
                                 const TDocPos* skipWordAt) {
    TSpellRangeResult result;
    lastPar = std::min(lastPar, doc.ParCount() - 1);
    while (pos.Par <= lastPar) {
        const TPar* par = doc.Par(pos.Par);
        if (!par) break;
        if (pos.Offset >= par->Text.Size) {
            // Checked to its end (an empty paragraph too).
            if (par->Text.Size == 0 || pos.Offset > par->Text.Size) doc.Par(pos.Par)->AddCheckedRange(0, par->Text.Size);
            ++pos.Par;
            pos.Offset = 0;
            continue;
        }
        TDocPos from = pos, to = pos;
        to.Offset = std::min(par->Text.Size, pos.Offset + kSliceChars);
        // Stop short of a word the slice cuts: the next slice takes it whole.
        while (to.Offset < par->Text.Size && to.Offset > pos.Offset && !SpaceLike(par->Text.Data[to.Offset - 1]))
            --to.Offset;
        if (to.Offset == pos.Offset) to.Offset = std::min(par->Text.Size, pos.Offset + kSliceChars);
        const TSpellRangeResult part = CheckSpellingRange(doc, from, to, skipWordAt);
        result.FoundMisspelling |= part.FoundMisspelling;
        result.FoundUnchecked |= part.FoundUnchecked;
        // The range grew to whole tokens: go on after what was checked.
        pos.Offset = std::max(to.Offset, std::min(par->Text.Size, doc.Par(pos.Par)->SpellCheckedTo));
        if (pos.Offset >= par->Text.Size) {
            ++pos.Par;
            pos.Offset = 0;
        }
        if (timeUp && timeUp()) break;
    }
    return result;
}

namespace {
// The word last checked at the caret is still where and what it was: the
// document may have changed since.
bool CheckedWordStands(TDoc& doc, const TCaretWordCheck& w) {
    const TPar* par = doc.Par(w.WordSpan.Pos.Par);
    const int32_t start = w.WordSpan.Pos.Offset, length = w.WordSpan.Length;
    if (!par || length <= 0 || start < 0 || start + length > par->Text.Size) return false;
    return GetSpanText(doc, w.WordSpan) == w.WordText;
}
}  // namespace

void ApplyLanguageToSelection(TDoc& doc, int32_t lcid) {
    TCharFormat format;
    for (int32_t& v : format.Values) v = NotSet;
    format[caLanguage] = lcid;
    uint8_t flags = 0;
    void* args[] = {nullptr, nullptr, &format, &flags};
    ExecuteOperation(doc, okFormatFont, args);
}

bool SetCheckedWordLanguage(TDoc& doc, int32_t lcid) {
    const TCaretWordCheck& w = LastCaretWord();
    if (lcid <= 0 || lcid == NotSet || !CheckedWordStands(doc, w)) return false;
    const TDocPos caret = doc.Caret;
    const TDocSpan span = w.WordSpan;
    Select(doc, span.Pos.Par, span.Pos.Offset, 0, span.Pos.Offset + span.Length, span.Pos.Par);
    ApplyLanguageToSelection(doc, lcid);
    const bool done = doc.Flag(dfCommitted);
    SetCaret(doc, caret, scfCollapse);
    return done;
}

bool ReplaceCheckedWord(TDoc& doc, const std::string& text) {
    TCaretWordCheck& w = LastCaretWord();
    if (text.empty() || !CheckedWordStands(doc, w)) return false;
    const int32_t start = w.WordSpan.Pos.Offset, length = w.WordSpan.Length;
    int32_t kind = 255;
    for (int32_t i = 0; i < OperationNameCount; ++i)
        if (std::string(OperationNames[i]) == "spellcheck") kind = i;
    Select(doc, w.WordSpan.Pos.Par, start, 0, start + length, w.WordSpan.Pos.Par);
    TMemory bytes;
    bytes.Append(text.data(), int32_t(text.size()));
    const bool replaceSel = Options.Edit.ReplaceSel;
    Options.Edit.ReplaceSel = true;
    SetCaptionOverride(doc, uint8_t(kind));
    uint16_t flags = 0;
    void* args[] = {&bytes, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    const bool typed = doc.Flag(dfCommitted);
    SetCaptionOverride(doc, 255);
    Options.Edit.ReplaceSel = replaceSel;
    w.WordSpan.Length = 0;
    w.WordMisspelled = false;
    w.Suggestions.clear();
    return typed;
}

namespace {

struct TPendingWord {
    TDocSpan Span{};
    std::chrono::steady_clock::time_point Touched{};
};

std::unordered_map<const TDoc*, TPendingWord>& PendingWords() {
    static std::unordered_map<const TDoc*, TPendingWord> words;
    return words;
}

constexpr auto kPendingWait = std::chrono::milliseconds(5000);

bool CheckingAsYouType() { return (Options.Flags2 & sfCheckAsYouType) != 0; }

bool PlainWordByte(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The word typed when it is plain: letters and digits only, a blank or
// the paragraph's start before it and a blank or the paragraph's end after
// the caret. No rule about hyphens, periods, apostrophes, joined words,
// fields or addresses can then move its start, so a key that begins such a
// word or lengthens the waiting one needs no search: finding the word
// afresh asks the spelling engines and the address and field look-ups,
// which every key of ordinary typing would otherwise wait for.
bool PlainTypedWord(const TDoc& doc, const TPendingWord* waiting, TDocSpan& span) {
    const TPar* par = doc.Par(doc.Caret.Par);
    const int32_t caret = doc.Caret.Offset;
    if (!par || caret < 1 || caret > par->Text.Size) return false;
    const uint8_t* text = par->Text.Data;
    if (caret < par->Text.Size && text[caret] != ' ') return false;
    int32_t start = caret - 1;
    if (waiting && waiting->Span.Pos.Par == doc.Caret.Par && waiting->Span.Pos.Offset >= 0 &&
        waiting->Span.Pos.Offset + waiting->Span.Length + 1 == caret)
        start = waiting->Span.Pos.Offset;
    for (int32_t k = start; k < caret; ++k)
        if (!PlainWordByte(text[k])) return false;
    if (start > 0 && text[start - 1] != ' ') return false;
    span.Pos = doc.Caret;
    span.Pos.Offset = start;
    span.Length = caret - start;
    return true;
}

} // namespace

void NoteTypedForSpelling(TDoc& doc, bool delimiter) {
    if (!CheckingAsYouType()) return;
    if (delimiter) {
        if (PendingWords().count(&doc)) CheckPendingWord(doc);
        return;
    }
    const auto it = PendingWords().find(&doc);
    TDocSpan plain{};
    if (PlainTypedWord(doc, it == PendingWords().end() ? nullptr : &it->second, plain)) {
        PendingWords()[&doc] = TPendingWord{plain, std::chrono::steady_clock::now()};
        return;
    }
    const TSpellWordRange word = WordRangeAt(doc, doc.Caret);
    if (word.Span.Length <= 0) {
        PendingWords().erase(&doc);
        return;
    }
    PendingWords()[&doc] = TPendingWord{word.Span, std::chrono::steady_clock::now()};
}

const TDocPos* PendingWordStart(const TDoc& doc) {
    auto it = PendingWords().find(&doc);
    return it == PendingWords().end() ? nullptr : &it->second.Span.Pos;
}

bool CheckPendingWordIfDue(TDoc& doc) {
    auto it = PendingWords().find(&doc);
    if (it == PendingWords().end()) return false;
    const TDocSpan& span = it->second.Span;
    const bool left = HasSelection(doc) || doc.Caret.Par != span.Pos.Par || doc.Caret.Offset < span.Pos.Offset ||
                      doc.Caret.Offset > span.Pos.Offset + span.Length;
    if (!left && std::chrono::steady_clock::now() - it->second.Touched < kPendingWait) return false;
    CheckPendingWord(doc);
    return true;
}

namespace {

// What a paragraph's spelling marks depend on: its problems, and the
// dictionaries they were found with (marks found with others are not shown).
struct TParMarks {
    TDictionaryListId Dictionaries = 0;
    std::vector<TSpellProblem> Problems;
};

TParMarks MarksOf(const TPar& par) {
    TParMarks marks;
    marks.Dictionaries = par.SpellDictionaries;
    for (int32_t i = 0; i < par.ProblemCount(); ++i) marks.Problems.push_back(par.Problem(i));
    return marks;
}

bool SameProblem(const TSpellProblem& a, const TSpellProblem& b) {
    return a.Start == b.Start && a.End == b.End && a.Kind == b.Kind;
}

// Widens `from`..`to` over the problems of `these` that `others` lacks
// (all of them when `all`).
void WidenOverChanged(const std::vector<TSpellProblem>& these, const std::vector<TSpellProblem>& others, bool all,
                      int32_t& from, int32_t& to) {
    for (const TSpellProblem& p : these) {
        if (!all && std::any_of(others.begin(), others.end(), [&](const TSpellProblem& q) { return SameProblem(p, q); }))
            continue;
        from = std::min(from, p.Start);
        to = std::max(to, p.End);
    }
}

}  // namespace

void CheckPendingWord(TDoc& doc) {
    auto it = PendingWords().find(&doc);
    if (it == PendingWords().end()) return;
    const TDocSpan span = it->second.Span;
    PendingWords().erase(it);
    TDocPos to = span.Pos;
    to.Offset += span.Length;
    const TPar* par = doc.Par(span.Pos.Par);
    const TParMarks before = par ? MarksOf(*par) : TParMarks{};
    CheckSpellingRange(doc, span.Pos, to);
    CollectFinishedWord(doc, span);
    // The document's verdict takes the word in: the check goes round again,
    // passing over what is checked already.
    RestartSpellcheckNow(doc);
    // Only marks the check changed are painted again, over the lines they
    // lie on (a doubled word's mark may begin on the line before); most
    // words keep what they showed, and this runs at every word typed.
    TFragment word{span.Pos, span.Pos};
    word.End.Offset += span.Length;
    if (par && doc.Par(span.Pos.Par) == par) {
        const TParMarks after = MarksOf(*par);
        const bool all = after.Dictionaries != before.Dictionaries;
        int32_t from = INT32_MAX, until = INT32_MIN;
        WidenOverChanged(before.Problems, after.Problems, all, from, until);
        WidenOverChanged(after.Problems, before.Problems, all, from, until);
        if (from > until) return;
        word.Start.Offset = std::min(word.Start.Offset, from);
        word.End.Offset = std::max(word.End.Offset, until);
    }
    RepaintRange(doc, word);
}

void ForgetPendingWord(const TDoc* doc) { PendingWords().erase(doc); }
