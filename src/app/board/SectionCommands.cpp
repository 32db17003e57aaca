// The Sections page's commands. They act on the section highlighted in the
// page's list; each leaves header and footer editing first, since the
// section's text is what they work on.
#include "app/board/SectionCommands.h"

#include <algorithm>
#include <memory>

#include "app/core/Command.h"
#include "app/board/ControlBoard.h"
#include "app/board/SectionPanel.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/structure/OwnOperation.h"
#include "editing/structure/Sections.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Controls.h"

namespace {

// Carries out the commands that act on the highlighted section. Enabling and execution both find
// it through HighlightedIndex, which checks the index kept in the document's board state against
// the current section list. Execution first leaves header and footer editing and updates the
// sections, and takes the index and the section reference after that, since either step may change
// the list.
enum : int32_t {
    cmSectionGoTo = 15660,
    cmSectionSelect = 15661,
    cmSectionMergePrevious = 15662,
    cmSectionMergeNext = 15663,
    cmSectionDelete = 15664,
    cmSectionInsertBreak = 15670,
    cmSectionListGoTo = 15675,
};
constexpr int32_t seDeleteSection = 2300;
constexpr uint8_t kOperationDeleteText = 20;

// -1 stands for no section: no panel, no state for this document, or an index out of range, such
// as a remembered 3 when three sections are left.
int32_t HighlightedIndex(const TDoc& doc) {
    if (!SectionPanel()) return -1;
    const TBoardDocState* state = FindBoardState(doc);
    if (!state) return -1;
    const int32_t index = state->HighlightedSection;
    return index >= 0 && index < int32_t(doc.Sections.size()) ? index : -1;
}

// The command goes on in the main text.
void LeaveHeaderFooterEditing(TCommandManager& manager, TDoc& doc) {
    if (doc.EditedHeaderFooter) manager.Execute(7200);
}

void FocusDocumentWindow(TDoc& doc) {
    if (auto* window = dynamic_cast<platform::ui::Control*>(doc.Form)) window->SetFocus();
}

void GoToSection(TDoc& doc, const TSection& section, bool keepCaretInside) {
    // A caret already inside the section keeps its place when keepCaretInside is set; otherwise it
    // goes to the section's start.
    const bool inside = keepCaretInside && doc.Caret.Par >= section.FirstPar && doc.Caret.Par <= section.LastPar;
    doc.PushFlag(dfNoCaretScroll);
    GoTo(doc, inside ? doc.Caret.Par : section.FirstPar, inside ? doc.Caret.Offset : 0, 4, 0);
    doc.PopFlag();
    ScrollCaretIntoView(doc, 0);
    FocusDocumentWindow(doc);
}

void SelectSection(TDoc& doc, const TSection& section) {
    doc.PushFlag(dfNoViewUpdate);
    doc.PushFlag(dfNoSelectionRepaint);
    GoTo(doc, section.FirstPar, 0, 4, 0);
    ScrollCaretIntoView(doc, 0);
    Select(doc, section.FirstPar, 0, 0, ParLength(doc, section.LastPar), section.LastPar);
    // Takes off both flags pushed above, so the one Repaint that follows shows the finished
    // selection.
    doc.PopFlags(2);
    doc.Repaint();
    CaretToSelectionStart(doc);
    FocusDocumentWindow(doc);
}

void DeleteHighlightedSection(TDoc& doc, TSection& section) {
    {
        // The inner block ends the operation before the event is played and the focus moves.
        TOwnOperation operation(doc, kOperationDeleteText);
        DeleteSection(doc, section);
    }
    PlayEvent(seDeleteSection);
    FocusDocumentWindow(doc);
}

} // namespace

TSection* HighlightedSection(const TDoc& doc) {
    const int32_t index = HighlightedIndex(doc);
    return index >= 0 ? doc.Sections[size_t(index)].get() : nullptr;
}

bool SectionCommandEnabled(int32_t id, const TDoc& doc, bool& enabled) {
    const int32_t index = HighlightedIndex(doc);
    switch (id) {
    case cmSectionGoTo: case cmSectionSelect: case cmSectionListGoTo: enabled = index >= 0; return true;
    case cmSectionMergePrevious: enabled = index > 0; return true;
    case cmSectionMergeNext: enabled = index >= 0 && index + 1 < int32_t(doc.Sections.size()); return true;
    // What it deletes is the highlighted section; the last one left stays.
    case cmSectionDelete: enabled = index >= 0 && doc.Sections.size() > 1; return true;
    case cmSectionInsertBreak: enabled = doc.EditedHeaderFooter == nullptr; return true;
    default: return false;
    }
}

bool ExecuteSectionCommand(TCommandManager& manager, TDoc& doc, int32_t id) {
    if (id < cmSectionGoTo || (id > cmSectionDelete && id != cmSectionListGoTo)) return false;
    LeaveHeaderFooterEditing(manager, doc);
    doc.UpdateSections();
    const int32_t index = HighlightedIndex(doc);
    // True although nothing was done: the id is one of these commands, and false is kept for ids
    // that are not.
    if (index < 0) return true;
    TSection& section = *doc.Sections[size_t(index)];
    switch (id) {
    // The button's command leaves a caret that is already inside the section alone; the list's own
    // command goes to the section's start.
    case cmSectionGoTo: case cmSectionListGoTo: GoToSection(doc, section, id == cmSectionGoTo); break;
    case cmSectionSelect: SelectSection(doc, section); break;
    case cmSectionMergePrevious: case cmSectionMergeNext: {
        // From index 2, merging with the previous section picks 1. From index 0 it gives -1 and
        // the command does nothing.
        const int32_t other = index + (id == cmSectionMergePrevious ? -1 : 1);
        if (other < 0 || other >= int32_t(doc.Sections.size())) break;
        void* args[] = {&section, doc.Sections[size_t(other)].get()};
        ExecuteOperation(doc, okAssignSectionFormat, args);
        break;
    }
    case cmSectionDelete:
        if (doc.Sections.size() > 1) DeleteHighlightedSection(doc, section);
        break;
    default: break;
    }
    return true;
}
