#pragma once
// The Tabs dialog: the stops of one tab table (position, alignment,
// leader) and the document's default tab width; and the small Tab
// position dialog it asks positions with. The dialog works on a private
// copy of the table and interns the result on OK, since interned tables
// are shared by every paragraph that uses them.
#include <cstdint>
#include <functional>

#include "foundation/styles/TabStops.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"

struct TTabParams {
    int32_t DefaultTabWidth = 720;  // twips
    int32_t TabTable = -1;          // interned table; -1 none
    int32_t Extra = 0;              // passed back as it came
};

class TEditTabsForm : public TStdDlgForm {
public:
    TEditTabsForm(platform::ui::Component* owner, const TTabParams& params, TTabManager& tabs, bool hideDefault);

    platform::ui::ListBox* TabStopLstBx = nullptr;
    TUpDownEdit* DefTabStopUpDnEdt = nullptr;
    platform::ui::RadioButton* AlignBtns[5] = {};   // left, center, right, decimal, bar
    platform::ui::RadioButton* LeaderBtns[4] = {};  // none, dots, hyphens, line
    platform::ui::Button* AddTabStopBtn = nullptr;
    platform::ui::Button* EditTabStopBtn = nullptr;
    platform::ui::Button* DelTabStopBtn = nullptr;

    TTabParams Params;
    TTabTable Table;
    bool HideDefault = false;

    // The stop selected in the list; -1 when none.
    int Selected() const;
    void SelectPosition(int32_t position);
    void TabStopLstBxClick();
    void ControlChange();
    void AddTabStopBtnClick();
    void EditTabStopBtnClick();
    void DelTabStopBtnClick();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void FillList();
    void ShowSelected();
    TTabManager& tabs_;
    bool showing_ = false;
};

class TEditTabStopForm : public TStdDlgForm {
public:
    TEditTabStopForm(platform::ui::Component* owner, int32_t position);
    TUpDownEdit* TabPosUpDnEdt = nullptr;
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// The Tabs dialog; initialIndex selects a stop (NotSet: the first). On OK
// the parameters hold the default width and the interned table.
bool ExecuteTabsDialog(TTabParams& params, TTabManager& tabs, int32_t initialIndex, bool hideDefault);
// Asks for one position, empty for NotSet; on OK a left stop without leader there.
bool ExecuteTabPositionDialog(int32_t& position);

// Called with the dialogs before they show (tests drive them from here).
using TEditTabsShownHook = std::function<void(TEditTabsForm& form)>;
using TTabPositionShownHook = std::function<void(TEditTabStopForm& form)>;
TEditTabsShownHook SetEditTabsShownHook(TEditTabsShownHook hook);
TTabPositionShownHook SetTabPositionShownHook(TTabPositionShownHook hook);
