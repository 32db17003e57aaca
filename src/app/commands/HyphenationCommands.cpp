/*
 * Connects the hyphenation commands and dialogs to a document. Its settings are read into a
 * THyphenationOptions, changed there and written back as a whole through ExecuteOperation.
 * InstallHyphenationDialogs must run first, because ExecuteHyphenationCommand opens the options
 * only through the hook it fills.
 */
#include "app/commands/HyphenationCommands.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "dialogs/proofing/HyphOptionsDlg.h"
#include "dialogs/proofing/ManualHyphDlg.h"
#include "document/model/Doc.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/SpecialContent.h"

namespace {

THyphenationOptions OptionsOf(const TDoc& doc) {
    THyphenationOptions o;
    o.AutoHyphenate = doc.AutoHyphenate;
    o.HyphenateCaps = doc.HyphenateCaps;
    o.Zone = doc.HyphenationZone;
    o.ConsecutiveLimit = doc.ConsecutiveHyphenLimit;
    return o;
}

void Apply(TDoc& doc, THyphenationOptions options) {
    void* args[] = {&options};
    ExecuteOperation(doc, okHyphenationOptions, args);
}

// The run's question about one word: at least two characters stay before
// the hyphen, and what does not fit on the line stays after it.
bool AskAboutWord(const std::string& word, int32_t language, int32_t onLine, const std::vector<int32_t>& points,
                  int32_t& position) {
    const int32_t n = int32_t(word.size());
    // A word of 10 characters with room for 6 keeps at least 4 after the hyphen; if all 10 fit, 1
    // is enough. A negative room counts as 0.
    const int32_t keepEnd = std::max(1, n - std::max(0, onLine));
    int32_t chosen = -1;
    if (!ManualHyphenateWord(word, language, points, chosen, keepEnd, 1)) return false;
    // A dialog closed without a break gives position 0; when it returns false, position is left
    // untouched.
    position = chosen > 0 ? chosen : 0;
    return true;
}

}  // namespace

int32_t HyphenationLanguageOf(const TDoc& doc) {
    const int32_t typing = doc.TypingFormat[caLanguage];
    // An unset typing language falls back to the text at the caret, then to the default format.
    if (typing != NotSet && typing > 0) return typing;
    const TPar* par = doc.Par(doc.Caret.Par);
    return par ? par->LanguageAt(doc.Caret.Offset) : DefaultCharFormat[caLanguage];
}

bool ExecuteHyphenationCommand(TDoc* doc, int32_t id) {
    if (id != cmToolsHyphenation && id != cmToolsAutoHyphenate) return false;
    // The id is ours even with no document, so it is reported as handled.
    if (!doc) return true;
    if (id == cmToolsAutoHyphenate) {
        THyphenationOptions o = OptionsOf(*doc);
        o.AutoHyphenate = o.AutoHyphenate ? 0 : 1;
        Apply(*doc, o);
        return true;
    }
    const auto& dialog = CommandDialogs().ShowHyphenationDialog;
    if (dialog) dialog();
    return true;
}

void InstallHyphenationDialogs() {
    CommandDialogs().ShowHyphenationDialog = [] {
        TDoc* doc = GetCommandManager().TargetDoc();
        if (!doc) return;
        THyphenationOptions options = OptionsOf(*doc);
        switch (RunHyphenationOptions(options, HyphenationLanguageOf(*doc))) {
            case hoOk: Apply(*doc, options); break;
            // Nothing is applied here: the options go to the manual run.
            case hoManual: HyphenateManually(*doc, options); break;
            default: break;
        }
    };
    SetManualHyphenateWordDialog(AskAboutWord);
}
