#pragma once
// The Control Board: the side pane at the left of the main window. Seven
// page buttons choose one of seven pages (Headings, Bookmarks, Sections,
// Styles, Lists, Format Palette, Clip Library); each page holds its panel
// and, below it, a tool bar of the page's commands. Panels and tool bars are
// made the first time their page shows; every interface refresh brings the
// current page up to date with the active document.
//
// What the board remembers per document (its heading list, the highlighted
// bookmark, section, style and list, and each list's top row) is the
// document's board state, kept here beside the document and dropped with it.
#include <cstdint>
#include <memory>

#include "platform/ui/Docking.h"

class TDoc;
class TField;
class TDocMapItems;
class TDocMap;

namespace platform::ui {
class ExtPanel;
class Form;
class Panel;
class SpeedButton;
class ToolBar;
class StackedPages;
}

struct TBoardDocState {
    TBoardDocState();
    ~TBoardDocState();
    std::unique_ptr<TDocMapItems> HeadingList;
    const TField* SelectedBookmark = nullptr;
    int32_t BookmarkListTop = 0;
    int32_t HighlightedSection = -1;
    int32_t SectionListTop = 0;
    int32_t CurrentStyle = -1;
    int32_t StyleListTop = 0;
    int32_t CurrentList = -1;
    int32_t ListPageTop = 0;
};
TBoardDocState& BoardStateOf(const TDoc& doc);
TBoardDocState* FindBoardState(const TDoc& doc);
void ForgetBoardState(const TDoc* doc);

inline constexpr int kControlBoardPages = 7;
enum : int { cbHeadings, cbBookmarks, cbSections, cbStyles, cbLists, cbFormatPalette, cbClipLibrary };
inline constexpr int32_t kToolbarSeparator = 0x7FFFFFFF;
inline constexpr int kControlBoardMinWidth = 172;

class TControlBoard : public platform::ui::DockPanel {
public:
    explicit TControlBoard(platform::ui::Component* owner);
    ~TControlBoard() override;

    void ShowPage(int page);
    void RefreshPage();
    void UpdateButtonHints();
    int CurrentPage() const { return current_; }
    // The page's panel and tool bar (nullptr until the page first showed).
    platform::ui::Control* PagePanel(int page) const;
    platform::ui::ToolBar* PageToolBar(int page) const;
    platform::ui::SpeedButton* PageButton(int page) const;
    // The page buttons' click: the page, then the focus back to the document.
    void PageButtonClick(int page);
    // The pages come from the program's start: each makes its panel the
    // first time it shows (a page without a factory shows empty), brings
    // it up to date with the active document on every refresh of the page,
    // and lets go of a document that closes (nullptr: the board hides, and
    // the page lets go of the document it shows).
    static void SetPageFactory(int page, platform::ui::Control* (*make)(TControlBoard& board,
                                                                          platform::ui::Control* sheet));
    static void SetPageRefresh(int page, void (*refresh)(platform::ui::Control* panel, TDoc& doc));
    static void SetPageForget(int page, void (*forget)(const TDoc* doc));

    void WndProc(platform::ui::Message& m) override;

private:
    void CreatePage(int page);
    void CreatePageToolBar(int page);
    void Sized();

    platform::ui::Panel* buttonRow_ = nullptr;
    platform::ui::SpeedButton* buttons_[kControlBoardPages] = {};
    platform::ui::StackedPages* pages_ = nullptr;
    platform::ui::Panel* sheets_[kControlBoardPages] = {};
    platform::ui::Control* panels_[kControlBoardPages] = {};
    platform::ui::ToolBar* toolBars_[kControlBoardPages] = {};
    bool initialised_ = false;
    int current_ = -1;
};

TControlBoard* ControlBoard();

// The commands of each page's tool bar, in order (0 ends, a separator is kToolbarSeparator).
const int32_t* ControlBoardToolbarCommands(int page);

// The passing of keys the control does not take to the hot keys, for the
// control and every windowed control it holds directly.
void EnableHotKeysFor(platform::ui::Control& control);

// Repaints the current page's list when the data behind it changed
// without a structural change.
void RefreshControlBoardPage();

// The main window's refresh of the board: made on first need, shown,
// refreshed, or hidden (its pages kept).
void UpdateControlBoard(platform::ui::Form& form, bool inFullScreen);
