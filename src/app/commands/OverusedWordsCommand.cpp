/*
 * Ties the Overused Words window to the command manager's target document and lets the browse
 * commands drive it through its own buttons.
 */
#include "app/commands/OverusedWordsCommand.h"

#include "app/core/Command.h"
#include "app/commands/CommandBrowse.h"
#include "app/core/CommandDialogs.h"
#include "dialogs/proofing/OverusedWordsForm.h"

void InstallOverusedWordsWindow() {
    SetOverusedWordsDocSource([] { return GetCommandManager().TargetDoc(); });
    CommandDialogs().ShowOverusedWordsDialog = [] { ShowOverusedWordsWindow(); };
    // Browsing by repetitions or overlong sentences presses the page's
    // button; finding none says nothing, as browsing never does.
    SetOverusedWordsBrowse([](int32_t kind, bool forward) {
        TOverusedWordsForm* w = ShowOverusedWordsWindow();
        // Any kind other than overlong sentences uses the repetitions page.
        const bool sentences = kind == bkOverlongSentence;
        w->PgCtrl->SetActivePage(sentences ? w->SentTabSheet : w->TooCloseTabSheet);
        platform::ui::Button* button = sentences ? (forward ? w->SentNextBtn : w->SentPrevBtn)
                                                 : (forward ? w->NextBtn : w->PrevBtn);
        // The old value is put back after the click, so a window that was already quiet stays
        // quiet.
        const bool quiet = w->Quiet;
        w->Quiet = true;
        button->Click();
        w->Quiet = quiet;
    });
}
