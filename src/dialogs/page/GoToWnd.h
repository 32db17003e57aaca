#pragma once
// The Go To window: moves the caret of the active document to a page,
// section, paragraph, line, bookmark, footnote or endnote by number or
// name ("n", "+n", "-n", or empty for the next one). It is no modal
// dialog: created once, shown and hidden, kept in step with the document.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/model/Positions.h"
#include "foundation/ui/FormEx.h"
#include "foundation/ui/ValidationEdit.h"
#include "platform/ui/StdCtrls.h"

class TDoc;

enum TGoToKind : int32_t {
    gkPage = 0, gkSection = 1, gkParagraph = 2, gkLine = 3, gkBookmark = 4, gkFootnote = 5, gkEndnote = 6,
};

// The places of the kind's items in order: a page's is the start of its
// first line (Par -1 for a page without lines), a section's and a note's
// their first paragraph, a paragraph's its start (only paragraphs with text
// count), a line's its start. Bookmarks have none here. Pages and lines
// paginate the document first.
std::vector<TDocPos> GoToItems(TDoc& doc, int32_t kind);
// The item holding the caret; -1 when none does (notes outside a note).
int32_t GoToCurrentItem(TDoc& doc, int32_t kind, const std::vector<TDocPos>& items);

// What the number box asks for, 0-based: empty is the item after the
// current one, "n" the n-th, "+n" n items on (at most the last) and "-n"
// n items back (at least the first, however large n is). False for a plain
// number outside 1 to `count`, a sign with 0, or no number at all
// (`message` tells the user).
bool GoToTargetIndex(const std::string& text, int32_t current, int32_t count, int32_t& target, std::string& message);

// The page from `from` on (step 1) or back (step -1) that has lines, as
// GoToItems gives them; -1 when there is none that way.
int32_t GoToPageWithLines(const std::vector<TDocPos>& pages, int32_t from, int32_t step);

// Draws (true) or takes away (false) the caret mark on the document's
// window; by default the document window's own mark. Returns the previous one.
using TCaretMarkPainter = std::function<void(TDoc& doc, bool shown)>;
TCaretMarkPainter SetCaretMarkPainter(TCaretMarkPainter painter);

class TGoToForm : public TFormEx {
public:
    explicit TGoToForm(platform::ui::Component* owner);

    platform::ui::ListBox* GoToLstBx = nullptr;
    platform::ui::Label* NumLabel = nullptr;
    TValidationEdit* NumUpDnEdt = nullptr;
    platform::ui::ComboBox* NameCmbBx = nullptr;
    platform::ui::Label* SortLabel = nullptr;
    platform::ui::RadioButton* SortByNameRadBtn = nullptr;
    platform::ui::RadioButton* SortByLocatRadBtn = nullptr;
    platform::ui::Button* PrevBtn = nullptr;
    platform::ui::Button* GoToBtn = nullptr;
    platform::ui::Button* CloseBtn = nullptr;

    TDoc* Doc = nullptr;       // the active document (none: everything is off)
    int32_t Current = -1;      // the item holding the caret
    int32_t Count = 0;         // the kind's items

    int32_t Kind() const;
    void SelectKind(int32_t kind);
    void RefreshFrom(TDoc* doc);
    void GoToClick();
    void PrevClick();
    void SortClick();
    void CloseClick();
    // The document's caret as a steady mark while this window has the focus.
    void ShowCaretMark();
    void HideCaretMark();
    // The document is going away: nothing of it is touched any more.
    void ForgetDocument(const TDoc* doc);

private:
    void Refresh();
    void MoveTo(const TDocPos& pos);
    TDoc* marked_ = nullptr;  // the document whose window shows the mark
    std::vector<TDocPos> items_;
    std::vector<std::string> names_;
    bool updating_ = false;
};

// Shows the window for the document (created on first use), refreshed,
// with the number box focused. The caller leaves header and footer
// editing first.
void ShowGoToWindow(TDoc* doc, int32_t kind = -1);
// Hides it (the last document closed, header or footer editing began).
void HideGoToWindow();
// The main window's interface refresh: while the window shows, it follows
// the active document, and hides when there is none.
void RefreshGoToWindow(TDoc* active);
// A document closes: the window lets go of it before it is freed.
void ForgetGoToDocument(const TDoc* doc);
// The window, when it was made.
TGoToForm* GoToWindow();
// Frees the window (shutdown, tests).
void FreeGoToWindow();
