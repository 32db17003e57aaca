// Pictures of the field, date and time, table of contents and document
// properties dialogs for a person to look at (scripts/screenshot dialogs).
// Skipped unless VEL_SCREENSHOT_DIR names the folder the pictures go to.
#include <cstdlib>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/fields/DateTimeDlg.h"
#include "dialogs/fields/DocPropertiesDlg.h"
#include "dialogs/fields/FieldDlg.h"
#include "dialogs/fields/TocDlg.h"
#include "editing/fields/TableOfContents.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

using dialog_test::SnapAndCancel;

class FieldDialogPictures : public dialog_test::DialogTest {};

// Each dialog follows the same order: set its shown hook, run its command, clear the hook. The
// hook has to be in place first because SnapAndCancel both takes the picture and closes the
// dialog.
TEST_F(FieldDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // Options points at this local while the dialogs run, so the saved pointer must be put back
    // before the test body ends.
    TDateTimeFormatInfo formats;
    TDateTimeFormatInfo* savedFormats = Options.DateTimeFormats;
    Options.DateTimeFormats = &formats;
    SetTocHooks({});
    SetTocDialogServices({});
    // The document gives each dialog something to show: title, author and a two-line comment for
    // the properties, two heading levels for the table of contents, and a footnote for the note
    // reference list.
    Open("{\\info{\\title Quarterly report}{\\author Ann}{\\doccomm First line\\'0d\\'0aSecond line}}"
         "{\\stylesheet{\\s0 Normal;}{\\s1 heading 1;}{\\s2 heading 2;}}"
         "\\pard\\plain\\s1\\lang1033 {\\*\\bkmkstart summary}Summary{\\*\\bkmkend summary}\\par"
         "\\pard\\plain\\s2 Figures{\\chftn{\\footnote \\pard\\plain {\\chftn} Source: the annual accounts.}}\\par",
         0, 0, 0, 0);
    SetDocPropertiesShownHook([](TDocPropertiesForm& f) { SnapAndCancel(f, "document-properties.png"); });
    GetCommandManager().Execute(240);
    SetDocPropertiesShownHook({});
    SetDateTimeShownHook([](TDateTimeForm& f) { SnapAndCancel(f, "date-time.png"); });
    GetCommandManager().Execute(3520);
    SetDateTimeShownHook({});
    SetEditDateFmtShownHook([](TEditDateFmtForm& f) { SnapAndCancel(f, "edit-date-format.png"); });
    std::string picture = "dddd, MMMM dd, yyyy";
    ExecuteEditDateFormatDialog(picture, false, 1033);
    SetEditDateFmtShownHook({});
    SetFieldShownHook([](TFieldForm& f) {
        // Kind 13 is DATE. KindChange follows SelectKind so that the form has dealt with the new
        // kind before the picture is taken.
        f.SelectKind(13);
        f.KindChange();
        SnapAndCancel(f, "field-date.png");
    });
    GetCommandManager().Execute(3630);
    SetFieldShownHook([](TFieldForm& f) {
        // Kind 24 is NOTEREF, whose list is filled by the footnote in the document above.
        f.SelectKind(24);
        f.KindChange();
        SnapAndCancel(f, "field-note-reference.png");
    });
    GetCommandManager().Execute(3630);
    SetFieldShownHook({});
    SetTocShownHook([](TTocForm& f) { SnapAndCancel(f, "table-of-contents.png"); });
    GetCommandManager().Execute(4600);
    SetTocShownHook({});
    Options.DateTimeFormats = savedFormats;
}

}  // namespace
