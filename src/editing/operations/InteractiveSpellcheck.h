#pragma once
// The spelling check the user runs through a document: every misspelt or
// doubled word from the caret (or in the selection) is put to the user in
// the spelling dialog, corrections are typed over the words and one Undo
// takes back all corrections of a run. Words the user chose to change
// everywhere are changed without asking for the rest of the run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;
class TSpellchecker;

// What the dialog is asked about one word.
struct TSpellcheckQuestion {
    TSpellchecker* Engine = nullptr;
    std::string Word;         // engine text; for a doubled pair both words
    std::string Replacement;  // in: the first suggestion; out: the change
    std::vector<std::string> Suggestions;
    bool Doubled = false;
    bool SingleWord = false;  // opened for one word from the context menu
};

enum TSpellcheckVerdict : int32_t { svIgnore = 0, svChange = 1, svCancel = 3 };
// Shows the question; the verdict, with Replacement set for svChange.
using TSpellcheckAsk = std::function<int32_t(TSpellcheckQuestion& question)>;
TSpellcheckAsk SetSpellcheckAsk(TSpellcheckAsk ask);

// Offers the languages for a document whose words carry none; true with
// `lcid` set when the user chose one.
using TSpellcheckChooseLanguage = std::function<bool(int32_t& lcid)>;
TSpellcheckChooseLanguage SetSpellcheckChooseLanguage(TSpellcheckChooseLanguage choose);

// Runs a command of the main window for the walk through the headers and
// footers after the body: 7200 enters or leaves their editing, 7401 moves
// to the next one. Without it the headers and footers are not offered.
using TSpellcheckRunCommand = std::function<void(int32_t id)>;
TSpellcheckRunCommand SetSpellcheckRunCommand(TSpellcheckRunCommand run);

// The spelling manager's flag asking for the whole document to be checked
// next (set by Change All in single-word mode).
inline constexpr uint8_t kSpellcheckWholeDocument = 0x01;

struct TSpellcheckRunResult {
    int32_t Changes = 0;
    bool Cancelled = false;
    int32_t WordsSeen = 0;
    int32_t WordsWithoutLanguage = 0;
};

// Checks the selection (widened to whole words), or the text from the
// caret to the end and then from the start to the caret, then offers the
// headers and footers (or, from one of them, the others). `singleWord`
// asks nothing at the end. When no word carried a language the user is
// offered one, which is given to the selection (or the whole text) before
// the check starts again. Without an installed question nothing is done.
TSpellcheckRunResult SpellcheckInteractively(TDoc& doc, bool singleWord = false);
