#include <gtest/gtest.h>

#include <vector>

#include "foundation/graphics/Colors.h"
#include "foundation/ui/ColorPalForm.h"
#include "foundation/ui/DialogDriver.h"
#include "foundation/ui/PaletteEditor.h"
#include "platform/ui/Simulate.h"

using namespace platform::ui;

namespace {

// A palette of its own for each test, the user's put back afterwards.
struct ColorPalette : ::testing::Test {
    void SetUp() override { saved = ColorPaletteEntries(); }
    void TearDown() override { ColorPaletteEntries() = saved; }
    static void UseColors(size_t n) {
        std::vector<uint32_t>& p = ColorPaletteEntries();
        p.assign(1, kAutomaticColor);
        for (size_t i = 0; i < n; ++i) p.push_back(kStandardColors[i % kStandardColors.size()].Color + uint32_t(i / 40));
    }
    std::vector<uint32_t> saved;
};

} // namespace

TEST_F(ColorPalette, PopupSizeFollowsTheCellsAndSpecials) {
    UseColors(40);
    TColorPalForm pal(nullptr);
    pal.CurrentColor = kStandardColors[3].Color;
    pal.Build(0);
    EXPECT_EQ(pal.ClientWidth(), 158);
    EXPECT_EQ(pal.ClientHeight(), 5 * 18 + 58);
    ASSERT_EQ(pal.ColorButtons.size(), 40u);
    EXPECT_EQ(pal.ColorButtons[9]->Left(), 1 * 18 + 7);
    EXPECT_EQ(pal.ColorButtons[9]->Top(), 1 * 18 + 29);
    EXPECT_TRUE(pal.ColorButtons[3]->Down());
    EXPECT_FALSE(pal.ColorButtons[4]->Down());
    EXPECT_EQ(pal.SpecialButtons[1], nullptr);
    EXPECT_EQ(pal.MoreButton->Top(), pal.ClientHeight() - 29);
    EXPECT_EQ(pal.CustomizeButton->Left(), (158 - 14) / 2 + 7);
    // A second special moves the grid down and makes the popup taller.
    pal.ExtraSpecials = 1;
    pal.Build(0);
    EXPECT_EQ(pal.ClientHeight(), 5 * 18 + 58 + 22);
    EXPECT_EQ(pal.ColorButtons[9]->Top(), 1 * 18 + 29 + 22);
    ASSERT_NE(pal.SpecialButtons[1], nullptr);
    EXPECT_EQ(pal.SpecialButtons[1]->Top(), 29);
    // 41 colours need a sixth row.
    UseColors(41);
    pal.ExtraSpecials = 0;
    pal.Build(0);
    EXPECT_EQ(pal.ClientHeight(), 6 * 18 + 58);
}

TEST_F(ColorPalette, ComboBoxTakesThePickedColour) {
    UseColors(16);
    Form form(nullptr);
    form.SetClientSize(200, 80);
    TColorPalComboBox combo(&form);
    combo.SetParent(&form);
    int changes = 0;
    combo.OnChange = [&](Component*) { ++changes; };
    form.Show();
    PumpEvents();
    combo.OpenPopup();
    ASSERT_NE(combo.Popup(), nullptr);
    EXPECT_TRUE(ColorPaletteOpen);
    combo.Popup()->ColorButtons[5]->Click();
    EXPECT_EQ(combo.SelectedColor(), ColorPaletteEntries()[6]);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ColorPaletteOpen);
    combo.OpenPopup();
    EXPECT_TRUE(combo.Popup()->ColorButtons[5]->Down());
    combo.Popup()->SpecialButtons[0]->Click();
    EXPECT_EQ(combo.SelectedColor(), kAutomaticColor);
}

TEST_F(ColorPalette, EditorAddsDeletesAndMovesColours) {
    UseColors(3);
    const std::vector<uint32_t> three(ColorPaletteEntries().begin() + 1, ColorPaletteEntries().end());
    TEditColPalFrm ed(nullptr);
    EXPECT_EQ(ed.Colors(), three);
    EXPECT_EQ(ed.LstBx->ItemIndex(), 0);
    EXPECT_FALSE(ed.UpBtn->Enabled());
    EXPECT_TRUE(ed.DownBtn->Enabled());
    // A colour already listed is selected, not added.
    ed.AddColor(three[2]);
    EXPECT_EQ(ed.Colors().size(), 3u);
    EXPECT_EQ(ed.LstBx->ItemIndex(), 2);
    EXPECT_FALSE(ed.DownBtn->Enabled());
    // Deleting the last of three leaves the second selected.
    ed.DeleteSelected();
    EXPECT_EQ(ed.Colors(), (std::vector<uint32_t>{three[0], three[1]}));
    EXPECT_EQ(ed.LstBx->ItemIndex(), 1);
    ed.MoveSelected(-1);
    EXPECT_EQ(ed.Colors(), (std::vector<uint32_t>{three[1], three[0]}));
    EXPECT_EQ(ed.LstBx->ItemIndex(), 0);
    ed.AddColor(0x123456);
    EXPECT_EQ(ed.LstBx->ItemIndex(), 2);
    // Deleting the only colour leaves nothing selected and the buttons off.
    ed.DeleteSelected();
    ed.DeleteSelected();
    ed.DeleteSelected();
    EXPECT_TRUE(ed.Colors().empty());
    EXPECT_EQ(ed.LstBx->ItemIndex(), -1);
    EXPECT_FALSE(ed.DelBtn->Enabled());
    EXPECT_FALSE(ed.EditBtn->Enabled());
    ed.RestoreDefault();
    EXPECT_EQ(ed.Colors().size(), 40u);
}

TEST_F(ColorPalette, EditorWritesThePaletteOnlyOnOk) {
    UseColors(3);
    const std::vector<uint32_t> before = ColorPaletteEntries();
    TPaletteEditorShownHook old = SetPaletteEditorShownHook([](TEditColPalFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.AddColor(0x00ABCDEF);
            f.Buttons->ButtonsByKind[dbkCancel]->Click();
        });
    });
    EXPECT_FALSE(RunPaletteEditor());
    EXPECT_EQ(ColorPaletteEntries(), before);
    SetPaletteEditorShownHook([](TEditColPalFrm& f) {
        forms_testing::AfterShow(f, [&f] {
            f.MoveSelected(1);
            f.Buttons->ButtonsByKind[dbkOK]->Click();
        });
    });
    EXPECT_TRUE(RunPaletteEditor());
    SetPaletteEditorShownHook(std::move(old));
    EXPECT_EQ(ColorPaletteEntries(), (std::vector<uint32_t>{kAutomaticColor, before[2], before[1], before[3]}));
}
