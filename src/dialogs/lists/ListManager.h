#pragma once
// The list page: the lists of a document as previews, one per list,
// filtered by kind, with the commands that act on the highlighted list
// (select its paragraphs, include the selection, new list, use as
// template, edit, remove), on the side panel's Lists page.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "editing/lists/ListPreview.h"
#include "platform/ui/Controls.h"

namespace platform::ui {
class ComboBox;
class Label;
class ScrollBar;
}  // namespace platform::ui
class TAutoList;
class TDoc;
struct TListPreviewHost;

// Items in columns of Rows each, scrolled sideways by whole columns.
class TListManagerListBox : public platform::ui::Control {
public:
    explicit TListManagerListBox(platform::ui::Component* owner);
    int32_t ItemCount = 0;
    int32_t ItemIndex = -1;
    int32_t Rows = 1;
    int32_t Columns = 1;
    int32_t ItemHeight = 150;
    int32_t FirstColumn = 0;
    platform::ui::ScrollBar* ScrollBar = nullptr;
    std::function<void(platform::DeviceContext& dc, int32_t index, const platform::Rect& r)> OnDrawItem;
    std::function<void()> OnScrolled;  // the user scrolled to another first column
    platform::Rect ItemRect(int32_t index) const;
    int32_t ItemAt(int32_t x, int32_t y) const;
    int32_t ItemWidth() const;
    void Changed();  // counts or sizes changed

private:
    void Paint(platform::DeviceContext& dc);
};

// Where the page keeps, with each document, the list it highlighted (an
// index into the document's lists, -1 none) and its first column shown.
struct TListPageMemory {
    int32_t* List = nullptr;
    int32_t* Top = nullptr;
};

class TListManager : public platform::ui::Control {
public:
    explicit TListManager(platform::ui::Component* owner);
    ~TListManager() override;

    platform::ui::Label* ShowLbl = nullptr;
    platform::ui::ComboBox* FilterCmbBx = nullptr;
    TListManagerListBox* ListBox = nullptr;

    TDoc* Doc = nullptr;
    std::vector<TAutoList*> Lists;  // the document's lists shown, in order
    std::vector<TListPreviewInfo> Infos;

    // The lists of the document of the chosen kind; keeps the highlight
    // on the same list when it is still shown. Another document brings back
    // the highlight and scroll place it had on this page.
    void Refresh(TDoc* doc);
    // The document's memory of the page (unset: the page remembers nothing).
    std::function<TListPageMemory(TDoc& doc)> MemoryOf;
    void Arrange(int32_t width, int32_t height);
    TAutoList* Highlighted() const;
    // The list dialog's flags for the page's new and edit commands.
    uint32_t DialogFlags() const;

    bool CommandEnabled(int32_t id) const;
    void RunCommand(int32_t id);  // 9330..9335
    void SelectListParagraphs();

private:
    void DrawItem(platform::DeviceContext& dc, int32_t index, const platform::Rect& r);
    // The list's preview options: the styles that use it, at their levels.
    TGenerateListPreviewOptions PreviewOptions(const TAutoList& list) const;
    std::unique_ptr<TListPreviewHost> previewHost_;
    int32_t titleHeight_ = 16;  // of "List %d" in bold, as last drawn
    // The highlight and the scroll place into the document's memory.
    void Remember();
    bool filling_ = false;
};

// The page, or nullptr while the side panel has not made it.
TListManager* ListPageIfExists();
