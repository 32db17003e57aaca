#include "editing/Editing.h"

#include "document/undo/Refresh.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"

void InstallEditing() {
    InstallRefresh();
    InstallTypingWorkers();
    InstallFormattingWorkers();
    InstallListWorkers();
    InstallStyleWorkers();
}
