#include "app/commands/UpdateCommands.h"

#include <utility>

#include "app/core/CommandDialogs.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/ui/Forms.h"
#include "services/net/CheckUpdateDlg.h"

void InstallUpdateCheck(platform::ui::Form& main) {
    CommandDialogs().RunUpdateCheck = [] { RunUpdateCheck(); };
    // Files an installed update left in the shared folders reach the user's.
    CopyUpdatedUserFilesAtStartUp();
    // Once a month, when the program closes, the user is offered a look; a
    // never-stored last check (0) is not a month old.
    auto previous = std::move(main.OnCloseQuery);
    main.OnCloseQuery = [previous](platform::ui::Component* sender, bool& canClose) {
        if (previous) previous(sender, canClose);
        if (!canClose || Options.Internal.LastChkForUpd <= 0 || !IsUpdateCheckDue(Options, TodayUpdateDayNumber())) return;
        Options.Internal.LastChkForUpd = TodayUpdateDayNumber();  // asked once a month, whatever the answer
        if (ShowMessageBox("It is a month since Velmoria last looked for a newer version.\r\rLook now?",
                           mkConfirmation, mbYes | mbNo) == mrYes)
            RunUpdateCheck();
    };
}
