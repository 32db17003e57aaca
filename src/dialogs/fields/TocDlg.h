#pragma once
// The Table Of Contents dialog: the options the table-of-contents command
// builds with (title, page numbers and their alignment and leader, levels,
// the template whose TOC styles it takes) and a live preview: a sample of
// nine headings with the table those options make, built and laid out by
// the real table-of-contents operation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/storage/Options.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/gdi/Bitmap.h"

class TDoc;

// What the dialog needs of the dispatcher: the usable templates (names
// relative to the templates folder), a template as a document (kept by the
// provider; nullptr when it cannot be read), the default template of a
// document's format, and freeing the template documents the provider
// loaded that are not open documents.
struct TTocDialogServices {
    std::function<std::vector<std::string>()> TemplateNames;
    std::function<TDoc*(const std::string& name)> TemplateDoc;
    std::function<TDoc*(TDoc& doc)> DefaultTemplateDoc;
    std::function<void()> ReleaseTemplates;
};
void SetTocDialogServices(TTocDialogServices services);

class TTocForm : public TStdDlgForm {
public:
    TTocForm(platform::ui::Component* owner, TDoc& doc, const TGenerateTOC_Options& options);
    ~TTocForm() override;

    platform::ui::CheckBox* ShowTitleChkBx = nullptr;
    platform::ui::Edit* TitleEdt = nullptr;
    platform::ui::CheckBox* PageNumChkBx = nullptr;
    platform::ui::CheckBox* RightAlignChkBx = nullptr;
    platform::ui::Label* TabLeaderLbl = nullptr;
    platform::ui::ComboBox* TabLeaderCmbBx = nullptr;
    TUpDownEdit* LevelsEdt = nullptr;
    platform::ui::ComboBox* TemplateCmbBx = nullptr;  // "This document", then the templates
    platform::ui::Control* PreviewBox = nullptr;

    TGenerateTOC_Options Options;          // the copy the dialog edits
    std::vector<std::string> Templates;    // the usable templates, as listed after "This document"
    platform::Bitmap Preview;              // twice the box's height
    // The sample's paragraphs as the last preview laid them out.
    std::vector<std::u16string> PreviewTexts;

    void ShowOptions();
    void ControlChange(platform::ui::Component* sender);
    void TemplateChange();
    void BuildPreview();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    TDoc& doc_;
    bool showing_ = false;
};

// On OK (with a valid level count) the dialog's options replace the
// program's; true on OK.
bool ExecuteTOCDialog(TDoc& doc);
// Table of Contents: the dialog, then the table at the caret with the
// chosen options; one undo step.
bool InsertTableOfContentsByDialog(TDoc& doc);

using TTocShownHook = std::function<void(TTocForm& form)>;
TTocShownHook SetTocShownHook(TTocShownHook hook);
