#pragma once
// The document map: the headings page of the Control Board. One row per
// heading of the main text, indented by outline level; branches collapse
// and expand, rows are selected one or several at a time, a click takes
// the caret to its heading, and a drag moves headings with their body text
// (up and down) or changes their levels (sideways). Every change the map
// makes is one undoable operation of the document.
//
// The heading list (TDocMapItems) belongs to its document (the board's side
// state keeps it); the pane only shows the list it was handed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/board/RowHintWindow.h"
#include "platform/fonts/Font.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

class TDoc;
class TPar;
class TCompoundFragment;

namespace platform::ui {
class ScrollBar;
class PopupMenu;
}

inline constexpr int32_t kDocMapIndent = 22;  // pixels per outline level
inline constexpr int32_t kDocMapTextLeft = 18;
inline constexpr int32_t kDocMapTop = 5;
inline constexpr int32_t DocMapFontSizes[5] = {16, 14, 11, 9, 8};  // points, by DocMap_FntSize
inline constexpr int32_t kDocMapMaxText = 128;
extern const char16_t kNoHeadingText[];       // "<No heading in document>"
extern const char16_t kTextlessHeading[];     // "_textless heading_"

struct TDocMapItem {
    std::u16string Text;
    int32_t ParIndex = 0;
    const TPar* Par = nullptr;  // recognises the same heading after a rebuild; never dereferenced
    std::string PlainText;
    // The paragraph's content, format and list label as the text was made
    // from them: an unchanged heading keeps its text without making it again.
    uint64_t Signature = 0;
    int32_t Level = 0;          // 0..8
    uint8_t Collapsed = 0;
    uint8_t Selected = 0;
    platform::Rect TextRect{};
    int32_t TextWidth = -1;     // measured at the list's MeasuredSize; -1 not yet
    int32_t BlockStart = 0, BlockCount = 0;
    int32_t NewLevel = 0;
};

class TDocMapItems {
public:
    std::vector<TDocMapItem> Items;
    int32_t CurrentItem = -1;
    int32_t HorzScroll = 0;
    int32_t TopRow = 0;
    int32_t MeasuredSize = 0;  // the font size the items' widths were measured at

    int32_t Count() const { return int32_t(Items.size()); }
    TDocMapItem& operator[](int32_t i) { return Items[size_t(i)]; }
    const TDocMapItem& operator[](int32_t i) const { return Items[size_t(i)]; }
    // The item that holds a paragraph: the last shown-level item at or before it.
    int32_t FindItemForParagraph(int32_t par, int32_t maxLevel) const;
    int32_t IndexOfPar(const TPar* par) const;
    int32_t SelectedCount() const;
    void ClearSelection();
};

// A fresh heading list of the document's main text (every paragraph whose
// outline level is 0..8). Headings unchanged since the old list take their
// texts from it.
std::unique_ptr<TDocMapItems> MakeHeadingItems(const TDoc& doc, const TDocMapItems* old = nullptr);
// The text a heading shows: the paragraph as shown, cut to 128 characters
// and trimmed; "_textless heading_" when nothing visible is left.
std::u16string HeadingText(const TDoc& doc, int32_t par);

class TDocMap;

// Shows a heading's whole text exactly over its row (or the level a drag
// reaches below the pressed row), in the pane's font.
class TDocMapHintWindow : public TRowHintWindow {
public:
    explicit TDocMapHintWindow(const TDocMap& map);
};

class TDocMap : public platform::ui::Control {
public:
    explicit TDocMap(platform::ui::Component* owner);
    ~TDocMap() override;

    // The document and its list the pane shows (nullptr, nullptr: none).
    void SetItems(TDoc* doc, TDocMapItems* items);
    TDocMapItems& Items() { return *items_; }
    bool ShowsList(const TDocMapItems* items) const { return items_ == items; }
    TDoc* Document() const { return doc_; }
    // The pane lets go of the document (it closes, or the board hides).
    void ForgetDocument() { SetItems(nullptr, nullptr); }

    void LayoutItems(int32_t item);
    // Every selected item and the hidden descendants of selected collapsed ones.
    std::vector<int32_t> SelectedItems() const;
    std::unique_ptr<TCompoundFragment> SelectedRange(bool withBody) const;
    void DeleteHeadings(bool withBody);
    void ConvertToBodyText();
    void SelectInDocument(bool withBody);
    bool CanShiftLevel(int32_t delta);
    void ShiftLevel();
    // The shown rows as text, one per line, indented by tabs.
    std::u16string OutlineText() const;
    void CopyOutline();
    void ExpandAll(bool collapse);
    // A click (or double click) at a client point; keys are MK_ flags.
    void ClickItem(int x, int y, bool doubleClick, uintptr_t keys);
    // Carries out a move of the selected headings to before a row (row
    // count: after the last); false when nothing changed.
    bool MoveSelectedTo(int32_t dropRow);
    // Carries out a level change by a number of levels; false when nothing changed.
    bool ShiftSelectedBy(int32_t levels);

    // The row at a client y, or -1.
    int32_t RowAt(int y) const;
    int32_t RowCount() const { return int32_t(rows_.size()); }
    int32_t ItemOfRow(int32_t row) const { return row >= 0 && row < RowCount() ? rows_[size_t(row)] : -1; }
    int32_t RowHeight() const { return rowHeight_; }
    void SetTopRow(int32_t row);
    bool Filled = false;
    bool FollowCaret = false;
    platform::ui::PopupMenu* Popup = nullptr;
    // The hint with a cut heading's whole text, and the level hint of a
    // level drag (nullptr until first shown).
    TDocMapHintWindow* TextHint() const { return textHint_.get(); }
    TDocMapHintWindow* LevelHint() const { return levelHint_.get(); }
    platform::FontHandle Font() const;

    void WndProc(platform::ui::Message& m) override;

protected:
    void PaintControl(platform::DeviceContext& dc) override;

private:
    void UpdateScrollBars(int width, int height);
    void ScrollBarChange(platform::ui::ScrollBar* bar);
    int32_t TextWidth(const std::u16string& text) const;
    int32_t TextX(const TDocMapItem& item, bool newLevel) const;
    void GoToHeading(const TDocMapItem& item);
    bool HasShownChildren(int32_t item) const;
    bool IsBlockBoundary(int32_t par, bool anyHeadingStyle) const;
    void CancelMode();
    void MouseDown(int x, int y);
    void MouseMove(int x, int y, uintptr_t keys);
    void MouseUp(int x, int y, uintptr_t keys);
    void Wheel(int delta, uintptr_t keys);
    void Timer();
    // The text hint for the pointer at a client point: shown over a row
    // whose text the pane cuts, hidden elsewhere.
    void UpdateTextHint(int x, int y);
    void HideHints(bool level);

    TDoc* doc_ = nullptr;
    TDocMapItems own_;
    TDocMapItems* items_ = &own_;
    std::vector<int32_t> rows_;
    int32_t rowHeight_ = 11;
    int32_t contentWidth_ = 0, listHeight_ = 0;
    bool horzShown_ = false, vertShown_ = false;
    bool updatingBars_ = false;
    bool paintingSuppressed_ = false;
    platform::ui::ScrollBar* horz_ = nullptr;
    platform::ui::ScrollBar* vert_ = nullptr;
    // Press, drag and drop.
    bool pressed_ = false;
    int pressX_ = 0, pressY_ = 0;
    bool dragging_ = false;
    uint8_t dragMode_ = 0;  // 0 move, 1 change level
    int32_t dropRow_ = INT32_MIN;
    int32_t levelOffset_ = INT32_MIN;
    int32_t levelMin_ = 0, levelMax_ = 0;  // the offsets (pixels) a level drag may reach
    bool singleLevel_ = false;
    bool timerRunning_ = false;
    bool pressCancelled_ = false;
    int timerDirection_ = 0;
    mutable platform::FontHandle font_;
    mutable int32_t fontSize_ = 0;
    std::string hint_;
    std::unique_ptr<TDocMapHintWindow> textHint_, levelHint_;
};

// The one pane (nullptr until the headings page is first shown).
TDocMap* DocMap();
void SetDocMap(TDocMap* map);

// The map's commands: 6550/6551 expand and collapse all, 6570/6571 delete,
// 6575 to body text, 6580/6581 select, 6582/6583 promote and demote, 6585
// copy the outline; 6520-6528 the shown levels (after the option changed).
bool IsDocMapCommand(int32_t id);
// Builds the document's heading list again when its headings may have
// changed (or it has none yet); true when the list changed. Collapsed and
// selected states and the scroll place carry over to the new list.
bool BuildHeadingList(TDoc& doc);
// The Control Board's headings page: the map shows the document's heading
// list with the heading of the caret's paragraph current.
void RefreshHeadingsPage(TDocMap& map, TDoc& doc);
bool DocMapCommandEnabled(int32_t id, const TDoc* doc);
void RunDocMapCommand(int32_t id);
