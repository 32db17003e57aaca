// Pictures of the column, note and page-number dialogs for a person to look
// at (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names
// the folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/sections/ColumnsDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "dialogs/sections/PageNumberDlg.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

using dialog_test::SnapAndCancel;

class DialogPicturesSections : public dialog_test::DialogTest {};

TEST_F(DialogPicturesSections, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    Open("\\sectd\\cols3\\colsx720\\pard one two three\\par\\pard four\\par", 0, 1, 0, 1);
    SetColumnsShownHook([](TColumnEditForm& f) {
        // The preset is clicked first and the count typed after it, so the picture shows the form
        // with four columns entered.
        f.PresetBoxes[3]->Click();
        f.CountEdit->SetText("4");
        SnapAndCancel(f, "columns.png");
    });
    GetCommandManager().Execute(15600);
    SetColumnsShownHook({});
    // One hook serves both openings below, by the command and by the direct call. The file name
    // depends on the form's mode, so the two pictures don't overwrite each other.
    SetFootnoteShownHook([](TFootnoteFrm& f) { SnapAndCancel(f, f.SectionMode ? "notes-section.png" : "notes.png"); });
    GetCommandManager().Execute(5050);
    // Copies of the first section's options are handed to the dialog, not the section's own.
    TNoteOptions foot = doc->SortedSections.front()->FootnoteOptions, end = doc->SortedSections.front()->EndnoteOptions;
    TInsertNoteOptions options;
    int32_t scope = 0;
    ExecuteFootnoteDialog(*doc, foot, end, true, options, scope);
    SetFootnoteShownHook({});
    SetPageNumShownHook([](TPageNumForm& f) {
        f.AlignmentCmbBx->SetItemIndex(4);
        // The form's change handler is called by hand after the index is set from code, before the
        // picture is taken.
        f.ControlChange();
        SnapAndCancel(f, "page-numbers.png");
    });
    GetCommandManager().Execute(15750);
    SetPageNumShownHook({});
    SetPgnFmtShownHook([](TPgnFmtForm& f) { SnapAndCancel(f, "page-numbering-format.png"); });
    GetCommandManager().Execute(15700);
    SetPgnFmtShownHook({});
    SetConvertNotesShownHook([](TConvertNotesForm& f) { SnapAndCancel(f, "convert-notes.png"); });
    TConvertNotesForm convert(nullptr, true, false);
    // This has to come before ShowModal, which returns only once the form is closed; the closing
    // must already be arranged by then.
    SnapAndCancel(convert, "convert-notes.png");
    convert.ShowModal();
    SetConvertNotesShownHook({});
}

}  // namespace
