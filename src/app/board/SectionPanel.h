#pragma once
// The Sections page of the Control Board: the document's sections in a list
// and, below it, the property box that describes the highlighted one in
// sentences whose links change what they name (app/board/SectionDescription.h
// writes the text and its markup).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts/Font.h"
#include "platform/ui/Controls.h"

class TDoc;
class TSection;

namespace platform::ui {
class Label;
class ListBox;
class ScrollBar;
}

// One laid-out line of the box: where it starts in the text, its bytes'
// advances, and the styles in force at its start.
struct TSectPropLine {
    int32_t Start = 0;
    int32_t Length = 0;
    std::vector<int32_t> Widths;
    bool Bold = false, Link = false, Grey = false;
};

struct TSectPropHLink {
    bool TitleLink = false;
    int32_t StartPos = 0, EndPos = 0;  // 1-based places of the opening and closing marks
    int32_t LinkId = 0;
};

// Measures one byte of the text in a style (bold or not).
using TByteMeasure = int32_t (*)(uint8_t byte, bool bold, void* context);

// Breaks the marked-up text into lines of at most `width` pixels; a line
// breaks after a space, else where it stops fitting, and always takes at
// least one byte, so a box narrower than a letter still ends. A link's
// hidden number never splits.
std::vector<TSectPropLine> BreakSectPropLines(const std::string& text, int32_t width, TByteMeasure measure,
                                              void* context);
// The links of the text, in order.
std::vector<TSectPropHLink> FindSectPropLinks(const std::string& text);

// The hint of an action link of the property box; empty for the category
// boxes and the check boxes.
std::string SectPropLinkHint(int32_t link);

class TSectPropBox : public platform::ui::Control {
public:
    explicit TSectPropBox(platform::ui::Component* owner);
    void SetPropText(const std::string& text, bool grey);
    const std::string& PropText() const { return text_; }
    void UpdateLayout();
    // The link under a client point, or nullptr.
    const TSectPropHLink* LinkAt(int x, int y) const;
    int32_t LineHeight() const { return lineHeight_; }
    int32_t ShownLines = 1;
    const std::vector<TSectPropLine>& Lines() const { return lines_; }
    // What a click on link n does.
    std::function<void(int32_t link)> OnLink;
    void WndProc(platform::ui::Message& m) override;

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    int32_t Measure(uint8_t byte, bool bold) const;
    std::string text_;
    bool grey_ = false;
    std::vector<TSectPropLine> lines_;
    std::vector<TSectPropHLink> links_;
    int32_t topLine_ = 0;
    int32_t lineHeight_ = 13;
    platform::ui::ScrollBar* bar_ = nullptr;
    bool scrolling_ = false;
    platform::FontHandle normal_, bold_;
};

class TSectionPanel : public platform::ui::Control {
public:
    explicit TSectionPanel(platform::ui::Component* owner);
    ~TSectionPanel() override;
    // Brings the list and the description up to date with the document.
    void Refresh(TDoc& doc, bool sectionsChanged = false);
    // What a link of the box does to the highlighted section.
    void ExecuteLink(int32_t link);
    // Links 14..37: create, view, create own or delete (action 0..3) the
    // header or footer in one slot of the highlighted section.
    void HeaderFooterLink(TDoc& doc, TSection& section, int32_t index, int32_t slot, int32_t action);
    void ArrangeControls(int width, int height);
    // The document closes: the page lets go of it.
    void ForgetDocument(const TDoc* doc);
    platform::ui::ListBox* List = nullptr;
    TSectPropBox* Box = nullptr;
    void WndProc(platform::ui::Message& m) override;

private:
    TDoc* doc_ = nullptr;
    platform::ui::Label* listLabel_ = nullptr;
    platform::ui::Label* boxLabel_ = nullptr;
};

TSectionPanel* SectionPanel();

inline constexpr const char* kNoSectionText = "<No section selected>";
