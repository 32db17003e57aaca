// A small window with the common controls, for looking at: scripts/screenshot
// runs this under a virtual display and keeps the picture. As a test it
// checks that the whole window paints and that a picture can be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/StdCtrls.h"
#include "support/TestSupport.h"

namespace pu = platform::ui;

namespace {

void BuildDemo(pu::Form& form) {
    form.SetText("Velmoria controls");
    form.SetClientSize(480, 320);
    auto* menu = new pu::MainMenu(&form);
    for (const char* title : {"&File", "&Edit", "&Help"}) {
        auto* item = new pu::MenuItem(nullptr);
        item->SetCaption(title);
        menu->Items()->Add(item);
        auto* sub = new pu::MenuItem(nullptr);
        sub->SetCaption("&Open...");
        item->Add(sub);
    }
    form.SetMenu(menu);
    auto* status = new pu::StatusBar(&form);
    status->SetParent(&form);
    status->AddPanel({"Page 1 of 1", 100});
    status->AddPanel({"Ins", 40, pu::taCenter});
    status->AddPanel({"Ready", 50});
    auto* pages = new pu::PageControl(&form);
    pages->SetParent(&form);
    pages->SetAlign(pu::alClient);
    auto* general = new pu::TabSheet(&form);
    general->SetText("&General");
    general->SetPageControl(pages);
    auto* view = new pu::TabSheet(&form);
    view->SetText("&View");
    view->SetPageControl(pages);
    auto* label = new pu::Label(&form);
    label->SetParent(general);
    label->SetText("&Name:");
    label->SetBounds(8, 12, 60, 16);
    auto* edit = new pu::Edit(&form);
    edit->SetParent(general);
    edit->SetBounds(72, 8, 180, 22);
    edit->SetText("Untitled");
    label->SetFocusControl(edit);
    auto* check = new pu::CheckBox(&form);
    check->SetParent(general);
    check->SetText("&Wrap to window");
    check->SetBounds(8, 40, 160, 20);
    check->SetChecked(true);
    auto* combo = new pu::ComboBox(&form, pu::csDropDownList);
    combo->SetParent(general);
    combo->SetBounds(72, 68, 180, 24);
    combo->SetItems({"Normal", "Heading 1", "Heading 2"});
    combo->SetItemIndex(0);
    auto* list = new pu::ListBox(&form, pu::lbOwnerDrawFixed);
    list->SetParent(general);
    list->SetBounds(270, 8, 180, 120);
    list->SetItemHeight(18);
    const platform::ColorRef colors[] = {platform::MakeColor(192, 0, 0), platform::MakeColor(0, 128, 0),
                                         platform::MakeColor(0, 0, 192)};
    for (const char* name : {"Red", "Green", "Blue"}) list->AddItem(name);
    list->OnDrawItem = [colors, list](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t) {
        dc.FillRect({r.left + 2, r.top + 2, r.left + 16, r.bottom - 2}, platform::SolidBrush(colors[index % 3]));
        dc.SelectFont(pu::MakeFontHandle(list->Font()));
        const std::string name = list->Item(index);
        dc.TextOut(r.left + 22, r.top + 2, name);
    };
    auto* progress = new pu::ProgressBar(&form);
    progress->SetParent(general);
    progress->SetBounds(8, 140, 240, 16);
    progress->SetPosition(60);
    auto* ok = new pu::Button(&form);
    ok->SetParent(general);
    ok->SetText("OK");
    ok->SetDefault(true);
    ok->SetBounds(290, 170, 75, 25);
    auto* cancel = new pu::Button(&form);
    cancel->SetParent(general);
    cancel->SetText("Cancel");
    cancel->SetCancel(true);
    cancel->SetBounds(372, 170, 75, 25);
}

} // namespace

TEST(UiDemo, WindowPaintsAndItsPictureIsWritten) {
    pu::Form form(nullptr);
    BuildDemo(form);
    form.Show();
    pu::PumpEvents(50);
    const platform::Bitmap shot = pu::CaptureControl(form);
    EXPECT_EQ(shot.Width(), form.Width());
    EXPECT_EQ(shot.Height(), form.Height());

    // scripts/screenshot names the file; a plain test run writes a
    // temporary one and checks it is there.
    const char* wanted = std::getenv("VEL_SCREENSHOT");
    testing_support::TempDir dir;
    const std::string path = wanted && *wanted ? std::string(wanted) : (dir / "demo.png").string();
    ASSERT_TRUE(pu::SaveControlImage(form, path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_FALSE(pu::SaveControlImage(form, (dir / "missing" / "x.png").string()));
}
