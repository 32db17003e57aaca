#pragma once
// A read-only viewer of short formatted texts (the explanation of the
// message dialog's "Do not ask again" box, the tips of the day). The text is
// plain UTF-8 with "^" codes: ^d default, ^b ^i ^u ^s toggle bold, italic,
// underline, strikeout, ^A ^R ^B ^G ^F automatic, red, blue, green, fuchsia
// colour, ^p end of line; any other "^x" shows nothing. Lines are broken at
// spaces; a word longer than a line is never broken.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace platform {
class DeviceContext;
}

// The format at a point of the text.
struct TRichTextState {
    int32_t Bold = 0, Italic = 0, Underline = 0, StrikeOut = 0;
    int32_t Color = 5;  // 5 automatic, 6 red, 7 blue, 8 green, 9 fuchsia
    friend bool operator==(const TRichTextState&, const TRichTextState&) = default;
};

// Applies the code letter after a "^" to the state; false for a letter that
// is not a format code (^p included).
bool ApplyRichTextCode(char code, TRichTextState& state);
platform::ColorRef RichTextColor(int32_t colorIndex);

// The settings every viewer shares; a window that shows a viewer sets them
// before it sets the viewer's text.
struct TRichViewerSettings {
    int32_t HeaderHeight = 0;   // pixels above the text, painted by OnPaintHeader
    int32_t Margin = 4;
    platform::ColorRef Background = platform::ui::clInfoBk;
    int32_t FontSize = 8;       // points
};
TRichViewerSettings& RichViewerSettings();

class TRichViewer;

// One laid-out line: where it starts, how many bytes it covers and the
// format it begins with.
class TMessageLine {
public:
    explicit TMessageLine(const TRichViewer& owner) : Owner(owner) {}
    // Fills the line from `start`; the next line starts at Start + Length.
    void Layout(size_t start);
    const TRichViewer& Owner;
    TRichTextState State;
    size_t Start = 0;
    size_t Length = 0;
};

class TRichViewer : public platform::ui::Control {
public:
    explicit TRichViewer(platform::ui::Component* owner);

    // Stores the text, lays it out into lines and repaints.
    void SetText(const std::string& text) override;
    std::string GetText() const override { return Text; }

    bool TextSet = false;
    std::string Text;
    std::function<void(platform::DeviceContext& dc, const platform::Rect& r)> OnPaintHeader;
    int32_t LineHeight = 0;
    std::vector<std::unique_ptr<TMessageLine>> Lines;

    // Width of `utf8` in the state's font; tests give a measure of their own.
    using TMeasure = std::function<int(const TRichTextState& state, const std::string& utf8)>;
    void SetMeasure(TMeasure measure) { measure_ = std::move(measure); }
    int Measure(const TRichTextState& state, const std::string& utf8) const;
    // The width lines are broken to.
    int AvailableWidth() const;
    // Lays the text out again (after a size change).
    void Relayout();
    // The visible text of a line (codes left out).
    std::string LineText(size_t index) const;

    void WndProc(platform::ui::Message& m) override;

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    TMeasure measure_;
    int laidOutWidth_ = -1;
};
