// Files dropped on the main window beside the document windows open as
// documents, as the toolkit brings the drop; other drops are refused.
#include "app/MainTestSupport.h"
#include "app/documents/DocDispatcher.h"
#include "document/model/Doc.h"
#include "app/frame/MainForm.h"
#include "app/startup/ProgramMain.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Simulate.h"

namespace {

namespace pu = platform::ui;

// Runs a table of drops through one started program, in order, because the second case relies on a
// file the first one opened. Each drop goes to the main window itself, and both the effect it
// answers with and the number of open documents are checked.
class MainFormDropTest : public main_test::ProgramTest {};

TEST_F(MainFormDropTest, DroppedFilesOpenAsDocumentsAndOtherDataIsRefused) {
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss"}));
    pu::PumpEvents(20);
    TMainForm& main = *GetMainForm();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    auto opened = [&] {
        size_t n = 0;
        // Counts by name, so a document the program opened by itself at start-up doesn't disturb
        // the result. The condition adds 0 or 1, and a null entry adds 0.
        for (TDoc* d : dispatcher.Docs) n += d && d->FileName.find("dropped-") != std::string::npos;
        return n;
    };
    const std::string a = WriteDoc("dropped-a.rtf"), b = WriteDoc("dropped-b.rtf");
    struct Case {
        const char* what;
        std::vector<platform::ClipboardItem> items;
        pu::ShiftState shift;
        uint32_t effect;
        size_t opened;
    };
    const Case cases[] = {
        {"two files", {{"text/uri-list", "file://" + a + "\r\nfile://" + b + "\r\n"}}, 0, pu::deCopy, 2},
        {"with Ctrl the files are still only read", {{"text/uri-list", "file://" + a + "\r\n"}}, pu::ssCtrl,
         pu::deCopy, 0},  // already open: nothing new
        {"text", {{"text/plain", "words"}}, 0, pu::deNone, 0},
    };
    // The total runs on across the cases: 2 after the first, and still 2 after the repeated file
    // and the text.
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pu::SimulateDrop(main, c.items, 5, 5, c.shift, pu::deCopy | pu::deMove | pu::deLink), c.effect);
        // Opening may wait for posted events, so they run before the documents are counted.
        pu::PumpEvents(20);
        expected += c.opened;
        EXPECT_EQ(opened(), expected);
    }
    dispatcher.CloseAll();
    pu::PumpEvents(20);
}

} // namespace
