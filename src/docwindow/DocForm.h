#pragma once
// TDocForm: the window of one document. It owns the two rulers, the two
// scroll bars, the view buttons (Draft, Print Layout) and the browse buttons;
// the client area less rulers and scroll bars is the text area, where the
// document paints its pages. The window converts between client pixels and
// the document's view pixels, keeps the caret it draws in step with the
// document's caret, turns scroll-bar changes into scrolling, and ends every
// pointer gesture on cancel mode and on losing the focus.
//
// The document and its window point to each other; the document reaches the
// window only through TDocFormInterface. Keyboard input lives in
// DocFormKeys.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/DocWindowLink.h"
#include "document/model/DocFormInterface.h"
#include "document/model/Positions.h"
#include "foundation/ui/FormEx.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"

struct TPointerFields;
class TDoc;
class TDocObject;
class TRuler;
struct TDocHitInfo;
class TScrollBar95;
namespace platform::ui {
struct DragInfo;
class DropTarget;
class Panel;
class SpeedButton;
}

// Window state bits.
enum TDocFormState : uint32_t {
    dwsOffscreen = 0x1,          // the text area is the whole client area
    dwsAutoScrollTimer = 0x2,    // timer 3 (drag auto-scroll) runs
    dwsDragPending = 0x4,
    dwsCopyDrag = 0x8,
    dwsDropTargetDrag = 0x10,
    dwsDragOut = 0x20,
    dwsDragAnnounced = 0x40,
    dwsMouseSelecting = 0x80,
    dwsShiftNavigation = 0x100,  // Shift held with a navigation key: the key extends
    dwsBlockSelecting = 0x200,
    dwsClickInSelection = 0x400,
    dwsPictureResizing = 0x800,
    dwsCaretPending = 0x1000,
    dwsCaretShown = 0x2000,
    dwsDropMarker = 0x4000,
    dwsIgnoreScrollBars = 0x8000,
    dwsThumbHint = 0x10000,
    dwsPanning = 0x20000,
    dwsWheelAutoScroll = 0x80000,
    dwsLinkClickPending = 0x100000,
    dwsCapsLockPressed = 0x200000,
    dwsNumLockPressed = 0x400000,
    dwsCaretMark = 0x800000,  // the caret drawn steadily while another window has the focus
};
// What cancel mode clears, and what losing the focus clears.
inline constexpr uint32_t dwsCancelModeBits = 0x2 | 0x4 | 0x8 | 0x10 | 0x80 | 0x200 | 0x800 | 0x20000 | 0x80000 | 0x100000;
inline constexpr uint32_t dwsKillFocusBits = 0x4 | 0x8 | 0x10 | 0x80 | 0x800 | 0x80000 | 0x100000;

inline constexpr int32_t NoCaretX = int32_t(0x80000000);

// The main window's pointer tools (commands 700-706 choose them).
enum TDocPointerTool : int32_t {
    dptNormal = 0, dptEasyHand = 1, dptFormatBrush = 2, dptMagnifyingGlass = 3, dptHighlighter = 4, dptFontColorPen = 5,
    dptFormatPicker = 6,
};
int32_t PointerToolNow();

// Timers of the window.
inline constexpr uintptr_t kAutoScrollTimer = 3;
inline constexpr uintptr_t kCaretBlinkTimer = 4;
inline constexpr uintptr_t kWheelAutoScrollTimer = 11;  // the middle button's auto-scroll
// Posted to itself when a caret show is pending: stands in for the idle pass.
inline constexpr uint32_t WM_SHOWPENDINGCARET = platform::ui::WM_USER + 1101;
// A caret hidden and not shown again where it was is taken off the window.
inline constexpr uint32_t WM_ERASEHIDDENCARET = platform::ui::WM_USER + 1102;
// Posted to itself when the pointer's shape is to follow what lies under it.
inline constexpr uint32_t WM_REFRESHPOINTER = platform::ui::WM_USER + 1103;

class TDocForm : public TCommandForm, public TDocFormInterface, public TDocWindowLink {
public:
    explicit TDocForm(TDoc& doc);
    ~TDocForm() override;

    // The child controls, in the order the window makes them.
    TRuler* Ruler = nullptr;
    TRuler* VerRuler = nullptr;
    platform::ui::Panel* ViewPanel = nullptr;
    platform::ui::SpeedButton* DraftSpdBtn = nullptr;
    platform::ui::SpeedButton* PrintLayoutSpdBtn = nullptr;
    TScrollBar95* VerScrlBar95 = nullptr;
    platform::ui::Panel* NavPanel = nullptr;
    platform::ui::SpeedButton* NavPrevBtn = nullptr;
    platform::ui::SpeedButton* NavObjBtn = nullptr;
    platform::ui::SpeedButton* NavNextBtn = nullptr;
    TScrollBar95* HorScrlBar95 = nullptr;

    TDoc* Doc() const { return doc_; }
    uint32_t State = 0;

    // --- Queries and coordinates ----------------------------------------------------
    bool IsViewReady() const override;
    platform::Rect GetTextAreaRect(const platform::Rect& client) const;
    platform::Point ClientToDoc(platform::Point client) const;
    platform::Point DocToClient(platform::Point view) const;
    // Clips a client rectangle to the text area; true when something is left.
    bool ClipToTextArea(platform::Rect& rect) const;
    // What lies under a client point (HitTest.h). Changes neither the caret
    // nor the selection.
    void HitTest(platform::Point client, TDocHitInfo& hit);
    // The caret as the window draws it, in client pixels (empty while it is not shown).
    platform::Rect CaretClientRect() const;
    // The program's view of the window (app/core/DocWindowLink.h).
    void FocusWindow() override { SetFocus(); }
    platform::Point DocToScreen(platform::Point view) const override { return ClientToScreen(DocToClient(view)); }
    int32_t TextAreaScreenLeft() const override;
    void ZoomAroundCentre(bool zoomIn, uintptr_t keys) override { ZoomAtPoint(platform::Point{NoCaretX, 0}, zoomIn, keys); }

    // --- Layout -----------------------------------------------------------------------
    void Relayout() override;
    // The hints of the view and browse buttons (after hot keys or toolbar options change).
    void UpdateButtonHints() override;
    // A window is never made smaller than 100 x 100 pixels.
    void SetBounds(int left, int top, int width, int height) override;

    // --- Caret --------------------------------------------------------------------------
    void ShowCaret();

    // --- Keyboard (DocFormKeys.cpp) -----------------------------------------------------
    // The key-down before the class library's handling: navigation and the
    // keys the window handles itself, then the hot-key manager. True when handled.
    bool CNKeyDown(uint16_t key, platform::ui::ShiftState shift);
    void WMKeyDown(uint16_t key, platform::ui::ShiftState shift);
    void WMKeyUp(uint16_t key, platform::ui::ShiftState shift);
    bool WMSysKeyDown(uint16_t key, platform::ui::ShiftState shift);
    // A typed character; true when it went into the document.
    bool CNChar(char16_t ch);
    // The keystroke sound of a typed character (and the slow-driver question).
    void PlayKeystrokeSound(char16_t ch);
    // The character a typed code names ("0169", "X3A9"; see CharCodes.h),
    // inserted at the caret; the hot-key manager calls it when Alt is
    // released after keypad digits. False when the code names none.
    bool InsertCharByCode(const std::string& code) override;
    // One UTF-16 unit of an input method's commit, the unit at `index` of
    // it: typed as its Unicode code, the units after the first joined to
    // the first for undo, so that a commit undoes in one step. True when
    // the window took it.
    bool WMImeChar(char16_t unit, int32_t index);
    // Where the input method's windows go: the caret, and the caret's
    // paragraph with the caret's place in it.
    void AnswerInputMethod(platform::ui::InputMethodRequest& request);

    // --- TDocFormInterface --------------------------------------------------------------
    void DetachDocument() override;
    void FreeNow() override;
    platform::Rect ClientRect() const override;
    platform::Rect TextArea() const override { return textArea_; }
    void CalcTextArea(const platform::Rect& client) override;
    platform::Rect LayoutControls(const platform::Rect& client) override;
    void ArrangeControls() override { Relayout(); }
    void SetScrollRanges(int32_t maxX, int32_t largeX, int32_t maxY, int32_t largeY) override;
    void UpdateScrollPageSizes() override;
    void SetScrollPositions(int32_t x, int32_t y) override;
    void ScrollView(int32_t dx, int32_t dy) override;
    // Moves the pixels of a client rectangle of the text area; the caret and
    // the auto-scroll mark drawn into them are wiped where they went and
    // drawn again where they belong. The toolkit paints what the move
    // uncovers.
    void MovePixels(int32_t dx, int32_t dy, const platform::Rect& client);
    void InvalidateView() override;
    void RefreshRulers() override;
    bool CanShowCaret() const override;
    bool RequestShowCaret() override;
    void HideCaret() override;
    void RecreateCaret() override;
    void UpdateCaret() override;
    void ClearTransientMarks() override;
    // While another window (Go To) has the focus, the caret stays in sight
    // as a steady inverted mark; false takes it away.
    void ShowCaretMark(bool shown);
    uint32_t GestureBits() const override { return State; }

    // Marks a rectangle of view pixels for repainting (clipped to the text area).
    void InvalidateViewRect(const platform::Rect& view);

    // --- Drag auto-scroll (DocFormScroll.cpp) ----------------------------------------
    // A pointer drag in the text area moved (client point, MK_ keys): timer 3
    // runs while it is held beyond the text area's 10-pixel inner edge.
    void UpdateDragAutoScroll(platform::Point client, uintptr_t keys);
    // A ruler's marker drag moved (the ruler's own pixels): timer 3 runs
    // while the pointer is beyond the ruler's ends.
    void UpdateRulerAutoScroll(TRuler& ruler, platform::Point point, uintptr_t keys);
    // One tick of timer 3: scrolls by the pointer's distance beyond the
    // zone, then repeats the last move so the gesture follows the content.
    void AutoScrollTick();

    // --- The vertical thumb's hint (DocFormScroll.cpp) ------------------------------
    // While the thumb is dragged: the page it would show and the headings
    // that govern that page, beside the text area's top right corner.
    void VerScrlBar95TrackBarDrag(int32_t position);
    // The thumb drag ended: the hint goes.
    void VerScrlBar95CancelMode();
    // The hint's lines ("" when none is shown).
    const std::u16string& ThumbHintText() const { return thumbText_; }
    platform::ui::Control* ThumbHint() const { return thumbHint_; }

    void WndProc(platform::ui::Message& m) override;
    // The pointer takes the shape for what lies under it once the document
    // is done changing (the selection changed below a still mouse).
    void RequestPointerRefresh();

protected:
    void PaintControl(platform::DeviceContext& dc) override;
    bool WantsKey(uint16_t key, platform::ui::ShiftState shift) const override;
    bool WantsChars() const override { return true; }

private:
    // Starts or stops timer 3 (once), keeping dwsAutoScrollTimer in step.
    void RunAutoScrollTimer(bool run);
    void SetupButtons();
    void FormCloseQuery(bool& canClose);
    void FormClose(platform::ui::CloseAction& action);
    void Resized();
    void HorScrlBar95Change();
    void VerScrlBar95Change();
    void ControlsEnter();
    void SetFocused();
    void KillFocus();
    void CancelMode();
    void Activated();
    void PlaceChild();
    void FirstShown();
    // --- Pointer (DocFormMouse.cpp) -------------------------------------------------------
    // keys: the message's MK_ bits.
    void WMLButtonDown(platform::Point client, uintptr_t keys);
    void WMLButtonDblClk(platform::Point client, uintptr_t keys);
    void WMLButtonUp(platform::Point client, uintptr_t keys);
    void WMMouseMove(platform::Point client, uintptr_t keys);
    // A turn of the wheel; wparam as WM_MOUSEWHEEL carries it.
    void WMMouseWheel(platform::Point client, uintptr_t wparam);
    // Extends the selection from the anchor to pos by the running unit;
    // add: a further fragment instead of replacing the selection.
    void ExtendSelectionTo(TDocPos pos, bool add);
    // The caret to pos, the selection kept, the view left where it is.
    void MoveCaretTo(TDocPos pos);
    void ApplyPointerTool();
    // The shape for what lies under the pointer now; nothing during a gesture.
    void RefreshPointer();
    void SelectUnitAt(const TDocHitInfo& hit, bool add);
    void SetAnchor(const TDocPos& pos);
    // The pointer's shape over what the hit found, no gesture running.
    int32_t HoverCursor(const TDocHitInfo& hit, uintptr_t keys);
    // Whole list items picked by their labels: clicks 1 the item, 2 the
    // items of its list at its level, 3 its whole list; par (not
    // NoListItem) is taken out of the picked items, or added, instead. The
    // bullets bar comes with them.
    static constexpr int32_t NoListItem = int32_t(0x80000000);
    void SelectListLabels(const TDocHitInfo& hit, int32_t clicks, int32_t par);

    // --- Dragging the selection (DocFormDrag.cpp) -----------------------------------------
    // A move while a drag is pending: shows where the text would go.
    void DragSelectionTo(platform::Point client, uintptr_t keys);
    // The release of a pending drag: moves or copies the text there.
    void DropSelection(platform::Point client, uintptr_t keys);
    // The pointer left the window with the drag: the text goes out to
    // whatever takes it.
    void DragOut();
    void UpdateDragStatus();
    // Ctrl pressed or released while text is dragged here: a copy or a move.
    void SetDragCopy(bool copy);
    void ShowDropMarker();
    void HideDropMarker();

    // --- Picture resizing (PictureResize.cpp) ---------------------------------------------
    void StartPictureResize(const TDocHitInfo& hit, platform::Point client);
    void ShowPictureResizeFeedback(platform::Point client);
    void EndPictureResize();
    void PaintResizeFrame(platform::DeviceContext& dc);

    // --- Pointer tools, middle button (DocFormPointerTools.cpp) ---------------------------
    void StartPan(platform::Point client);
    void PanTo(platform::Point client);
    void WMMButtonDown(platform::Point client, uintptr_t keys);
    void WheelAutoScrollMove(platform::Point client);
    void WheelAutoScrollTick();
    // The mark at the middle button's auto-scroll origin, painted with the
    // view while the auto-scroll runs.
    void ShowAutoScrollMark();
    void HideAutoScrollMark();
    void PaintAutoScrollMark(platform::DeviceContext& dc) const;
    // Its square, the top-left corner 15 pixels up and left of the origin.
    platform::Rect AutoScrollMarkRect() const {
        return platform::Rect{WheelScrollOrigin.x - 15, WheelScrollOrigin.y - 15, WheelScrollOrigin.x + 17,
                              WheelScrollOrigin.y + 17};
    }

    // --- Right button (DocFormPopup.cpp) --------------------------------------------------
    void WMRButtonDown(platform::Point client, uintptr_t keys);
    void WMRButtonDblClk(platform::Point client, uintptr_t keys);

public:
    // The context-menu key (or Shift+F10): the popup of a right click at
    // the caret, which goes into the selection first when it lies outside.
    void WMContextMenu();
    // The popup of a right click at the caret as it stands ("Show next
    // misspelling" offers the spelling menu of the word it went to).
    void PopupAtCaret() override;
    // The hint for the pointer resting at a client point: a link's target
    // or tooltip, the text a link to a bookmark leads to, a note's text,
    // what a double click on the gap between pages does. Empty: no hint.
    std::string HintTextAt(platform::Point client);
    // Items picked by their list labels are let go: the selection goes, the
    // caret stays where it is, the bullets bar hides.
    void EndListLabelMode() override;

private:

    // Keyboard helpers (DocFormKeys.cpp).
    void Navigate(uint16_t key, platform::ui::ShiftState shift, bool& handled);
    void PageUpDown(bool down, bool extend);
    void LineUpDown(bool down, bool extend);
    void RememberCaretX();
    void TypeCharacter(uint8_t ansi, char16_t ch);
    bool imeTyped_ = false;  // a unit of the commit being typed went into the document

    // Asks for the caret's place to be painted, joined to the place asked before on its line.
    void InvalidateCaretRect(const platform::Rect& r);

    TDoc* doc_ = nullptr;
    platform::Rect textArea_{};
    bool painting_ = false;
    bool blinkOn_ = true;
    bool showPosted_ = false;
    // Hidden, but still drawn at drawnCaret_: a caret hidden while a change
    // is laid out mostly shows again where it was, and then nothing need be
    // painted. Taken off the window when it shows elsewhere or not at all.
    bool caretLingers_ = false;
    bool erasePosted_ = false;
    bool pointerPosted_ = false;
    void EraseHiddenCaret();
    bool destroying_ = false;
    bool childPlaced_ = false;
    bool autoScrollMove_ = false;  // the move being handled is the timer's repeat
    int32_t thumbPage_ = NoCaretX;  // the page the thumb hint shows (0x80000000: none yet)
    std::u16string thumbText_;
    int32_t thumbHintWidth_ = 0;
    platform::ui::Control* thumbHint_ = nullptr;  // owned by the window
    platform::Rect drawnCaret_{};  // client rectangle of the caret last drawn
    platform::Rect caretAsked_{};  // the caret's places asked to be painted since the last paint
    TDocPos memoryCaret_{};        // where the caret was after the last navigation key

public:
    // Keyboard state.
    int32_t CaretXMemory = NoCaretX;  // x of the caret in its line, base pixels, kept across vertical moves
    int32_t ColumnX = 0;              // left edge of that line's text column
    platform::Rect PagingCaretRect{};  // kept across repeated Page Up / Page Down
    int32_t LastKey = 0;
    int32_t KeyRepeatCount = 0;
    int32_t LastSoundKey = 0;
    // Keystroke sounds that held the program up (a driver that plays
    // synchronously); the fifth asks the user to quiet them.
    int32_t SlowKeystrokeSounds = 0;
    int32_t LastEntropyTick = 0;

    // Pointer state: the unit a drag selects by, and what the first unit was.
    enum TSelUnit : uint8_t { suCharacter = 0, suSentence = 1, suLine = 2, suParagraph = 3, suWord = 4 };
    uint8_t SelUnit = suCharacter;
    TDocPos DownPos{};           // where the button went down
    platform::Point DownPoint{};  // client point of the button-down
    TFragment FirstSentence{};
    TDocPos FirstWordStart{}, FirstWordEnd{};  // character unit: both the anchor
    int32_t FirstLinePar = 0, FirstLineIndex = 0;
    int32_t AnchorParagraph = 0;
    bool AddFragments = false;     // Ctrl held at the button-down: a drag adds a range
    // Block selection: the corner the press made and the one the pointer is at.
    struct TBlockCorner {
        TDocPos Pos;
        int32_t LineIndex;
        int32_t X;
    };
    TBlockCorner BlockAnchor{}, BlockCorner{};
    void SetBlockSelection(const TBlockCorner& corner);
    int64_t LastDoubleClickTick = -1;  // -1: none to count a third click from
    // The last real pointer move of a drag, repeated by the auto-scroll timer.
    platform::Point AutoScrollPoint{};
    uintptr_t AutoScrollKeys = 0;
    TRuler* AutoScrollRuler = nullptr;  // the ruler whose drag scrolls, else the text area's
    int64_t PointerTick = 0;
    int32_t TripleClickMoves = 0;

    // The desktop's drags over the window (DocFormDrag.cpp); each answers
    // the drop's effect (platform::ui::DropEffect).
    void RegisterDropTarget(bool on);
    uint32_t DropTargetEnter(const platform::ui::DragInfo& info);
    uint32_t DropTargetOver(const platform::ui::DragInfo& info);
    void DropTargetLeave();
    uint32_t DropTargetDrop(const platform::ui::DragInfo& info);
    struct TDropState {
        bool Accepted = false;
        bool Clip = false;    // a clip of the clip library
        bool Files = false;   // files (read or linked, never moved)
        bool Self = false;    // this window's own drag, back over it
        bool OnSelf = false;  // that drag was dropped here
        uint32_t Allowed = 0;
    };
    TDropState drop_{};
    uint32_t DropEffect(platform::ui::ShiftState shift) const;
    std::unique_ptr<platform::ui::DropTarget> dropTarget_;

    // What the window last put in the main window's status bar for a
    // gesture (empty: the bar shows its panels).
    std::string StatusText;
    void ShowStatusText(const std::string& text);
    void EndStatusText();

    // Picture resizing by a handle.
    struct TPictureResize {
        TDocObject* Object = nullptr;
        TDocPos Pos{};
        uint8_t Handle = 0;
        platform::Point Offset{};  // from the pointer to the dragged edges, client pixels
        int32_t MinWidth = 1, MaxWidth = 1, MinHeight = 1, MaxHeight = 1;
        platform::Rect Start{}, Now{};  // view pixels
    };
    TPictureResize Resize{};
    // Zooms in or out around a client point (NoCaretX for the text area's
    // centre): by 10 % with Ctrl, 100 % with Shift, else 25 %.
    void ZoomAtPoint(platform::Point client, bool zoomIn, uintptr_t keys);
    // Panning with the Easy Hand: the scroll origin and the point it started from.
    platform::Point PanOrigin{}, PanStart{};
    // The middle button's auto-scroll origin, client pixels.
    platform::Point WheelScrollOrigin{}; 
    platform::Point WheelScrollPointer{};  // where the pointer is now
    bool AutoScrollMarkShown = false;
    // The popup parts of the last right click (see DocFormPopup.h) and where it was.
    uint32_t PopupParts = 0;
    TDocPos RightClickPos{};
    // The fields of that place for the popup's commands, and the caret and
    // selection they were gathered for: once either moves they are stale.
    std::shared_ptr<TPointerFields> PopupFields;
    TDocPos PopupFieldsCaret{};
    std::vector<TFragment> PopupFieldsSelection;
};

// The window of a document, or nullptr (hidden documents, another kind of window).
TDocForm* DocFormOf(const TDoc& doc);
// Pixels an auto-scroll tick moves for a pointer `distance` pixels beyond
// its zone: 5/9 of it, rounded to the nearest.
int32_t AutoScrollStep(int32_t distance);
// Told of each part of a document window's text area marked for painting
// again (client pixels), the caret's blinking aside; returns the previous one.
using TViewRepaintObserver = void (*)(TDocForm& form, const platform::Rect& client);
TViewRepaintObserver SetViewRepaintObserver(TViewRepaintObserver observer);
