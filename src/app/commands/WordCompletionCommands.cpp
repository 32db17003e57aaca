/*
 * Lets the user edit the words a spellchecker engine has collected for completion, and adds
 * selected text to them. Both commands take the engine from the language at the caret and wait for
 * its cache loader before they touch CollectedWords; an accepted change ends by setting
 * SettingsModified. InstallWordCompletion has to run first, since the editing command does nothing
 * while the EditStringList hook is empty.
 */
#include "app/commands/WordCompletionCommands.h"

#include <algorithm>
#include <tuple>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/documents/DocDispatcher.h"
#include "dialogs/proofing/WordListEditor.h"
#include "docwindow/CompletionPopup.h"
#include "document/model/Doc.h"
#include "document/model/TextAccess.h"
#include "document/model/Positions.h"
#include "editing/operations/SpellWordRange.h"
#include "editing/operations/TypedCompletion.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/Languages.h"
#include "foundation/ui/MessageBox.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

// A language set in the typing format wins over the one of the word at the caret; NotSet, zero and
// negative values fall through to the word.
int32_t LanguageAtCaret(TDoc& doc) {
    const int32_t typing = doc.TypingFormat[caLanguage];
    if (typing != NotSet && typing > 0) return typing;
    return WordRangeAt(doc, doc.Caret).Lcid;
}

// The range test guards the cast to 16 bits; an id outside it, or one without a name, is shown as
// its decimal number.
std::string LanguageNameOf(int32_t lcid) {
    std::string name = lcid > 0 && lcid <= 0xFFFF ? LocaleLanguageName(uint16_t(lcid)) : std::string();
    return name.empty() ? std::to_string(lcid) : name;
}

// On null the user has already been told why, so callers just return.
TSpellchecker* EngineForCommand(TDoc& doc) {
    const int32_t lcid = LanguageAtCaret(doc);
    if (lcid == NoProofingLanguage) {
        ShowMessageBox("Zoriz Izid is not available for text fragments marked with the \"<none>\" language.",
                       mkInformation, mbOK);
        return nullptr;
    }
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(lcid, true);
    if (!engine) {
        const std::string name = LanguageNameOf(lcid);
        ShowMessageBox("Zoriz Izid is not available for the \"" + name +
                           "\" language because you do not have a spellchecker for this language. Please install a "
                           "spellchecker for \"" + name + "\" first.",
                       mkInformation, mbOK);
    }
    return engine;
}

void EditCollectedWords() {
    const auto& edit = WordCompletionHooks().EditStringList;
    TDoc* doc = GetActiveDoc();
    if (!edit || !doc) return;
    TSpellchecker* engine = EngineForCommand(*doc);
    if (!engine) return;
    engine->WaitForCacheLoader();
    // The editor may change these four values while it is open; Cancel puts them back from this
    // copy.
    const auto saved = std::make_tuple(Options.Edit.ZorizIzid, engine->SettingsModified,
                                       Options.Edit.ZorizIzid_DontCollectEncDoc, Options.Edit.ZorizIzid_SuggAddedLength);
    std::vector<std::string> words;
    for (size_t i = 0; i < engine->CollectedWords.size(); ++i) words.push_back(engine->CollectedWords[i]);
    if (!edit(words, "Zoriz Izid - " + LanguageNameOf(engine->Lcid), "Typed &words and phrases:", engine->Lcid, 20010)) {
        std::tie(Options.Edit.ZorizIzid, engine->SettingsModified, Options.Edit.ZorizIzid_DontCollectEncDoc,
                 Options.Edit.ZorizIzid_SuggAddedLength) = saved;
        return;
    }
    // Kept words keep their counts; new ones start at 1.
    TWordList list(engine->Order());
    std::vector<std::pair<std::string, int64_t>> items;
    for (auto& w : words) {
        // Empty entries and those over 63 bytes are dropped without a message, the same limit
        // AddTextToCompletion keeps.
        if (w.empty() || w.size() > 63) continue;
        const long k = engine->CollectedWords.IndexOfExact(w);
        items.emplace_back(w, k >= 0 ? engine->CollectedWords.Object(size_t(k)) : 1);
    }
    list.Assign(std::move(items));
    // The old list is replaced after the loop because the counts of kept words are read from it: a
    // word counted 7 times stays at 7.
    engine->CollectedWords = std::move(list);
    Options.Edit.ZorizIzid_AutoDisabled = false;
    engine->SettingsModified = 1;
}

// "Paris" against "PARIS" is 1 < 3, so true. The cast keeps bytes above 127 from turning negative.
bool HasFewerCapitals(const TWordOrder& o, const std::string& a, const std::string& b) {
    auto n = [&](const std::string& s) { return std::count_if(s.begin(), s.end(), [&](char c) { return o.IsUpper(uint8_t(c)); }); };
    return n(a) < n(b);
}

}  // namespace

TWordCompletionHooks& WordCompletionHooks() {
    static TWordCompletionHooks hooks;
    return hooks;
}

// Adds one selected text to the collected words, as the Tools command does.
bool AddTextToCompletion(TSpellchecker& engine, std::string text) {
    const TWordOrder& o = engine.Order();
    // For text of spaces alone the search gives npos, which min cuts to the size, so the text
    // becomes empty and counts as success.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    if (text.empty()) return true;
    if (text.size() >= 64) {
        ShowMessageBox("The string that you want to add to Zoriz Izid is overlong. The maximum allowed is 63 characters.",
                       mkError, mbOK);
        return false;
    }
    TWordList& words = engine.CollectedWords;
    auto [a, b] = words.EqualRange(text);
    if (a < b) {
        size_t k = a;
        const int64_t count = words.Object(k) + 1;
        // The spelling with fewer capitals is kept: "Paris" typed over a stored "PARIS" counted 4
        // times replaces it with count 5. The index is taken again because the new entry may land
        // elsewhere.
        if (HasFewerCapitals(o, text, words[k])) {
            words.RemoveAt(k);
            k = words.Add(text, count);
        }
        words.SetObject(k, count);
    } else if (!o.HasUpper(text)) {
        words.Add(text, 1);
    } else {
        // Capitals only where the language wants them: the lower-case form
        // when the lexicons take it, the spelling they offer when it differs
        // only in case ("PARIS" -> "Paris"), else the text as typed.
        const std::string lower = o.LowerText(text);
        std::vector<std::string> suggestions;
        if (engine.CheckWord(lower, true, &suggestions, engine.Lcid) == crCorrect)
            words.Add(lower, 1);
        else if (!suggestions.empty() && o.LowerText(suggestions.front()) == lower)
            words.Add(suggestions.front(), 1);
        else
            words.Add(text, 1);
    }
    engine.SettingsModified = 1;
    return true;
}

// Fragments are taken from last to first; empty ones and those crossing a paragraph end are
// skipped. A refused text ends the loop, but the texts added before it stay.
void AddSelectionToCompletion(TDoc& doc) {
    TSpellchecker* engine = EngineForCommand(doc);
    if (!engine || !doc.Selection) return;
    engine->WaitForCacheLoader();
    for (int32_t i = doc.Selection->Count(); i-- > 0;) {
        const TFragment& f = doc.Selection->First[i];
        if (f.Start.Par != f.End.Par || f.End.Offset <= f.Start.Offset) continue;
        const TDocSpan span{f.Start, f.End.Offset - f.Start.Offset};
        if (!AddTextToCompletion(*engine, GetSpanText(doc, span))) return;
    }
}

void InstallWordCompletion() {
    // SetCommandHooks replaces the whole set, so this starts from a copy and calls the earlier
    // handler first.
    TCommandHooks hooks = CommandHooks();
    auto previous = hooks.HideCaretPopups;
    hooks.HideCaretPopups = [previous] {
        if (previous) previous();
        HideCompletionPopup();
        ForgetCompletion();
    };
    SetCommandHooks(hooks);
    WordCompletionHooks().EditStringList = [](std::vector<std::string>& words, const std::string& title,
                                              const std::string& label, int32_t lcid, int32_t helpContext) {
        return EditStringList(words, nullptr, title, label, lcid, helpContext, true);
    };
    CommandDialogs().ShowZorizIzidWords = [] { EditCollectedWords(); };
    CommandDialogs().AddToZorizIzid = [](TDoc& doc) { AddSelectionToCompletion(doc); };
}
