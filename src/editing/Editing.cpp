#include "editing/Editing.h"

#include "document/undo/Refresh.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "editing/fields/Fields.h"
#include "editing/find/Search.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/KeyboardLanguage.h"
#include "editing/operations/Paste.h"
#include "editing/operations/TextTools.h"
#include "editing/operations/SpecialContent.h"
#include "editing/operations/Typing.h"
#include "editing/styles/StyleApplication.h"
#include "editing/structure/Structure.h"

void InstallEditing() {
    InstallRefresh();
    InstallTypingWorkers();
    InstallKeyboardLanguage();
    InstallFormattingWorkers();
    InstallTextToolWorkers();
    InstallListWorkers();
    InstallStyleWorkers();
    InstallStructureWorkers();
    InstallFieldWorkers();
    InstallFindWorkers();
    InstallPasteWorkers();
    InstallSpecialContentWorkers();
    InstallAutoCorrect();
}
