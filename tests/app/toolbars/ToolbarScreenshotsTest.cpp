// Pictures of the toolbars for a person to look at, taken by
// scripts/screenshot-dialogs (runs only when VEL_SCREENSHOT_DIR names a
// folder): a sheet of every command picture at 16 and 32 pixels with their
// greyed twins, the main window with large buttons, and the Toolbars dialog.
#include <cstdlib>
#include <filesystem>

#include "app/MainTestSupport.h"
#include "app/toolbars/ToolbarCustomizeDlg.h"
#include "app/toolbars/ToolbarManager.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Idle.h"

namespace {

namespace pu = platform::ui;

std::string ShotPath(const char* name) {
    const char* dir = std::getenv("VEL_SCREENSHOT_DIR");
    if (!dir || !*dir) return {};
    std::filesystem::create_directories(dir);
    return (std::filesystem::path(dir) / name).string();
}

class ToolbarScreenshots : public main_test::ProgramTest {};

TEST_F(ToolbarScreenshots, PictureSheet) {
    const std::string path = ShotPath("toolbar-pictures.png");
    if (path.empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    TToolbarButtonImages images;
    TToolbarSettings settings;
    settings.SetDefaults();
    settings.LargeButtons = true;
    images.LoadImages(settings);
    const int columns = 24, count = images.Normal16.Count();
    const int rows = (count + columns - 1) / columns;
    const int cell = 40;  // a 32-pixel picture, and beside it the 16-pixel one and its greyed twin below
    pu::Form form(nullptr);
    form.SetBorderStyle(pu::bsNone);
    form.SetClientSize(columns * (cell + 20), rows * cell);
    auto* box = new pu::PaintBox(&form);
    box->SetParent(&form);
    box->SetAlign(pu::alClient);
    box->OnPaint = [&](pu::Control*, platform::DeviceContext& dc) {
        dc.FillRect({0, 0, box->Width(), box->Height()}, platform::SolidBrush(0x00F0F0F0));
        for (int i = 0; i < count; ++i) {
            const int x = (i % columns) * (cell + 20) + 2, y = (i / columns) * cell + 4;
            images.Normal32.Draw(dc, x, y, i);
            images.Normal16.Draw(dc, x + 36, y, i);
            images.Normal16.Draw(dc, x + 36, y + 18, i, true);
        }
    };
    form.Show();
    pu::PumpEvents(100);
    EXPECT_TRUE(pu::SaveControlImage(form, path));
}

TEST_F(ToolbarScreenshots, LargeButtonsAndTheToolbarsDialog) {
    const std::string large = ShotPath("toolbars-large.png");
    if (large.empty()) GTEST_SKIP() << "VEL_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(ProgramStartUp({"-dls", "-dss", WriteDoc("shot.rtf", 40)}));
    TMainForm* main = GetMainForm();
    main->SetWindowState(pu::wsNormal);
    main->SetBounds(0, 0, 1000, 500);
    GetCommandManager().Execute(6250);
    pu::PumpEvents(200);
    pu::RunIdleHandler();
    EXPECT_TRUE(pu::SaveControlImage(*main, large));
    GetCommandManager().Execute(6250);

    LastCustomizedToolbar = 1;
    TCustomizeToolbarsHook saved = SetCustomizeToolbarsHook([](TCustomizeToolbarForm& form) {
        pu::PumpEvents(200);
        EXPECT_TRUE(pu::SaveControlImage(form, ShotPath("toolbars-dialog.png")));
        form.SetModalResult(pu::kModalCancel);
    });
    GetCommandManager().Execute(6220);
    SetCustomizeToolbarsHook(std::move(saved));
}

} // namespace
