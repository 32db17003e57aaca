// The floating tool bars over the document.
#include "app/toolbars/FloatingToolbar.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/core/DocWindowLink.h"
#include "app/documents/DocDispatcher.h"
#include "app/toolbars/ToolbarManager.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/PagePainter.h"
#include "document/model/Doc.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/FileUtils.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBar.h"

namespace pu = platform::ui;

namespace {

// Must differ from 0, which ends a button list, and from every command id.
constexpr int32_t kRowBreak = -1;

// The caption and commands of one bar. The list ends at the first 0, and unfilled slots are 0 by
// themselves. The two-row bars use all 14 slots including the closing 0, so a further button there
// needs a larger array.
struct TBarTable {
    const char* Caption;
    int32_t Buttons[14];
};

// Indexed by the bar's kind, so the order of the entries must match the kind constants.
const TBarTable kBars[kFloatingToolbarKinds] = {
    {"Bullets & Numbers", {9340, 9371, 9350, 9534, 9530, 8050, kRowBreak, 9341, 9370, 9351, 9535, 9531, 9532, 0}},
    {"View Side by Side", {90401, 90402, 90403, 90405, 90406, 90400, 0}},
    {"Select object", {4230, 4232, 4236, 4238, 4240, 4234, kRowBreak, 4231, 4235, 4237, 4239, 4241, 4233, 0}},
};

// One slot for each kind, empty until FloatingToolbar creates the bar. The slots own the bars; the
// pointers handed out die with FreeFloatingToolbars.
std::array<std::unique_ptr<TFloatingToolbar>, kFloatingToolbarKinds> gBars;

// Gives the keyboard to the active document's window; without a document, or when it has no
// window, the main window gets it.
void FocusDocumentOrMain() {
    if (TDoc* doc = Shell().ActiveDoc())
        if (TDocWindowLink* form = DocWindowOf(*doc)) {
            form->FocusWindow();
            return;
        }
    if (platform::ui::Form* main = Shell().MainWindow()) main->SetFocus();
}

// Command 90400 has a caption of its own here; the others use their menu text.
std::string CaptionOf(int32_t id) {
    if (id == 90400) return "Close Side by Side";
    return GetCommandManager().GetMenuCaption(id);
}

} // namespace

// Flattens the table: row breaks are dropped, so the side-by-side bar gives 6 ids and each two-row
// bar 12. An unknown kind gives an empty list.
std::vector<int32_t> FloatingToolbarCommands(uint8_t kind) {
    std::vector<int32_t> ids;
    if (kind >= kFloatingToolbarKinds) return ids;
    for (int32_t id : kBars[kind].Buttons) {
        if (id == 0) break;
        if (id != kRowBreak) ids.push_back(id);
    }
    return ids;
}

// Builds the bar from its table entry in three passes: split the list into rows, measure the
// widest row, then create one tool bar for each row. Kind is capped at 2, so the table index stays
// in range for a larger argument.
TFloatingToolbar::TFloatingToolbar(uint8_t kind) : pu::Form(nullptr), Kind(std::min<uint8_t>(kind, 2)) {
    Name = "FloatingToolbar" + std::to_string(Kind);
    SetFloatingBar(true, Kind != ftkSideBySide);
    SetText(kBars[Kind].Caption);
    TToolbarManager* manager = ToolbarManager();
    const TToolbarButtonImages* images = manager ? &manager->GetButtonImages() : nullptr;
    // Without a toolbar manager images is null, so each button falls to the caption form and
    // images is not dereferenced further down.
    auto hasPicture = [images](int32_t id) { return images && images->GetCommandImageIndex(id) >= 0; };
    // Rows measured from the table: 23 pixels a picture, a caption's width otherwise.
    const int buttonWidth = pu::ScaleFrom96(23), buttonHeight = pu::ScaleFrom96(22);
    // Starts with one empty row, so rows.back() is valid before the first row break.
    std::vector<std::vector<int32_t>> rows(1);
    for (int32_t id : kBars[Kind].Buttons) {
        if (id == 0) break;
        if (id == kRowBreak) rows.emplace_back();
        else rows.back().push_back(id);
    }
    const platform::FontHandle font = pu::MakeFontHandle(Font());
    auto captionWidth = [&font](const std::string& caption) {
        platform::DeviceContext dc;
        dc.SelectFont(font);
        return dc.TextExtent(caption).cx + 10;
    };
    int widest = 0;
    for (const auto& row : rows) {
        int width = 0;
        for (int32_t id : row) width += hasPicture(id) ? buttonWidth : captionWidth(CaptionOf(id));
        widest = std::max(widest, width);
    }
    // At 96 dpi a row of six pictures is 6 * 23 = 138 wide, plus 6 gives 144; two rows are 2 * 22
    // + 6 = 50 high.
    SetClientSize(widest + 6, int(rows.size()) * buttonHeight + 6);
    for (size_t r = 0; r < rows.size(); ++r) {
        auto* bar = new pu::ToolBar(this);
        bar->SetParent(this);
        bar->SetButtonSize(buttonWidth, buttonHeight);
        if (images) bar->SetImages(&images->Normal16);
        bar->SetBounds(0, int(r) * buttonHeight, widest + 6, buttonHeight + 4);
        if (r == 0) Bar = bar;
        for (int32_t id : rows[r]) {
            if (hasPicture(id)) {
                auto* button = new pu::ToolButton(bar);
                button->Tag = id;
                button->SetImageIndex(images->GetCommandImageIndex(id));
                button->SetHint(GetCommandManager().GetCommandHint(id, true));
                button->OnClick = [this](pu::Component* sender) { ButtonClick(sender); };
                bar->Append(button);
            } else {
                // A command without a picture becomes a flat button filling a panel. UpdateButtons
                // relies on this shape: it reads the id from the panel's Tag and enables the
                // panel's first child.
                auto* panel = new pu::Panel(bar);
                panel->SetBevelOuter(pu::bvNone);
                panel->Tag = id;
                panel->SetBounds(0, 0, captionWidth(CaptionOf(id)), buttonHeight);
                bar->Append(panel);
                auto* button = new pu::SpeedButton(panel);
                button->SetParent(panel);
                button->SetFlat(true);
                button->SetAlign(pu::alClient);
                button->Tag = id;
                button->SetText(EscapeMenuCaption(CaptionOf(id)));
                button->OnClick = [id](pu::Component*) { GetCommandManager().Execute(id); };
            }
        }
    }
    if (Kind == ftkSideBySide) {
        // Centred over the main window, six sevenths down; or where the user left it.
        const int32_t stored = OptionsHolder().Settings.FloatTlbrPos1;
        const platform::Rect work = pu::ScreenWorkArea();
        if (stored == kOptionNotSet) {
            if (const platform::ui::Form* main = Shell().MainWindow())
                SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + main->Height() * 6 / 7, Width(),
                          Height());
        } else {
            // Left is in the low 16 bits and top in the high 16. The int16_t casts bring back the
            // sign, which positions left of or above the main screen need: 0x0064FFF8 gives x = -8
            // and y = 100.
            const int x = int16_t(uint32_t(stored) & 0xFFFF), y = int16_t(uint32_t(stored) >> 16);
            // Keeps the bar inside the work area if the screen has changed since. The max comes
            // last, so a bar wider than the area still starts at its left edge.
            SetBounds(std::max(work.left, std::min(work.right - Width(), x)),
                      std::max(work.top, std::min(work.bottom - Height(), y)), Width(), Height());
        }
    }
}

// Brings each button in line with its command. Most states are compared before they are set, so an
// unchanged button gets no needless call.
void TFloatingToolbar::UpdateButtons() {
    TCommandManager& commands = GetCommandManager();
    for (int r = ControlCount() - 1; r >= 0; --r) {
        auto* bar = dynamic_cast<pu::ToolBar*>(Controls(r));
        if (!bar) continue;
        for (int c = bar->ControlCount() - 1; c >= 0; --c) {
            pu::Control* control = bar->Controls(c);
            const int32_t id = int32_t(control->Tag);
            const bool enabled = commands.IsEnabled(id);
            if (auto* button = dynamic_cast<pu::ToolButton*>(control)) {
                // State 0 shows the button pressed and state 2 shows it mixed; other values leave
                // it up.
                const int32_t state = commands.GetCheckState(id);
                if (button->Down() != (state == 0)) button->SetDown(state == 0);
                button->SetMixed(state == 2);
                if (button->Enabled() != enabled) button->SetEnabled(enabled);
            } else if (control->ControlCount() > 0 && control->Controls(0)->Enabled() != enabled) {
                control->Controls(0)->SetEnabled(enabled);
            }
        }
    }
}

void TFloatingToolbar::ButtonClick(pu::Component* sender) { GetCommandManager().Execute(int32_t(sender->Tag)); }

void TFloatingToolbar::WndProc(pu::Message& m) {
    switch (m.Msg) {
    case pu::WM_SETFOCUS:
        // The side-by-side bar never keeps the keyboard.
        if (Kind == ftkSideBySide) {
            // The base class handles the message first; only then is the focus passed on, so the
            // form's own focus handling is complete.
            pu::Form::WndProc(m);
            FocusDocumentOrMain();
            return;
        }
        break;
    case pu::WM_KILLFOCUS:
        if (Kind == ftkSelectObject) Hide();
        break;
    case pu::WM_KEYDOWN:
        // A key closes the selection bar, and the bullet bar too unless its code is 17. The return
        // keeps the closing key from the base class.
        if (Kind == ftkSelectObject || (Kind == ftkBullets && m.WParam != 17)) {
            Close();
            return;
        }
        break;
    default: break;
    }
    pu::Form::WndProc(m);
}

// The hooks are built on the first call and returned by reference, so they can be replaced.
// Callers test each one for being empty before they use it.
TBulletModeHooks& BulletModeHooks() {
    // Bullet mode is the document window's list-label selection.
    static TBulletModeHooks hooks = [] {
        TBulletModeHooks h;
        h.EndBulletMode = [](TDoc& doc) {
            if (TDocWindowLink* form = DocWindowOf(doc)) form->EndListLabelMode();
        };
        h.ListItemsLost = [](TDoc& doc) {
            // One selected paragraph that is gone or no longer in a list is enough for true; an
            // empty selection gives false.
            for (int32_t p : doc.SelectedListItems) {
                const TPar* par = doc.Par(p);
                if (!par || par->Format[paList] == 0) return true;
            }
            return false;
        };
        return h;
    }();
    return hooks;
}

TBulletModeForm::TBulletModeForm() : TFloatingToolbar(ftkBullets) {
    // Closing (its close box, a key, the focus gone) ends bullet mode: the
    // list items picked by their labels are let go; the bar only hides, to
    // be shown again.
    OnClose = [](pu::Component*, pu::CloseAction&) {
        TDoc* doc = GetActiveDoc();
        if (doc && BulletModeHooks().EndBulletMode) BulletModeHooks().EndBulletMode(*doc);
    };
}

void TBulletModeForm::ButtonClick(pu::Component* sender) {
    // A command may take the focus away, for instance by opening a dialog. While this flag is set,
    // WndProc does not treat the lost focus as a reason to close.
    Executing = true;
    const int32_t id = int32_t(sender->Tag);
    GetCommandManager().Execute(id);
    Executing = false;
    // Promote and Demote move the line's start: the bar follows, no further right.
    if (id == 9340 || id == 9341) PlaceNearCaret(true);
    TDoc* doc = GetActiveDoc();
    // Tested after the command, which may itself have removed the list format; the bar then has
    // nothing left to work on and closes.
    if (doc && BulletModeHooks().ListItemsLost && BulletModeHooks().ListItemsLost(*doc)) Close();
}

void TBulletModeForm::WndProc(pu::Message& m) {
    if (m.Msg == pu::WM_KILLFOCUS && !Executing) {
        // The base class sees the focus change before Close ends bullet mode.
        TFloatingToolbar::WndProc(m);
        Close();
        return;
    }
    TFloatingToolbar::WndProc(m);
}

platform::Point BulletBarPosition(platform::Point lineStart, int32_t viewLeft, platform::Size bar, bool keepLeft,
                                  platform::Point current) {
    // The bar's right edge goes 5 pixels left of the text, or to the view's edge if the text
    // starts further left. With the line at (300, 200), the view at 100 and a 144 by 50 bar, left
    // is 295 - 144 = 151 and top is 200.
    int32_t left = std::max(viewLeft, lineStart.x - 5) - bar.cx;
    // After Promote or Demote the bar may move left but not right, and it keeps its height on the
    // screen so that the buttons stay under the mouse.
    if (keepLeft) left = std::min(left, current.x);
    int32_t top = keepLeft ? current.y : lineStart.y;
    if (left < 0) {
        // No room left of the text: above the line instead.
        left = lineStart.x - 5;
        if (!keepLeft) top = lineStart.y - bar.cy - 10;
    }
    return {left, top};
}

// Finds where the caret's line begins on the screen and sets the bar beside it. Without a
// document, its window, or a laid-out line on a page, the bar stays where it is.
void TBulletModeForm::PlaceNearCaret(bool keepLeft) {
    TDoc* doc = GetActiveDoc();
    TDocWindowLink* form = doc ? DocWindowOf(*doc) : nullptr;
    if (!form) return;
    const TPar* par = doc->Par(doc->Caret.Par);
    if (!par || !par->Lines || par->Lines->empty()) return;
    // The caret's line index is forced into the present lines. The empty test above must come
    // first, since clamp needs an upper bound not below 0.
    const int32_t index = std::clamp(doc->Caret.Line, 0, int32_t(par->Lines->size()) - 1);
    TLine& line = *(*par->Lines)[size_t(index)];
    if (!line.Page) return;
    // The caret moved back to where its line's text begins.
    const int32_t k = std::clamp(doc->Caret.Offset - line.Start, 0, line.Count);
    const TCaretState& caret = CaretStateOf(*doc);
    // Subtracting the width up to the caret leads back to the line's start: a caret at 250 with
    // 150 before it and no slant gives 100.
    const int32_t x = caret.X + caret.SlantOffset - LineDisplayX(line, k);
    const platform::Point start = form->DocToScreen({x, caret.Y});
    const int32_t viewLeft = form->TextAreaScreenLeft();
    const platform::Point at =
        BulletBarPosition(start, viewLeft, {Width(), Height()}, keepLeft, {Left(), Top()});
    SetBounds(at.x, at.y, Width(), Height());
}

// Returns the bar of this kind, creating it only on request; null means an unknown kind or a bar
// not made yet. The bullet kind gets its own class, which adds the closing rules and the
// placement.
TFloatingToolbar* FloatingToolbar(uint8_t kind, bool create) {
    if (kind >= kFloatingToolbarKinds) return nullptr;
    auto& bar = gBars[kind];
    if (!bar && create) {
        if (kind == ftkBullets) bar = std::make_unique<TBulletModeForm>();
        else bar = std::make_unique<TFloatingToolbar>(kind);
    }
    return bar.get();
}

void UpdateFloatingToolbars() {
    const bool sideBySide = Shell().SideBySideOn();
    // The mode itself is passed as the create argument, so the bar is first made when side by side
    // is on, and a program that never uses it makes none.
    if (TFloatingToolbar* bar = FloatingToolbar(ftkSideBySide, sideBySide)) {
        if (sideBySide && !bar->Visible()) bar->Show();
        if (!sideBySide && bar->Visible()) {
            // Where the user left it, for the next time.
            OptionsHolder().Settings.FloatTlbrPos1 =
                int32_t((uint32_t(uint16_t(bar->Top())) << 16) | uint16_t(bar->Left()));
            // Hidden only after its position is stored. The constructor alone reads that position;
            // a bar that still exists is shown again where it was.
            bar->Hide();
        }
    }
    for (auto& bar : gBars)
        if (bar && bar->Visible()) bar->UpdateButtons();
}

// Frees the bars at a chosen moment rather than at static destruction. Pointers obtained earlier
// are invalid afterwards, and a later request with create set would build a new bar.
void FreeFloatingToolbars() {
    for (auto& bar : gBars) bar.reset();
}
