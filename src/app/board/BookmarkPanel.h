#pragma once
// The bookmarks page of the Control Board: the active document's bookmarks
// in a list with type-ahead search; a double click goes to one, and the
// page's commands rename, delete, go to, or make the document's selection
// a hyperlink to the highlighted one. The bookmark-name rules of a rename
// live here too.
#include <cstdint>
#include <memory>
#include <string>

#include "app/board/RowHintWindow.h"
#include "platform/ui/StdCtrls.h"

class TDoc;
class TField;

// Names no bookmark may take (compared without letter case).
extern const char* const ReservedBookmarkNames[1];
// True (after saying so) when the name is reserved.
bool IsReservedBookmarkName(const std::string& name);
// The name with word delimiters, spaces and quotation marks as "_".
std::string CleanBookmarkName(const std::string& name);
// Whether a bookmark may be renamed to the name; says why not. `renamed` is
// the bookmark being renamed (its own name does not count as taken).
bool CheckBookmarkName(TDoc& doc, const std::string& name, const TField* renamed);

inline constexpr const char* kNoBookmarkText = "<No bookmark in document>";

class TBookmarkPanel : public platform::ui::ListBox {
public:
    explicit TBookmarkPanel(platform::ui::Component* owner);
    ~TBookmarkPanel() override;

    // The highlighted row's bookmark, or nullptr.
    TField* HighlightedBookmark() const;
    void GoToHighlighted();
    void RenameHighlighted();
    void DeleteHighlighted();
    void LinkSelection();
    // Brings the list up to date with the document.
    void Refresh(TDoc& doc);
    // The document closes: the list lets go of it and its bookmarks.
    void ForgetDocument(const TDoc* doc);

    bool Ready = false;
    bool DeletedByKey = false;
    std::string TypeAhead;
    // The text typed so far picks the first name that begins with it.
    void TypeAheadChar(char16_t c);

    // A row: the name, the typed-ahead beginning of it in red.
    void DrawRow(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected);
    // The whole name over the row under the point while the list cuts it;
    // hidden elsewhere.
    void UpdateHint(int x, int y);
    TRowHintWindow* Hint() const { return hint_.get(); }

    void WndProc(platform::ui::Message& m) override;

private:
    platform::FontHandle RowFont() const;
    TDoc* doc_ = nullptr;
    std::unique_ptr<TRowHintWindow> hint_;
    mutable platform::FontHandle font_;
};

TBookmarkPanel* BookmarkPanel();

// Commands 4530, 4532, 4533 and 4536 act on the page's highlighted bookmark.
void InstallBookmarkPanelCommands();
