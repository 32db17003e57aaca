/*
 * Paints the panel, bevel and image through a device context, and wraps a QToolButton and a QTimer
 * as components. The setters of the painted controls store a value and call Invalidate, so the
 * look is worked out at the next PaintControl, which draws its own content first and then hands
 * over to Control::PaintControl. The speed button pushes its state straight into the native
 * button, with down_ as the authority that the native checked state follows. Both timer properties
 * go through one Update, which starts or stops the QTimer.
 */
#include "platform/ui/ExtCtrls.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageListNative.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

// ---- Panel -------------------------------------------------------------------------

Panel::Panel(Component* owner) : Control(owner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void Panel::SetText(const std::string& text) {
    Control::SetText(text);
    Invalidate();
}

void Panel::SetBevelOuter(BevelCut b) { outer_ = b; Invalidate(); }
void Panel::SetBevelInner(BevelCut b) { inner_ = b; Invalidate(); }
void Panel::SetAlignment(Alignment a) { alignment_ = a; Invalidate(); }

void Panel::PaintControl(platform::DeviceContext& dc) {
    Rect r = ClientRect();
    if (outer_ == bvRaised || outer_ == bvLowered) {
        DrawFrame3D(dc, r, outer_ == bvRaised);
        // The inner bevel lies inside the outer one: a client area of 185 by 41 leaves {1, 1, 184,
        // 40}. With bvNone or bvSpace outside, no line is drawn and the rectangle keeps its full
        // size.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (inner_ == bvRaised || inner_ == bvLowered) DrawFrame3D(dc, r, inner_ == bvRaised);
    const std::string caption = GetText();
    if (!caption.empty()) {
        dc.SelectFont(MakeFontHandle(Font()));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(Font().Color));
        const Size ext = dc.TextExtentW(std::u16string(ToQ(caption).toStdU16String()));
        // In a panel 185 wide, a text of 60 starts at 62 when centred and at 122 when
        // right-justified. A centred text wider than the panel gets a negative x and runs past
        // both edges.
        int x = (Width() - ext.cx) / 2;
        if (alignment_ == taLeftJustify) x = 3;
        if (alignment_ == taRightJustify) x = Width() - ext.cx - 3;
        dc.TextOutW(x, (Height() - ext.cy) / 2, ToQ(caption).toStdU16String());
    }
    Control::PaintControl(dc);
}

// ---- Bevel -------------------------------------------------------------------------

Bevel::Bevel(Component* owner) : Control(owner) {
    // Mouse events go to whatever lies beneath, so a bevel laid over other controls doesn't block
    // clicks on them.
    if (QWidget* w = Native()->widget) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetBounds(0, 0, 50, 50);
}

void Bevel::SetShape(BevelShape s) { shape_ = s; Invalidate(); }
void Bevel::SetStyle(BevelCut s) { style_ = s; Invalidate(); }

void Bevel::PaintControl(platform::DeviceContext& dc) {
    // Only bvRaised counts as raised here; the other styles, bvNone included, draw lowered.
    const bool raised = style_ == bvRaised;
    const int w = Width(), h = Height();
    switch (shape_) {
    case bsBox: DrawFrame3D(dc, {0, 0, w, h}, raised); break;
    case bsFrame:
        // Two outlines one pixel apart with opposite shading give a groove or a ridge: at 50 by 50
        // they are {0, 0, 49, 49} and {1, 1, 50, 50}.
        DrawFrame3D(dc, {0, 0, w - 1, h - 1}, raised);
        DrawFrame3D(dc, {1, 1, w, h}, !raised);
        break;
    case bsTopLine: DrawFrame3D(dc, {0, 0, w, 2}, raised); break;
    case bsBottomLine: DrawFrame3D(dc, {0, h - 2, w, h}, raised); break;
    case bsLeftLine: DrawFrame3D(dc, {0, 0, 2, h}, raised); break;
    case bsRightLine: DrawFrame3D(dc, {w - 2, 0, w, h}, raised); break;
    default: break;
    }
    Control::PaintControl(dc);
}

// ---- PaintBox and Image ------------------------------------------------------------

PaintBox::PaintBox(Component* owner) : Control(owner) { SetBounds(0, 0, 105, 105); }

Image::Image(Component* owner) : Control(owner) { SetBounds(0, 0, 105, 105); }

void Image::SetPicture(const platform::Bitmap& bitmap) {
    picture_ = bitmap;
    picture_.SetTransparent(Transparent);
    Invalidate();
}

void Image::PaintControl(platform::DeviceContext& dc) {
    if (!picture_.IsEmpty()) {
        // Transparent is a plain public field that can change after SetPicture, so it is applied
        // again at each paint. Setting it does not repaint by itself.
        picture_.SetTransparent(Transparent);
        const int pw = picture_.Width(), ph = picture_.Height();
        // Stretch wins over Center. A centred picture larger than the control gets a negative
        // offset, so its middle shows: 205 wide in 105 starts at -50.
        if (Stretch) {
            dc.StretchDrawBitmap({0, 0, Width(), Height()}, picture_, {0, 0, pw, ph});
        } else {
            const int x = Center ? (Width() - pw) / 2 : 0;
            const int y = Center ? (Height() - ph) / 2 : 0;
            dc.DrawBitmap(x, y, picture_);
        }
    }
    Control::PaintControl(dc);
}

platform::Bitmap SystemIconBitmap(SystemIcon icon, int size) {
    // A size of zero or below becomes 1, so the bitmap has at least one pixel.
    size = std::clamp(size, 1, 256);
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case siWarning: sp = QStyle::SP_MessageBoxWarning; break;
    case siError: sp = QStyle::SP_MessageBoxCritical; break;
    case siQuestion: sp = QStyle::SP_MessageBoxQuestion; break;
    default: break;
    }
    const QImage img = QApplication::style()->standardIcon(sp).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // Our bitmaps have no alpha: the see-through parts get a key colour
    // that the icons never use, marked as the transparent colour.
    const platform::ColorRef key = platform::MakeColor(255, 0, 255);
    platform::Bitmap bmp(size, size, 32);
    bmp.Fill(key);
    // The style may hand back a pixmap smaller or larger than asked. Both loops stop at the
    // smaller extent, and pixels not reached keep the key colour.
    for (int y = 0; y < std::min(size, img.height()); ++y)
        for (int x = 0; x < std::min(size, img.width()); ++x) {
            const QRgb p = img.pixel(x, y);
            // Half-transparent edges must go one way or the other: alpha 127 stays key colour, 128
            // becomes fully opaque.
            if (qAlpha(p) >= 128)
                bmp.SetPixel(x, y, platform::MakeColor(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))));
        }
    bmp.SetTransparentColor(key);
    bmp.SetTransparent(true);
    return bmp;
}

// ---- SpeedButton ---------------------------------------------------------------------

SpeedButton::SpeedButton(Component* owner) : Control(owner, MakeNative<QToolButton>()) {
    auto* b = NativeAs<QToolButton>(this);
    SetClickFocus(false);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(b, &QToolButton::clicked, b, [this] { Click(); });
    SetBounds(0, 0, 23, 22);
}

void SpeedButton::SetText(const std::string& text) {
    Control::SetText(text);
    if (auto* b = NativeAs<QToolButton>(this)) b->setText(CaptionToQ(text));
}

void SpeedButton::SetFlat(bool v) {
    flat_ = v;
    if (auto* b = NativeAs<QToolButton>(this)) b->setAutoRaise(v);
}

void SpeedButton::SetDown(bool v) {
    if (v == down_) return;
    if (!v && GroupIndex > 0 && !AllowAllUp) return; // one of the group stays down
    down_ = v;
    if (auto* b = NativeAs<QToolButton>(this)) {
        // Qt ignores setChecked(true) on a button that is not checkable, so this comes first. An
        // ungrouped button is checkable only while it is down.
        b->setCheckable(GroupIndex > 0 || v);
        b->setChecked(v);
    }
    if (v && GroupIndex > 0)
        if (Control* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* o = dynamic_cast<SpeedButton*>(p->Controls(i)); o && o != this && o->GroupIndex == GroupIndex) {
                    // Written straight to the field, because SetDown(false) would refuse to
                    // release a sibling whose AllowAllUp is false.
                    o->down_ = false;
                    if (auto* ob = NativeAs<QToolButton>(o)) ob->setChecked(false);
                }
}

void SpeedButton::Click() {
    if (GroupIndex > 0) {
        if (down_ && AllowAllUp) SetDown(false);
        else SetDown(true);
    }
    // Qt toggles a checkable button before it emits clicked, so the native state may disagree with
    // down_. Clicking the down button of a group without AllowAllUp unchecks it natively,
    // SetDown(true) returns early as nothing changed, and this line checks it again.
    if (auto* b = NativeAs<QToolButton>(this)) b->setChecked(down_);
    Control::Click();
}

void SpeedButton::SetGlyph(const platform::Bitmap& glyph) {
    auto* b = NativeAs<QToolButton>(this);
    if (!b) return;
    platform::Bitmap copy(glyph);
    QImage img = platform::NativeImage(copy).convertToFormat(QImage::Format_ARGB32);
    if (glyph.Transparent()) {
        const ColorRef t = glyph.TransparentColor();
        const QRgb key = platform::ToQRgb(t);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            // The comparison ignores the alpha byte; a match becomes 0, which is fully
            // transparent.
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
    }
    b->setIcon(QIcon(QPixmap::fromImage(img)));
    b->setIconSize(img.size());
}

void SpeedButton::SetGlyph(const platform::ImageList& list, int index) {
    auto* b = NativeAs<QToolButton>(this);
    if (!b) return;
    b->setIcon(platform::NativeIcon(list, index));
    b->setIconSize(QSize(list.ImageSize(), list.ImageSize()));
}

// ---- Timer -------------------------------------------------------------------------------

struct Timer::Impl {
    QTimer timer;
};

Timer::Timer(Component* owner) : Component(owner), impl_(std::make_unique<Impl>()) {
    QObject::connect(&impl_->timer, &QTimer::timeout, &impl_->timer, [this] {
        if (OnTimer) OnTimer(this);
    });
    // Both properties have their defaults by now, so a new timer runs at 1000 ms without further
    // calls.
    Update();
}

Timer::~Timer() { impl_->timer.stop(); }

void Timer::SetInterval(uint32_t ms) {
    interval_ = ms;
    Update();
}

void Timer::SetEnabled(bool v) {
    enabled_ = v;
    Update();
}

// Starting a running QTimer begins its interval anew, so setting either property, even to the same
// value, restarts the wait. QTimer takes an int; the cap at 0x7FFFFFFF keeps larger unsigned
// intervals from turning negative.
void Timer::Update() {
    // A zero interval or a disabled timer never fires.
    if (enabled_ && interval_ > 0) impl_->timer.start(static_cast<int>(std::min<uint32_t>(interval_, 0x7FFFFFFF)));
    else impl_->timer.stop();
}

} // namespace platform::ui
