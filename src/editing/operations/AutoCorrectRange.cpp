/*
 * Runs the automatic corrections over existing paragraphs, asking about a correction after it has
 * been made. RunAutoCorrect collects paragraph ranges, lets WalkAutoCorrectParagraph report places
 * with a mask of candidate rules, and executes each rule there as an undoable operation. An
 * accepted correction stays; a refused one is undone. The operation leaves its details in the
 * shared AutocorrectRunState, from which the prompt text and the remembered decisions are taken,
 * so these are read after the operation and before the next one. The prompt is a replaceable
 * callback that must be set beforehand if questions are wanted.
 */
#include "editing/operations/AutoCorrectRange.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "foundation/ui/MessageBox.h"
#include "platform/text/CodePages.h"
#include "proofing/AutoCorrect.h"

namespace {

TAutocorrectPrompt& Prompt() {
    static TAutocorrectPrompt prompt;
    return prompt;
}

std::u16string U(const char* utf8) { return platform::Utf8ToUtf16(utf8); }

// Fills the first "%s" still present, so nested calls fill from left to right; text without one
// comes back unchanged.
std::u16string Fill(std::u16string text, const std::u16string& value) {
    const size_t at = text.find(u"%s");
    if (at != std::u16string::npos) text.replace(at, 2, value);
    return text;
}

// Both ends are inclusive: {4, 4} is one paragraph.
struct TParRange {
    int32_t First, Last;
};

// Length without the closing paragraph mark, so that offsets clamped to it stay before the mark:
// "abc" plus mark gives 3. A missing paragraph counts as empty.
int32_t TextLength(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    if (!p) return 0;
    int32_t n = p->Text.Size;
    if (n > 0 && p->Text.Data[n - 1] == scParagraphEnd) --n;
    return n;
}

// The paragraphs to walk: the selection's fragments (a fragment that starts
// at or before the paragraph after the previous one's end joins it), or
// from the caret to the end of the main text and notes, then from their
// start to the paragraph before the caret.
std::vector<TParRange> RangesToWalk(TDoc& doc) {
    std::vector<TParRange> ranges;
    if (HasSelection(doc)) {
        for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
            const TFragment& f = doc.Selection->Items(i);
            TParRange r{f.Start.Par, f.End.Par};
            // Fragments 2..4 and 5..7 become 2..7. The maximum keeps the longer end when a
            // fragment lies inside the previous one: 2..6 followed by 3..3 stays 2..6, and no
            // paragraph is walked twice.
            if (!ranges.empty() && r.First <= ranges.back().Last + 1)
                ranges.back().Last = std::max(ranges.back().Last, r.Last);
            else
                ranges.push_back(r);
        }
        return ranges;
    }
    const int32_t first = doc.StoryStart(stMain);
    int32_t last = doc.StoryEnd(stMain);
    // A note story is added when it isn't empty and follows directly on what is covered so far.
    // With main text 0..9, footnotes 10..12 and endnotes 13..14, last moves from 9 to 12 and then
    // to 14.
    for (int32_t story : {stFootnotes, stEndnotes})
        if (doc.StoryEnd(story) >= doc.StoryStart(story) && doc.StoryStart(story) == last + 1) last = doc.StoryEnd(story);
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A caret behind the covered stories counts as being in their last paragraph.
    const int32_t caret = std::clamp(doc.Caret.Par, first, std::max(first, last));
    ranges.push_back({caret, last});
    // With paragraphs 0..9 and the caret in 4, the ranges are 4..9 and 0..3; the caret's own
    // paragraph is walked whole, in the first range.
    if (caret > first) ranges.push_back({first, caret - 1});
    return ranges;
}

// A range run from its start to its end: the run hooks of the manager
// (the other windows disabled, then enabled again), the progress by
// paragraphs, and the run's decisions forgotten at the end, also when the
// run stops by an exception.
class TRunScope {
public:
    TRunScope(TAutocorrectManager& manager, int32_t parCount) : manager_(manager) {
        if (auto start = GetOperationHooks().ProgressStart) start(parCount, "Performing AutoCorrect ...");
        manager_.BeginRun();
    }
    ~TRunScope() { End(); }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

    void Step() {
        if (auto step = GetOperationHooks().ProgressStep) step();
    }
    // Called explicitly on the normal path and again by the destructor; ended_ makes the second
    // call do nothing.
    void End() {
        if (ended_) return;
        ended_ = true;
        TAutocorrectRunState& state = AutocorrectRunState();
        std::fill(std::begin(state.RuleDecisions), std::end(state.RuleDecisions), uint8_t(0));
        manager_.EndRun();
        if (auto end = GetOperationHooks().ProgressEnd) end();
    }

private:
    TAutocorrectManager& manager_;
    bool ended_ = false;
};

}  // namespace

void SetAutocorrectPrompt(TAutocorrectPrompt prompt) { Prompt() = std::move(prompt); }

// Describes the correction made last, since the texts and quote characters come from the run
// state. An unknown rule or a language without captions of its own gives an empty string.
std::u16string AutocorrectRuleDescription(int32_t rule, int32_t language) {
    const TAutocorrectRunState& s = AutocorrectRunState();
    switch (rule) {
        case acrReplace: {
            if (s.SuperscriptPart) return U("Superscript the abbreviated part");
            std::u16string shown = s.Replacement;
            // A nonbreaking space would look like an ordinary one, so it is shown as a degree
            // sign.
            for (char16_t& c : shown)
                if (c == u'\u00a0') c = u'\u00b0';
            return Fill(Fill(U("Replace\r\"%s\" with\r\"%s\""),
                             platform::BytesToUtf16(s.ReplacedText, platform::SystemAnsiCodePage())),
                        shown);
        }
        case acrTwoCaps: return U("Correct two initial capitals");
        case acrCapsLock: return U("Correct accidental use of CAPS LOCK key");
        case acrSentenceStart: return U("Capitalize first letter of sentence");
        case acrQuotes: {
            if (s.StraightQuote == '\'') return Fill(U("Replace straight '\rwith curly %s"), std::u16string(1, s.TypographicQuote));
            // The literals are split after the escapes because a hex escape takes in every hex
            // digit that follows: the "c" of "curly" would otherwise become part of \x9C.
            static const char* const styles[] = {"\xE2\x80\x9C" "curly" "\xE2\x80\x9D", "\xC2\xAB" "French" "\xC2\xBB",
                                                 "\xE2\x80\x9E" "German" "\xE2\x80\x9C",
                                                 "\xC2\xBB" "German guillemets" "\xC2\xAB"};
            const TAutocorrectLangOptions& o = AutocorrectManager().GetLangOptions(language);
            return Fill(U("\"Straight\" quote\rReplace with %s quote"), U(styles[o.Quotes & 3]));
        }
        case acrRemoveSpaces: return U("Spare space(s) or tab(s) - Remove");
        case acrInsertSpaces: return U("Add missing space(s)");
        case acrNonbreakingSpaces: return U("Replace ordinary space\rwith nonbreaking space");
        case acrOrdinals: return U("Ordinal - Format abbreviation with superscript");
        case acrFractions: return U("Fraction - Format with super/sub script (\xC2\xBD)");
        case acrHyperlinks: return U("Format hyperlink");
        case acrAutoLists: return U("Replace manual bulleting or numbering with automatic");
        default: {
            const TAutocorrectLangOptions& o = AutocorrectManager().GetLangOptions(language);
            const auto& rows = AutocorrectLangSpecificFlags();
            const int32_t flag = rule - acrLangFlag0;
            if (o.LangSpecificIndex >= 0 && size_t(o.LangSpecificIndex) < rows.size() && flag >= 0 &&
                flag < rows[size_t(o.LangSpecificIndex)].Count)
                return U(rows[size_t(o.LangSpecificIndex)].Captions[flag]);
            return {};
        }
    }
}

TAutocorrectRunResult RunAutoCorrect(TDoc& doc) {
    TAutocorrectRunResult result;
    TAutocorrectRunState& state = AutocorrectRunState();
    std::fill(std::begin(state.RuleDecisions), std::end(state.RuleDecisions), uint8_t(0));
    // Must come before the selection is reset below, which would lose the fragments the ranges are
    // built from.
    const std::vector<TParRange> ranges = RangesToWalk(doc);
    if (!ranges.empty()) {
        doc.Caret = TDocPos{ranges.front().First, 0, 0, 0};
        doc.Selection->Reset();
        doc.Selection->SetSingle(doc.Caret.Par, 0, doc.Caret.Par, 0);
    }
    TAutocorrectManager& manager = AutocorrectManager();
    int32_t parCount = 0;
    for (const TParRange& range : ranges) parCount += range.Last - range.First + 1;
    // The other windows stay disabled and the progress shows while the run
    // goes on; both are put back however it ends.
    TRunScope scope(manager, parCount);
    bool acceptAll = false;

    // Makes one correction and settles its fate. Returns false only on cancelling; otherwise at
    // holds the offset from which the next rule goes on.
    auto runRule = [&](TDocPos& at, int32_t rule) -> bool {
        const int32_t par = at.Par;
        const int32_t lengthBefore = TextLength(doc, par);
        TDocPos p = at;
        int32_t r = rule;
        void* args[] = {&p, &r};
        doc.PushFlag(dfInsertingCommand);
        if (acceptAll) doc.PushFlag(dfNoCaretScroll);
        ExecuteOperation(doc, okAutoCorrectRange, args);
        // The count must match the pushes above: two flags once everything is accepted, otherwise
        // one.
        doc.PopFlags(acceptAll ? 2 : 1);
        // Without dfCommitted the operation counts as having changed nothing: no question, no
        // undo, and the walk goes on.
        if (!doc.Flag(dfCommitted)) return true;

        TAutocorrectLangOptions& o = manager.GetLangOptions(LanguageAt(doc, par, std::max(at.Offset, 1)));
        int32_t answer = aaNone;
        // 0 is undecided, 1 accept, 2 reject. Replacements are remembered per replaced text in the
        // language's options, other rules per rule number, so accepting all for one misspelling
        // doesn't decide about another.
        const int32_t decision = rule == acrReplace ? o.DecisionFor(state.ReplacedText) : state.RuleDecisions[rule];
        if (acceptAll) {
            answer = rule == acrReplace ? (decision == 2 ? aaReject : aaAccept) : (decision == 1 ? aaAccept : aaReject);
        } else if (decision == 1) {
            answer = aaAccept;
        } else if (decision == 2) {
            answer = aaReject;
        } else if (Prompt()) {
            TAutocorrectPromptRequest request;
            request.Description = AutocorrectRuleDescription(rule, o.LangId);
            request.Corrected = state.CorrectedText;
            request.Language = o.LangId;
            answer = Prompt()(doc, request);
            manager.PromptShown = 1;
        } else {
            answer = aaAccept;
        }
        // An answer outside the known range stops the run like a cancel.
        if (answer < aaAccept || answer > aaCancel) answer = aaCancel;
        switch (answer) {
            case aaAccept:
            case aaAcceptAll:
            case aaAutoCorrectAll:
                // Follows the caret if it is still in this paragraph, otherwise shifts by the
                // change in length: offset 10 in a paragraph shrinking from 40 to 38 becomes 8.
                at.Offset = std::clamp(doc.Caret.Par == par ? doc.Caret.Offset : at.Offset + TextLength(doc, par) - lengthBefore,
                                       0, TextLength(doc, par));
                if (rule == acrInsertSpaces && state.SpaceInsertedBefore) at.Offset = std::min(at.Offset + 1, TextLength(doc, par));
                // Linking starts with the second change, as the first has no predecessor in this
                // run. Refused corrections are undone without being counted.
                if (++result.Changes >= 2) LinkLastOperation(doc);
                if (answer == aaAcceptAll) {
                    if (rule == acrReplace) o.SetDecision(state.ReplacedText, 1);
                    else state.RuleDecisions[rule] = 1;
                } else if (answer == aaAutoCorrectAll) {
                    // Only undecided rules turn to accept; one rejected for the whole run keeps
                    // its 2.
                    for (uint8_t& d : state.RuleDecisions)
                        if (d == 0) d = 1;
                    acceptAll = true;
                }
                break;
            case aaReject:
            case aaRejectAll: {
                // Copied before the undo, so that the code below doesn't depend on what undoing
                // leaves in the run state.
                const std::string replaced = state.ReplacedText;
                const int32_t removedEnd = state.RemovedSpacesEnd;
                UndoOperations(doc, false);
                // Keeps the refused correction from being brought back by a redo.
                ClearRedo(doc);
                // Goes on behind the spaces that were kept; a negative end leaves the offset as it
                // is.
                if (rule == acrRemoveSpaces && removedEnd >= 0) at.Offset = std::min(removedEnd, TextLength(doc, par));
                if (answer == aaRejectAll) {
                    if (rule == acrReplace) o.SetDecision(replaced, 2);
                    else state.RuleDecisions[rule] = 2;
                }
                break;
            }
            // Takes back just the correction in question; those accepted earlier stay and remain
            // in the count.
            default:
                UndoOperations(doc, false);
                ClearRedo(doc);
                result.Cancelled = true;
                return false;
        }
        doc.PushFlag(dfNoSelectionRepaint);
        doc.Selection->Reset();
        doc.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
        doc.PopFlag();
        return true;
    };

    for (const TParRange& range : ranges) {
        for (int32_t par = range.First; par <= range.Last && !result.Cancelled; ++par) {
            // Ends this range only; a following range is still walked.
            if (!doc.Par(par)) break;
            scope.Step();
            WalkAutoCorrectParagraph(doc, par, 0, TextLength(doc, par), 0x7F0F, 0x8F0, [&](TDocPos& at, int32_t rules) {
                for (int32_t rule = 0; rule < acrRuleCount; ++rule) {
                    // Bit n stands for rule n, tried in ascending order: a mask of 5 runs rules 0
                    // and 2, the second from the offset the first left.
                    if (!(rules >> rule & 1)) continue;
                    if (!runRule(at, rule)) return false;
                }
                return true;
            });
            if (result.Cancelled) break;
            // A prompt shown earlier tells that the run goes on and can stop it.
            if (manager.PromptShown && Prompt()) {
                TAutocorrectPromptRequest waiting;
                waiting.Waiting = true;
                // Nothing is pending here, so cancelling undoes nothing, and any other answer lets
                // the run continue.
                if (Prompt()(doc, waiting) == aaCancel) result.Cancelled = true;
            }
        }
        if (result.Cancelled) break;
    }

    // Ended before the closing message rather than at return, so that the progress is gone and the
    // windows are enabled when it appears.
    scope.End();
    doc.Selection->Reset();
    doc.Selection->SetSingle(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
    if (!result.Cancelled) {
        char text[96];
        std::snprintf(text, sizeof text, "AutoCorrect complete.\r%d change(s) made.", result.Changes);
        ShowInfo(text);
    }
    return result;
}
