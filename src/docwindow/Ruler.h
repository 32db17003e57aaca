#pragma once
// TRuler: the horizontal ruler above a document's text and the vertical one
// beside it. A ruler keeps a snapshot of everything it shows (the caret's
// page, margins, indents and tab stops of the selection, the caret section's
// columns, zoom and scroll) and repaints only when a fresh snapshot differs.
#include <cstdint>
#include <string>

#include "document/model/Section.h"
#include "foundation/styles/Formats.h"
#include "platform/ui/Controls.h"

class TDoc;
class TDocForm;
class TField;
namespace platform::ui {
class Panel;
class PopupMenu;
}

struct TRulerSnapshot {
    TParFormat SelFormat = DefaultParFormat;    // NotSet where the selected paragraphs differ
    TParFormat CaretFormat = DefaultParFormat;  // the caret's (or the selection's first) paragraph
    TPageParams Page{};                         // margins exchanged on a mirrored even page
    int32_t CaretPage = 0;
    platform::Rect PageRect{};  // view pixels
    int32_t Zoom = 100;
    int32_t PixelsPerInch = 96;  // zoomed
    int32_t ScrollX = 0, ScrollY = 0;
    platform::Rect TextArea{};  // client pixels of the document window
    uint8_t Unit = 0;           // 0 cm, 1 in, 2 pt, 3 pi, 4 mm
    int32_t DefaultTab = 720;
    bool PrintPreview = false;
    bool HideWhiteSpace = false;
    bool Draft = false;
    TSectFormat Section{};
    int32_t Column = -1;  // the caret line's column; -1 while a header or footer is edited
    const TField* EditedHeaderFooter = nullptr;
    bool EditingHeader = false;        // else the edited one is a footer
    int32_t HeaderFooterHeight = 0;    // of the edited header's or footer's text, twips
    const TField* PageHeader = nullptr;  // of the caret's page
    const TField* PageFooter = nullptr;

    int32_t Z(int32_t twips) const;
};

// The numbered and ticked steps of the scale for a unit at a zoomed resolution.
struct TRulerScale {
    int32_t LabelStep = 0;  // hundredths of the unit
    int32_t LabelPixels = 0;
    int32_t Subdivisions = 0;
    int32_t TickPixels = 0;
};

// Where the page, its margins and the text lie on a ruler, in the ruler's
// pixels; the caret column's offsets from the text band's edges (pixels)
// and its width (twips).
struct TRulerBands {
    platform::Rect PageBand{}, LeftBand{}, RightBand{}, TextBand{}, TopBand{}, BottomBand{};
    int32_t ColLeft = 0, ColRight = 0, ColWidth = 0;
};

// The tab type a click on a horizontal ruler adds (0 left .. 4 bar).
extern uint8_t NewTabType;

// What lies under a point of a ruler.
enum TRulerHitKind : uint8_t {
    rhNothing = 0, rhTabSelector = 1, rhLeftMarginBand = 2, rhLeftMarginEdge = 3, rhTextBand = 4,
    rhRightMarginEdge = 5, rhRightMarginBand = 6, rhFirstIndent = 7, rhHangingIndent = 8, rhLeftIndentBox = 9,
    rhRightIndent = 10, rhTabStop = 11, rhTextColumn = 12, rhTopMarginBand = 13, rhTopMarginEdge = 14,
    rhBottomMarginBand = 15, rhBottomMarginEdge = 16, rhColumnGap = 17, rhGapLeftEdge = 18, rhGapGrip = 19,
    rhGapRightEdge = 20,
};
struct TRulerHitInfo {
    uint8_t Kind = rhNothing;
    int32_t Offset = 0;  // of the point from the marker's reference, pixels
    int32_t Column = 0;
    int32_t Tab = NotSet;  // index in the tab table
};

// What a drag on a ruler moves.
enum TRulerDragMode : uint8_t { rdNone = 0, rdMargin = 1, rdIndent = 2, rdTab = 3, rdColumnEdge = 4, rdColumnGap = 5 };

class TRuler : public platform::ui::Control {
public:
    explicit TRuler(platform::ui::Component* owner);
    ~TRuler() override;

    bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical);

    // Bit 0: no new snapshot is taken from the document.
    uint8_t Frozen = 0;
    // The stop a click would add, drawn in the new-tab colour at its
    // position (twips from the caret column's left edge).
    bool NewTabPreview = false;
    int32_t NewTabPreviewPos = 0;

    // Takes a fresh snapshot and repaints when it differs from the shown one.
    void UpdateFromDocument();
    // Makes the snapshot the shown one and paints it.
    void PaintSnapshot(const TRulerSnapshot& snapshot);
    const TRulerSnapshot& Shown() const { return shown_; }
    bool Painted() const { return painted_; }
    // How often the ruler painted a snapshot.
    int32_t PaintCount() const { return paintCount_; }

    // What the document shows now, as this ruler would show it.
    TRulerSnapshot TakeSnapshot(TDoc& doc) const;
    // Nothing this orientation shows differs.
    static bool SameSnapshot(const TRulerSnapshot& a, const TRulerSnapshot& b, bool vertical);
    TRulerBands Bands() const;  // of the shown snapshot
    static TRulerScale ScaleSteps(uint8_t unit, int32_t pixelsPerInch);

    // The caret column's distance from the text band's edges (pixels) and its
    // width (twips); 0, 0 and the text width without a column.
    static void CaretColumnBounds(const TRulerSnapshot& s, int32_t& left, int32_t& right, int32_t& width);

    // Paints a snapshot at the ruler's size; the ruler's origin lies at
    // (originX, originY) in the document window's client pixels.
    void Draw(platform::DeviceContext& dc, const TRulerSnapshot& s, int32_t originX, int32_t originY) const;

    // Repaints every horizontal ruler (the tab selector changed).
    static void RepaintAll();

    // --- Pointer (RulerMouse.cpp) ------------------------------------------------------
    // What lies under a point in the ruler's pixels, on the shown snapshot.
    void HitTest(platform::Point p, TRulerHitInfo& hit) const;
    // A value in twips on the grid of half a tick of the unit (a whole number
    // of hundredths of the unit); an old value strictly nearer to the value
    // than the grid point stays (NotSet: none). With `alt` the value is free.
    static int32_t SnapValue(int32_t value, int32_t oldValue, bool alt, uint8_t unit);
    TRulerDragMode DragMode() const { return dragMode_; }
    // The value the drag would apply now (margin, indent, tab position,
    // spacing or width in twips), and the text its hint shows.
    int32_t DragValue() const;
    const std::string& DragHint() const { return hintText_; }
    // The dotted guide lines across the document window during a drag, in
    // the ruler's pixels along its length (NotSet: none).
    bool GuideLinesShown() const { return guideShown_; }
    int32_t GuideLine(int i) const { return i == 0 ? guidePos_ : guideSecondary_[i == 1 ? 0 : 1]; }
    // The value hint shown below (beside) the ruler during a drag; null before the first.
    platform::ui::Panel* HintPanel() const { return hintPanel_; }
    // The menu the right button opens on this ruler (made on first use).
    platform::ui::PopupMenu& RulerMenu();
    // The hint the pointer at p shows ("" none), values in the user's unit.
    std::string HintAt(platform::Point p) const;
    void WndProc(platform::ui::Message& m) override;

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    void ButtonDown(platform::Point p, uintptr_t keys);
    void MouseMoved(platform::Point p, uintptr_t keys);
    void ButtonUp(platform::Point p, uintptr_t keys);
    void DoubleClick(platform::Point p);
    void CancelDrag();
    void AddTabAt(int32_t x);
    // The stop a click at x would add (twips), NotSet when none would be.
    int32_t NewTabAt(int32_t x) const;
    void UpdateNewTabPreview(platform::Point p);
    void ShowFeedback(int32_t position);
    void HideGuideLines();
    void InvalidateGuideLines();
    int32_t Twips(int32_t pixels) const;

    TRulerDragMode dragMode_ = rdNone;
    int32_t grabOffset_ = 0;
    int32_t marginGrab_ = 0;
    uint8_t marginKind_ = 0;  // 0 left, 1 right, 2 top, 3 bottom
    int32_t marginStart_ = 0, marginValue_ = 0;
    uint8_t indentKind_ = 0;  // 0 first line, 1 hanging, 2 left box, 3 right
    TParFormat startFormat_{}, draggedFormat_{};
    int32_t tabIndex_ = 0, tabStart_ = 0, tabPos_ = 0;
    bool removing_ = false;
    bool rightEdge_ = false;
    int32_t column_ = 0, colWidth_ = 0, colSpacing_ = 0, nextWidth_ = 0;
    int32_t newSpacing_ = 0, newWidth_ = 0, newNextWidth_ = 0;
    bool guideShown_ = false;
    int32_t guidePos_ = 0;
    int32_t guideSecondary_[2] = {NotSet, NotSet};
    platform::ui::Panel* hintPanel_ = nullptr;  // owned by the document window
    platform::ui::PopupMenu* menu_ = nullptr;   // owned by the ruler
    std::string hintText_;
    bool vertical_ = false;
    bool painted_ = false;
    int32_t paintCount_ = 0;
    TRulerSnapshot shown_{};
};

// Draws the guide lines of a ruler drag over the document window's text area
// (a mark of the paint pass, made again after every repaint).
void DrawRulerGuideLines(TDocForm& form, platform::DeviceContext& dc);
