/*
 * Changes the target document's zoom by a step while holding one point still on the screen. The
 * two zoom commands go to the document window when there is one and otherwise call RunZoomStep
 * directly with a step of 10.
 */
#include "app/commands/ZoomCommands.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/core/DocWindowLink.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "platform/ui/Messages.h"

void RunZoomStep(const TZoomStepParam& param) {
    TDoc* doc = GetCommandManager().TargetDoc();
    if (!doc) return;
    const int32_t step = std::clamp(param.Step, 0, MaxZoom);
    // At 495 a step of 10 in gives 500; a further step changes nothing and returns before the zoom
    // mode is touched.
    const int32_t zoom = std::clamp(doc->Zoom + (param.ZoomIn ? step : -step), MinZoom, MaxZoom);
    if (zoom == doc->Zoom) return;
    const bool kindChanged = doc->ZoomMode != zmFixed;
    doc->ZoomMode = zmFixed;
    TZoomAnchor anchor{doc->ScrollOrigin[0] + param.X, doc->ScrollOrigin[1] + param.Y, NotSet, param.X, param.Y};
    const bool onPage = param.Page != NoZoomPage && param.Page >= 0 && size_t(param.Page) < doc->Pages.size() &&
                        doc->Pages[size_t(param.Page)];
    const auto& pageTop = GetDocLayoutHooks().PageTop;
    int32_t top = 0;
    if (onPage && pageTop && pageTop(*doc, param.Page, top)) {
        // Kept relative to its page, which moves by more than the zoom alone.
        anchor.Page = param.Page;
        anchor.Y = param.PageY;
    } else if (onPage) {
        anchor.Y = doc->Pages[size_t(param.Page)]->Rect.top + param.PageY;
    }
    doc->SetZoomAnchored(zoom, &anchor);
    // Leaving a fitted zoom mode needs a new window layout even though the zoom itself is already
    // set.
    if (kindChanged)
        if (TDocWindowLink* form = DocWindowOf(*doc)) form->Relayout();
}

bool RunZoomViewCommand(int32_t id) {
    if (id != cmZoomOut10 && id != cmZoomIn10) return false;
    TDoc* doc = GetCommandManager().TargetDoc();
    if (!doc) return true;
    if (TDocWindowLink* form = DocWindowOf(*doc)) {
        form->ZoomAroundCentre(id == cmZoomIn10, platform::ui::MK_CONTROL);
        return true;
    }
    TZoomStepParam param;
    param.ZoomIn = id == cmZoomIn10;
    param.Step = 10;
    RunZoomStep(param);
    return true;
}
