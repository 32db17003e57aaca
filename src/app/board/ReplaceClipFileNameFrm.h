#pragma once
// The clip pop-up: while the user types "*name" (clips), "**name" (clip
// folders) or "***name" (clips of the current folder), a small list at the
// caret offers what the clip library holds under that name. Enter inserts
// the highlighted clip in place of the typed text or opens the highlighted
// folder; Esc takes the typed text away again.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ui/FormEx.h"
#include "services/ClipLib.h"

class TDoc;
namespace platform::ui {
class Label;
class ListBox;
class SpeedButton;
}

class TReplaceClipFileNameForm : public TShadowedForm {
public:
    explicit TReplaceClipFileNameForm(platform::ui::Component* owner);
    ~TReplaceClipFileNameForm() override;
    platform::ui::Label* MainLbl = nullptr;
    platform::ui::ListBox* LstBx = nullptr;
    platform::ui::SpeedButton* PreviewBtn = nullptr;
    bool ThumbnailMode = false;
    // Each item's full path (a folder's ends with "/") and its folder.
    std::vector<TClipMatch> Items;
    // The typed text the chosen clip replaces: a paragraph, from the first
    // asterisk to the caret (character offsets).
    TDoc* Doc = nullptr;
    int32_t Par = -1, From = 0, To = 0;

    // Lists the items (sorted), sized for the screen, the highlighted one
    // kept when still there.
    void SetItems(std::vector<TClipMatch> items, int32_t screenHeight);
    const TClipMatch* Highlighted() const;

private:
    void DrawItem(int index, platform::DeviceContext& dc, const platform::Rect& rect, uint8_t state);
    void PreviewClick();
};

// After every typed character (with the as-you-type option on) with no
// folder; with a folder when Enter opened one from the pop-up.
void ShowClipPopup(TClipLibFolder* folder);
void HideClipPopup();
bool ClipPopupShown();
TReplaceClipFileNameForm* ClipPopupForm();
// The document window's keys while the pop-up shows: Enter opens the
// folder or inserts the clip in place of the typed text, Esc takes the
// typed text away; true when the key was the pop-up's.
bool ClipPopupKey(uint16_t key);
// Installs the pop-up's hooks into the document window's typing.
void InstallClipPopup();
