/*
 * Judges words of a document with the spelling engine of their language and keeps the last verdict
 * in one static record. A word at the caret goes to the engine alone, then together with its
 * neighbours if it was rejected, or to a doubled-word test if it was accepted. The hooks send the
 * questions of the word list and of AutoCorrect to the same engines. The engines hold their own
 * option flags, so these are written at install and again when options are applied.
 */
#include "editing/operations/SpellingSetup.h"

#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "document/model/WordList.h"
#include "document/model/Words.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "editing/operations/SpellWordRange.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CharTables.h"
#include "foundation/text/Languages.h"
#include "foundation/text/SystemFolders.h"
#include "proofing/AutoCorrect.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/LanguageTools.h"
#include "proofing/Spellchecker.h"

#include <algorithm>

namespace {

// An empty text is no number, but a bare "-" is, as is "1,000.50". The doubled-word test uses this
// to let a repeated figure such as "10 10" pass.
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
    // Offsets can only be compared within one paragraph, so words on two sides of a paragraph mark
    // never pair.
    if (prevText.size() != curText.size() || prevText.empty() || prev.Pos.Par != cur.Pos.Par) return false;
    if (!engine.Order().SameNoCase(prevText, curText) || IsNumberText(prevText)) return false;
    // The previous word must end exactly where the spaces begin: a word of 3 letters at offset 4,
    // followed by 2 spaces, needs this one to start at 9.
    if (prev.Pos.Offset + prev.Length + spaces != cur.Pos.Offset) return false;
    pair = prevText + std::string(static_cast<size_t>(spaces), ' ') + curText;
    return true;
}

// Only these codes may stand between the words of a phrase. A neighbour behind anything else, such
// as a comma, does not count.
bool SkippedBetweenWords(uint8_t c) { return c == ' ' || c == 12 || (c >= 19 && c <= 21); }

} // namespace

int32_t CheckInContext(TDoc& doc, const TDocSpan& wordRange, int32_t lcid, std::vector<std::string>* suggestions,
                       const std::string& word) {
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(lcid, true);
    const TPar* par = doc.Par(wordRange.Pos.Par);
    // Without an engine the answer is crWrong, so the caller's earlier rejection stands.
    if (!engine || !par || wordRange.Length <= 0) return crWrong;
    const int32_t size = par->Text.Size;
    TCharTable seps = CharClassTables[ccWordSeparators];
    // A hyphen counts as part of a neighbour here, so "well-known" is taken as one word.
    seps['-'] = seps[13] = 0;
    auto wordAt = [&](int32_t offset) {
        TDocPos p{};
        p.Par = wordRange.Pos.Par;
        p.Offset = offset;
        return WordAtWith(doc, p, seps, false);
    };
    // At most 11 neighbours on each side, which bounds the loops below to 12 * 12 - 1 = 143
    // phrases. With 0 both lists stay empty and only the bracketed plural is tried.
    const int32_t limit = std::clamp(engine->MaxPhraseWords, 0, 11);
    std::vector<std::string> before, after;
    int32_t k = wordRange.Pos.Offset;
    while (static_cast<int32_t>(before.size()) < limit && k > 0) {
        int32_t j = k;
        while (j > 0 && SkippedBetweenWords(par->Text.Data[j - 1])) --j;
        // Stops when no space parts the word from what stands before it, or when only spaces
        // remain up to the paragraph start.
        if (j == k || j <= 0) break;
        TDocSpan w = wordAt(j - 1);
        // The neighbour has to end exactly at j. With a length above 0 this also means that k
        // moves left on each round, so the loop ends.
        if (w.Length <= 0 || w.Pos.Offset + w.Length != j) break;
        std::string t = SpanText(doc, w);
        NormalizeWord(t, lcid, false);
        // Inserting at the front keeps reading order. The nearest neighbour is then the last
        // entry, which the phrase loop counts on.
        before.insert(before.begin(), t);
        k = w.Pos.Offset;
    }
    // The same walk to the right, where a neighbour has to start exactly at j.
    k = wordRange.Pos.Offset + wordRange.Length;
    while (static_cast<int32_t>(after.size()) < limit && k < size) {
        int32_t j = k;
        while (j < size && SkippedBetweenWords(par->Text.Data[j])) ++j;
        if (j == k || j >= size) break;
        TDocSpan w = wordAt(j);
        if (w.Length <= 0 || w.Pos.Offset != j) break;
        std::string t = SpanText(doc, w);
        NormalizeWord(t, lcid, false);
        after.push_back(t);
        k = w.Pos.Offset + w.Length;
    }
    // Tries i words before and j words after, always the nearest ones. With before = {"a", "in"}
    // and i = 1 the inner loop starts at 2 - 1 = 1 and builds "in vitro".
    for (size_t i = 0; i <= before.size(); ++i)
        for (size_t j = 0; j <= after.size(); ++j) {
            // The word alone was already rejected by the caller.
            if (i == 0 && j == 0) continue;
            std::string phrase;
            for (size_t b = before.size() - i; b < before.size(); ++b) phrase += before[b] + " ";
            phrase += word;
            for (size_t a = 0; a < j; ++a) phrase += " " + after[a];
            if (engine->CheckWord(phrase, true, nullptr, lcid) == crCorrect) return crCorrect;
        }
    // "friend(s)": the bracketed ending of an English plural.
    const int32_t start = wordRange.Pos.Offset, end = start + wordRange.Length;
    // In "friend(s)" the word is the "s" at 7, the brackets are at 6 and 8, and the stem is looked
    // up at 7 - 2 = 5. It must end at 6, right at the bracket. The tests on start and end keep
    // these reads inside the text.
    std::string lower = engine->Order().LowerText(word);
    if (PrimaryLanguage(lcid) == 9 && (lower == "s" || lower == "es") && start >= 2 && end < size &&
        par->Text.Data[start - 1] == '(' && par->Text.Data[end] == ')') {
        TDocSpan prev = wordAt(start - 2);
        if (prev.Length > 0 && prev.Pos.Offset + prev.Length == start - 1) {
            std::string stem = SpanText(doc, prev);
            if (engine->CheckWord(stem + word, true, nullptr, lcid) == crCorrect) return crCorrect;
            if (suggestions) {
                // For "box(s)" the other ending gives "boxes", so "es" becomes the suggestion. It
                // is the ending alone because the checked range covers only that. Mixed case such
                // as "Es" has no counterpart and leaves the suggestions as they are.
                std::string other = word == "es" ? "s" : word == "ES" ? "S" : word == "S" ? "ES" : word == "s" ? "es" : "";
                if (!other.empty() && engine->CheckWord(stem + other, true, nullptr, lcid) == crCorrect) {
                    suggestions->clear();
                    suggestions->push_back(other);
                }
            }
        }
    }
    return crWrong;
}

TCaretWordCheck& LastCaretWord() {
    static TCaretWordCheck state;
    return state;
}

void CheckWordAtCaret(TDoc& doc) {
    TCaretWordCheck& s = LastCaretWord();
    // The old verdict is cleared first, because the early returns below leave the rest of the
    // record unfilled.
    s.WordMisspelled = s.WordDoubled = s.WordNoEngine = false;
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
        // In "word, " with the caret at 6 the loop steps back to 4, the end of the word. A caret
        // that did not move would only repeat the first lookup.
        if (p.Offset != caret.Offset) r = WordRangeAt(doc, p);
    }
    s.WordSpan = r.Span;
    s.WordIsAddress = r.IsAddress;
    s.WordLanguage = r.Lcid;
    if (s.WordSpan.Length == 0) return;
    // An address is reported as no word: the length drops to 0 while WordIsAddress stays set to
    // tell the cases apart.
    if (s.WordIsAddress) {
        s.WordSpan.Length = 0;
        return;
    }
    s.WordText = SpanText(doc, s.WordSpan);
    // The fragment is only written for a word that can be checked, so readers must look at the
    // length of WordSpan first.
    MakeFragment(s.WordSpan.Pos.Par, s.WordSpan.Pos.Offset, s.WordSpan.Pos.Par,
                 s.WordSpan.Pos.Offset + s.WordSpan.Length, s.WordFragment);
    TSpellcheckManager* m = GetSpellcheckManager();
    s.WordNoEngine = !m->HasSpellchecker(s.WordLanguage);
    if (!s.WordNoEngine) {
        s.WordEngine = m->SpellcheckerForLanguage(s.WordLanguage, true);
        // An engine can be listed and still not be obtained, so the flag is set again from the
        // pointer.
        s.WordNoEngine = s.WordEngine == nullptr;
    }
    if (!s.WordEngine) return;
    // The context check runs only after a rejection and may replace the engine's suggestions with
    // a bracketed ending.
    s.WordMisspelled = s.WordEngine->CheckWord(s.WordText, true, &s.Suggestions, s.WordLanguage) == crWrong &&
                       CheckInContext(doc, s.WordSpan, s.WordLanguage, &s.Suggestions, s.WordText) == crWrong;
    if (s.WordMisspelled || !(Options.Flags2 & sfReportDoubled)) return;
    const TPar* par = doc.Par(s.WordSpan.Pos.Par);
    int32_t k = s.WordSpan.Pos.Offset;
    int32_t spaces = 0;
    while (par && k > 0 && par->Text.Data[k - 1] == ' ') --k, ++spaces;
    if (spaces == 0) return;
    TDocPos before = s.WordSpan.Pos;
    // k is now the end of whatever stands before the spaces, the place to look for the previous
    // word.
    before.Offset = k;
    TSpellWordRange prev = WordRangeAt(doc, before);
    std::string prevText = SpanText(doc, prev.Span);
    std::string pair;
    if (!JoinDoubledWords(prev.Span, s.WordSpan, prevText, s.WordText, spaces, *s.WordEngine, pair)) return;
    // A known phrase ("had had") is no doubling.
    if (s.WordEngine->CheckWord(pair, false, nullptr, s.WordLanguage) == crCorrect) return;
    s.DoubledText = pair;
    // A doubled word also counts as misspelled, and WordDoubled tells it apart. WordSpan covers
    // only the second word, while DoubledText holds both with their spaces.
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

namespace {
// The language's engine knows the word (known: an engine judged it).
bool EngineAccepts(int32_t language, const std::string& word, bool& known) {
    TSpellchecker* e = GetSpellcheckManager()->SpellcheckerForLanguage(language, true);
    known = e != nullptr;
    return e && e->CheckWord(word, true, nullptr, language) == crCorrect;
}
} // namespace

void InstallSpellingHooks() {
    TWordListSpeller speller;
    speller.Rejects = [](int32_t language, const std::string& word) {
        bool known = false;
        // A word is rejected only when an engine judged it. With no engine for the language, known
        // is false and the word passes.
        return !EngineAccepts(language, word, known) && known;
    };
    speller.Normalize = [](int32_t language, const std::string& word) { return DictionaryFormOfWord(word, language); };
    SetWordListSpeller(speller);
    // The engines accept AutoCorrect's exception words, offer its replace
    // pairs as suggestions and read ligatures as the lexicons spell them.
    SetSpellcheckAutoCorrectHooks({AutocorrectSpellData, AutocorrectLanguageTransform});
    // AutoCorrect leaves alone what the spellchecker knows.
    SetAutocorrectSpellAccepts([](int32_t language, const std::string& word) {
        bool known = false;
        // Here a missing engine means not accepted, the opposite default to the word list's above.
        return EngineAccepts(language, word, known);
    });
    // A first run's recent languages: the user's own and every language
    // with a spellchecker.
    SetSpellcheckLanguagesProvider([] {
        // Two engines with the same Lcid give one entry, and the order of the engines is kept.
        std::vector<int32_t> languages;
        for (const auto& engine : GetSpellcheckManager()->Engines)
            if (engine && std::find(languages.begin(), languages.end(), engine->Lcid) == languages.end())
                languages.push_back(engine->Lcid);
        return languages;
    });
    ApplySpellingOptions();
    // Apply hooks add up, so a second call must not add another, or each apply would restart the
    // engines twice.
    static bool applyHookAdded = false;
    if (applyHookAdded) return;
    applyHookAdded = true;
    OptionsHolder().AddApplyHook([] {
        // The flags are written before the restart, so the engines start again with the new
        // options.
        ApplySpellingOptions();
        GetSpellcheckManager()->RestartEngines();
    });
}

void InstallSpelling() {
    // A first run finds an empty spellcheck folder: it gets the shipped
    // word lists and a description for each installed Hunspell dictionary.
    InstallSpellcheckData(GetProgramFolder(pfkSpellcheck), SpellcheckDataSources());
    InstallSpellingHooks();
}
