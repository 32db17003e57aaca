#include "editing/operations/InteractiveSpellcheck.h"

#include <algorithm>
#include <set>
#include <utility>

#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Caret.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/Languages.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "document/undo/SubOperation.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "editing/operations/SpellWordRange.h"
#include "editing/operations/SpellingSetup.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/Locale.h"
#include "proofing/AutoCorrect.h"
#include "proofing/SpellcheckLexicon.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

TSpellcheckAsk& Ask() {
    static TSpellcheckAsk ask;
    return ask;
}

TSpellcheckChooseLanguage& ChooseLanguageHook() {
    static TSpellcheckChooseLanguage choose;
    return choose;
}

TSpellcheckRunCommand& RunCommandHook() {
    static TSpellcheckRunCommand run;
    return run;
}

constexpr int32_t cmHeaderFooter = 7200, cmNextHeaderFooter = 7401;

// Gives the selection, or without one the whole text, the language.
void ApplyLanguage(TDoc& doc, bool toSelection, const TFragment& story, int32_t lcid) {
    if (!toSelection)
        Select(doc, story.Start.Par, story.Start.Offset, 0, story.End.Offset, story.End.Par);
    ApplyLanguageToSelection(doc, lcid);
}

struct TRange {
    int32_t Par, From, To;  // offsets within one paragraph, To exclusive
};

class TInteractiveRun {
public:
    TInteractiveRun(TDoc& doc, bool singleWord) : doc_(doc), singleWord_(singleWord) {}

    TSpellcheckRunResult Result;
    // The caret as it was, moved along with the corrections before it.
    TDocPos Caret{};

    // Checks the words that start in the ranges, in order.
    void Check(std::vector<TRange> ranges) {
        ranges_ = std::move(ranges);
        const TOperationHooks& ops = GetOperationHooks();
        for (size_t i = 0; i < ranges_.size() && !Result.Cancelled; ++i) {
            current_ = i;
            if (ops.ProgressStep) ops.ProgressStep();  // each range is one paragraph's part
            int32_t cursor = ranges_[i].From;
            while (!Result.Cancelled && cursor < ranges_[i].To) cursor = Step(ranges_[i].Par, cursor);
        }
        ranges_.clear();
    }

private:
    int32_t Step(int32_t parIndex, int32_t cursor) {
        const TPar* par = doc_.Par(parIndex);
        if (!par || cursor >= par->Text.Size) return INT32_MAX;
        TDocPos at{};
        MakeDocPos(parIndex, cursor, at);
        const TSpellWordRange word = WordRangeAt(doc_, at);
        if (word.Span.Length <= 0 || word.Span.Pos.Par != parIndex) return cursor + 1;
        const int32_t start = word.Span.Pos.Offset, end = start + word.Span.Length;
        if (start < cursor) return std::max(cursor, end) + 1;  // checked with what came before
        if (word.IsAddress) return end + 1;
        ++Result.WordsSeen;
        if (word.Lcid == NoProofingLanguage) ++Result.WordsWithoutLanguage;
        TSpellchecker* engine =
            word.Lcid == NoProofingLanguage ? nullptr : GetSpellcheckManager()->SpellcheckerForLanguage(word.Lcid, true);
        if (!engine) {
            if (word.Lcid != NoProofingLanguage && reported_.insert(word.Lcid).second) {
                SelectSpan(word.Span);
                ShowWarning("No spellchecker is installed for language " +
                            platform::LocaleLanguageDisplayName(uint16_t(word.Lcid)) + ".");
            }
            return end + 1;
        }
        const std::string text = GetSpanText(doc_, word.Span);
        if (text.empty()) return end + 1;
        // A list number typed as text ("b)") and an ordinal ("2nd") are no words to correct.
        if (IsListNumberSpan(doc_, word.Span, text) ||
            AutocorrectManager().GetLangOptions(PrimaryLanguage(word.Lcid)).MatchOrdinal(text) > 0)
            return end + 1;
        std::vector<std::string> suggestions;
        int32_t r = engine->CheckWord(text, true, &suggestions, word.Lcid);
        if (r == crWrong) r = CheckInContext(doc_, word.Span, word.Lcid, &suggestions, text);
        if (r == crChangeAll) {
            SelectSpan(word.Span);
            const std::string replacement = suggestions.empty() ? std::string() : suggestions.front();
            return Correct(word.Span, replacement) ? start + int32_t(replacement.size()) + 1 : end + 1;
        }
        if (r != crCorrect) {
            SelectSpan(word.Span);
            TSpellcheckQuestion q;
            q.Engine = engine;
            q.Word = text;
            q.Replacement = suggestions.empty() ? std::string() : suggestions.front();
            q.Suggestions = std::move(suggestions);
            q.SingleWord = singleWord_;
            const int32_t verdict = Ask()(q);
            if (verdict == svCancel) {
                Result.Cancelled = true;
                return end + 1;
            }
            if (verdict == svChange && q.Replacement != text && Correct(word.Span, q.Replacement))
                return start + int32_t(q.Replacement.size()) + 1;
            return end + 1;
        }
        if (Options.Flags2 & sfReportDoubled) return CheckDoubled(*engine, word, text);
        return end + 1;
    }

    // The word repeats the one before it with only spaces between ("the
    // the") and the pair is no phrase of the language ("had had").
    int32_t CheckDoubled(TSpellchecker& engine, const TSpellWordRange& word, const std::string& text) {
        const int32_t parIndex = word.Span.Pos.Par, start = word.Span.Pos.Offset, end = start + word.Span.Length;
        const TPar* par = doc_.Par(parIndex);
        int32_t k = start;
        while (k > 0 && par->Text.Data[k - 1] == ' ') --k;
        if (k == start || k == 0) return end + 1;
        TDocPos before{};
        MakeDocPos(parIndex, k - 1, before);
        const TSpellWordRange prev = WordRangeAt(doc_, before);
        if (prev.Span.Length <= 0 || prev.IsAddress || prev.Span.Pos.Par != parIndex ||
            prev.Span.Pos.Offset + prev.Span.Length != k)
            return end + 1;
        const std::string prevText = GetSpanText(doc_, prev.Span);
        if (prevText.size() != text.size() || !engine.Order().SameNoCase(prevText, text)) return end + 1;
        const TDocSpan pair{prev.Span.Pos, end - prev.Span.Pos.Offset};
        const std::string pairText = GetSpanText(doc_, pair);
        if (engine.CheckWord(pairText, false, nullptr, word.Lcid) == crCorrect) return end + 1;
        SelectSpan(pair);
        TSpellcheckQuestion q;
        q.Engine = &engine;
        q.Word = pairText;
        q.Replacement = prevText;
        q.Suggestions = {prevText};
        q.Doubled = true;
        q.SingleWord = singleWord_;
        const int32_t verdict = Ask()(q);
        if (verdict == svCancel) {
            Result.Cancelled = true;
            return end + 1;
        }
        if (verdict == svChange && Correct(pair, q.Replacement))
            return pair.Pos.Offset + int32_t(q.Replacement.size()) + 1;
        return end + 1;
    }

    void SelectSpan(const TDocSpan& span) {
        Select(doc_, span.Pos.Par, span.Pos.Offset, 0, span.Pos.Offset + span.Length, span.Pos.Par);
    }

    // Types the replacement over the word (an empty one deletes it) as an
    // operation named "spellcheck"; from the second change of a run on,
    // one Undo takes back all of them.
    bool Correct(const TDocSpan& span, const std::string& replacement) {
        SelectSpan(span);
        int32_t kind = 255;
        for (int32_t i = 0; i < OperationNameCount; ++i)
            if (std::string(OperationNames[i]) == "spellcheck") kind = i;
        const bool replaceSel = Options.Edit.ReplaceSel;
        Options.Edit.ReplaceSel = true;
        SetCaptionOverride(doc_, uint8_t(kind));
        const int32_t before = doc_.UndoIndex;
        uint16_t flags = 0;
        if (replacement.empty()) {
            TDocPos start{}, end{};
            MakeDocPos(span.Pos.Par, span.Pos.Offset, start);
            MakeDocPos(span.Pos.Par, span.Pos.Offset + span.Length, end);
            void* args[] = {doc_.Selection.get(), &start, &end, &flags};
            ExecuteOperation(doc_, okDeleteText, args);
        } else {
            TMemory bytes;
            bytes.Append(replacement.data(), int32_t(replacement.size()));
            void* args[] = {&bytes, &flags};
            ExecuteOperation(doc_, okInsertChar, args);
        }
        const bool committed = doc_.Flag(dfCommitted);
        SetCaptionOverride(doc_, 255);
        Options.Edit.ReplaceSel = replaceSel;
        if (!committed) return false;
        if (Result.Changes > 0 && doc_.UndoIndex > before)
            if (TOperation* op = OperationAt(doc_, doc_.UndoIndex)) op->LinkedToPrevious = 1;
        ++Result.Changes;
        // What follows in the paragraph moved by the change of length.
        const int32_t delta = int32_t(replacement.size()) - span.Length;
        const int32_t changeEnd = span.Pos.Offset + span.Length;
        for (size_t i = current_; i < ranges_.size(); ++i) {
            TRange& r = ranges_[i];
            if (r.Par != span.Pos.Par) continue;
            if (i > current_ && r.From >= changeEnd) r.From += delta;
            if (r.To >= changeEnd) r.To += delta;
        }
        if (Caret.Par == span.Pos.Par && Caret.Offset >= changeEnd) Caret.Offset += delta;
        return true;
    }

    TDoc& doc_;
    bool singleWord_;
    std::vector<TRange> ranges_;
    size_t current_ = 0;
    std::set<int32_t> reported_;
};

// The paragraph parts from `from` to `to`, widened to whole tokens.
void AddRanges(const TDoc& doc, TDocPos from, TDocPos to, std::vector<TRange>& ranges) {
    if (doc.ParCount() == 0) return;
    from.Par = std::clamp(from.Par, 0, doc.ParCount() - 1);
    to.Par = std::clamp(to.Par, 0, doc.ParCount() - 1);
    if (to.Par < from.Par || (to.Par == from.Par && to.Offset < from.Offset)) return;
    auto spaceLike = [](uint8_t c) { return (c >= 2 && c <= 9) || c == 12 || (c >= 19 && c <= 21) || c == ' '; };
    for (int32_t p = from.Par; p <= to.Par; ++p) {
        const TPar* par = doc.Par(p);
        if (!par) continue;
        int32_t a = p == from.Par ? std::clamp(from.Offset, 0, par->Text.Size) : 0;
        int32_t b = p == to.Par ? std::clamp(to.Offset, 0, par->Text.Size) : par->Text.Size;
        if (p == from.Par)
            while (a > 0 && !spaceLike(uint8_t(par->Text.Data[a - 1]))) --a;
        if (p == to.Par)
            while (b < par->Text.Size && !spaceLike(uint8_t(par->Text.Data[b]))) ++b;
        if (!ranges.empty() && ranges.back().Par == p && a <= ranges.back().To) {
            ranges.back().To = std::max(ranges.back().To, b);
            continue;
        }
        if (b > a) ranges.push_back(TRange{p, a, b});
    }
}

// The header or footer being edited, whole.
std::vector<TRange> EditedHeaderFooterRanges(const TDoc& doc) {
    std::vector<TRange> ranges;
    TFragment range{};
    if (HeaderFooterRange(doc, range)) AddRanges(doc, range.Start, range.End, ranges);
    return ranges;
}

// After the body (or one header or footer): every header, then every
// footer, from the first page's on, each checked once; `skip` is the one
// the run began in, checked already.
void CheckHeadersAndFooters(TDoc& doc, TInteractiveRun& run, const TField* skip) {
    const TSpellcheckRunCommand& command = RunCommandHook();
    std::set<const TField*> checked{skip};
    for (const bool headers : {true, false}) {
        if (run.Result.Cancelled) return;
        TField* first = doc.Pages.empty() || !doc.Pages[0] ? nullptr
                        : headers                          ? doc.Pages[0]->Header
                                                           : doc.Pages[0]->Footer;
        if (!first) continue;
        if (doc.EditedHeaderFooter != first || doc.EditedHeaderFooterPage != 0) SelectHeaderFooter(doc, first, 0);
        // Each step moves on by at least one page: the walk ends.
        while (!run.Result.Cancelled && doc.EditedHeaderFooter) {
            const TField* edited = doc.EditedHeaderFooter;
            const int32_t page = doc.EditedHeaderFooterPage;
            if (checked.insert(edited).second) run.Check(EditedHeaderFooterRanges(doc));
            if (run.Result.Cancelled) return;
            command(cmNextHeaderFooter);
            if (doc.EditedHeaderFooter == edited && doc.EditedHeaderFooterPage == page) break;
        }
    }
}

}  // namespace

TSpellcheckRunCommand SetSpellcheckRunCommand(TSpellcheckRunCommand run) {
    TSpellcheckRunCommand old = std::move(RunCommandHook());
    RunCommandHook() = std::move(run);
    return old;
}

TSpellcheckAsk SetSpellcheckAsk(TSpellcheckAsk ask) {
    TSpellcheckAsk old = std::move(Ask());
    Ask() = std::move(ask);
    return old;
}

TSpellcheckChooseLanguage SetSpellcheckChooseLanguage(TSpellcheckChooseLanguage choose) {
    TSpellcheckChooseLanguage old = std::move(ChooseLanguageHook());
    ChooseLanguageHook() = std::move(choose);
    return old;
}

TSpellcheckRunResult SpellcheckInteractively(TDoc& doc, bool singleWord) {
    TInteractiveRun run(doc, singleWord);
    if (!Ask() || doc.ParCount() == 0) return run.Result;
    CheckPendingWord(doc);
    TFragment story{};
    TextAndNotesRange(doc, story);
    run.Caret = doc.Caret;
    TField* const startHeaderFooter = doc.EditedHeaderFooter;
    const int32_t startHeaderFooterPage = doc.EditedHeaderFooterPage;
    const bool hadSelection = HasSelection(doc) && doc.Selection;
    std::vector<TRange> selected;
    if (hadSelection)
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
            const TFragment& f = doc.Selection->Items(i);
            AddRanges(doc, f.Start, f.End, selected);
        }
    const TOperationHooks& ops = GetOperationHooks();
    if (ops.ProgressStart)
        ops.ProgressStart(hadSelection ? int32_t(selected.size()) : story.End.Par - story.Start.Par + 2,
                          "Spellchecking ...");
    if (hadSelection) {
        run.Check(selected);
    } else {
        std::vector<TRange> ranges;
        AddRanges(doc, doc.Caret, story.End, ranges);
        run.Check(ranges);
        if (!run.Result.Cancelled) {
            // Then from the start up to the words the first part began with.
            std::vector<TRange> rest;
            TDocPos upTo = run.Caret;
            AddRanges(doc, story.Start, upTo, rest);
            if (!rest.empty() && !ranges.empty() && rest.back().Par == ranges.front().Par)
                rest.back().To = std::min(rest.back().To, ranges.front().From);
            run.Check(rest);
        }
    }
    if (hadSelection && !run.Result.Cancelled && !singleWord) {
        // The rest of the story: before the first selected word and after the last.
        std::vector<TRange> before, after;
        if (!selected.empty()) {
            TDocPos a{}, b{};
            MakeDocPos(selected.front().Par, selected.front().From, a);
            MakeDocPos(selected.back().Par, selected.back().To, b);
            AddRanges(doc, story.Start, a, before);
            if (!before.empty() && before.back().Par == a.Par) before.back().To = std::min(before.back().To, a.Offset);
            AddRanges(doc, b, story.End, after);
            if (!after.empty() && after.front().Par == b.Par) after.front().From = std::max(after.front().From, b.Offset);
        }
        std::vector<TRange> rest = after;
        rest.insert(rest.end(), before.begin(), before.end());
        rest.erase(std::remove_if(rest.begin(), rest.end(), [](const TRange& r) { return r.To <= r.From; }), rest.end());
        if (!rest.empty() &&
            (startHeaderFooter
                 ? ShowOptionalMessage("Velmoria has finished checking the current selection. Would you like to "
                                       "spellcheck the remainder of this header/footer?",
                                       mkConfirmation, 29)
                 : ShowOptionalMessage("Velmoria has finished checking the current selection. Would you like to "
                                       "spellcheck the remainder of this document?",
                                       mkConfirmation, 14)) == mrYes)
            run.Check(rest);
    }
    if (!run.Result.Cancelled && !singleWord && doc.StoryParCount[stHeadersFooters] > 0 && RunCommandHook()) {
        const bool yes =
            (startHeaderFooter
                 ? ShowOptionalMessage("Velmoria has finished checking the active header/footer. Would you like to "
                                       "spellcheck the other headers/footers of this document now?",
                                       mkConfirmation, 31)
                 : ShowOptionalMessage("Velmoria has finished checking the body of this document. Would you like to "
                                       "spellcheck its headers and footers now?",
                                       mkConfirmation, 30)) == mrYes;
        if (yes) {
            if (!startHeaderFooter) {
                SetCaret(doc, TDocPos{0, 0, 0, 0}, scfCollapse);
                const int32_t before = doc.UndoIndex;
                RunCommandHook()(cmHeaderFooter);
                // Entering may make the missing header/footer slots, an
                // operation of its own: it joins the corrections before it,
                // so that one Undo still takes back the whole run.
                if (run.Result.Changes > 0 && doc.UndoIndex > before)
                    if (TOperation* op = OperationAt(doc, doc.UndoIndex)) op->LinkedToPrevious = 1;
            }
            CheckHeadersAndFooters(doc, run, startHeaderFooter);
            if (!startHeaderFooter && doc.EditedHeaderFooter) RunCommandHook()(cmHeaderFooter);
            // Back in the header or footer the run began in, for its caret.
            if (startHeaderFooter && !run.Result.Cancelled && doc.EditedHeaderFooter != startHeaderFooter &&
                doc.Par(run.Caret.Par))
                SelectHeaderFooter(doc, startHeaderFooter, startHeaderFooterPage);
        }
    }
    if (ops.ProgressEnd) ops.ProgressEnd();
    // Change All holds for one run only.
    for (auto& engine : GetSpellcheckManager()->Engines) {
        if (!engine || !engine->ChangeAllLexicon) continue;
        engine->ChangeAllLexicon->Words.clear();
        engine->ChangeAllLexicon->Replacements.clear();
    }
    // Offered once: when the language could not be given (a protected
    // document), the second run reports as usual rather than ask forever.
    static int offering = 0;
    if (!run.Result.Cancelled && !singleWord && run.Result.WordsSeen > 0 &&
        run.Result.WordsWithoutLanguage == run.Result.WordsSeen && offering == 0) {
        ShowInfo("No specific language coding could be found for any fragment of this document.\rPlease specify "
                 "which language you wish Velmoria to use.");
        int32_t lcid = platform::UserDefaultLangId();
        const TSpellcheckChooseLanguage& choose = ChooseLanguageHook();
        if (choose && choose(lcid) && lcid != NotSet && lcid != NoProofingLanguage) {
            ApplyLanguage(doc, hadSelection, story, lcid);
            ++offering;
            TSpellcheckRunResult again = SpellcheckInteractively(doc, singleWord);
            --offering;
            again.Changes += run.Result.Changes;
            return again;
        }
        return run.Result;
    }
    if (!run.Result.Cancelled && !singleWord) {
        // The caret goes back to where the check began.
        const int32_t parIndex = std::clamp(run.Caret.Par, 0, doc.ParCount() - 1);
        const TPar* par = doc.Par(parIndex);
        TDocPos caret{};
        MakeDocPos(parIndex, std::clamp(run.Caret.Offset, 0, par ? par->Text.Size : 0), caret);
        SetCaret(doc, caret, scfCollapse);
        ScrollCaretIntoView(doc, 0);
        std::string text = "Spellchecking complete.\r" + std::to_string(run.Result.Changes) + " change(s) made.";
        if (run.Result.WordsWithoutLanguage > 0)
            text += "\r\rCaution! All text fragments with no specific language coding have been skipped over by the "
                    "spellchecker.\rIf you wish Velmoria to check over such uncoded fragments of text, please select "
                    "them first, then apply the appropriate language coding to them.\rLaunch spellchecking again.";
        ShowOptionalMessage(text, mkInformation, 48);
    }
    return run.Result;
}
