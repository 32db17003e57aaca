/*
 * Learns finished words into a language's spellchecker engine, proposes completions for the text
 * before the caret, and puts a chosen one into the document. CompleteWord stores its result in a
 * single shared offer, which AcceptCompletion later takes out, checks against the current document
 * and caret, and turns into an okReplaceText operation. The words of the accepted text then go
 * back through CollectTypedWords, the same path CollectFinishedWord uses for typed words. An offer
 * therefore has to be made before it can be accepted, and it serves for one attempt.
 */
#include "editing/operations/TypedCompletion.h"

#include <algorithm>
#include <chrono>

#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Par.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/SpellWordRange.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/OverusedWordsData.h"
#include "foundation/storage/Memory.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"
#include "proofing/WordCompletion.h"

namespace {

// One offer for the whole program, not one per document; its Doc field tells which document it
// belongs to.
TCompletionOffer& Offer() {
    static TCompletionOffer offer;
    return offer;
}

std::string ParBytes(const TPar& par) {
    return par.Text.Size > 0 ? std::string(reinterpret_cast<const char*>(par.Text.Data), size_t(par.Text.Size))
                             : std::string();
}

// The ranking scan looks at the text around the caret only as long as a
// keystroke can afford: typing must never wait for it.
constexpr auto kScanBudget = std::chrono::microseconds(300);
// Distance in paragraphs on either side of the caret: with the caret in paragraph 100, 50 to 150
// can be read.
constexpr int32_t kScanParagraphs = 50;

} // namespace

const TCompletionOffer& CurrentCompletion() { return Offer(); }

void ForgetCompletion() { Offer() = TCompletionOffer{}; }

bool CollectsFrom(const TDoc& doc) { return doc.Password.empty() || !Options.Edit.ZorizIzid_DontCollectEncDoc; }

void CollectTypedWords(TDoc& doc, const TDocSpan& word, TSpellchecker& engine) {
    if (!engine.CollectsWords || !CollectsFrom(doc) || word.Length <= 2) return;
    const TPar* par = doc.Par(word.Pos.Par);
    if (!par || word.Pos.Offset < 0 || word.Pos.Offset + word.Length > par->Text.Size) return;
    const std::string text = ParBytes(*par);
    // The engine gets the paragraph's text before the word as context and the word itself
    // separately. Both are views into the local copy, so that copy has to outlive the call.
    CountTypedPhrases(engine, std::string_view(text).substr(0, size_t(word.Pos.Offset)),
                      std::string_view(text).substr(size_t(word.Pos.Offset), size_t(word.Length)));
}

void CollectFinishedWord(TDoc& doc, const TDocSpan& span) {
    if (!CollectsFrom(doc) || span.Length < 3) return;
    const TSpellWordRange word = WordRangeAt(doc, span.Pos);
    // WordRangeAt may find other bounds than the caller's span, so length and paragraph are tested
    // again on its result.
    if (word.Span.Length < 3 || word.IsAddress || word.Span.Pos.Par != span.Pos.Par) return;
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(word.Lcid, false);
    if (!engine || !engine->Started || !engine->CollectsWords) return;
    const std::string text = GetSpanText(doc, word.Span);
    // A word the engine doesn't accept is not counted, which keeps misspellings from being offered
    // later.
    if (engine->CheckWord(text, true, nullptr, word.Lcid) != crCorrect) return;
    if (CountTypedWord(*engine, text)) CollectTypedWords(doc, word.Span, *engine);
}

bool CompleteWord(TDoc& doc) {
    // Dropping the old offer first means every early return below leaves no candidates behind.
    ForgetCompletion();
    if (!Options.Edit.ZorizIzid || HasSelection(doc) || doc.Caret.Offset <= 2) return false;
    const TPar* par = doc.Par(doc.Caret.Par);
    if (!par || doc.Caret.Offset > par->Text.Size) return false;
    TDocPos before = doc.Caret;
    // The caret stands after the typed word, so the lookup uses the position just before it. The
    // offset is at least 3 here and can't go negative.
    --before.Offset;
    const TSpellWordRange word = WordRangeAt(doc, before);
    if (word.Span.Length <= 0 || word.IsAddress) return false;
    TSpellcheckManager* manager = GetSpellcheckManager();
    TSpellchecker* engine = manager->SpellcheckerForLanguage(word.Lcid, false);
    if (!engine || !engine->Started) return false;

    TCompletionRequest r;
    r.ParText = ParBytes(*par);
    r.Caret = doc.Caret.Offset;
    r.Enabled = true;
    // The option is forced into 1 to 20: a setting of 0 acts as 1, and 50 as 20.
    r.AddedLength = std::clamp(Options.Edit.ZorizIzid_SuggAddedLength, 1, 20);
    r.Overwrite = OvertypeMode();
    // Primary language 9 is English. A US engine (1033) is paired with the British one (2057), and
    // any other English engine with the US one. The lookup's result counts only if it is a
    // different engine and also English.
    if (PrimaryLanguage(engine->Lcid) == 9) {
        TSpellchecker* other = manager->SpellcheckerForLanguage(engine->Lcid == 1033 ? 2057 : 1033, false);
        if (other && other != engine && PrimaryLanguage(other->Lcid) == 9) r.Other = other;
    }
    // Related forms group only with data some other feature already loaded.
    for (const auto& data : OptionsHolder().OverusedWordsLangs)
        if (data && int32_t(data->Lang) == PrimaryLanguage(engine->Lcid)) r.Grouping = data.get();
    r.ParIndex = doc.Caret.Par;
    const int32_t parCount = doc.ParCount(), caretPar = doc.Caret.Par;
    // The callback holds the document by reference, so it must not be used after this function
    // returns. False tells the scan that a paragraph is out of range or absent.
    r.Paragraph = [&doc, parCount, caretPar](int32_t index, std::string& text) {
        if (index < 0 || index >= parCount || std::abs(index - caretPar) > kScanParagraphs) return false;
        const TPar* p = doc.Par(index);
        if (!p) return false;
        text = ParBytes(*p);
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + kScanBudget;
    // A steady clock keeps the budget right even if the system time is changed during the scan.
    r.TimeUp = [deadline] { return std::chrono::steady_clock::now() >= deadline; };

    TCompletionResult found = CompleteFragment(*engine, r);
    if (found.Candidates.empty()) return false;
    TCompletionOffer& offer = Offer();
    offer.Doc = &doc;
    MakeDocPos(doc.Caret.Par, found.FragmentStart, offer.FragmentStart);
    offer.FragmentLength = found.FragmentLength;
    offer.Candidates = std::move(found.Candidates);
    offer.Engine = engine;
    return true;
}

bool AcceptCompletion(TDoc& doc, size_t index) {
    // This has to be a copy: the next line clears the shared offer, and a reference would lose its
    // candidates.
    TCompletionOffer offer = Offer();
    ForgetCompletion();
    if (offer.Doc != &doc || index >= offer.Candidates.size() || !offer.Engine) return false;
    const TPar* par = doc.Par(offer.FragmentStart.Par);
    // The caret must still stand right after the fragment it was offered for.
    if (!par || HasSelection(doc) || doc.Caret.Par != offer.FragmentStart.Par ||
        doc.Caret.Offset != offer.FragmentStart.Offset + offer.FragmentLength || doc.Caret.Offset > par->Text.Size)
        return false;
    TSpellchecker* engine = offer.Engine;
    bool alive = false;
    // The offer doesn't own its engine, which may have been removed since. The pointer is only
    // compared with the manager's list until a match is found, never followed.
    for (const auto& e : GetSpellcheckManager()->Engines) alive = alive || e.get() == engine;
    if (!alive) return false;
    const std::string& candidate = offer.Candidates[index];
    NoteCompletionChosen(*engine, candidate);

    TDocPos from = offer.FragmentStart, to = doc.Caret;
    UpdateFormatState(doc, to, false);
    TMemory text;
    text.Append(candidate.data(), int32_t(candidate.size()));
    uint16_t flags = 0;
    // The order is the one the okReplaceText worker reads: start, end, text, flags. The pointers
    // refer to locals, which live until the operation returns.
    void* args[] = {&from, &to, &text, &flags};
    ExecuteOperation(doc, okReplaceText, args);
    if (!doc.Flag(dfCommitted)) return false;
    // The length comes from where the caret ended up. If it landed in another paragraph the length
    // is 0 and no words are collected.
    TDocSpan inserted{from, doc.Caret.Par == from.Par ? doc.Caret.Offset - from.Offset : 0};
    // The words that end in the inserted text count with the phrases they end.
    if (inserted.Length > 0 && CollectsFrom(doc)) {
        const std::string& c = candidate;
        size_t start = 0;
        // The loop runs one step past the last character so that the end closes a word as a space
        // or hyphen does. For "in-the end" inserted at offset 10, the pieces start at 10, 13 and
        // 17; CollectTypedWords ignores the first, as it has just two characters.
        for (size_t i = 0; i <= c.size(); ++i) {
            if (i < c.size() && c[i] != ' ' && c[i] != '-') continue;
            if (i > start) {
                TDocSpan w{from, int32_t(i - start)};
                w.Pos.Offset = from.Offset + int32_t(start);
                CollectTypedWords(doc, w, *engine);
            }
            start = i + 1;
        }
    }
    AccumulateEditingTime(doc);
    // Only what the user did not type counts as typed: a phrase's last part.
    const size_t space = candidate.rfind(' ');
    EditStatisticsOf(doc).TypedCharCount += int32_t(space == std::string::npos ? candidate.size() : candidate.size() - space);
    return true;
}
