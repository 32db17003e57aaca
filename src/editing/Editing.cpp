#include "editing/Editing.h"

#include "document/undo/Refresh.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/Typing.h"

void InstallEditing() {
    InstallRefresh();
    InstallTypingWorkers();
    InstallFormattingWorkers();
}
