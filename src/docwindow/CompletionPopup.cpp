/*
 * Offers word completions in a single list window that is created on first need and reused
 * afterwards. After a typed character the current offer is either laid out near the caret line or
 * the window is hidden; key presses then move the choice, take it or dismiss it. Accepting turns
 * the selected row into a candidate index, replaces the typed fragment and runs AutoCorrect over
 * the inserted text. The list may run in reverse order when it stands above the line, so a row
 * number must be mapped before it is used as a candidate index.
 */
#include "docwindow/CompletionPopup.h"

#include <algorithm>
#include <memory>

#include "app/core/Command.h"
#include "document/layout/Caret.h"
#include "document/layout/Line.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "docwindow/DocForm.h"
#include "docwindow/ViewLines.h"
#include "editing/operations/TypedCompletion.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Formats.h"
#include "foundation/text/CodePages.h"
#include "foundation/ui/UiServices.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/StdCtrls.h"
#include "proofing/Spellchecker.h"
#include "services/SoundManager.h"

namespace pu = platform::ui;

namespace {

constexpr int32_t kCompletionShownEvent = 2190, kCompletionTakenEvent = 2200;

class TCompletionForm : public pu::Form {
public:
    TCompletionForm() : pu::Form(nullptr, pu::fsStayOnTop, pu::fkHint) {
        Name = "ZorizIzidForm";
        SetBorderStyle(pu::bsNone);
        List = new pu::ListBox(this);
        List->SetParent(this);
        List->SetAlign(pu::alClient);
        List->OnClick = [this](pu::Component*) { Remember(); };
        List->OnDblClick = [this](pu::Component*) {
            Remember();
            if (Choose) Choose();
        };
    }
    // Keeps the word rather than its row, because the list is refilled as typing goes on and the
    // same word may land on another row. With no row selected the earlier word stays.
    void Remember() {
        const int row = List->ItemIndex();
        if (row >= 0) Chosen = List->Item(row);
    }
    pu::ListBox* List = nullptr;
    std::function<void()> Choose;
    std::string Chosen;  // the remembered word, kept while the pop-up shows
    // True while the last candidate is on the top row.
    bool Reversed = false;
    // Rows visible without scrolling; sets the Page Up and Page Down step and tells whether a
    // refill changed the height.
    int RowsShown = 0;
};

// The stored line number is clamped to the lines that exist; nullptr when the paragraph is missing
// or has no lines laid out.
TLine* CaretLine(const TDoc& doc) {
    const TPar* par = doc.Par(doc.Caret.Par);
    if (!par || !par->Lines || par->Lines->empty()) return nullptr;
    return (*par->Lines)[size_t(std::clamp(doc.Caret.Line, 0, int32_t(par->Lines->size()) - 1))].get();
}

std::unique_ptr<TCompletionForm>& Popup() {
    static std::unique_ptr<TCompletionForm> form;
    return form;
}

}  // namespace

platform::ui::Form* CompletionPopupWindow() { return Popup().get(); }

bool CompletionPopupShown() { return Popup() && Popup()->Visible(); }

void HideCompletionPopup() {
    auto& p = Popup();
    if (!p) return;
    if (p->Visible()) p->Hide();
    // Without this the next pop-up would look for a word chosen in an earlier one and would not be
    // reversed above the line.
    p->Chosen.clear();
}

void FreeCompletionPopup() { Popup().reset(); }

int CompletionPopupChoice() {
    if (!CompletionPopupShown()) return -1;
    const auto& p = Popup();
    const int row = p->List->ItemIndex(), n = p->List->ItemCount();
    if (row < 0 || row >= n) return -1;
    // In a reversed list of 5, row 4 is candidate 0 and row 0 is candidate 4.
    return p->Reversed ? n - 1 - row : row;
}

void MoveCompletionChoice(int delta) {
    if (!CompletionPopupShown()) return;
    auto& p = Popup();
    const int n = p->List->ItemCount();
    // An empty list would give the clamp below an upper bound of -1, under its lower bound.
    if (n == 0) return;
    p->List->SetItemIndex(std::clamp(p->List->ItemIndex() + delta, 0, n - 1));
    p->Remember();
}

std::vector<std::string> CompletionPopupRows() {
    std::vector<std::string> rows;
    if (!CompletionPopupShown()) return rows;
    for (int i = 0; i < Popup()->List->ItemCount(); ++i) rows.push_back(Popup()->List->Item(i));
    return rows;
}

void ShowCompletionPopup(TDocForm& form, std::function<void()> choose) {
    const TCompletionOffer& offer = CurrentCompletion();
    TDoc* doc = form.Doc();
    // An offer made for another document must not show over this one.
    if (!doc || offer.Doc != doc || offer.Candidates.empty()) {
        HideCompletionPopup();
        return;
    }
    auto& p = Popup();
    if (!p) p = std::make_unique<TCompletionForm>();
    const bool wasShown = p->Visible();
    p->Choose = std::move(choose);

    // The font of the text at the caret, at the document's zoom, 8 points at least.
    TCharFormat format = doc->TypingFormat;
    pu::FontDesc font = p->List->Font();
    const int32_t halfPoints = format[caSize] > 0 ? format[caSize] : 24;
    // Sizes are in half points and zoom in percent, hence 200: 24 at 100% gives 12 points, while
    // 24 at 50% gives 6, raised to 8.
    font.Size = std::max(8, int32_t(halfPoints * std::max(doc->Zoom, 10) / 200));
    font.Bold = format[caBold] == 1;
    font.Italic = format[caItalic] == 1;
    p->List->SetFont(font);

    // The candidates are in the engine's code page; the list shows UTF-8.
    const uint32_t codePage = offer.Engine ? offer.Engine->Order().CodePage() : 1252;
    std::vector<std::string> words;
    // A one-pixel bitmap is enough to get a device context for measuring text in the list's font.
    platform::Bitmap scratch(1, 1, 24);
    platform::DeviceContext dc(scratch);
    dc.SelectFont(MakeFontHandle(font));
    int widest = 0, rowHeight = 8;
    for (const auto& c : offer.Candidates) {
        const std::u16string wide = CodePageToWide(c, codePage);
        const platform::Size extent = dc.TextExtentW(wide);
        widest = std::max(widest, int(extent.cx));
        rowHeight = std::max(rowHeight, int(extent.cy) + 2);
        words.push_back(WideToUtf8(wide));
    }
    p->List->SetItemHeight(rowHeight);
    const platform::Rect work = pu::ScreenWorkArea();
    // At most two fifths of the work area's height: 1000 pixels with 20-pixel rows allow 20 rows,
    // and longer lists scroll.
    const int maxRows = std::max(1, int(work.Height() * 2 / 5 / rowHeight));
    const int rows = std::min(int(words.size()), maxRows);
    int width = widest + 8;
    if (rows * rowHeight > work.Height() / 4 || rows < int(words.size())) width += 18;  // room for a scroll bar
    width += 4;
    const int height = rows * rowHeight + 4;

    // Under the caret line; above it when that would leave the work area.
    const platform::Rect caret = CaretRect(*doc);
    const platform::Point bottom = form.ClientToScreen(form.DocToClient({caret.left, caret.bottom}));
    const platform::Point top = form.ClientToScreen(form.DocToClient({caret.left, caret.top}));
    int y = bottom.y;
    const bool above = y + height > work.bottom;
    if (above) y = std::max(work.top, top.y - height);
    // 5 pixels left of where the fragment starts on the screen.
    int x = bottom.x - 5;
    // The fragment's start counts only if it lies on the caret's own line; otherwise the caret's x
    // stays in use.
    if (TLine* line = CaretLine(*doc); line && offer.FragmentStart.Par == doc->Caret.Par &&
                                       offer.FragmentStart.Offset >= line->Start) {
        const int32_t k = std::clamp(offer.FragmentStart.Offset - line->Start, 0, line->Count);
        x = form.ClientToScreen(form.DocToClient({LineViewX(*doc, *line, k), caret.bottom})).x - 5;
    }
    // The inner max keeps the bounds in order when the pop-up is wider than the work area.
    x = std::clamp(x, work.left, std::max(work.left, work.right - width));
    // While the row count stays the same the window may move left but not right, so it does not
    // jitter as typing goes on. A smaller left still fits, since x was already clamped for this
    // width.
    if (wasShown && p->RowsShown == rows && p->Left() <= x) x = p->Left();

    // Above the line, the first candidate goes to the bottom row, nearest the text, as long as no
    // word has been remembered.
    p->Reversed = above && p->Chosen.empty();
    std::vector<std::string> items(words.begin(), words.end());
    if (p->Reversed) std::reverse(items.begin(), items.end());
    p->List->SetItems(items);
    // Candidate 0 is the default; a remembered word that is still offered takes precedence over
    // it.
    int row = p->Reversed ? int(items.size()) - 1 : 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (!p->Chosen.empty() && items[i] == p->Chosen) row = int(i);
    p->List->SetItemIndex(row);
    p->RowsShown = rows;
    p->SetBounds(x, y, width, height);
    // Refilling a visible list plays no sound.
    if (!wasShown) {
        p->Show();
        PlayEvent(kCompletionShownEvent);
    }
}

// The callback keeps a reference to the form, so the form must still exist when a row is
// double-clicked.
void OfferCompletionAfterTyping(TDocForm& form) {
    TDoc* doc = form.Doc();
    if (doc && CompleteWord(*doc))
        ShowCompletionPopup(form, [&form] { AcceptChosenCompletion(form); });
    else
        HideCompletionPopup();
}

namespace {

// As when it is typed, the first word end inside the inserted text lets
// AutoCorrect look at what precedes it; the caret stays after the text.
void AutoCorrectInserted(TDoc& doc, const TDocPos& from) {
    if (!Options.Autocorrect.AsYouType || !HasOperationWorker(okAutoCorrectTyped)) return;
    const TPar* par = doc.Par(from.Par);
    if (!par || doc.Caret.Par != from.Par) return;
    const int32_t end = std::min(doc.Caret.Offset, par->Text.Size);
    for (int32_t k = std::max(0, from.Offset); k < end; ++k) {
        const uint8_t c = par->Text.Data[k];
        if (!EndsWordForAutoCorrect(c)) continue;
        // A correction may change the text's length before the caret, so the caret is kept by its
        // distance from the paragraph's end: at 15 of 20 that is 5, and if the text grows to 22
        // the caret goes to 17.
        const int32_t fromEnd = par->Text.Size - doc.Caret.Offset;
        TMemory text;
        text.AppendByte(c);
        TDocPos at{};
        // The position just after the delimiter, where the caret would stand had it been typed.
        MakeDocPos(from.Par, k + 1, at);
        void* args[] = {&text, &at};
        ExecuteOperation(doc, okAutoCorrectTyped, args);
        if (const TPar* after = doc.Par(from.Par))
            GoTo(doc, from.Par, std::clamp(after->Text.Size - fromEnd, 0, after->Text.Size), 0, 0);
        return;
    }
}

}  // namespace

bool AcceptChosenCompletion(TDocForm& form) {
    // Must be read before hiding, since a hidden pop-up reports -1.
    const int choice = CompletionPopupChoice();
    HideCompletionPopup();
    TDoc* doc = form.Doc();
    if (!doc || choice < 0) return false;
    // Copied before the replacement, because AutoCorrect needs to know where the inserted text
    // begins.
    const TDocPos fragment = CurrentCompletion().FragmentStart;
    if (!AcceptCompletion(*doc, size_t(choice))) return false;
    AutoCorrectInserted(*doc, fragment);
    // The completion's sound cuts off whatever was still playing.
    if (TSoundManager* sounds = SoundManager()) sounds->ExclusiveEvent = kCompletionTakenEvent;
    PlayEvent(kCompletionTakenEvent);
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
    return true;
}

bool CompletionPopupKey(TDocForm& form, uint16_t key) {
    if (!CompletionPopupShown()) return false;
    using namespace platform::ui;
    // One row less than a full page, so a row of the old page stays in view: 8 rows step by 7.
    const int page = std::max(1, Popup()->RowsShown - 1);
    switch (key) {
    case VK_UP: MoveCompletionChoice(-1); return true;
    case VK_DOWN: MoveCompletionChoice(1); return true;
    case VK_PRIOR: MoveCompletionChoice(-page); return true;
    case VK_NEXT: MoveCompletionChoice(page); return true;
    // Enter is used up even if the offer could not be accepted, so it does not also break the
    // paragraph.
    case VK_RETURN: AcceptChosenCompletion(form); return true;
    case VK_ESCAPE: HideCompletionPopup(); ForgetCompletion(); return true;
    default: break;
    }
    // Keys that type a character leave the pop-up to the character's offer.
    const bool navigation = key >= VK_PRIOR && key <= 0x2F;
    // Backspace and Tab fall here; the modifiers are left out so that pressing Shift for a capital
    // letter does not close the list.
    const bool control = key < VK_SPACE && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL;
    // F1 to F24.
    const bool function = key >= 0x70 && key <= 0x87;
    if (navigation || control || function) HideCompletionPopup();
    return false;
}
