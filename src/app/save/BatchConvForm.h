#pragma once
// The Batch Conversion command and its dialog: the document types to
// convert, the source folder (with or without its subfolders), the target
// format and the destination folder. The conversion itself is the formats
// layer's (formats/write/batch/BatchConversion.h).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "formats/write/batch/BatchConversion.h"
#include "foundation/ui/DlgButtons.h"

class TBatConvForm : public TStdDlgForm {
public:
    explicit TBatConvForm(platform::ui::Component* owner);

    std::array<platform::ui::CheckBox*, 6> TypeChkBx{};  // RTF, DOC, DOCX, ODT, COD, TXT
    platform::ui::Edit* SrcPathEdt = nullptr;
    platform::ui::CheckBox* SubFoldChkBx = nullptr;
    platform::ui::ComboBox* DestFmtCmbBx = nullptr;
    platform::ui::Edit* DestPathEdt = nullptr;
    std::vector<std::string> Files;  // collected on OK

    // The job the dialog describes.
    TBatchConversionJob Job() const;
    // OK: at least one type, and files of those types in the folder.
    void DlgButtonClick(platform::ui::Component* sender) override;
};

// Command 233: the dialog, then the conversion with its progress in the
// status bar and a closing count of what was converted.
void BatchConvert();

// Called with the dialog before it shows (tests drive it from here).
using TBatConvShownHook = std::function<void(TBatConvForm& form)>;
TBatConvShownHook SetBatConvShownHook(TBatConvShownHook hook);
