/*
 * Calls the seven install routines of the structure units one after another, so a caller fills the
 * operation table with a single call; a new unit needs a line here.
 */
#include "editing/structure/Structure.h"

#include "editing/structure/Bookmarks.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "editing/structure/Hyperlinks.h"
#include "editing/structure/MoveText.h"
#include "editing/structure/Notes.h"
#include "editing/structure/ParagraphTools.h"
#include "editing/structure/Sections.h"

void InstallStructureWorkers() {
    InstallMoveTextWorkers();
    InstallParagraphToolWorkers();
    InstallBookmarkWorkers();
    InstallHyperlinkWorkers();
    InstallNoteWorkers();
    InstallHeaderFooterEditing();
    InstallSectionWorkers();
}
