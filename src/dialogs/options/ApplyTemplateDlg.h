#pragma once
// The Apply Document Template dialog: the styles and page settings of a
// template or another document go over the active document as one undo
// step, with a live preview while the dialog is open.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/DlgButtons.h"

class TDoc;
namespace platform::ui {
class CheckBox;
class ListBox;
}  // namespace platform::ui

// Where the sources come from: the templates and open documents (full
// paths), the templates folder (ending in '/'), a source loaded by name
// (relative to the folder, or a full path; an open document as it is,
// others hidden and owned by the caller) and whether a document is open.
struct TApplyTemplateSources {
    std::function<std::vector<std::string>()> List;
    std::function<std::string()> TemplatesFolder;
    std::function<TDoc*(const std::string& name)> Load;
    std::function<bool(const TDoc* doc)> IsOpen;
};
void SetApplyTemplateSources(TApplyTemplateSources sources);

// The source's first page settings over the whole main text and its
// styles over the document's (same names replaced), as one undo step of
// "apply document template". True when something changed.
bool ApplyDocumentTemplate(TDoc& doc, const TDoc& source);

class TApplyTemplateForm : public TStdDlgForm {
public:
    TApplyTemplateForm(platform::ui::Component* owner, TDoc& doc);
    ~TApplyTemplateForm() override;
    platform::ui::ListBox* TemplateLstBx = nullptr;
    platform::ui::CheckBox* PreviewChkBx = nullptr;
    std::vector<std::string> Paths;     // of each item (its object)
    // An application is in effect: its step is the last one of the undo list.
    bool InEffect() const;

    void ControlChange(platform::ui::Component* sender);
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    void ApplySelected();
    void UndoInEffect(bool refresh);
    void FreeSource();
    TDoc& doc_;
    TDoc* source_ = nullptr;
    int32_t appliedOperation_ = -1;     // the undo list's id of the step in effect
    bool changing_ = false;
};

// Runs the dialog on the document; true when it closed with OK.
bool ExecuteApplyTemplateDialog(TDoc& doc);
// The dialog's place for the rest of the run: forgotten (tests).
void ForgetApplyTemplatePosition();

using TApplyTemplateShownHook = std::function<void(TApplyTemplateForm& form)>;
TApplyTemplateShownHook SetApplyTemplateShownHook(TApplyTemplateShownHook hook);
