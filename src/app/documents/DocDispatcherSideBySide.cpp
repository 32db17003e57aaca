// Two documents beside each other, scrolling together.
#include "app/documents/DocDispatcher.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "foundation/storage/Options.h"
#include "platform/ui/Forms.h"

namespace {

// Null covers both a null document and a Form that is not a platform form, so callers have one
// test to make before touching a window.
platform::ui::Form* WindowOf(const TDoc* doc) { return doc ? dynamic_cast<platform::ui::Form*>(doc->Form) : nullptr; }

// The zoom number counts only for zmFixed. With another kind it is stored, but the zoom applied
// comes from FitZoom().
void ApplyZoom(TDoc& doc, int32_t zoom, uint8_t kind) {
    doc.SetZoomState(zoom, kind);
    doc.SetZoom(kind == zmFixed ? zoom : doc.FitZoom());
}

} // namespace

void TDocDispatcher::ScrollPartnerInStep(TDoc& doc) {
    TDoc* partner = SyncPartnerOf(&doc);
    if (!partner || !HasDoc(partner)) return;
    // Marked as the pair's own scroll, so it is not passed back.
    partner->Flags[dfSyncScrolling] = 1;
    // Only the vertical position follows: with ScrollOrigin[1] at 300 and ScrollOrigin[2] at 20
    // the partner goes to 320, while its own horizontal position stays.
    partner->ScrollTo(platform::Point{partner->ScrollOrigin[0], doc.ScrollOrigin[1] + doc.ScrollOrigin[2]});
    partner->Flags[dfSyncScrolling] = 0;
}

// With a second document the mode is entered or laid out again; with a null second it is left. An
// unknown document, or the same one twice, changes nothing.
void TDocDispatcher::SideBySide(TDoc* first, TDoc* second) {
    namespace pu = platform::ui;
    TDoc* pair[2] = {SyncPair[0], SyncPair[1]};
    if (second) {
        if (!first || first == second || !HasDoc(first) || !HasDoc(second)) return;
        TDoc* wasActive = ActiveDoc;
        second->SetViewMode(first->ViewMode);
        SyncPair[0] = first;
        SyncPair[1] = second;
        Flags |= ddfSideBySide;
        SyncScrolling = Options.Internal.SideBySide_SyncScroll;
        TDoc* docs[2] = {first, second};
        // Recorded once per session of the mode. A repeated call, say after the orientation
        // changed, must not replace the remembered bounds with the halved ones.
        if (!SideBySideMemory.Filled) {
            for (int i = 0; i < 2; ++i) {
                pu::Form* window = WindowOf(docs[i]);
                SideBySideMemory.States[i] = window ? uint8_t(window->GetWindowState()) : uint8_t(pu::wsNormal);
                SideBySideMemory.Bounds[i] = window ? window->BoundsRect() : platform::Rect{};
                SideBySideMemory.Zooms[i] = docs[i]->Zoom;
                SideBySideMemory.ZoomKinds[i] = docs[i]->ZoomMode;
                docs[i]->ScrollOrigin[0] = 0;
            }
            // A maximised first window had every window maximised.
            if (SideBySideMemory.States[0] == pu::wsMaximized) SideBySideMemory.States[1] = pu::wsMaximized;
        }
        if (pu::Form* active = WindowOf(wasActive)) active->SetWindowState(pu::wsNormal);
        const platform::Size area = Shell().DocumentArea();
        // The clamp keeps the sizes from going negative when the document area is smaller than the
        // margin.
        const int w = std::max(0, area.cx - 4), h = std::max(0, area.cy - 4);
        const bool beside = Options.Internal.SideBySide_Orientation;
        for (int i = 0; i < 2; ++i) {
            if (pu::Form* window = WindowOf(docs[i])) {
                window->SetWindowState(pu::wsNormal);
                // The second window takes the remainder, so an odd size leaves no gap: a width of
                // 1001 gives 500 at 0 and 501 at 500.
                if (beside) window->SetBounds(i * (w / 2), 0, i == 0 ? w / 2 : w - w / 2, h);
                else window->SetBounds(0, i * (h / 2), w, i == 0 ? h / 2 : h - h / 2);
            }
            ApplyZoom(*docs[i], Options.Internal.SideBySide_Zoom, Options.Internal.SideBySide_ZoomKind);
        }
        if (pu::Form* window = WindowOf(second)) window->BringToFront();
        ActivateDocument(first);
        // Filled is still false on the first layout, so this alignment runs only then. Setting
        // Filled earlier would skip it.
        if (!SideBySideMemory.Filled && SyncScrolling)
            second->ScrollTo(platform::Point{second->ScrollOrigin[0], first->ScrollOrigin[1]});
        SideBySideMemory.Filled = true;
        LastSideBySidePair[0] = first;
        LastSideBySidePair[1] = second;
        return;
    }
    if (!SideBySideOn()) return;
    TDoc* wasActive = ActiveDoc;
    Flags &= uint16_t(~ddfSideBySide);
    SyncScrolling = false;
    for (int i = 0; i < 2; ++i) {
        TDoc* doc = pair[i];
        // Either document may have been closed meanwhile; the other still gets its window and zoom
        // back.
        if (!doc || !HasDoc(doc)) continue;
        if (pu::Form* window = WindowOf(doc)) {
            // The bounds are set while the window is normal, and the remembered state comes last,
            // so a maximised window also has its old normal bounds. An empty rectangle means no
            // window was recorded.
            window->SetWindowState(pu::wsNormal);
            const platform::Rect& r = SideBySideMemory.Bounds[i];
            if (!r.IsEmpty()) window->SetBounds(r.left, r.top, r.Width(), r.Height());
            window->SetWindowState(pu::WindowState(SideBySideMemory.States[i]));
        }
        ApplyZoom(*doc, SideBySideMemory.Zooms[i], SideBySideMemory.ZoomKinds[i]);
    }
    if (wasActive && HasDoc(wasActive)) ActivateDocument(wasActive);
    // This also clears Filled, which lets the next entry record the windows afresh.
    SideBySideMemory = TSideBySideMemory{};
    SyncPair[0] = SyncPair[1] = nullptr;
}
