#include "app/commands/CommandEditClipboard.h"

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/commands/CommandEditTyping.h"
#include "app/core/CommandIds.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "editing/operations/Paste.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"

namespace {

enum : int32_t { seCopy = 2320, seCut = 2360 };

constexpr const char* CopyErrorMessage =
    "Error copying data to the clipboard. This error might be caused by lack of system resources.";

// Puts the selection on the clipboard; false, after telling the user, when
// it could not be put there. A caret copies nothing and is no failure.
bool CopyToClipboard(TDoc& doc) {
    if (!HasSelection(doc)) return false;
    TClipboardManager* manager = ClipboardManager();
    bool copied = false;
    // A plain-text or picture clip is copied without RTF.
    if (manager) manager->CopyWithoutRtf = (GetCommandManager().Flags & cfCopyWithoutRtf) != 0;
    try {
        copied = manager && manager->CopySelection(doc);
    } catch (...) {
        copied = false;
    }
    if (manager) manager->CopyWithoutRtf = false;
    if (!copied) ShowMessageBox(CopyErrorMessage, mkError, mbOK);
    return copied;
}

}  // namespace

bool ExecuteClipboardCommand(TDoc& doc, int32_t id) {
    switch (id) {
    case cmEditCopy:
        // While the bank collects, the collection is the copy's sound.
        if (CopyToClipboard(doc) && !(ClipboardManager() && ClipboardManager()->RareviVizeCollects))
            PlayEvent(seCopy);
        return true;
    case cmEditCut:
        // Nothing is deleted unless its copy reached the clipboard.
        if (!CopyToClipboard(doc)) return true;
        DeleteSelectedText(doc);
        if (!HasSelection(doc)) PlayEvent(seCut);
        return true;
    case cmEditPaste:
        Paste(doc, false, cfAutomatic);
        return true;
    default:
        return false;
    }
}
