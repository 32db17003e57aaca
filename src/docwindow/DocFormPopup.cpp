// The right button of the document window: the pointer tools' own uses of
// it, then the caret or selection moved to the place clicked when needed,
// and one popup menu composed of the parts that fit the place.
#include "app/Command.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/model/Doc.h"

using platform::Point;
using namespace platform::ui;

void TDocForm::WMRButtonDown(Point client, uintptr_t keys) {
    const int32_t tool = PointerToolNow();
    if (tool == ptMagnifier) {
        ZoomAtPoint(client, false, keys);
        return;
    }
    if (tool == ptFormatPicker) {
        GetCommandManager().Execute(700);
        return;
    }
    if (tool == ptEasyHand && doc_->PrintPreview) {
        StartPan(client);
        return;
    }
    Perform(WM_CANCELMODE);
    if (tool == ptEasyHand) GetCommandManager().Execute(700);
}

void TDocForm::WMRButtonDblClk(Point client, uintptr_t keys) {
    if (PointerToolNow() == ptMagnifier) ZoomAtPoint(client, false, keys);
}
