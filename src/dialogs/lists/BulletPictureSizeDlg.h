#pragma once
// The Bullet Picture Size dialog: a picture bullet either follows the
// font size of each list paragraph's end mark (variable) or has a fixed
// size of 2 to 2000 points, kept in the level's size word (half-points;
// NotSet for variable).
#include <cstdint>
#include <functional>

#include "editing/lists/ListPreview.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/ValidationEdit.h"

namespace platform::ui {
class PaintBox;
}
class TAutoList;
class TDoc;

class TBulPicSizeFrm : public TStdDlgForm {
public:
    TBulPicSizeFrm(platform::ui::Component* owner, TAutoList& list, int32_t level, TDoc& doc,
                   const TGenerateListPreviewOptions* options, uint32_t flags);

    platform::ui::RadioButton* VariableRadBtn = nullptr;
    platform::ui::RadioButton* FixedRadBtn = nullptr;
    TUpDownEdit* SizeEdt = nullptr;
    platform::ui::PaintBox* PreviewBox = nullptr;
    int32_t FixedSize = 0;  // points

    void ControlChange();
    void DlgButtonClick(platform::ui::Component* sender) override;

private:
    TAutoList& list_;
    int32_t level_;
    TDoc& doc_;
    const TGenerateListPreviewOptions* options_;
    uint32_t flags_;
};

// The size a variable picture bullet suggests when the dialog opens: the
// smallest size whose font is at least as high as the picture.
int32_t SuggestedBulletPictureSize(const TDoc& doc, int32_t pictureHeightTwips);

// True on OK; the level's size word then holds the choice.
bool ExecuteBulletPictureSizeDialog(TAutoList& list, int32_t level, TDoc& doc,
                                    const TGenerateListPreviewOptions* options, uint32_t flags);

using TBulPicSizeShownHook = std::function<void(TBulPicSizeFrm& form)>;
TBulPicSizeShownHook SetBulPicSizeShownHook(TBulPicSizeShownHook hook);
