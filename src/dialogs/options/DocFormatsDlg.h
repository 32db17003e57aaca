#pragma once
// The Document Formats & Templates dialog: the template new documents of
// each saveable format come from, and the format of new documents. It edits
// a copy of the record; the program supplies the templates folder and the
// template chooser.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/storage/Options.h"
#include "foundation/ui/DlgButtons.h"

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class ListBox;
}  // namespace platform::ui

// The templates folder (ending in '/') and the chooser: in, the current
// template name; out, the chosen one relative to the folder. False when
// cancelled. Empty members: no folder check and no Change Template.
struct TDocFormatsServices {
    std::function<std::string()> TemplatesFolder;
    std::function<bool(std::string& name, const std::string& title)> ChooseTemplateFile;
};
void SetDocFormatsServices(TDocFormatsServices services);

// The record's template of a format number (0, 1, 2, 4, 6); nullptr for others.
std::string* DocTemplateOfFormat(TDefDocTemplates& templates, int32_t format);

class TDocFmtAssocForm : public TStdDlgForm {
public:
    TDocFmtAssocForm(platform::ui::Component* owner, const TDefDocTemplates& templates, TOptions& options);
    platform::ui::ListBox* DocFmtLstBx = nullptr;
    platform::ui::Edit* TemplateEdt = nullptr;
    platform::ui::Button* ChangeTemplateBtn = nullptr;
    platform::ui::ComboBox* DocFmtCmbBx = nullptr;
    TDefDocTemplates Templates;

    void DocFmtLstBxClick();
    void ChangeTemplateBtnClick();
    void DocFmtCmbBxChange();
    // The format number of the selected list entry.
    int32_t SelectedFormat() const;

private:
    TOptions& options_;
};

// Runs the dialog on the record of `options` (General.DefDocTemplates; the
// last used template is remembered in Internal.LastUsedDocTemplate). True
// on OK, the record then holding the choice.
bool ExecuteDocFormatsDialog(TOptions& options);

using TDocFmtShownHook = std::function<void(TDocFmtAssocForm& form)>;
TDocFmtShownHook SetDocFmtShownHook(TDocFmtShownHook hook);
