/*
 * Shows a pop-up list at the caret that offers the clips or folders matching a request typed in
 * the text, and puts the chosen clip in place of that request. Each typed character reaches
 * ShowClipPopup through a command hook; it parses the text at the caret, gathers matches, fills
 * the form and records where the request stands. Enter and Escape go to ClipPopupKey, which opens
 * a folder by calling ShowClipPopup again, inserts a clip, or cancels. One form, made on first
 * use, serves every document, and its state is shared through g_form, g_shown and g_locked.
 * InstallClipPopup has to run before typing can bring the list up.
 */
#include "app/board/ReplaceClipFileNameFrm.h"

#include <algorithm>

#include "app/board/ClipLibPanel.h"
#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/board/ControlBoard.h"
#include "app/core/Shell.h"
#include "app/core/DocWindowLink.h"
#include "app/documents/DocDispatcher.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "platform/fonts/Font.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/CodePages.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "services/ClipPopup.h"

using namespace platform::ui;
using platform::Rect;

namespace {

TReplaceClipFileNameForm* g_form = nullptr;
bool g_shown = false;
bool g_locked = false;  // kept shown while its preview window is open

constexpr char kOpenFolderCaption[] = "Press Enter to open highlighted folder:";
constexpr char kInsertClipCaption[] = "Press Enter to insert highlighted clip:";

// A trailing slash is the sole mark that tells a folder from a clip in the item list.
bool IsFolderItem(const std::string& path) { return !path.empty() && path.back() == '/'; }

// The trailing slash goes first, otherwise a folder would yield an empty name: "Images/Arrows/"
// gives "Arrows".
std::string LastComponent(std::string path) {
    if (!path.empty() && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

platform::FontHandle PopupFont() {
    platform::LogicalFont lf;
    lf.FaceName = "Arial";
    // A negative height asks for the character height in pixels instead of the cell height; 11
    // pixels is 8 points at 96 dpi, the size set for the label and the list.
    lf.Height = -11;
    return platform::Font::Create(lf);
}

TReplaceClipFileNameForm& PopupForm() {
    if (!g_form) g_form = new TReplaceClipFileNameForm(Shell().MainWindow());
    return *g_form;
}

// The folder whose clips "***" offers: the one the library page shows,
// else that of the clip chosen last.
std::string CurrentClipFolder() {
    if (TClipLibPanel* panel = ClipLibPanel())
        if (TClipLibFolder* folder = panel->SelectedFolder()) return folder->Path;
    const std::string& recent = Options.ClipLib.RecentClip;
    const size_t slash = recent.find_last_of('/');
    // The slash stays on, in the form folder paths have here: "Images/Arrows/left.bmp" gives
    // "Images/Arrows/". A path without a slash gives an empty folder.
    return slash == std::string::npos ? std::string() : recent.substr(0, slash + 1);
}

bool BoardShowsClipLibrary() {
    TControlBoard* board = ControlBoard();
    return board && board->Showing() && board->CurrentPage() == cbClipLibrary;
}

} // namespace

// The controls are created with the form as owner, so the destructor has no deletes for them.
// Their sizes here are provisional: SetItems sets the label's width and the bounds of the list and
// the button each time the list is filled.
TReplaceClipFileNameForm::TReplaceClipFileNameForm(Component* owner) : TShadowedForm(owner, fsStayOnTop, fkHint) {
    Name = "ReplaceClipFileNameForm";
    SetBorderStyle(bsNone);
    SetColor(clInfoBk);
    auto* frame = new Bevel(this);
    frame->SetParent(this);
    frame->SetAlign(alClient);
    MainLbl = new Label(this);
    MainLbl->SetParent(this);
    MainLbl->SetFont(FontDesc{"Arial", 8});
    MainLbl->SetBounds(4, 4, 230, 15);
    MainLbl->SetText(kInsertClipCaption);
    LstBx = new ListBox(this, lbOwnerDrawFixed);
    LstBx->SetParent(this);
    LstBx->SetFont(FontDesc{"Arial", 8});
    LstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const Rect& r, uint8_t state) {
        DrawItem(index, dc, r, state);
    };
    // A double click takes the same path as Enter.
    LstBx->OnDblClick = [](Component*) { ClipPopupKey(0x0D); };
    // Serves the case where the list itself has the focus. A key that was used is zeroed so that
    // it is not handled a second time; other keys pass through untouched.
    LstBx->OnKeyDown = [](Component*, uint16_t& key, ShiftState) {
        if ((key == 0x0D || key == 0x1B) && ClipPopupKey(key)) key = 0;
    };
    PreviewBtn = new SpeedButton(this);
    PreviewBtn->SetParent(this);
    PreviewBtn->SetFlat(true);
    PreviewBtn->SetHint("Preview");
    PreviewBtn->SetText("...");
    PreviewBtn->OnClick = [this](Component*) { PreviewClick(); };
}

TReplaceClipFileNameForm::~TReplaceClipFileNameForm() {
    // The main window owns the pop-up and frees it at its end.
    if (g_form == this) {
        g_form = nullptr;
        g_shown = false;
    }
}

// Null when no row is highlighted. The pointer leads into Items and is good only until the next
// SetItems.
const TClipMatch* TReplaceClipFileNameForm::Highlighted() const {
    const int index = LstBx->ItemIndex();
    return index >= 0 && index < int(Items.size()) ? &Items[size_t(index)] : nullptr;
}

void TReplaceClipFileNameForm::SetItems(std::vector<TClipMatch> items, int32_t screenHeight) {
    // Copied as a string, since the item it comes from goes away when Items is replaced below.
    const std::string previous = Highlighted() ? Highlighted()->Path : std::string();
    std::sort(items.begin(), items.end(), [](const TClipMatch& a, const TClipMatch& b) { return a.Path < b.Path; });
    Items = std::move(items);
    // After sorting, the first item decides for the whole list: caption, preview button and
    // thumbnails follow it. An empty list is treated as clips.
    const bool folders = !Items.empty() && IsFolderItem(Items[0].Path);
    MainLbl->SetText(folders ? kOpenFolderCaption : kInsertClipCaption);
    PreviewBtn->SetVisible(!folders);
    // A one-pixel bitmap is enough to get a device context for measuring the caption.
    platform::Bitmap scratch(1, 1);
    platform::DeviceContext dc(scratch);
    dc.SelectFont(PopupFont());
    const int32_t labelWidth = dc.TextExtent(MainLbl->GetText()).cx;
    MainLbl->SetWidth(labelWidth);
    PreviewBtn->SetBounds(labelWidth + 10, 2, 16, 16);
    // The form's width comes from the caption and the button alone, so long clip names do not
    // widen it.
    const int32_t width = PreviewBtn->Left() + PreviewBtn->Width() + 5;
    // One clip from an images or symbols folder switches every row to the tall thumbnail form, as
    // rows share one height.
    ThumbnailMode = Options.ClipLib.Thumbnails && !folders &&
                    std::any_of(Items.begin(), Items.end(), [](const TClipMatch& m) {
                        return IsInImagesFolder(m.Folder) || IsInSymbolsFolder(m.Folder);
                    });
    const int32_t itemHeight = ThumbnailMode ? 40 : 16;
    const int32_t rows = ClipPopupRows(screenHeight, itemHeight, int32_t(Items.size()));
    const int32_t listTop = MainLbl->Top() + MainLbl->Height() + 2;
    LstBx->SetItemHeight(itemHeight);
    // Five rows of 16 give a list 84 pixels high, the extra 4 being added once for the whole list.
    LstBx->SetBounds(4, listTop, width - 8, rows * itemHeight + 4);
    std::vector<std::string> texts;
    for (const TClipMatch& m : Items) texts.push_back(m.Path);
    LstBx->SetItems(texts);
    // The highlight stays on the same path while typing narrows the list; when that path is gone
    // it returns to the first row.
    int index = 0;
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Path == previous) index = int(i);
    LstBx->SetItemIndex(Items.empty() ? -1 : index);
    SetClientSize(width, listTop + LstBx->Height() + MainLbl->Top());
}

void TReplaceClipFileNameForm::DrawItem(int index, platform::DeviceContext& dc, const Rect& r, uint8_t state) {
    if (index < 0 || index >= int(Items.size())) return;
    const TClipMatch& item = Items[size_t(index)];
    const bool selected = state & odSelected;
    // With thumbnails the selected row keeps the plain window colours and gets a black frame at
    // the end, so the highlight colour never lies behind a picture.
    dc.FillRect(r, platform::SolidBrush(platform::SystemColor(selected && !ThumbnailMode ? platform::kColorHighlight
                                                                                          : platform::kColorWindow)));
    dc.SelectFont(PopupFont());
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(platform::SystemColor(selected && !ThumbnailMode ? platform::kColorHighlightText
                                                                     : platform::kColorWindowText));
    if (ThumbnailMode) {
        platform::Bitmap thumb;
        InlinePreviewCache().GetThumbnail(item.Path, item.Folder, thumb);
        dc.DrawBitmap(r.left + 1, r.top + 1, thumb);
        const std::string name = ClipDisplayName(item.Path);
        dc.TextOut(r.left + thumb.Width() + 5, r.top + (r.Height() - dc.TextExtent(name).cy) / 2, name);
        if (selected) dc.FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, platform::SolidBrush(0));
        return;
    }
    if (IsFolderItem(item.Path))
        dc.DrawBitmap(r.left + 3, r.top + (r.Height() - 16) / 2, ClipFolderPicture(ClipFolderPictureIndex(item.Folder, false)));
    const std::string text = IsFolderItem(item.Path) ? LastComponent(item.Path) : ClipDisplayName(item.Path);
    // Folder names start at 22 to clear the picture: 3 pixels of margin, 16 of picture, 3 of gap.
    const int32_t x = IsFolderItem(item.Path) ? r.left + 22 : r.left + 3;
    dc.TextOut(x, r.top + (r.Height() - dc.TextExtent(text).cy) / 2, text);
}

void TReplaceClipFileNameForm::PreviewClick() {
    const TClipMatch* item = Highlighted();
    const auto& show = ClipPanelHooks().ShowImagePreview;
    if (!item || IsFolderItem(item->Path) || !show) return;
    // While this is set HideClipPopup does nothing, so hide requests that arrive during the
    // preview leave the list standing. It is cleared as soon as the hook has returned.
    g_locked = true;
    if (IsPictureClip(item->Path)) {
        platform::Bitmap picture;
        if (LoadClipPicture(item->Path, picture, 8192)) show(picture, item->Path, true);
    } else if (const auto& render = ClipPanelHooks().RenderDocumentPage) {
        platform::Bitmap page;
        platform::ColorRef background = 0xFFFFFF;
        if (render(item->Path, page, background)) show(page, item->Path, false);
    }
    g_locked = false;
}

TReplaceClipFileNameForm* ClipPopupForm() { return g_form; }
bool ClipPopupShown() { return g_shown; }

void HideClipPopup() {
    if (g_locked || !g_form) return;
    g_form->Hide();
    g_shown = false;
}

// With a folder it lists that folder's clips; with nullptr it works from the text at the caret. In
// the second case everything that rules out a request also hides a list still open from an earlier
// character.
void ShowClipPopup(TClipLibFolder* folder) {
    TDoc* doc = GetActiveDoc();
    TDocWindowLink* window = doc ? DocWindowOf(*doc) : nullptr;
    if (!doc || !window) return HideClipPopup();
    std::vector<TClipMatch> items;
    TClipPopupRequest request;
    if (folder) {
        if (folder->Clips.empty()) {
            // Hidden before the message, so the list does not stand open behind it.
            HideClipPopup();
            ShowInfo("Sorry but this folder is empty.");
            return;
        }
        for (const TClipEntry& c : folder->Clips) items.push_back({folder->Path + c.Name, folder});
    } else {
        TPar* par = doc->Par(doc->Caret.Par);
        if (!par || HasSelection(*doc)) return HideClipPopup();
        // The wide text has to be built before WideText is read in the next statement.
        par->BuildWideText();
        const std::u16string_view text(reinterpret_cast<const char16_t*>(par->WideText->Data),
                                       size_t(std::max(0, par->Text.Size)));
        request = ParseClipPopupRequest(text, doc->Caret.Offset);
        if (request.Mode == 0) return HideClipPopup();
        // While the library page is on view its folders are taken as they are; otherwise the
        // library is scanned again for each character that forms a request, so that new clips are
        // found.
        if (!BoardShowsClipLibrary()) {
            ClipLibrary().Rescan();
            ClipLibraryFlags().Changed = true;
            ClipLibraryFlags().TreeRebuild = true;
        }
        TClipLibFolder* root = ClipLibrary().Root();
        if (!root) return HideClipPopup();
        // The prefix goes from UTF-16 to UTF-8, the encoding of clip paths.
        CollectClips(*root, platform::Utf16ToUtf8(request.Prefix), request.Mode, items, CurrentClipFolder());
        if (items.empty()) return HideClipPopup();
    }
    TReplaceClipFileNameForm& form = PopupForm();
    form.SetItems(std::move(items), platform::ui::ScreenSize().cy);
    // Below the caret's line, or above it where the work area ends.
    ComputeCaretXY(*doc);
    const Rect caret = CaretRect(*doc);
    const platform::Point top = window->DocToScreen({caret.left, caret.top});
    const platform::Point bottom = window->DocToScreen({caret.left, caret.bottom});
    // The last argument is true only when the list is newly appearing, not when it is refilled
    // while already open, so g_shown must not be set before this call.
    const platform::Point at = ClipPopupPlace(top.x, top.y, bottom.y, {form.Width(), form.Height()},
                                              platform::ui::ScreenWorkArea(), !g_shown);
    form.SetBounds(at.x, at.y, form.Width(), form.Height());
    form.Show();
    g_shown = true;
    // Opening a folder from the list keeps the range recorded for the typed request, so choosing a
    // clip in that folder still replaces it. For a request of four characters starting at offset
    // 10, From is 10 and To is 14.
    if (!folder) {
        form.Doc = doc;
        form.Par = doc->Caret.Par;
        form.From = request.Start;
        form.To = doc->Caret.Offset;
    }
}

bool ClipPopupKey(uint16_t key) {
    // False hands the key back to the caller; true means it was used up here.
    if (!g_shown || !g_form || (key != 0x0D && key != 0x1B)) return false;
    TReplaceClipFileNameForm& form = *g_form;
    TDoc* doc = form.Doc;
    // The typed request is replaced only while it stands where it was typed,
    // the caret right after it; anything else leaves the text alone.
    const TPar* par = doc && Shell().HasDoc(doc) ? doc->Par(form.Par) : nullptr;
    // Worked out once, before any deletion. Deleting the request moves the caret, so the same test
    // made later would fail, yet the choice of target document below still depends on the answer.
    const bool rangeValid = par && form.From >= 0 && form.From < form.To && form.To < par->Text.Size &&
                            par->Text.Data[form.From] == '*' && doc->Caret.Par == form.Par &&
                            doc->Caret.Offset == form.To && !HasSelection(*doc);
    auto deleteTyped = [&] {
        if (!rangeValid || form.From == form.To) return;
        // Exactly the typed text: no tidying of the spaces around it.
        TDocPos start{form.Par, form.From, NotSet, 0}, end{form.Par, form.To, NotSet, 0};
        uint16_t flags = ifBackward;
        // The operation reads its arguments by position through these pointers, so their order
        // matters; they point to locals that live until the call returns.
        void* args[] = {nullptr, &start, &end, &flags};
        ExecuteOperation(*doc, okDeleteText, args);
    };
    // Escape removes the typed request as well as closing the list.
    if (key == 0x1B) {
        deleteTyped();
        HideClipPopup();
        return true;
    }
    const TClipMatch* item = form.Highlighted();
    if (!item) {
        HideClipPopup();
        return true;
    }
    if (IsFolderItem(item->Path)) {
        // Refilling the list replaces Items, so item must not be used after this call.
        ShowClipPopup(item->Folder);
        return true;
    }
    // A copy, because the steps below should not depend on Items staying unchanged.
    const std::string clip = item->Path;
    // Closed before the text is edited. If the recorded range no longer holds, nothing is deleted,
    // but the clip is still inserted.
    HideClipPopup();
    deleteTyped();
    // The clip command inserts the chosen clip as if the library page had it selected.
    const std::string recent = Options.ClipLib.RecentClip;
    // The command takes the clip from this option, so the chosen path is lent to it for the call
    // and the user's own recent clip is put back afterwards.
    Options.ClipLib.RecentClip = clip;
    TCommandManager& commands = GetCommandManager();
    TDoc* const saved = commands.FTargetDoc;
    // The clip goes to the document where the request was typed; when the range is stale the
    // command manager's present target is left in force.
    if (rangeValid) commands.FTargetDoc = doc;
    commands.Execute(5200);
    commands.FTargetDoc = saved;
    Options.ClipLib.RecentClip = recent;
    return true;
}

void InstallClipPopup() {
    // Starts from the hooks already installed, so those not set here go on working.
    TCommandHooks hooks = CommandHooks();
    auto previousHide = hooks.HideCaretPopups;
    // The earlier handler is chained, so other pop-ups that hide through this hook still do. The
    // two hooks below replace what was set before.
    hooks.HideCaretPopups = [previousHide] {
        HideClipPopup();
        if (previousHide) previousHide();
    };
    hooks.CharTyped = [](TDoc&) {
        // The option is read for each character, so switching it takes effect without installing
        // the hooks again.
        if (Options.ClipLib.ReplaceAsYouType) ShowClipPopup(nullptr);
    };
    hooks.CaretPopupKey = [](uint16_t key) { return ClipPopupKey(key); };
    SetCommandHooks(std::move(hooks));
}
