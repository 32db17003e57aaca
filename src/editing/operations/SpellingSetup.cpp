#include "editing/operations/SpellingSetup.h"

#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "document/model/WordList.h"
#include "editing/operations/SpellWordRange.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/SystemFolders.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

constexpr uint32_t kReportDoubled = 0x40;

bool IsNumberText(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-')) return false;
    return true;
}

std::string SpanText(TDoc& doc, const TDocSpan& span) { return span.Length > 0 ? GetSpanText(doc, span) : std::string(); }

// The previous word and this one are the same word with only spaces
// between them.
bool JoinDoubledWords(const TDocSpan& prev, const TDocSpan& cur, const std::string& prevText,
                      const std::string& curText, int32_t spaces, TSpellchecker& engine, std::string& pair) {
    if (prevText.size() != curText.size() || prevText.empty() || prev.Pos.Par != cur.Pos.Par) return false;
    if (!engine.Order().SameNoCase(prevText, curText) || IsNumberText(prevText)) return false;
    if (prev.Pos.Offset + prev.Length + spaces != cur.Pos.Offset) return false;
    pair = prevText + std::string(static_cast<size_t>(spaces), ' ') + curText;
    return true;
}

} // namespace

TCaretWordCheck& LastCaretWord() {
    static TCaretWordCheck state;
    return state;
}

void CheckWordAtCaret(TDoc& doc) {
    TCaretWordCheck& s = LastCaretWord();
    s.WordMisspelled = s.WordDoubled = false;
    s.Suggestions.clear();
    s.DoubledText.clear();
    s.WordText.clear();
    s.WordEngine = nullptr;
    TDocPos caret = doc.Caret;
    TSpellWordRange r = WordRangeAt(doc, caret);
    if (r.Span.Length == 0) {
        // A caret after "word, " finds the word.
        const TPar* par = doc.Par(caret.Par);
        TDocPos p = caret;
        const TCharTable& seps = CharClassTables[ccWordSeparators];
        while (par && p.Offset > 0 && p.Offset <= par->Text.Size && seps[par->Text.Data[p.Offset - 1]]) --p.Offset;
        if (p.Offset != caret.Offset) r = WordRangeAt(doc, p);
    }
    s.WordSpan = r.Span;
    s.WordIsAddress = r.IsAddress;
    s.WordLanguage = r.Lcid;
    if (s.WordSpan.Length == 0) return;
    if (s.WordIsAddress) {
        s.WordSpan.Length = 0;
        return;
    }
    s.WordText = SpanText(doc, s.WordSpan);
    MakeFragment(s.WordSpan.Pos.Par, s.WordSpan.Pos.Offset, s.WordSpan.Pos.Par,
                 s.WordSpan.Pos.Offset + s.WordSpan.Length, s.WordFragment);
    TSpellcheckManager* m = GetSpellcheckManager();
    s.WordNoEngine = !m->HasSpellchecker(s.WordLanguage);
    if (!s.WordNoEngine) {
        s.WordEngine = m->SpellcheckerForLanguage(s.WordLanguage, true);
        s.WordNoEngine = s.WordEngine == nullptr;
    }
    if (!s.WordEngine) return;
    s.WordMisspelled = s.WordEngine->CheckWord(s.WordText, true, &s.Suggestions, s.WordLanguage) == crWrong;
    if (s.WordMisspelled || !(Options.Flags2 & kReportDoubled)) return;
    const TPar* par = doc.Par(s.WordSpan.Pos.Par);
    int32_t k = s.WordSpan.Pos.Offset;
    int32_t spaces = 0;
    while (par && k > 0 && par->Text.Data[k - 1] == ' ') --k, ++spaces;
    if (spaces == 0) return;
    TDocPos before = s.WordSpan.Pos;
    before.Offset = k;
    TSpellWordRange prev = WordRangeAt(doc, before);
    std::string prevText = SpanText(doc, prev.Span);
    std::string pair;
    if (!JoinDoubledWords(prev.Span, s.WordSpan, prevText, s.WordText, spaces, *s.WordEngine, pair)) return;
    // A known phrase ("had had") is no doubling.
    if (s.WordEngine->CheckWord(pair, false, nullptr, s.WordLanguage) == crCorrect) return;
    s.DoubledText = pair;
    s.WordMisspelled = s.WordDoubled = true;
}

std::string DictionaryFormOfWord(const std::string& word, int32_t lcid) {
    if (word.empty()) return {};
    TSpellchecker* e = GetSpellcheckManager()->SpellcheckerForLanguage(lcid, true);
    return e ? e->NormalForm(word) : word;
}

void ApplySpellingOptions() {
    for (auto& e : GetSpellcheckManager()->Engines) e->Flags2 = uint32_t(Options.Flags2) | sfCaseRule;
}

void InstallSpelling() {
    // A first run finds an empty spellcheck folder: it gets the shipped
    // word lists and a description for each installed Hunspell dictionary.
    InstallSpellcheckData(GetProgramFolder(pfkSpellcheck), SpellcheckDataSources());
    TWordListSpeller speller;
    speller.Rejects = [](int32_t language, const std::string& word) {
        TSpellchecker* e = GetSpellcheckManager()->SpellcheckerForLanguage(language, true);
        return e && e->CheckWord(word, true, nullptr, language) != crCorrect;
    };
    speller.Normalize = [](int32_t language, const std::string& word) { return DictionaryFormOfWord(word, language); };
    SetWordListSpeller(speller);
    ApplySpellingOptions();
    OptionsHolder().AddApplyHook([] {
        ApplySpellingOptions();
        GetSpellcheckManager()->RestartEngines();
    });
}
