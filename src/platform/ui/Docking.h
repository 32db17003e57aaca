#pragma once
// A side pane docked at an edge of its form, and a stack of pages of which
// one shows at a time.
//
// The dock pane carries a title with a close button and a grip on its inner
// edge that the user drags to change its width, always between the limits
// given. Its children go into its client area below the title.
#include <functional>
#include <string>

#include "platform/ui/Controls.h"

namespace platform::ui {

class DockPanel : public Control {
public:
    explicit DockPanel(Component* owner);
    void SetText(const std::string& text) override;
    // The width the user may give the pane (the grip and SetBounds keep it inside).
    void SetWidthLimits(int minWidth, int maxWidth);
    int MinWidth() const { return minWidth_; }
    int MaxWidth() const { return maxWidth_; }
    void SetBounds(int left, int top, int width, int height) override;
    // What a drag of the grip does: the width limited, the pane resized.
    void UserResize(int width);
    // The title's close button (or a close of the window): the pane stays
    // as it is, the program decides.
    NotifyEvent OnCloseRequest;
protected:
    void AlignRemainder(const Rect& rest) override;
private:
    int minWidth_ = 0;
    int maxWidth_ = 1 << 20;
};

class StackedPages : public Control {
public:
    explicit StackedPages(Component* owner);
    // Appends a page (it becomes a child of the stack); returns its index.
    int AddPage(Control* page);
    int PageCount() const;
    Control* Page(int index) const;
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
protected:
    void AlignRemainder(const Rect& rest) override;
};

} // namespace platform::ui
