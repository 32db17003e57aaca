#pragma once
// The tips of the day and the about box of the Help menu.
#include <functional>
#include <memory>

#include "foundation/graphics/InterfaceResources.h"
#include "foundation/ui/FormEx.h"

class TRichViewer;
namespace platform::ui {
class Button;
class CheckBox;
class Label;
}  // namespace platform::ui

class TTipForm : public TFormEx {
public:
    explicit TTipForm(platform::ui::Component* owner, TTipManager& tips);

    TRichViewer* RichViewer = nullptr;
    platform::ui::Button* NextBtn = nullptr;
    platform::ui::Button* PrevBtn = nullptr;
    platform::ui::Button* DetailsBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;
    platform::ui::CheckBox* StartUpChkBx = nullptr;
    TTip Shown;

    void NextBtnClick();
    void PrevBtnClick();
    void DetailsBtnClick();

private:
    void ShowTip(const TTip& tip);
    TTipManager& tips_;
};

class TAboutForm : public TFormEx {
public:
    explicit TAboutForm(platform::ui::Component* owner);
    platform::ui::Label* Lbl = nullptr;
    platform::ui::Button* OkBtn = nullptr;
};

// The about box's text: version, cipher strength, makers and credits.
std::string AboutText();

// Plays the tips sound, shows the tips modally and keeps the start-up box
// in the options. The tip manager lives on to the end of the run, so the
// round of tips goes on from one showing to the next.
void ShowTipsDialog();
void ShowAboutBox();
void FreeTipManager();

// Called with the windows before they show (tests drive them from here).
using TTipFormShownHook = std::function<void(TTipForm& form)>;
using TAboutFormShownHook = std::function<void(TAboutForm& form)>;
TTipFormShownHook SetTipFormShownHook(TTipFormShownHook hook);
TAboutFormShownHook SetAboutFormShownHook(TAboutFormShownHook hook);
