// The full-preview button and window of cramped list previews.
#include "app/toolbars/FullListPreview.h"

#include <algorithm>
#include <memory>

#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarManager.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/ExtCtrls.h"

namespace pu = platform::ui;

namespace {

// Offers a full-size look at list items that are drawn cramped. The idle pass calls
// UpdateListPreviewButton, which asks the registered host under the pointer for a hit and rests
// one shared button beside that item. A click runs ShowFullPreview, which opens a borderless
// window whose content the host's Draw paints. Both forms hold plain pointers to the host, so a
// removal callback must clear them before the host goes. While g_preview is set, the idle pass
// does nothing and no second preview opens.
constexpr int32_t kButtonImage = 290;  // the command picture the button shows

std::unique_ptr<TFullListPreviewButtonForm> g_button;
// Not an owning pointer: the preview's constructor sets it and its destructor clears it.
TFullListPreviewForm* g_preview = nullptr;

bool Within(pu::Control* control, pu::Control* ancestor) {
    for (; control; control = control->Parent())
        if (control == ancestor) return true;
    return false;
}

// Runs on each idle pass but registers its callback once. When a host is removed, the button hides
// and both Host pointers turn null; an open preview stays up and then paints just its frame.
void InstallHostRemoved() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetListPreviewHostRemoved([](TListPreviewHost* host) {
        if (g_button && g_button->Host == host) {
            g_button->Host = nullptr;
            g_button->Hide();
        }
        if (g_preview && g_preview->Host == host) g_preview->Host = nullptr;
    });
}

}  // namespace

TFullListPreviewButtonForm::TFullListPreviewButtonForm() : pu::Form(nullptr, pu::fsStayOnTop, pu::fkHint) {
    SetBorderStyle(pu::bsNone);
    SetBounds(0, 0, 23, 23);
    Button = new pu::SpeedButton(this);
    Button->SetParent(this);
    Button->SetBounds(1, 1, 21, 21);
    Button->SetFlat(true);
    Button->SetHint("Full preview");
    if (TToolbarManager* toolbars = ToolbarManager()) {
        TToolbarButtonImages& images = toolbars->GetButtonImages();
        if (images.GetCommandImageIndex(kButtonImage) >= 0) {
            platform::Bitmap glyph(16, 16, 32);
            images.DrawCommandImage(kButtonImage, glyph);
            Button->SetGlyph(glyph);
        } else {
            Button->SetText("+");
        }
    } else {
        Button->SetText("+");
    }
    Button->OnClick = [this](pu::Component*) { ShowFullPreview(); };
    // The button covers 1 to 22 of the 23 pixels each way, which leaves a one-pixel border for
    // this frame.
    OnPaint = [this](pu::Control*, platform::DeviceContext& dc) {
        dc.FrameRect(ClientRect(), platform::SolidBrush(pu::ResolveColor(pu::clWindowText)));
    };
}

void TFullListPreviewButtonForm::WndProc(pu::Message& m) { pu::Form::WndProc(m); }

void TFullListPreviewButtonForm::ShowFullPreview() {
    Hide();
    if (!Host || g_preview) return;
    // One pixel of frame on each side: full bounds of 200 x 100 give a window of 202 x 102.
    const platform::Size size{Hit.Info.FullBounds.Width() + 2, Hit.Info.FullBounds.Height() + 2};
    const platform::Rect place = PlaceFullPreview(Hit.Origin, Hit.Info.TopOffset, size, pu::ScreenWorkArea());
    auto* preview = new TFullListPreviewForm(Host, Hit.Info.ItemIndex);
    preview->SetBounds(place.left, place.top, place.Width(), place.Height());
    preview->Show();
    // Key messages go to the focused window, so without the focus a key press would not close the
    // preview.
    preview->SetFocus();
}

TFullListPreviewForm::TFullListPreviewForm(TListPreviewHost* host, int32_t item)
    : pu::Form(nullptr), Host(host), Item(item) {
    g_preview = this;
    SetBorderStyle(pu::bsNone);
    SetColor(pu::clWindow);
    OnPaint = [this](pu::Control*, platform::DeviceContext& dc) {
        const platform::Rect r = ClientRect();
        if (Host && Host->Draw) Host->Draw(dc, platform::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Item);
        dc.FrameRect(r, platform::SolidBrush(pu::ResolveColor(pu::clWindowText)));
    };
    OnDeactivate = [this](pu::Component*) { Release(); };
}

TFullListPreviewForm::~TFullListPreviewForm() {
    if (g_preview == this) g_preview = nullptr;
}

void TFullListPreviewForm::WndProc(pu::Message& m) {
    // Any key sends the preview away.
    if (m.Msg == pu::WM_KEYDOWN || m.Msg == pu::WM_SYSKEYDOWN) {
        Release();
        return;
    }
    pu::Form::WndProc(m);
}

// With origin (100, 50), top offset 20 and size 202 x 102, the window starts at (99, 29), so the
// content inside the frame begins at (100, 30). If the work area spans 0 to 250, left becomes 250
// - 202 = 48. A window larger than the area starts at its near edge and runs over the far one.
platform::Rect PlaceFullPreview(platform::Point origin, int32_t topOffset, platform::Size size,
                                const platform::Rect& work) {
    int32_t left = origin.x - 1, top = origin.y - topOffset - 1;
    if (left + size.cx > work.right) left = std::max(work.left, work.right - size.cx);
    if (left < work.left) left = work.left;
    if (top + size.cy > work.bottom) top = std::max(work.top, work.bottom - size.cy);
    if (top < work.top) top = work.top;
    return platform::Rect{left, top, left + size.cx, top + size.cy};
}

void UpdateListPreviewButton(platform::Point screen, pu::Control* under) {
    if (g_preview) return;
    InstallHostRemoved();
    if (g_button && g_button->Visible() && Within(under, g_button.get())) return;  // on the button: it stays
    const auto& hosts = ListPreviewHosts();
    // Walks from the last registered host back, so the newest one for a control decides. When its
    // HitTest fails, the search ends and the button hides, without asking older hosts of the same
    // control.
    for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) {
        TListPreviewHost* host = *it;
        if (!host || !host->Control || !host->HitTest || under != host->Control) continue;
        TListPreviewHit hit;
        if (!host->HitTest(screen, hit)) break;
        if (!g_button) g_button = std::make_unique<TFullListPreviewButtonForm>();
        const bool moved = !g_button->Visible() || g_button->Left() != hit.Button.x || g_button->Top() != hit.Button.y;
        // Refreshed even when the button has not moved, because a click uses the Hit stored here.
        g_button->Host = host;
        g_button->Hit = hit;
        if (moved) {
            g_button->SetBounds(hit.Button.x, hit.Button.y, 23, 23);
            g_button->Show();
        }
        return;
    }
    if (g_button && g_button->Visible()) g_button->Hide();
}

TFullListPreviewButtonForm* ListPreviewButton() { return g_button.get(); }
TFullListPreviewForm* FullListPreview() { return g_preview; }

void FreeListPreviewButton() {
    if (g_preview) delete g_preview;
    g_button.reset();
}
