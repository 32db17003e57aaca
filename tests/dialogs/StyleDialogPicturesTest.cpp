// Pictures of the style dialogs for a person to look at
// (scripts/screenshot dialogs). Skipped unless VEL_SCREENSHOT_DIR names the
// folder the pictures go to.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/styles/EditStyleDlg.h"
#include "dialogs/styles/ImportStylesDlg.h"
#include "dialogs/styles/StyleListDlg.h"
#include "document/model/Doc.h"
#include "platform/ui/Simulate.h"
#include "support/TestSupport.h"

namespace {

using testing_support::ShotDir;

void Snap(platform::ui::Form& f, const std::string& name) {
    // Pending events are handled first, so that the dialog has had the chance to paint before its
    // image is saved.
    platform::ui::PumpEvents(150);
    EXPECT_TRUE(platform::ui::SaveControlImage(f, ShotDir() + "/" + name)) << name;
}

class StyleDialogPictures : public dialog_test::DialogTest {};

TEST_F(StyleDialogPictures, Pictures) {
    if (ShotDir().empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    // The styles form a chain, Small Quote on Quote on Normal, so the style list's picture shows
    // nested levels.
    Open("{\\stylesheet{\\s0\\f0\\fs20 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
         "{\\s2\\sbasedon0\\snext2\\i\\li720 Quote;}{\\s3\\sbasedon2\\snext3\\fs18 Small Quote;}}"
         "\\pard\\s2 one\\par",
         0, 1, 0, 1);
    TImportStyleSources sources;
    sources.List = [] { return std::vector<std::string>{"/t/Templates/Normal.rtf", "/home/u/Letter.rtf"}; };
    sources.TemplatesFolder = [] { return std::string("/t/Templates/"); };
    // The path is ignored: any source yields the same small document, built in memory, so the
    // paths listed above need not exist. Ownership of the document passes to the caller.
    sources.Load = [](const std::string&, bool) -> TDoc* {
        auto d = std::make_unique<TDoc>(true);
        const std::string body = "{\\stylesheet{\\s0 Normal;}{\\s1\\b Fancy;}{\\s2 Address;}}\\pard one\\par";
        if (!testing_support::LoadFromMemory(*d, structure_test::Rtf(body))) return nullptr;
        return d.release();
    };
    SetImportStyleSources(std::move(sources));
    SetEditStyleShownHook([](TEditStyleForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "style-edit.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    SetImportStylesShownHook([](TImportStylesForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "style-import.png");
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    // The list's act opens the other two dialogs in turn. Their hooks must already be set by then,
    // as it is those hooks that take their pictures and close them again.
    SetStyleListShownHook([](TEditStyleListForm& f) {
        forms_testing::AfterShow(f, [&f] {
            Snap(f, "style-list.png");
            // Index 2 is Quote, which has both a base and a style derived from it.
            f.Selected = 2;
            f.EditStyleBtnClick();
            f.ImportStylesBtnClick();
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        }, 50);
    });
    // The command returns once the list dialog has been cancelled, so all three pictures are taken
    // by then.
    GetCommandManager().Execute(9300);
    // The hooks outlive the test body unless they are emptied, and would then act on dialogs that
    // later tests open.
    SetStyleListShownHook({});
    SetEditStyleShownHook({});
    SetImportStylesShownHook({});
    SetImportStyleSources({});
}

}  // namespace
