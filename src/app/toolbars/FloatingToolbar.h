#pragma once
// Small tool bars that float over the document: "Bullets & Numbers" while
// list items are worked on (bullet mode), "View Side by Side" while two
// documents are shown together, and "Select object", which picks what the
// document window's browse buttons jump to. They never take the activation
// or the focus from the document, and send their buttons' commands to the
// command manager.
#include <cstdint>
#include <vector>
#include <functional>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Forms.h"

namespace platform::ui {
class ToolBar;
}
class TDoc;

enum TFloatingToolbarKind : uint8_t { ftkBullets = 0, ftkSideBySide = 1, ftkSelectObject = 2 };
inline constexpr int kFloatingToolbarKinds = 3;

class TFloatingToolbar : public platform::ui::Form {
public:
    explicit TFloatingToolbar(uint8_t kind);
    uint8_t Kind;
    // Where a "Select object" bar stays while a document is active.
    platform::Point KeepPosition{0, 0};
    bool KeepPositionSet = false;
    platform::ui::ToolBar* Bar = nullptr;
    // Enabled, down and mixed states after the command manager.
    void UpdateButtons();
    virtual void ButtonClick(platform::ui::Component* sender);
    void WndProc(platform::ui::Message& m) override;
};

// Bullet mode itself (the list items picked by their labels) is the
// document window's; the bar ends it and asks about it through these, which
// are set to the document window's own at start and can be replaced.
struct TBulletModeHooks {
    // Leaves the document's bullet mode when it is on: the mark and the
    // paragraph list cleared, the selection reset, repainted, the caret shown.
    std::function<void(TDoc& doc)> EndBulletMode;
    // Whether a paragraph the mode works on is no longer a list item.
    std::function<bool(TDoc& doc)> ListItemsLost;
};
TBulletModeHooks& BulletModeHooks();

class TBulletModeForm : public TFloatingToolbar {
public:
    TBulletModeForm();
    bool Executing = false;
    // A button's command; the bar closes once the command has turned a
    // paragraph of the mode into plain text.
    void ButtonClick(platform::ui::Component* sender) override;
    // Losing the focus closes the bar, except while its own command runs.
    void WndProc(platform::ui::Message& m) override;
    // Beside the start of the caret's line in the active document window,
    // left of the text (above the line when there is no room on the left);
    // keepLeft: the bar moves no further right and keeps its height.
    void PlaceNearCaret(bool keepLeft);
};

// Where the bullets bar goes: lineStart is the screen point where the
// caret's line begins, viewLeft the screen x of the view's left edge,
// current the bar's present top-left corner.
platform::Point BulletBarPosition(platform::Point lineStart, int32_t viewLeft, platform::Size bar, bool keepLeft,
                                  platform::Point current);

// The commands of a kind's bar, in order, without its row breaks.
std::vector<int32_t> FloatingToolbarCommands(uint8_t kind);
// The bar of a kind, made on first use when create is true (nullptr otherwise).
TFloatingToolbar* FloatingToolbar(uint8_t kind, bool create);
// Shows the bar of the side-by-side view while it is on, and refreshes the
// buttons of every bar shown (each UI refresh).
void UpdateFloatingToolbars();
// The main window goes: the bars go with it.
void FreeFloatingToolbars();
