#pragma once
// Further controls: panel, bevel, paint box, image, speed button, and the
// timer component.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Controls.h"

namespace platform {
class ImageList;
}

namespace platform::ui {

enum BevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class Panel : public Control {
public:
    explicit Panel(Component* owner);
    void SetText(const std::string& text) override;
    BevelCut BevelOuter() const { return outer_; }
    void SetBevelOuter(BevelCut b);
    BevelCut BevelInner() const { return inner_; }
    void SetBevelInner(BevelCut b);
    Alignment GetAlignment() const { return alignment_; }
    void SetAlignment(Alignment a);
protected:
    void PaintControl(platform::DeviceContext& dc) override;
private:
    BevelCut outer_ = bvRaised;
    BevelCut inner_ = bvNone;
    Alignment alignment_ = taCenter;
};

enum BevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class Bevel : public Control {
public:
    explicit Bevel(Component* owner);
    bool IsWindowed() const override { return false; }
    BevelShape Shape() const { return shape_; }
    void SetShape(BevelShape s);
    BevelCut Style() const { return style_; }
    void SetStyle(BevelCut s);
protected:
    void PaintControl(platform::DeviceContext& dc) override;
private:
    BevelShape shape_ = bsBox;
    BevelCut style_ = bvLowered;
};

// A surface the program paints in OnPaint.
class PaintBox : public Control {
public:
    explicit PaintBox(Component* owner);
    bool IsWindowed() const override { return false; }
};

enum SystemIcon : uint8_t { siWarning, siError, siInformation, siQuestion };
// The desktop's icon of a message kind at a pixel size (transparent
// background marked with the bitmap's transparent colour).
platform::Bitmap SystemIconBitmap(SystemIcon icon, int size = 32);

class Image : public Control {
public:
    explicit Image(Component* owner);
    bool IsWindowed() const override { return false; }
    const platform::Bitmap& Picture() const { return picture_; }
    void SetPicture(const platform::Bitmap& bitmap);
    bool Stretch = false;
    bool Center = false;
    bool Transparent = false; // leaves out the bitmap's transparent colour
protected:
    void PaintControl(platform::DeviceContext& dc) override;
private:
    platform::Bitmap picture_;
};

// A flat tool button; with GroupIndex > 0 it stays down and one button of
// the group (same parent, same index) is down at a time.
class SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner);
    bool IsWindowed() const override { return false; }
    void SetText(const std::string& text) override;
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    bool Down() const { return down_; }
    void SetDown(bool v);
    int GroupIndex = 0;
    bool AllowAllUp = false;
    void SetGlyph(const platform::Bitmap& glyph);
    // The glyph as a picture of a list (greyed while disabled).
    void SetGlyph(const platform::ImageList& list, int index);
    void Click() override;
private:
    bool flat_ = false;
    bool down_ = false;
};

// A timer: OnTimer every Interval milliseconds while Enabled.
class Timer : public Component {
public:
    explicit Timer(Component* owner);
    ~Timer() override;
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    NotifyEvent OnTimer;
    struct Impl;
private:
    void Update();
    std::unique_ptr<Impl> impl_;
    uint32_t interval_ = 1000;
    bool enabled_ = true;
};

} // namespace platform::ui
