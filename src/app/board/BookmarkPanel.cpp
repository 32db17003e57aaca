// The bookmarks page: its list, the name rules of a rename, and its commands.
#include "app/board/BookmarkPanel.h"

#include <algorithm>
#include <cctype>

#include "app/core/Command.h"
#include "app/commands/CommandEditFields.h"
#include "app/board/ControlBoard.h"
#include "app/core/Shell.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Field.h"
#include "document/model/FieldInstruction.h"
#include "document/model/FieldTypes.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/Bookmarks.h"
#include "editing/structure/Hyperlinks.h"
#include "editing/structure/OwnOperation.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Forms.h"

namespace pu = platform::ui;

// The array bound is written out, so adding a name means raising it too. Names are matched without
// regard to case.
const char* const ReservedBookmarkNames[1] = {"_PictureBullets"};

namespace {

// The panel that commands act on: the first one constructed, until it is destroyed.
TBookmarkPanel* g_panel = nullptr;

constexpr uint8_t kKindFormatBookmarks = 45;
constexpr uint8_t kKindFormatHyperlinks = 46;
// Shares its number with kKindFormatBookmarks but is used differently: this one identifies an
// optional message, the other an operation kind.
constexpr uint8_t kRenameLinksMessage = 45;

// Compares byte by byte. The cast to uint8_t is needed because std::tolower is undefined for
// negative char values, which bytes above 127 can be.
bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

// An empty prefix matches every name, so callers test for empty type-ahead text where that
// matters.
bool StartsNoCase(const std::string& name, const std::string& prefix) {
    return prefix.size() <= name.size() && SameNoCase(name.substr(0, prefix.size()), prefix);
}

bool IsNameDelimiter(uint8_t c) {
    static const uint8_t kOthers[] = {128, 130, 132, 133, 147, 148, 153, 169, 171, 174, 187,
                                      // quotation marks
                                      34, 39, 96, 145, 146};
    if ((c >= 2 && c <= 15) || c == 17 || c == 19 || c == 20 || c == 21 || c == 32) return true;
    if ((c >= 33 && c <= 37) || (c >= 40 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) ||
        (c >= 123 && c <= 126))
        return true;
    return std::find(std::begin(kOthers), std::end(kOthers), c) != std::end(kOthers);
}

} // namespace

// Shows the message itself when the name is reserved, so a caller only has to stop.
bool IsReservedBookmarkName(const std::string& name) {
    for (const char* reserved : ReservedBookmarkNames)
        if (SameNoCase(name, reserved)) {
            ShowInfo("\"" + std::string(reserved) + "\" is a reserved bookmark name. Please choose another name.");
            return true;
        }
    return false;
}

// Replaces each delimiter by one underscore, so the length in bytes stays the same: "My note-1"
// becomes "My_note_1".
std::string CleanBookmarkName(const std::string& name) {
    std::string out = name;
    // A UTF-8 sequence is a letter of another script, never a delimiter.
    for (char& ch : out)
        if (uint8_t(ch) < 128 && IsNameDelimiter(uint8_t(ch))) ch = '_';
    return out;
}

// Tells the user about the first rule broken and returns false. The name itself is not altered, so
// a caller that accepts it must still run CleanBookmarkName before storing it.
bool CheckBookmarkName(TDoc& doc, const std::string& name, const TField* renamed) {
    if (name.empty()) {
        ShowInfo("Please specify a name for the bookmark.");
        return false;
    }
    if (IsReservedBookmarkName(name)) return false;
    if (name[0] >= '0' && name[0] <= '9') {
        ShowInfo("Sorry but bookmark names must begin with a letter.");
        return false;
    }
    // Duplicates are sought with the cleaned form, since that is what gets stored: "my note"
    // collides with an existing "My_note".
    const std::string clean = CleanBookmarkName(name);
    // The table is rebuilt before the name list is read, so that the comparison works on the
    // document's current fields.
    RebuildFieldTable(doc);
    // The bookmark being renamed is left out, which lets a rename change only the case of its own
    // name.
    for (const TField* other : BookmarkNameList(doc))
        if (other && other != renamed && SameNoCase(other->Instruction, clean)) {
            ShowInfo("Bookmark \"" + clean + "\" already exists. Please choose another name.");
            return false;
        }
    return true;
}

// ---- The page ----------------------------------------------------------------------------

TBookmarkPanel::TBookmarkPanel(pu::Component* owner) : pu::ListBox(owner, pu::lbOwnerDrawFixed) {
    if (!g_panel) g_panel = this;
    SetItemHeight(18);
    pu::FontDesc font = Font();
    font.Name = "Liberation Sans";
    SetParentFont(false);
    SetFont(font);
    OnDblClick = [this](pu::Component*) { GoToHighlighted(); };
    OnDrawItem = [this](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& r, uint8_t state) {
        DrawRow(index, dc, r, (state & pu::odSelected) != 0);
    };
}

TBookmarkPanel::~TBookmarkPanel() {
    // A second panel never registered itself, so its end must not clear the pointer to the first.
    if (g_panel == this) g_panel = nullptr;
}

// The handle is made at first use and kept for both drawing and measuring, so the hint's width
// test agrees with the drawn text.
platform::FontHandle TBookmarkPanel::RowFont() const {
    if (!font_) font_ = pu::MakeFontHandle(Font());
    return font_;
}

void TBookmarkPanel::DrawRow(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected) {
    if (index < 0 || index >= ItemCount()) return;
    const platform::ColorRef back = pu::ResolveColor(selected ? pu::clHighlight : pu::clWindow);
    dc.FillRect(r, platform::SolidBrush(back));
    dc.SelectFont(RowFont());
    dc.SetBkMode(platform::BkMode::Transparent);
    const std::string name = Item(index);
    const std::u16string text = Utf8ToWide(name);
    dc.SetTextColor(pu::ResolveColor(!Enabled() ? pu::clGrayText : selected ? pu::clHighlightText : pu::clWindowText));
    dc.TextOutW(r.left + 3, r.top + 1, text);
    // What type-ahead found so far shows in red over the name's beginning.
    if (!TypeAhead.empty() && Enabled() && StartsNoCase(name, TypeAhead)) {
        // The prefix is cut from the name and not from the typed text, so the red letters have the
        // name's own case and cover the same glyphs.
        const std::u16string prefix = Utf8ToWide(name.substr(0, TypeAhead.size()));
        dc.SetTextColor(AdaptColorToBackground(pu::clRed, back));
        dc.TextOutW(r.left + 3, r.top + 1, prefix);
    }
    // The list's scroll position stays with the document, unless a rename
    // or delete has just asked the next refresh to bring its row into view.
    if (doc_ && Ready)
        if (int32_t& top = BoardStateOf(*doc_).BookmarkListTop; top >= 0) top = TopIndex();
}

void TBookmarkPanel::UpdateHint(int x, int y) {
    // With rows 18 high and row 3 at the top, y 40 gives 40 / 18 + 3 = row 5. A negative y or a
    // zero row height gives -1, which shows no hint.
    const int row = ItemHeight() > 0 && y >= 0 ? y / ItemHeight() + TopIndex() : -1;
    bool show = x >= 0 && x < ClientWidth() && row >= 0 && row < ItemCount() && Enabled();
    int32_t width = 0;
    std::u16string text;
    if (show) {
        text = Utf8ToWide(Item(row));
        // The one-pixel bitmap only provides a device context to measure the text with; nothing is
        // drawn on it.
        platform::Bitmap bitmap(1, 1);
        platform::DeviceContext dc(bitmap);
        dc.SelectFont(RowFont());
        width = dc.TextExtentW(text).cx;
        // When the rows are taller than the client area, the scroll bar's width is taken off the
        // room a name has.
        const bool overflow = ItemCount() * ItemHeight() > ClientHeight();
        show = width + 6 >= Width() - (overflow ? pu::ScrollBarExtent() : 0);
    }
    if (!show) {
        if (hint_ && hint_->Visible()) hint_->Hide();
        return;
    }
    if (!hint_) hint_ = std::make_unique<TRowHintWindow>([this] { return RowFont(); }, platform::Point{4, 1});
    const platform::Point origin = ClientToScreen({0, 0});
    // Places the hint over its row: row 5 with row 3 at the top starts 2 * 18 - 1 = 35 below the
    // client origin.
    const int32_t top = origin.y + (row - TopIndex()) * ItemHeight() - 1;
    hint_->ActivateHint({origin.x - 2, top, origin.x - 2 + width + 8, top + ItemHeight() + 2}, text);
}

TBookmarkPanel* BookmarkPanel() { return g_panel; }

// Each row carries its field pointer as the item object. The placeholder row carries 0, so it
// yields null like an empty selection.
TField* TBookmarkPanel::HighlightedBookmark() const {
    const int index = ItemIndex();
    return index >= 0 && index < ItemCount() ? reinterpret_cast<TField*>(ItemObject(index)) : nullptr;
}

// Brings the list in line with the document's bookmarks, then restores selection and scroll
// position from the board state. Ready stays false meanwhile, so painting does not overwrite the
// stored scroll position and GoToHighlighted does nothing.
void TBookmarkPanel::Refresh(TDoc& doc) {
    Ready = false;
    doc_ = &doc;
    RebuildFieldTable(doc);
    TBoardDocState& state = BoardStateOf(doc);
    const std::vector<TField*>& names = BookmarkNameList(doc);
    if (!names.empty()) {
        bool changed = ItemCount() != int(names.size());
        // Both the pointer and the name are compared, since a rename keeps the field and changes
        // only its text. With different counts the loop is skipped, which keeps the index within
        // names.
        for (int i = ItemCount() - 1; i >= 0 && !changed; --i)
            changed = ItemObject(i) != reinterpret_cast<intptr_t>(names[size_t(i)]) ||
                      Item(i) != names[size_t(i)]->Instruction;
        if (changed) {
            ClearItems();
            for (TField* f : names) AddItem(f->Instruction, reinterpret_cast<intptr_t>(f));
        }
        int index = -1;
        for (int i = 0; i < ItemCount(); ++i)
            if (reinterpret_cast<const TField*>(ItemObject(i)) == state.SelectedBookmark) index = i;
        if (index < 0) {
            // The last bookmark that does not start after the caret.
            TFragment range{};
            for (int i = ItemCount() - 1; i >= 0 && index < 0; --i)
                if (GetFieldRange(doc, *names[size_t(i)], range) && CompareDocPos(range.Start, doc.Caret) <= 0) index = i;
            // The caret stands before every bookmark, so the first row is taken.
            if (index < 0) index = 0;
            // A complemented top row asks for the selection to be scrolled into view. The
            // complement is used because row 0 can carry the mark too: 0 becomes -1, and 5 becomes
            // -6.
            if (state.BookmarkListTop >= 0) state.BookmarkListTop = ~state.BookmarkListTop;
        }
        int top = state.BookmarkListTop;
        if (top < 0) {
            // Undoes the mark and scrolls no further than needed. With 10 visible rows, top 2 and
            // index 14, the new top is 14 - 10 + 1 = 5, which shows rows 5 to 14. The inner
            // std::max calls guard against a zero row height and a list lower than one row.
            top = ~top;
            const int rows = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
            if (index < top) top = index;
            else if (index >= top + rows) top = index - rows + 1;
        }
        if (changed || ItemIndex() != index || TopIndex() != top) {
            // The top row is set after the selection, because selecting a row may scroll the list.
            // It is then read back to store the position the list really took.
            SetItemIndex(index);
            SetTopIndex(top);
            state.BookmarkListTop = TopIndex();
        }
        state.SelectedBookmark = HighlightedBookmark();
        SetEnabled(true);
    } else {
        if (ItemCount() != 1 || Item(0) != kNoBookmarkText || ItemObject(0) != 0) {
            ClearItems();
            AddItem(kNoBookmarkText);
        }
        TypeAhead.clear();
        if (Enabled()) {
            // Focus is moved before the list is disabled: to the control board when the Delete key
            // removed the last bookmark, so the keyboard user stays there, otherwise to the
            // document window.
            if (Focused()) {
                if (DeletedByKey) {
                    if (TControlBoard* board = ControlBoard()) board->SetFocus();
                } else if (auto* window = dynamic_cast<pu::Control*>(doc.Form)) {
                    window->SetFocus();
                }
            }
            SetEnabled(false);
        }
        state.SelectedBookmark = nullptr;
    }
    // The flag covers a single refresh; left set, it would send the focus to the board after a
    // later deletion made by other means.
    DeletedByKey = false;
    Ready = true;
}

// Drops the document pointer and the rows, whose objects are raw field pointers into that
// document. A call for a document other than the one shown changes nothing.
void TBookmarkPanel::ForgetDocument(const TDoc* doc) {
    if (!doc || doc != doc_) return;
    doc_ = nullptr;
    Ready = false;
    ClearItems();
    TypeAhead.clear();
}

void TBookmarkPanel::GoToHighlighted() {
    TField* bookmark = HighlightedBookmark();
    if (!Ready || !bookmark || !doc_) return;
    GoToBookmark(*doc_, bookmark->Instruction, false, nullptr);
    if (auto* window = dynamic_cast<pu::Control*>(doc_->Form)) window->SetFocus();
}

// Renames through an undoable operation, then offers to redirect the links that used the old name.
// Pending updates run first so that the highlighted row is read from a current list.
void TBookmarkPanel::RenameHighlighted() {
    Shell().UpdatePendingUI();
    TField* bookmark = HighlightedBookmark();
    if (!bookmark || !doc_) return;
    TDoc& doc = *doc_;
    // A copy is needed: the operation changes the field's text, and the old name is still used to
    // find the links.
    const std::string old = bookmark->Instruction;
    std::string name = old;
    // The limit is a shared variable of the edit box, so it is set back to 0 right after the call,
    // whether or not the user accepted.
    StrEditMaxLength = 40;
    const bool ok = EditString(name, "Rename bookmark",
                               [&doc, bookmark](const std::string& text) { return CheckBookmarkName(doc, text, bookmark); });
    StrEditMaxLength = 0;
    if (!ok || name == old) return;
    name = CleanBookmarkName(name);
    SetCaptionOverride(doc, kKindFormatBookmarks);
    // Operations take their arguments as untyped pointers by position, so order and types must
    // match the operation kind, and the locals must live until the call returns.
    void* args[] = {bookmark, &name};
    ExecuteOperation(doc, okEditField, args);
    TBoardDocState& state = BoardStateOf(doc);
    state.SelectedBookmark = bookmark;
    // Complemented, so the next refresh scrolls the row into view if the new name has moved it in
    // the list.
    state.BookmarkListTop = ~TopIndex();

    // Links to the old name no longer lead anywhere; they may follow the bookmark.
    std::vector<TField*> links;
    for (const auto& owned : doc.FieldTable) {
        TField* f = owned.get();
        if (!f || f->Kind != fkField || f->Type != ftHyperlink) continue;
        std::string target, location, tooltip;
        ParseHyperlinkField(f->Instruction, target, location, tooltip);
        // An empty target marks a link within this document, whose location is a bookmark name.
        // Links to other targets are left alone even if their location has the same name.
        if (target.empty() && SameNoCase(location, old)) links.push_back(f);
    }
    if (!links.empty() &&
        ShowOptionalMessage("The bookmark that you just renamed was the target of one or several hypertext links "
                            "present in this document. As a consequence, these hyperlinks are now inoperative.\r\r"
                            "Would you like Velmoria to update these hypertext links so that in the future they use "
                            "the renamed bookmark as a target?",
                            mkConfirmation, kRenameLinksMessage) == mrYes) {
        // The links are rewritten within one operation of their own, separate from the rename.
        TOwnOperation op(doc, kKindFormatHyperlinks);
        for (TField* f : links) {
            std::string target, location, tooltip;
            // Parsed again to recover the tooltip, which is carried over; only the location
            // changes.
            ParseHyperlinkField(f->Instruction, target, location, tooltip);
            SetFieldText(doc, *f, BuildHyperlinkField({}, name, tooltip));
        }
        op.Finish();
    }
    // Runs after the optional rewrite, so it judges the links by their final text, and also when
    // the user declined.
    SelectDeadHyperlinks(doc);
    Shell().RequestUpdateUI();
}

void TBookmarkPanel::DeleteHighlighted() {
    Shell().UpdatePendingUI();
    TField* bookmark = HighlightedBookmark();
    if (!bookmark || !doc_) return;
    TDoc& doc = *doc_;
    const int index = ItemIndex();
    // The row to select next is chosen before the deletion, while the list still has its
    // neighbours. Of A, B and C, deleting B selects C and deleting C selects B; a single row
    // leaves null.
    TField* next = nullptr;
    if (index + 1 < ItemCount()) next = reinterpret_cast<TField*>(ItemObject(index + 1));
    else if (index > 0) next = reinterpret_cast<TField*>(ItemObject(index - 1));
    // The operation finds the bookmark by name. It gets a copy, so the argument does not depend on
    // the field being removed.
    std::string name = bookmark->Instruction;
    void* args[] = {&name};
    ExecuteOperation(doc, okRemoveBookmark, args);
    TBoardDocState& state = BoardStateOf(doc);
    state.SelectedBookmark = next;
    state.BookmarkListTop = ~TopIndex();
    SelectDeadHyperlinks(doc);
    Shell().RequestUpdateUI();
}

// Turns the selected text into a link to the highlighted bookmark, after deactivating hyperlinks
// already there.
void TBookmarkPanel::LinkSelection() {
    TField* bookmark = HighlightedBookmark();
    if (!bookmark || !doc_) return;
    TDoc& doc = *doc_;
    if (!HasSelection(doc)) {
        ShowInfo("The \"" + GetCommandManager().GetCommandHint(4536) +
                 "\" operation can only be applied to a selection of text.\rMake a selection and try again.");
        return;
    }
    const int32_t before = doc.UndoIndex;
    void* none[] = {nullptr};
    ExecuteOperation(doc, okDeactivateHyperlinks, none);
    const int32_t between = doc.UndoIndex;
    // The empty target makes this a link within the document, the same form RenameHighlighted
    // looks for.
    std::string instruction = BuildHyperlinkField({}, bookmark->Instruction, {});
    std::string text;
    void* args[] = {&instruction, &text};
    ExecuteOperation(doc, okMakeHyperlink, args);
    // One undo takes back both steps.
    if (doc.UndoIndex == between + 1 && between == before + 1) {
        if (TOperation* first = OperationAt(doc, between)) first->Kind = kKindFormatHyperlinks;
        LinkLastOperation(doc);
    }
    BoardStateOf(doc).SelectedBookmark = bookmark;
    Shell().RequestUpdateUI();
}

// Extends the typed text and, if no name starts with it, begins again with the new character. With
// Alpha and Beta, typing "a" then "b" finds nothing for "ab" and selects Beta for "b".
void TBookmarkPanel::TypeAheadChar(char16_t c) {
    if (c <= 32 || c > 255) return;
    auto find = [this](const std::string& text) {
        for (int i = 0; i < ItemCount(); ++i)
            if (StartsNoCase(Item(i), text)) return i;
        return -1;
    };
    TypeAhead += char(c);
    int found = find(TypeAhead);
    if (found < 0) {
        TypeAhead = std::string(1, char(c));
        found = find(TypeAhead);
    }
    // A selected row that already matches is kept, so typing on does not jump back to an earlier
    // name with the same beginning.
    if (found >= 0 && (ItemIndex() < 0 || !StartsNoCase(Item(ItemIndex()), TypeAhead))) {
        SetItemIndex(found);
        if (doc_) BoardStateOf(*doc_).SelectedBookmark = HighlightedBookmark();
    }
    Invalidate();
}

// Cases that return keep the message from the list box, such as typed characters, which would
// otherwise start its own search. The others reach the base class after their work here.
void TBookmarkPanel::WndProc(pu::Message& m) {
    switch (m.Msg) {
    case pu::WM_CHAR:
        if (m.WParam > 32) {
            TypeAheadChar(char16_t(m.WParam));
            return;
        }
        break;
    case pu::WM_KEYDOWN:
        if (m.WParam == pu::VK_DELETE) {
            // Set before the command runs, because the refresh that follows uses it to decide
            // where the focus goes.
            DeletedByKey = true;
            GetCommandManager().Execute(4533);
            return;
        }
        // Moving by keyboard ends the search, so the next character starts a new one.
        if (m.WParam == pu::VK_PRIOR || m.WParam == pu::VK_NEXT || m.WParam == pu::VK_END || m.WParam == pu::VK_HOME ||
            m.WParam == pu::VK_UP || m.WParam == pu::VK_DOWN)
            TypeAhead.clear();
        break;
    case pu::CM_HINTSHOW:
        // The page's own window shows a cut name over its row, not the toolkit's hint.
        if (auto* info = reinterpret_cast<pu::HintInfo*>(m.LParam)) {
            // Pending updates run first, so the row under the mouse is looked up in a current
            // list.
            Shell().UpdatePendingUI();
            info->Text.clear();
            UpdateHint(info->X, info->Y);
            info->ReshowTimeout = 100;
            m.Result = 0;
            return;
        }
        break;
    case pu::CM_MOUSELEAVE:
        if (hint_ && hint_->Visible()) hint_->Hide();
        break;
    case pu::WM_KILLFOCUS:
    case pu::WM_LBUTTONDOWN:
    case pu::WM_RBUTTONDOWN:
        // Repaints only when there was typed text, since only then is there a red beginning to
        // remove.
        if (!TypeAhead.empty()) {
            TypeAhead.clear();
            Invalidate();
        }
        break;
    default: break;
    }
    pu::ListBox::WndProc(m);
    // The selection is recorded after the base class has handled the message, when the list has
    // its new row. Otherwise the next refresh would go back to the old bookmark.
    if (m.Msg == pu::WM_KEYUP || m.Msg == pu::WM_LBUTTONUP)
        if (doc_ && Ready && HighlightedBookmark()) BoardStateOf(*doc_).SelectedBookmark = HighlightedBookmark();
}

// Each service looks up the panel when its command runs, so installation may come before the panel
// exists; without one the command does nothing. The Delete key uses 4533 as well.
void InstallBookmarkPanelCommands() {
    SetEditCommandService(4530, [](TDoc*) {
        if (TBookmarkPanel* p = BookmarkPanel()) p->GoToHighlighted();
    });
    SetEditCommandService(4532, [](TDoc*) {
        if (TBookmarkPanel* p = BookmarkPanel()) p->RenameHighlighted();
    });
    SetEditCommandService(4533, [](TDoc*) {
        if (TBookmarkPanel* p = BookmarkPanel()) p->DeleteHighlighted();
    });
    SetEditCommandService(4536, [](TDoc*) {
        if (TBookmarkPanel* p = BookmarkPanel()) p->LinkSelection();
    });
}
