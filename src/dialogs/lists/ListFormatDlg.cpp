/*
 * Edits a list definition in working copies and manages the List Gallery shown below it. The
 * constructor fills a working list for each kind, and Current points at one of them, or at null or
 * the mixed-lists marker when there is nothing to edit. Input passes through ControlChange into
 * the level in use, after which UpdateControls reloads the controls or RepaintPreviews just
 * redraws. RunCommand changes the gallery at once, whereas the edited list leaves the form on OK,
 * through ResultList, which ExecuteListFormatDialog and the installed hook pass on.
 */
#include "dialogs/lists/ListFormatDlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/lists/BulletPictureSizeDlg.h"
#include "dialogs/lists/LevelTextEdit.h"
#include "dialogs/lists/ListGallery.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "editing/lists/ListNumbering.h"
#include "editing/lists/ListOperations.h"
#include "editing/structure/InsertPicture.h"
#include "foundation/Managers.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/Units.h"
#include "foundation/ui/MessageBox.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/system/Folders.h"
#include "platform/text/CodePages.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

using namespace platform::ui;
using platform::Rect;

namespace {

TListFormShownHook g_shown;
// Both choosers may be empty. UpdateControls then disables the matching button, and
// ChooseBulletPictureFor or ChooseBulletSymbolFor returns false without touching the level.
TBulletPictureChooser g_pictureChooser;
TBulletSymbolChooser g_symbolChooser;
TListCommandPictures g_pictures;

constexpr int32_t kMaxIndent = 31680;  // 22 inches
constexpr int32_t kPreviewW = 120, kPreviewH = 170;

// The number styles offered and the format each stands for.
constexpr int32_t kStyleFormats[] = {255, 0, 1, 2, 3, 4, 5, 6, 7, 22};
// Placeholder colours of levels 1 to 9.
constexpr uint32_t kLevelColors[9] = {0xC0C0C0, 0x00FFFF, 0x00FF00, 0xFF80FF, 0xFF99CC,
                                      0xFFCC99, 0x00A6FF, 0x00CC99, 0x99CCFF};

// UpdateControls picks the entry: 0 for no list, 1 for the mixed-lists marker, 2 for a style when
// no style lists are on offer and 3 for a style when there are some. It also turns each \r into \n
// before showing the text.
const char* const kNoListTexts[4] = {
    "The current specification is \"no list\".\r\r\rIf desired, you can define a list format manually.\r"
    "Please, click the relevant tab above.\r\r\rYou can also load a preset list format from the Velmoria List "
    "Gallery below.",
    "The document selection contains multiple lists or a mix of lists\rand unlisted text.\r\r\rIf desired, you "
    "can define a list format manually.\rPlease, click the relevant tab above.\r\r\rYou can also load a preset "
    "list format from the Velmoria List Gallery below.",
    "This style currently has no list-formatting properties.\r\rList-formatting properties can be specified for "
    "this style in two ways:\r\r\r1) Click the relevant tab above and specify the desired properties manually."
    "\r\r\r2) Load a preset list format from the Velmoria List Gallery below.",
    "This style currently has no list-formatting properties.\rList-formatting properties can be specified for "
    "this style in three ways:\r\r1) Click the relevant tab above and specify the desired properties manually."
    "\r\r2) Load a preset list format from the Velmoria List Gallery below.\r\r3) Choose a list format from the "
    "\"Style-controlled list formats\" available below and associate it with the current style. From now on, "
    "the list-formatting properties of the current style will automatically be used in combination with those "
    "of any other style(s) already associated with the chosen list format.",
};

// Indexed by command id minus 9500, so the order must follow the ids: entry 0 belongs to the Add
// to List Gallery button, entries 1 to 8 to the buttons of the gallery bar.
const char* const kCommandHints[] = {
    "Add to List Gallery",           "Load highlighted list format",    "Add new list format",
    "Edit highlighted list format",  "Delete highlighted list format",  "Move highlighted item left",
    "Move highlighted item right",   "Set highlighted list format as default", "Restore default List Gallery",
};

TUpDownEdit* IndentEdit(Component* owner, Control* parent, int x, int y) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 80, 21);
    e->PlaceUpDown();
    e->SetTailString(MeasureUnitSuffix());
    // The box holds values in the user's measuring unit, so the twip limits are converted on the
    // way in; ControlChange converts the entered value back with UnitsToTwips.
    e->Min = TwipsToUnits(-kMaxIndent);
    e->Max = TwipsToUnits(kMaxIndent);
    e->Increment = 10;
    return e;
}

ComboBox* FollowBox(Component* owner, Control* parent, int x, int y) {
    auto* c = Place<ComboBox>(owner, parent, x, y, 80, 21);
    // The order is part of the data: ControlChange stores the chosen index directly as the level's
    // Follow value, so Tab is 0, Space 1 and Nothing 2.
    c->SetItems({"Tab", "Space", "Nothing"});
    return c;
}

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

// Tells punctuation and spaces from letters, digits and placeholders. Codes below 9 are
// placeholders and never delimiters; '.' and ')' are, while 'a', '7' and 0xC4 are not. The upper
// limit of 255 also keeps the argument within what isalnum accepts.
bool IsDelimiter(char16_t c) {
    if (c < 9 || c > 255) return false;
    return !(std::isalnum(int(c)) || c >= 0xC0);
}

// The source is copied in full before the target is written, so both may refer to the same level.
void CopyLevel(TListLevel& to, const TListLevel& from) {
    TListLevel copy = from;
    to = copy;
}

}  // namespace

// --- The gallery box --------------------------------------------------------------

TListGalleryBox::TListGalleryBox(Component* owner) : Control(owner) {
    SetTabStop(true);
    // The bar gets the box's owner here but no parent yet; SetBounds supplies that once the box
    // has a parent itself.
    ScrollBar = new platform::ui::ScrollBar(owner);
    OnPaint = [this](Control*, platform::DeviceContext& dc) { Paint(dc); };
    // Scrolling moves the view alone: the highlight stays on its item, even when that item is no
    // longer in sight.
    ScrollBar->OnChange = [this](Component*) {
        TopIndex = ScrollBar->Position();
        Invalidate();
    };
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
        if (MoveHighlight(key)) key = 0;
    };
}

bool TListGalleryBox::WantsKey(uint16_t key, ShiftState) const {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END;
}

// Without a highlight (-1), Left and Right both lead to item 0. OnHighlightChanged is raised here
// and not in SetItemIndex, so code can set the highlight without setting off the form's refresh.
bool TListGalleryBox::MoveHighlight(uint16_t key) {
    const int32_t count = int32_t(Items.size());
    if (count == 0) return false;
    int32_t i = ItemIndex;
    switch (key) {
    case VK_LEFT: i = std::max(0, i - 1); break;
    case VK_RIGHT: i = std::min(count - 1, i + 1); break;
    case VK_HOME: i = 0; break;
    case VK_END: i = count - 1; break;
    default: return false;
    }
    SetItemIndex(i);
    if (OnHighlightChanged) OnHighlightChanged();
    return true;
}

void TListGalleryBox::SetBounds(int left, int top, int width, int height) {
    Control::SetBounds(left, top, width, height);
    // The bar lies below the box as its sibling, not inside it. It therefore has to be moved along
    // with the box here, and the form shows and hides it separately.
    if (ScrollBar && Parent()) {
        ScrollBar->SetParent(Parent());
        ScrollBar->SetBounds(left, top + height, width, ScrollBarExtent());
    }
}

void TListGalleryBox::SetItems(std::vector<const TAutoList*> items) {
    Items = std::move(items);
    const int32_t count = int32_t(Items.size());
    // A highlight past the new end slides to the last item, and an empty list gives -1.
    ItemIndex = std::min(ItemIndex, count - 1);
    ScrollBar->SetMin(0);
    // The highest position still fills the view: if four columns show, ten items allow TopIndex to
    // reach 6. With fewer items than columns it stays at 0.
    ScrollBar->SetMax(std::max(0, count - Columns));
    TopIndex = std::clamp(TopIndex, 0, std::max(0, count - Columns));
    ScrollBar->SetPosition(TopIndex);
    ScrollBar->SetEnabled(count > Columns);
    Invalidate();
}

void TListGalleryBox::SetItemIndex(int32_t index) {
    // An index outside the list clears the highlight and leaves the scroll position alone.
    ItemIndex = index >= 0 && index < int32_t(Items.size()) ? index : -1;
    if (ItemIndex >= 0) {
        if (ItemIndex < TopIndex) TopIndex = ItemIndex;
        // Scrolls just far enough to show the item in the last column: with four columns, item 5
        // gives TopIndex 2, so that items 2 to 5 are in view.
        if (ItemIndex >= TopIndex + Columns) TopIndex = ItemIndex - Columns + 1;
        ScrollBar->SetPosition(TopIndex);
    }
    Invalidate();
}

Rect TListGalleryBox::ItemRect(int32_t index) const {
    const int32_t w = std::max(1, ClientWidth() / Columns);
    const int32_t x = (index - TopIndex) * w;
    return Rect{x, 0, x + w, ClientHeight()};
}

int32_t TListGalleryBox::ItemAt(int32_t x) const {
    // At least one pixel, so the division below cannot be by zero in a very narrow box.
    const int32_t w = std::max(1, ClientWidth() / Columns);
    const int32_t i = TopIndex + x / w;
    // x needs a test of its own: a small negative x divided by w rounds to 0 and would otherwise
    // hit the first item shown.
    return x >= 0 && i < int32_t(Items.size()) ? i : -1;
}

void TListGalleryBox::Paint(platform::DeviceContext& dc) {
    dc.FillRect(ClientRect(), platform::SolidBrush(ResolveColor(clWindow)));
    for (int32_t i = TopIndex; i < int32_t(Items.size()) && i < TopIndex + Columns; ++i)
        if (OnDrawItem) OnDrawItem(dc, i, ItemRect(i), i == ItemIndex);
}

// --- The form --------------------------------------------------------------------

TListForm::TListForm(Component* owner, const TAutoList* list, int32_t level, TDoc& doc, const std::string& caption,
                     const TGenerateListPreviewOptions* options, uint32_t flags)
    : TStdDlgForm(owner), Doc(doc), Flags(flags) {
    Name = "ListForm";
    SetText(caption);
    SetPosition(poScreenCenter);
    HelpContext = 15010;
    if (options) Options = *options;
    LoadListGallery(false);
    // NotSet opens the dialog on level 0; other values are limited to the range 0 to
    // ListLevelCount - 1.
    InitialLevel = std::max(0, level == NotSet ? 0 : std::min(level, ListLevelCount - 1));
    CurrentLevel = InitialLevel;

    // The mixed-lists marker is recognised by its address. It can be drawn, but it is not a list
    // to edit.
    const bool isList = list && list != MixedListPreview();
    // Working lists: the caller's of its kind, the gallery's defaults otherwise.
    for (int k = 0; k < 3; ++k) {
        // All three kinds are prepared now, so changing the kind tab is just a change of pointer
        // and the edits made under another tab survive. When the gallery has no default of a kind,
        // that working list stays as newly constructed.
        Working[k] = std::make_unique<TAutoList>();
        const TAutoList* source = isList && list->Kind() == k ? list : ListGalleryDefaultEntry(k);
        if (!source) continue;
        if (k == lkNumbered) Working[k]->Assign(*source);
        else Working[k]->AssignToDoc(*source, doc);
    }
    // BulletLevels and NumberLevels remember, for each outline level, the form it takes when the
    // user switches between bulleted and numbered. They start from the built-in lists, or from the
    // working outline when those cannot be read.
    if (!ReadBuiltInListLevels(65552, BulletLevels)) BulletLevels.Assign(*Working[lkOutline]);
    if (!ReadBuiltInListLevels(65551, NumberLevels)) NumberLevels.Assign(*Working[lkOutline]);
    // The caller's own outline levels replace the built-in ones, each on the side it belongs to.
    // Switching a bulleted level to numbered then brings a built-in numbered level, and switching
    // back returns the caller's bullet.
    if (isList && list->Kind() == lkOutline)
        for (int l = 0; l < ListLevelCount; ++l)
            CopyLevel(list->LevelIsBullet(l) ? BulletLevels.Levels[l] : NumberLevels.Levels[l], list->Levels[l]);
    // With null or the marker, Current matches no working list. CurrentList then returns null and
    // editing is off, while PreviewBox is still drawn from Current.
    Current = isList ? Working[list->Kind()].get() : list;

    PreviewBox = Place<PaintBox>(this, this, 8, 8, kPreviewW, kPreviewH);
    PreviewBox->OnPaint = [this](Control*, platform::DeviceContext& dc) {
        const Rect r{0, 0, kPreviewW, kPreviewH};
        TListPreviewInfo info;
        DrawListPreview(Current, CurrentLevel, Doc, &info, &Options, 0, NotSet, r, dc);
        dc.FrameRect(r, platform::SolidBrush(ResolveColor(clBtnShadow)));
    };

    KindTabs = Place<PageControl>(this, this, 136, 8, 470, 24);
    const char* kinds[3] = {"   Simple bulleted   ", "   Simple numbered   ", "      Outline      "};
    for (int k = 0; k < 3; ++k) {
        KindSheets[k] = new TabSheet(this);
        KindSheets[k]->SetPageControl(KindTabs);
        KindSheets[k]->SetText(kinds[k]);
    }
    // Without a list no kind tab is current, so that any of them can be
    // clicked: a tab of its own stands for "no list" meanwhile.
    NoListSheet = new TabSheet(this);
    // Must follow the three kind sheets: ControlChange reads tab indexes 0 to 2 as kinds, and
    // UpdateControls selects this one as index 3.
    NoListSheet->SetPageControl(KindTabs);
    NoListSheet->SetText("   No list   ");
    KindTabs->OnChange = [this](Component* s) { ControlChange(s); };

    LevelLstBx = Place<ListBox>(this, this, 136, 40, 30, 150);
    for (int l = 1; l <= 9; ++l) LevelLstBx->AddItem(std::to_string(l));
    LevelLstBx->OnClick = [this](Component* s) { ControlChange(s); };
    BulletedRadBtn = Place<RadioButton>(this, this, 176, 40, 90, 20);
    BulletedRadBtn->SetText("&bulleted");
    NumberedRadBtn = Place<RadioButton>(this, this, 276, 40, 90, 20);
    NumberedRadBtn->SetText("&numbered");
    BulletedRadBtn->OnClick = NumberedRadBtn->OnClick = [this](Component* s) { ControlChange(s); };

    // Bullet panel.
    BulletPanel = Place<Panel>(this, this, 176, 64, 430, 130);
    BulletBox = Place<PaintBox>(this, BulletPanel, 4, 4, 69, 69);
    BulletBox->OnPaint = [this](Control*, platform::DeviceContext& dc) {
        const Rect r{0, 0, 69, 69};
        DrawListPreview(Current, CurrentLevel, Doc, nullptr, &Options, lpfBulletBox, 1, Rect{1, 1, 68, 68}, dc);
        dc.FrameRect(r, platform::SolidBrush(ResolveColor(clWindowText)));
    };
    SymbolBtn = Place<Button>(this, BulletPanel, 80, 4, 110, 22);
    SymbolBtn->SetText("&Symbol...");
    SymbolBtn->OnClick = [this](Component*) { ChooseBulletSymbol(); };
    BulletFontBtn = Place<Button>(this, BulletPanel, 80, 28, 110, 22);
    BulletFontBtn->SetText("&Font Properties...");
    BulletFontBtn->OnClick = [this](Component*) { EditLevelFont(); };
    PictureBtn = Place<Button>(this, BulletPanel, 80, 52, 110, 22);
    PictureBtn->SetText("&Picture...");
    PictureBtn->OnClick = [this](Component*) { ChooseBulletPicture(); };
    PictureSizeBtn = Place<Button>(this, BulletPanel, 80, 76, 110, 22);
    PictureSizeBtn->SetText("Picture Si&ze...");
    PictureSizeBtn->OnClick = [this](Component*) { EditPictureSize(); };
    Place<Label>(this, BulletPanel, 200, 7, 120, 16)->SetText("Follo&w bullet with:");
    BulletFollowCmbBx = FollowBox(this, BulletPanel, 330, 4);
    BulletFollowCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    Place<Label>(this, BulletPanel, 200, 35, 120, 16)->SetText("&Indent bullet at:");
    BulletPosEdt = IndentEdit(this, BulletPanel, 330, 32);
    Place<Label>(this, BulletPanel, 200, 63, 120, 16)->SetText("Indent te&xt at:");
    BulletTextEdt = IndentEdit(this, BulletPanel, 330, 60);

    // Number panel.
    NumberPanel = Place<Panel>(this, this, 176, 64, 430, 130);
    Place<Label>(this, NumberPanel, 4, 7, 90, 16)->SetText("Number st&yle:");
    NumberStyleCmbBx = Place<ComboBox>(this, NumberPanel, 96, 4, 150, 21);
    {
        // The entries have to keep the order of kStyleFormats, because NumberStyleChanged turns
        // the chosen index straight into a format: entry 0 is 255, entry 1 is 0 and the last,
        // entry 9, is 22.
        std::vector<std::string> styles = {"(None)", "1, 2, 3, ...", "I, II, III, ...", "i, ii, iii, ...",
                                           "A, B, C, ...", "a, b, c, ..."};
        // FormatNumber is asked on behalf of a paragraph, so the samples are made for the first
        // selected one, or for the caret's when there is no selection.
        const int32_t par = doc.Selection && doc.Selection->First ? doc.Selection->First->Start.Par : doc.Caret.Par;
        // The samples of these three formats are not fixed texts: the numbers 1, 2 and 3 are
        // formatted in each, joined by commas and closed with dots.
        for (int32_t f : {5, 6, 7}) {
            std::string item;
            for (int n = 1; n <= 3; ++n) item += Utf8(FormatNumber(doc, par, n, f)) + ", ";
            styles.push_back(item + "...");
        }
        styles.push_back("01, 02, 03, ...");
        NumberStyleCmbBx->SetItems(styles);
    }
    NumberStyleCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    NumberFontBtn = Place<Button>(this, NumberPanel, 252, 4, 70, 22);
    NumberFontBtn->SetText("&Font...");
    NumberFontBtn->OnClick = [this](Component*) { EditLevelFont(); };
    Place<Label>(this, NumberPanel, 328, 7, 50, 16)->SetText("&Start at:");
    StartAtEdt = Place<TUpDownEdit>(this, NumberPanel, 372, 4, 36, 21);
    StartAtEdt->PlaceUpDown();
    StartAtEdt->NrOfDigitsAfterSeparator = 0;
    StartAtEdt->Max = 32767;
    StartAtEdt->Increment = 1;
    TextLbl = Place<Label>(this, NumberPanel, 4, 33, 40, 16);
    TextLbl->SetText("&Text:");
    LevelTextEdt = Place<TLevelTextEdit>(this, NumberPanel, 46, 30, 150, 22);
    LevelTextEdt->OnDisplay = [this](char16_t token, std::u16string& text, uint32_t& color) {
        // The table has nine colours, so codes above 8 share the last one instead of reading past
        // its end.
        color = kLevelColors[std::min<int>(token, 8)];
        TAutoList* cur = CurrentList();
        if (!cur) return;
        TLevelTextParts parts;
        // Expanded anew at each call, so the token shows what the working list yields at that
        // moment, including edits just made. A single-level list keeps its data in level 0.
        ExpandListLevelText(Doc, *cur, cur->SingleLevel ? 0 : CurrentLevel, &parts);
        for (const auto& [t, lvl] : parts)
            if (lvl == token) {
                text = t;
                return;
            }
        // A placeholder that the expansion does not report shows as "1"; with an empty text the
        // editor would give it no width and it could not be seen.
        text = std::u16string(1, u'1');
    };
    LevelTextEdt->OnTokensChanged = [this] { ControlChange(LevelTextEdt); };
    auto* insertLbl = Place<Label>(this, NumberPanel, 202, 33, 126, 16);
    insertLbl->SetText("Insert level numb&er:");
    InsertLevelLbl = insertLbl;
    InsertLevelCmbBx = new ComboBox(this, csOwnerDrawFixed);
    InsertLevelCmbBx->SetParent(NumberPanel);
    InsertLevelCmbBx->SetBounds(330, 30, 96, 21);
    // Each level's item on the colour its placeholders show on.
    InsertLevelCmbBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const Rect& r,
                                          uint8_t) {
        if (index < 0 || index > 8) return;
        dc.FillRect(r, platform::SolidBrush(AdaptColorToBackground(kLevelColors[index], ResolveColor(clWindow))));
        dc.SetBkMode(platform::BkMode::Transparent);
        dc.SetTextColor(ResolveColor(clWindowText));
        const std::string item = InsertLevelCmbBx->Item(index);
        dc.TextOutW(r.left + 2, r.top + 1, platform::Utf8ToUtf16(item));
    };
    InsertLevelCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    Place<Label>(this, NumberPanel, 4, 59, 100, 16)->SetText("Follo&w text with:");
    NumberFollowCmbBx = FollowBox(this, NumberPanel, 110, 56);
    NumberFollowCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    RestartChkBx = Place<CheckBox>(this, NumberPanel, 200, 58, 200, 20);
    RestartChkBx->SetText("&Restart after higher level");
    RestartChkBx->OnClick = [this](Component* s) { ControlChange(s); };
    LegalChkBx = Place<CheckBox>(this, NumberPanel, 270, 106, 156, 20);
    LegalChkBx->SetText("Le&gal style numbering");
    LegalChkBx->OnClick = [this](Component* s) { ControlChange(s); };
    AlignCmbBx = Place<ComboBox>(this, NumberPanel, 4, 82, 170, 21);
    AlignCmbBx->SetItems({"Number left-aligned at:", "Number center-aligned at:", "Number right-aligned at:"});
    AlignCmbBx->OnSelect = [this](Component* s) { ControlChange(s); };
    NumberPosEdt = IndentEdit(this, NumberPanel, 180, 82);
    Place<Label>(this, NumberPanel, 4, 109, 160, 16)->SetText("Indent paragraph te&xt at:");
    NumberTextEdt = IndentEdit(this, NumberPanel, 180, 106);

    // ControlChange tells these boxes apart by their pointers. Values written by UpdateControls
    // may come back through the same handler, which is why that method holds updating_ meanwhile.
    for (TUpDownEdit* e : {BulletPosEdt, BulletTextEdt, StartAtEdt, NumberPosEdt, NumberTextEdt}) {
        e->OnChange = [this](Component* s) { ControlChange(s); };
    }

    NoListPanel = Place<Panel>(this, this, 136, 40, 470, 154);
    NoListLbl = Place<Label>(this, NoListPanel, 8, 8, 454, 140);
    NoListLbl->SetAutoSize(false);
    NoListLbl->SetWordWrap(true);

    AddToGalleryBtn = Place<Button>(this, this, 136, 196, 140, 22);
    AddToGalleryBtn->SetText("Add to List Gallery");
    AddToGalleryBtn->SetHint(kCommandHints[0]);
    AddToGalleryBtn->OnClick = [this](Component*) { RunCommand(9500); };

    // Lower half: the gallery and its bar.
    GalleryTabs = Place<PageControl>(this, this, 8, 224, 598, 24);
    auto* gallerySheet = new TabSheet(this);
    gallerySheet->SetPageControl(GalleryTabs);
    gallerySheet->SetText("   List Gallery   ");
    // The lists the other styles of the edited style's list use, once each.
    if (Options.Style && !Options.AssociatedList) {
        TStyleList* styles = Options.Style->Owner;
        for (int i = 0; styles && i < styles->Count(); ++i) {
            const TStyle& other = (*styles)[i];
            // The edited style itself is skipped, since its own list is of interest here just when
            // another style uses it too.
            if (&other == Options.Style || !other.HasList()) continue;
            TAutoList* l = ListOfHandle(doc, other.ParFormat[paList]);
            if (l && std::find(StyleLists.begin(), StyleLists.end(), l) == StyleLists.end()) StyleLists.push_back(l);
        }
        // The style counts as associated if its list is also in use by another style. A list that
        // no other style uses leaves Associated null, and the style can then be joined to one of
        // the lists offered.
        TAutoList* own = Options.Style->HasList() ? ListOfHandle(doc, Options.Style->ParFormat[paList]) : nullptr;
        if (own && std::find(StyleLists.begin(), StyleLists.end(), own) != StyleLists.end()) Associated = own;
    }
    if (!StyleLists.empty()) {
        // This sheet exists only when there are style lists, and it must be the second one:
        // StyleTab tests for index 1.
        auto* styleSheet = new TabSheet(this);
        styleSheet->SetPageControl(GalleryTabs);
        styleSheet->SetText("   Style-controlled list formats  ");
        // Done before OnChange is attached, whose handler uses GalleryBox, a control not yet
        // created at this point.
        if (Associated) GalleryTabs->SetActivePageIndex(1);
    }
    GalleryTabs->OnChange = [this](Component*) {
        // The old index refers to the items of the other tab, so it is dropped before
        // UpdateControls refills the box; otherwise FillGallery would try to find that item again.
        GalleryBox->ItemIndex = -1;
        UpdateControls();
    };
    GalleryBox = Place<TListGalleryBox>(this, this, 8, 250, 4 * (kPreviewW + 8), kPreviewH);
    GalleryBox->OnDrawItem = [this](platform::DeviceContext& dc, int32_t i, const Rect& r, bool selected) {
        const TAutoList* entry = GalleryBox->Items[size_t(i)];
        // A copy, because HideStyleNames depends on the tab while the form's own Options must stay
        // as they are.
        TGenerateListPreviewOptions o = Options;
        o.HideStyleNames = StyleTab() ? 0 : 1;
        // The associated list is drawn from the working copy, so its item shows the current edits
        // although the real list receives them only on OK.
        if (StyleTab() && entry == Associated && CurrentList()) entry = CurrentList();
        const uint32_t flags = !StyleTab() && entry && IsListGalleryDefault(entry) ? lpfDefaultMark : 0;
        const Rect inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        // Gallery entries are drawn with the gallery's own document, style lists with the edited
        // one. The "no list" item arrives here as null.
        DrawListPreview(entry ? entry : nullptr, CurrentLevel, StyleTab() ? Doc : *ListGallery().Doc, nullptr, &o,
                        flags, NotSet, inner, dc);
        const uint32_t frame = ResolveColor(selected ? clHighlight : clBtnFace);
        dc.FrameRect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, platform::SolidBrush(frame));
        dc.FrameRect(Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, platform::SolidBrush(frame));
    };
    GalleryBox->OnMouseDown = [this](Component*, MouseButton, ShiftState, int x, int) {
        GalleryBox->SetItemIndex(GalleryBox->ItemAt(x));
        // No refill: on the style tab FillGallery would move the highlight back to the associated
        // list and undo the click.
        UpdateControls(false);
    };
    GalleryBox->OnHighlightChanged = [this] { UpdateControls(false); };
    GalleryBox->OnDblClick = [this](Component*) {
        // A double click bypasses the Load button, so it asks for itself whether loading is
        // possible; on the style tab the answer is no.
        if (CommandEnabled(9501)) RunCommand(9501);
    };
    const int32_t barLeft = 8 + 4 * (kPreviewW + 8) + 6;
    int32_t barTop = 250;
    for (int32_t id = 9501; id <= 9508; ++id) {
        static const char* const labels[] = {"Load", "New...", "Edit...", "Delete", "Left", "Right", "Default",
                                             "Restore"};
        platform::Bitmap picture;
        Control* b = nullptr;
        // Without a picture for the command the bar gets a wider button with a text label. In both
        // cases extra space follows 9501, which sets Load apart from the commands below it.
        if (g_pictures && g_pictures(id, picture)) {
            // A vertical bar of picture buttons, 28 pixels wide.
            auto* speed = Place<SpeedButton>(this, this, barLeft, barTop, 28, 24);
            speed->SetFlat(true);
            speed->SetGlyph(picture);
            b = speed;
            barTop += id == 9501 ? 30 : 25;
        } else {
            auto* button = Place<Button>(this, this, barLeft, barTop, 84, 20);
            button->SetText(labels[id - 9501]);
            b = button;
            barTop += id == 9501 ? 26 : 21;
        }
        // The hint table starts at 9500 while the labels start at 9501, hence the two different
        // offsets.
        b->SetHint(kCommandHints[id - 9500]);
        b->OnClick = [this, id](Component*) {
            if (CommandEnabled(id)) RunCommand(id);
        };
        GalleryButtons.emplace_back(id, b);
    }

    // The style bar: associate and dissociate the edited style.
    {
        const std::string name = Options.Style ? (Options.Style->DisplayName.empty() ? Options.Style->Name
                                                                                     : Options.Style->DisplayName)
                                               : std::string();
        const std::pair<int32_t, const char*> styleCommands[] = {
            {9520, "Associate"}, {9521, "Dissociate"}};
        // These buttons start at the same place as the gallery bar. UpdateControls shows one group
        // or the other, depending on the tab.
        int32_t top = 250;
        for (const auto& [id, label] : styleCommands) {
            auto* button = Place<Button>(this, this, barLeft, top, 84, 20);
            button->SetText(label);
            button->SetHint(id == 9520 ? "Associate style \"" + name + "\" with highlighted list format"
                                       : "Dissociate style \"" + name + "\" from its associated list format");
            // A lambda cannot capture a structured binding before C++20, so the id gets a variable
            // of its own.
            const int32_t command = id;
            button->OnClick = [this, command](Component*) {
                if (CommandEnabled(command)) RunCommand(command);
            };
            GalleryButtons.emplace_back(id, button);
            top += 21;
        }
    }

    ApplyToLbl = Place<Label>(this, this, 8, 450, 110, 16);
    ApplyToLbl->SetText("&Apply changes to:");
    ApplyToCmbBx = Place<ComboBox>(this, this, 120, 447, 170, 21);

    // Without a list there is no whole list to apply changes to. Clearing the flag also makes
    // DlgButtonClick report 0 and leave the remembered choice alone.
    if (!isList) Flags &= ~uint32_t(lfdApplyTo);
    if (Flags & lfdApplyTo) {
        const bool selection = doc.Selection && !doc.Selection->IsCaret();
        ApplyToCmbBx->SetItems({selection ? "selected paragraphs" : "current paragraph", "whole list"});
        // Two cases leave no choice, and the box is fixed: a style's list offers just the first
        // entry, a fully selected list just "whole list". In the remaining case the last choice is
        // proposed, limited to the two entries.
        if (IsStyleList(doc, *list)) {
            ApplyToCmbBx->SetItemIndex(0);
            ApplyToCmbBx->SetEnabled(false);
        } else if (IsListFullySelected(doc, *list, NotSet)) {
            ApplyToCmbBx->SetItemIndex(1);
            ApplyToCmbBx->SetEnabled(false);
        } else {
            ApplyToCmbBx->SetItemIndex(std::clamp<int>(::Options.Internal.ApplyListDestination, 0, 1));
        }
    }
    ApplyToLbl->SetVisible(Flags & lfdApplyTo);
    ApplyToCmbBx->SetVisible(Flags & lfdApplyTo);

    const bool gallery = Flags & lfdGallery;
    GalleryTabs->SetVisible(gallery);
    GalleryBox->SetVisible(gallery);
    GalleryBox->ScrollBar->SetVisible(gallery);
    for (auto& [id, b] : GalleryButtons) b->SetVisible(gallery && id < 9520);
    const int32_t bottom = gallery ? 480 : 230;
    if (!gallery) {
        ApplyToLbl->SetTop(200);
        ApplyToCmbBx->SetTop(197);
    }
    // Hides the tabs of the other two kinds. If the form opens without a list, all three stay so
    // that a kind can be picked.
    if (Flags & lfdOwnKindOnly) {
        const int32_t own = Kind();
        for (int k = 0; k < 3; ++k) KindSheets[k]->SetTabVisible(own < 0 || k == own);
    }
    SetClientSize(614, bottom + 40);

    // The positions above are unscaled, so scaling has to wait until the controls are placed and
    // the client size is set.
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();
    // Comes last because it fills controls from every part of the form and looks up the OK button,
    // which CreateButtons has to make first.
    UpdateControls();
}

TListForm::~TListForm() = default;

// Compares addresses, so it returns null for no list and for the mixed-lists marker. What it
// returns is one of the form's own working copies and may be edited freely; the caller's list is
// not affected.
TAutoList* TListForm::CurrentList() const {
    for (const auto& w : Working)
        if (w.get() == Current) return w.get();
    return nullptr;
}

// The one way to the level being edited. Single-level lists use level 0 whatever CurrentLevel
// says, and without a working list the result is null, which callers have to test.
TListLevel* TListForm::Level() const {
    TAutoList* l = CurrentList();
    return l ? &l->Levels[l->SingleLevel ? 0 : CurrentLevel] : nullptr;
}

// The code under which the edited level's own number stands in its text. It equals the level's
// index: with CurrentLevel 2 it is code 2, the number of level 3.
int32_t TListForm::OwnPlaceholder() const {
    const TAutoList* l = CurrentList();
    return l && !l->SingleLevel ? CurrentLevel : 0;
}

int32_t TListForm::Kind() const {
    const TAutoList* l = CurrentList();
    return l ? l->Kind() : -1;
}

void TListForm::RepaintPreviews() {
    PreviewBox->Invalidate();
    BulletBox->Invalidate();
    GalleryBox->Invalidate();
}

// The number of items before the first real entry. It is 1 when the gallery tab begins with the
// "no list" item and 0 otherwise, so indexes below it are not lists.
int32_t TListForm::GalleryOffset() const { return (Flags & lfdNoListItem) && !StyleTab() ? 1 : 0; }

// Null covers both "nothing highlighted" and the "no list" item. Code that must tell them apart,
// such as the Load test in CommandEnabled, looks at ItemIndex as well.
const TAutoList* TListForm::HighlightedEntry() const {
    const int32_t i = GalleryBox->ItemIndex;
    if (i < GalleryOffset() || i >= int32_t(GalleryBox->Items.size())) return nullptr;
    return GalleryBox->Items[size_t(i)];
}

bool TListForm::StyleTab() const { return !StyleLists.empty() && GalleryTabs->ActivePageIndex() == 1; }

void TListForm::FillGallery() {
    std::vector<const TAutoList*> items;
    if (StyleTab()) {
        for (TAutoList* l : StyleLists) items.push_back(l);
        GalleryBox->SetItems(items);
        int32_t index = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == Associated) index = int32_t(i);
        // The style tab forgets a highlight of the user's at each refill and marks the associated
        // list, or nothing if there is none.
        GalleryBox->SetItemIndex(index);
        return;
    }
    if (Flags & lfdNoListItem) items.push_back(nullptr);
    const int32_t kind = Kind();
    if (ListGallery().Doc)
        for (const auto& entry : ListGallery().Doc->Lists)
            if (entry && (kind < 0 || entry->Kind() == kind)) items.push_back(entry.get());
    // Kind lists give the order shown.
    if (kind >= 0) {
        // Drops what was collected above, down to the "no list" item if present, and appends the
        // current kind's entries in their own order. With that item the vector shrinks to size 1,
        // without it to 0.
        items.resize(size_t(GalleryOffset()));
        for (TAutoList* e : ListGallery().Kinds[kind]) items.push_back(e);
    }
    // The highlight is remembered by pointer, since indexes shift when entries are added, moved or
    // filtered. It must be read before SetItems replaces the items.
    const TAutoList* keep = GalleryBox->ItemIndex >= 0 && GalleryBox->ItemIndex < int32_t(GalleryBox->Items.size())
                                ? GalleryBox->Items[size_t(GalleryBox->ItemIndex)]
                                : nullptr;
    // Kept apart from keep, which is null for the "no list" item too: that item stays highlighted
    // after a refill, whereas no highlight stays none.
    const bool hadSelection = GalleryBox->ItemIndex >= 0;
    GalleryBox->SetItems(items);
    int32_t index = -1;
    if (hadSelection)
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == keep) index = int32_t(i);
    GalleryBox->SetItemIndex(index);
}

// Brings the whole form in line with Current and CurrentLevel: values, enabled states, visible
// panels, gallery and tabs. Pass false when the gallery's items are still right, so that its
// highlight is left alone.
void TListForm::UpdateControls(bool refillGallery) {
    // Setting controls below can raise their change events; ControlChange returns at once while
    // this is set, so half-loaded values are not written back into the level.
    updating_ = true;
    TAutoList* list = CurrentList();
    const bool outline = list && !list->SingleLevel;
    TListLevel* lv = Level();
    const bool bullet = lv && ListFormatIsBullet(lv->NumberFormat);
    if (list) {
        LevelLstBx->SetItemIndex(CurrentLevel);
        BulletedRadBtn->SetChecked(bullet);
        NumberedRadBtn->SetChecked(!bullet);
        // Indents that are not set count as 0 for display; the level itself keeps NotSet until the
        // user changes one of them.
        const int32_t left = lv->ParFormat[paLeftIndent] == NotSet ? 0 : lv->ParFormat[paLeftIndent];
        const int32_t first = lv->ParFormat[paFirstIndent] == NotSet ? 0 : lv->ParFormat[paFirstIndent];
        if (!bullet) {
            // The position in kStyleFormats is also the entry in the box: format 3 is found at 4,
            // which is "A, B, C, ...". A format outside the table leaves no entry selected.
            int item = -1;
            for (int i = 0; i < int(std::size(kStyleFormats)); ++i)
                if (kStyleFormats[i] == lv->NumberFormat) item = i;
            NumberStyleCmbBx->SetItemIndex(item);
            NumberStyleCmbBx->SetEnabled(!(outline && lv->Legal));
            const int32_t f = lv->NumberFormat;
            // Formats 1 to 7 start at 1, the others may start at 0. The box shows its value in the
            // level's own style for formats 0 to 4 and 22, and as a decimal number for the rest.
            StartAtEdt->Min = f >= 1 && f <= 7 ? 1 : 0;
            StartAtEdt->NumberStyle = (f >= 0 && f <= 4) || f == 22 ? f : nsvDecimal;
            // A stored 0 can result from a switch away from format 0, which allows it. The level
            // itself is raised to 1, so box and numbering agree.
            if (f >= 1 && f <= 7 && lv->StartAt == 0) lv->StartAt = 1;
            ShowValue(StartAtEdt, lv->StartAt);
            StartAtEdt->SetEnabled(f != 255);
            LevelTextEdt->SetText(lv->LevelText);
            // The caret starts before the level's own number, so text typed first lands in front
            // of it; without that number it starts at 0.
            const size_t at = lv->LevelText.find(char16_t(OwnPlaceholder()));
            LevelTextEdt->Caret = at == std::u16string::npos ? 0 : int32_t(at);
            LevelTextEdt->Rebuild(0);
            std::vector<std::string> levels;
            // A level can contain its own number and those of the levels above it: with
            // CurrentLevel 2 the box offers Level 1 to Level 3.
            for (int l = 1; l <= CurrentLevel + 1; ++l) levels.push_back("Level " + std::to_string(l));
            InsertLevelCmbBx->SetItems(levels);
            InsertLevelCmbBx->SetItemIndex(-1);
            NumberFollowCmbBx->SetItemIndex(std::min<int>(lv->Follow, 2));
            RestartChkBx->SetChecked(lv->NoRestart == 0);
            LegalChkBx->SetChecked(lv->Legal != 0);
            AlignCmbBx->SetItemIndex(std::clamp(lv->Justification, 0, 2));
            ShowValue(NumberTextEdt, TwipsToUnits(left));
            // The first-line indent is relative to the left indent, but the box shows an absolute
            // position: left 720 and first -360 twips put the text at 720 and the number at 360.
            ShowValue(NumberPosEdt, TwipsToUnits(left + first));
        } else {
            // The font belongs to a symbol and the size to a picture, so exactly one of these two
            // buttons is enabled.
            BulletFontBtn->SetEnabled(!lv->PictureBullet);
            PictureSizeBtn->SetEnabled(lv->PictureBullet != nullptr);
            SymbolBtn->SetEnabled(bool(g_symbolChooser));
            PictureBtn->SetEnabled(bool(g_pictureChooser));
            BulletFollowCmbBx->SetItemIndex(std::min<int>(lv->Follow, 2));
            ShowValue(BulletTextEdt, TwipsToUnits(left));
            ShowValue(BulletPosEdt, TwipsToUnits(left + first));
        }
    } else {
        const int text = Options.Style ? (StyleLists.empty() ? 2 : 3) : Current ? 1 : 0;
        std::string shown = kNoListTexts[text];
        std::replace(shown.begin(), shown.end(), '\r', '\n');
        NoListLbl->SetText(shown);
    }
    NoListPanel->SetVisible(!list);
    LevelLstBx->SetVisible(outline);
    BulletedRadBtn->SetVisible(outline);
    NumberedRadBtn->SetVisible(outline);
    BulletPanel->SetVisible(list && bullet);
    NumberPanel->SetVisible(list && !bullet);
    InsertLevelCmbBx->SetVisible(outline);
    InsertLevelLbl->SetVisible(outline);
    LegalChkBx->SetVisible(outline);
    RestartChkBx->SetVisible(outline && CurrentLevel > 0);
    // Single-level lists have the text editor under its label, outline
    // lists beside it.
    if (outline) LevelTextEdt->SetBounds(LevelTextEdt->Left(), LevelTextEdt->Top(), 150, LevelTextEdt->Height());
    if (Flags & lfdGallery) {
        AddToGalleryBtn->SetVisible(list != nullptr && !StyleTab());
        if (refillGallery) FillGallery();
        for (auto& [id, b] : GalleryButtons) {
            // Commands from 9520 up belong to the style tab, the rest to the gallery tab, so one
            // group is visible at a time.
            b->SetVisible((id >= 9520) == StyleTab());
            b->SetEnabled(CommandEnabled(id));
        }
        AddToGalleryBtn->SetEnabled(CommandEnabled(9500));
        for (auto& [id, b] : GalleryButtons)
            if (id == 9507) {
                const TAutoList* e = HighlightedEntry();
                b->SetHint(e && !IsListGalleryDefault(e)
                               ? std::string("Set as default ") + ListKindName(e->Kind()) + " list format"
                               : kCommandHints[7]);
            }
    } else {
        AddToGalleryBtn->SetVisible(false);
        // Without the gallery, OK needs a list to return, unless the dialog is bound to one kind.
        // With the gallery, OK is left enabled, since "no list" is then a valid answer.
        if (TDlgButton* ok = Buttons ? Buttons->ButtonsByKind[dbkOK] : nullptr)
            ok->SetEnabled((Flags & lfdOwnKindOnly) || list);
    }
    const int32_t kind = Kind();
    NoListSheet->SetTabVisible(kind < 0);
    KindTabs->SetActivePageIndex(kind >= 0 ? kind : 3);
    updating_ = false;
    RepaintPreviews();
}

// The level is adjusted to the new list: a single-level list forces level 0, an outline keeps the
// level if it is in range. Null leaves CurrentLevel as it was, ready for the next list.
void TListForm::UseList(const TAutoList* list) {
    Current = list;
    if (TAutoList* l = CurrentList(); l && l->SingleLevel) CurrentLevel = 0;
    else if (l) CurrentLevel = std::clamp(CurrentLevel, 0, ListLevelCount - 1);
}

// Keeps format and text in agreement: 255 means that the level shows no number of its own, so its
// placeholder is taken out; with other formats the placeholder has to be present and is added if
// missing.
void TListForm::NumberStyleChanged() {
    TListLevel* lv = Level();
    const int item = NumberStyleCmbBx->ItemIndex();
    if (!lv || item < 0 || item >= int(std::size(kStyleFormats))) return;
    lv->NumberFormat = kStyleFormats[item];
    const char16_t own = char16_t(OwnPlaceholder());
    std::u16string& text = lv->LevelText;
    const size_t at = text.find(own);
    if (lv->NumberFormat == 255) {
        if (at != std::u16string::npos) text.erase(at, 1);
    } else if (at == std::u16string::npos && text.size() < 255) {
        const size_t n = text.size();
        // A closing delimiter stays behind the new number if it stands alone or follows another
        // delimiter: "." becomes "1." and "()" becomes "(1)". After a letter or placeholder the
        // number goes to the end, so "a." becomes "a.1".
        const bool beforeLast = n > 0 && IsDelimiter(text[n - 1]) && (n == 1 || IsDelimiter(text[n - 2]));
        text.insert(beforeLast ? n - 1 : n, 1, own);
    }
}

// The reverse of NumberStyleChanged: once the user deletes the level's own number, the format
// becomes 255. The affected controls are set one by one, because UpdateControls would reload the
// editor and move the caret while the user is typing.
void TListForm::LevelTextChanged() {
    TListLevel* lv = Level();
    if (!lv) return;
    lv->LevelText = LevelTextEdt->Text();
    if (lv->LevelText.find(char16_t(OwnPlaceholder())) == std::u16string::npos && lv->NumberFormat != 255) {
        lv->NumberFormat = 255;
        updating_ = true;
        NumberStyleCmbBx->SetItemIndex(0);
        StartAtEdt->NumberStyle = nsvDecimal;
        ShowValue(StartAtEdt, lv->StartAt);
        StartAtEdt->SetEnabled(false);
        updating_ = false;
    }
}

void TListForm::InsertLevelNumber(int32_t k) {
    TListLevel* lv = Level();
    if (!lv || k < 0 || k > 8) return;
    // The tokens are edited directly, so OnTokensChanged is not raised; storing LevelText and
    // calling Rebuild are therefore done below.
    auto& tokens = LevelTextEdt->Tokens;
    // A level's number is moved rather than doubled. With tokens 0 '.' 1, the caret at 3 and k =
    // 0, the erase leaves '.' 1 and the caret at 2, and the insert gives '.' 1 0 with the caret at
    // 3.
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i] == char16_t(k)) {
            tokens.erase(tokens.begin() + std::ptrdiff_t(i));
            if (int32_t(i) < LevelTextEdt->Caret) --LevelTextEdt->Caret;
            break;
        }
    if (int32_t(tokens.size()) < TLevelTextEdit::MaxTokens) {
        tokens.insert(tokens.begin() + LevelTextEdt->Caret, char16_t(k));
        ++LevelTextEdt->Caret;
    }
    lv->LevelText = LevelTextEdt->Text();
    LevelTextEdt->Rebuild(LevelTextEdt->FirstVisible);
    // Putting the level's own number into a level without one turns numbering on, with format 0,
    // which is entry 1 of the style box.
    if (lv->LevelText.find(char16_t(OwnPlaceholder())) != std::u16string::npos && lv->NumberFormat == 255) {
        lv->NumberFormat = 0;
        updating_ = true;
        NumberStyleCmbBx->SetItemIndex(1);
        StartAtEdt->SetEnabled(true);
        updating_ = false;
    }
    updating_ = true;
    // The box works like a menu: it is cleared after use, and the focus goes back to the text so
    // that typing continues behind the new number.
    InsertLevelCmbBx->SetItemIndex(-1);
    updating_ = false;
    LevelTextEdt->SetFocus();
}

// The single entry for changes made in the controls. Changes that affect other controls set full
// and reload the form; the rest just repaint, which leaves the text and caret of the box in use
// alone.
void TListForm::ControlChange(Component* sender) {
    if (updating_) return;
    TAutoList* list = CurrentList();
    TListLevel* lv = Level();
    bool full = false;
    if (sender == KindTabs) {
        const int k = KindTabs->ActivePageIndex();
        // Each tab brings back its own working list with earlier edits intact. The fourth tab
        // gives null, which also drops the mixed-lists marker.
        if (k >= 0 && k < 3) UseList(Working[k].get());
        else UseList(nullptr);
        full = true;
    } else if (!list || !lv) {
        return;
    } else if (sender == LevelLstBx) {
        if (LevelLstBx->ItemIndex() >= 0) CurrentLevel = LevelLstBx->ItemIndex();
        full = true;
    } else if (sender == BulletedRadBtn || sender == NumberedRadBtn) {
        const bool toBullet = sender == BulletedRadBtn;
        // Acts only if the state really changes: a click on the button already chosen would
        // otherwise file a bullet under NumberLevels and replace the level with the stored one.
        if (toBullet != ListFormatIsBullet(lv->NumberFormat) && !list->SingleLevel) {
            TAutoList& save = toBullet ? NumberLevels : BulletLevels;
            TAutoList& take = toBullet ? BulletLevels : NumberLevels;
            // The level is saved before it is overwritten; in the other order its settings would
            // be lost, and switching back could not restore them.
            CopyLevel(save.Levels[CurrentLevel], *lv);
            CopyLevel(*lv, take.Levels[CurrentLevel]);
        }
        full = true;
    } else if (sender == BulletFollowCmbBx || sender == NumberFollowCmbBx) {
        const int i = static_cast<ComboBox*>(sender)->ItemIndex();
        if (i >= 0) lv->Follow = uint8_t(i);
    } else if (sender == BulletTextEdt || sender == NumberTextEdt || sender == BulletPosEdt ||
               sender == NumberPosEdt) {
        auto* e = static_cast<TUpDownEdit*>(sender);
        // Unfinished or invalid input leaves the level as it was; Validate reports it when the
        // user presses OK.
        if (!e->IsValid()) return;
        const int32_t v = UnitsToTwips(ValueOf(e));
        int32_t& left = lv->ParFormat[paLeftIndent];
        int32_t& first = lv->ParFormat[paFirstIndent];
        // Both old values are read before either is written. From left 720 and first -360, a text
        // position of 1080 gives first 720 - 360 - 1080 = -720, so the number stays at 360; a
        // number position of 0 gives first -720 with the text still at 720.
        const int32_t l = left == NotSet ? 0 : left, f = first == NotSet ? 0 : first;
        if (sender == BulletTextEdt || sender == NumberTextEdt) {
            left = v;
            first = l + f - v;  // the number keeps its place
        } else {
            // Writes 0 where the indent was not set, because the first-line indent below is
            // computed against that 0.
            left = l;
            first = v - l;  // the text keeps its place
        }
    } else if (sender == NumberStyleCmbBx) {
        NumberStyleChanged();
        full = true;
    } else if (sender == StartAtEdt) {
        if (!StartAtEdt->IsValid()) return;
        lv->StartAt = ValueOf(StartAtEdt);
    } else if (sender == LevelTextEdt) {
        LevelTextChanged();
    } else if (sender == InsertLevelCmbBx) {
        const int k = InsertLevelCmbBx->ItemIndex();
        if (k >= 0) InsertLevelNumber(k);
    } else if (sender == RestartChkBx) {
        lv->NoRestart = RestartChkBx->Checked() ? 0 : 1;
    } else if (sender == LegalChkBx) {
        lv->Legal = LegalChkBx->Checked() ? 1 : 0;
        // A full reload, because legal numbering disables the style box.
        full = true;
    } else if (sender == AlignCmbBx) {
        if (AlignCmbBx->ItemIndex() >= 0) lv->Justification = AlignCmbBx->ItemIndex();
    }
    if (full) UpdateControls();
    else RepaintPreviews();
}

// Serves twice: UpdateControls uses it to enable buttons, and the click handlers ask again before
// they call RunCommand.
bool TListForm::CommandEnabled(int32_t id) const {
    if (id == 9520) {
        const int32_t i = GalleryBox->ItemIndex;
        return StyleTab() && i >= 0 && i < int32_t(GalleryBox->Items.size()) &&
               GalleryBox->Items[size_t(i)] != Associated;
    }
    if (id == 9521) return Associated != nullptr;
    const bool galleryTab = (Flags & lfdGallery) != 0 && !StyleTab();
    const TAutoList* entry = HighlightedEntry();
    const int32_t i = GalleryBox->ItemIndex;
    switch (id) {
    case 9500: return galleryTab && CurrentList();
    case 9502: return galleryTab;
    case 9501:
        if (!galleryTab || i < 0 || i >= int32_t(GalleryBox->Items.size())) return false;
        // The "no list" item can be loaded while there is a list to drop. Past this test the index
        // stands for a real entry, so entry may be dereferenced below.
        if (i < GalleryOffset()) return CurrentList() != nullptr;
        // An entry that already equals the current list has nothing to load.
        return !CurrentList() || !SameAutoList(*entry, *CurrentList(), false);
    case 9503:
    case 9504: return galleryTab && entry;
    case 9505: return galleryTab && entry && ListGalleryKindIndex(entry) > 0;
    // Needs a right neighbour within the entry's own kind: in a kind with three entries, those at
    // 0 and 1 can move right and the one at 2 cannot.
    case 9506:
        return galleryTab && entry &&
               ListGalleryKindIndex(entry) + 1 < int32_t(ListGallery().Kinds[entry->Kind()].size());
    case 9507: return galleryTab && entry && !IsListGalleryDefault(entry);
    case 9508: return galleryTab && ::Options.Internal.LstGal_Modified;
    default: return false;
    }
}

// Carries out a command of the gallery or style bar. Cases that change nothing return early; those
// that end with break share the refresh at the bottom.
void TListForm::RunCommand(int32_t id) {
    auto galleryChanged = [this](bool modified) {
        GalleryChanged = true;
        if (modified) MarkListGalleryModified();
        // The change is already in the gallery and leaving the dialog without OK does not take it
        // back, so the button no longer says Cancel.
        if (TDlgButton* cancel = Buttons->ButtonsByKind[dbkCancel]) cancel->SetText("Close");
    };
    auto highlight = [this](const TAutoList* entry) {
        for (size_t i = 0; i < GalleryBox->Items.size(); ++i)
            if (GalleryBox->Items[i] == entry) GalleryBox->SetItemIndex(int32_t(i));
    };
    // The box holds const pointers, but the entries behind them belong to the gallery document and
    // may be changed by the commands below. Null stands for the "no list" item or no highlight.
    TAutoList* entry = const_cast<TAutoList*>(HighlightedEntry());
    switch (id) {
    case 9500: {
        // Values from invalid boxes have not reached the working list, so it is not added until
        // they are corrected.
        if (!CurrentList() || !Validate()) return;
        const int32_t same = FindIdenticalGalleryEntry(*CurrentList());
        if (same >= 0) {
            // The existing twin is highlighted before the question, so the user can see which
            // entry is meant.
            highlight(ListGallery().Doc->Lists[size_t(same)].get());
            if (ShowMessageBox("The List Gallery already contains a list with identical formatting. Adding this "
                               "list would create a duplicate entry in the List Gallery. Do you still want to add "
                               "this list to the List Gallery?",
                               mkConfirmation, mbYes | mbNo) != mrYes)
                return;
        }
        TAutoList& added = InsertListGalleryEntry(*CurrentList());
        galleryChanged(true);
        FillGallery();
        highlight(&added);
        break;
    }
    case 9501: {
        // CommandEnabled has ruled out a missing highlight, so a null entry means the "no list"
        // item.
        if (!entry) {
            UseList(nullptr);
            Options.AssociatedList = nullptr;
        } else {
            const int k = entry->Kind();
            // The entry is copied into the working list of its kind, so later edits in the form do
            // not reach the gallery. For an outline the stored bulleted and numbered levels are
            // renewed as well; otherwise a switch would bring back levels of the list before.
            Working[k]->AssignToDoc(*entry, Doc);
            if (k == lkOutline)
                for (int l = 0; l < ListLevelCount; ++l)
                    CopyLevel(entry->LevelIsBullet(l) ? BulletLevels.Levels[l] : NumberLevels.Levels[l],
                              Working[k]->Levels[l]);
            UseList(Working[k].get());
        }
        UpdateControls(false);
        break;
    }
    case 9502: {
        // A new entry starts from the default of the current kind, or of kind 0 when there is no
        // list.
        const int32_t kind = std::max(0, Kind());
        const TAutoList* model = ListGalleryDefaultEntry(kind);
        if (!model) return;
        int32_t level = CurrentLevel;
        std::unique_ptr<TAutoList> result;
        TGenerateListPreviewOptions o = Options;
        o.HideStyleNames = 1;
        o.UseInitialLevel = 1;
        // Opens this same dialog a second time, on the gallery's document and without a gallery of
        // its own. The level is a local copy, so the inner dialog cannot move the outer one. With
        // a current list, the new entry is bound to its kind.
        if (!ExecuteListFormatDialog(model, level, *ListGallery().Doc, "New List Format", nullptr, &o,
                                     CurrentList() ? lfdOwnKindOnly : 0, result) ||
            !result)
            return;
        TAutoList& added = InsertListGalleryEntry(*result);
        galleryChanged(true);
        FillGallery();
        highlight(&added);
        break;
    }
    case 9503: {
        if (!entry) return;
        int32_t level = CurrentLevel;
        std::unique_ptr<TAutoList> result;
        TGenerateListPreviewOptions o = Options;
        o.HideStyleNames = 1;
        o.UseInitialLevel = 1;
        if (!ExecuteListFormatDialog(entry, level, *ListGallery().Doc, "Edit List Format", nullptr, &o,
                                     lfdOwnKindOnly, result) ||
            !result)
            return;
        // Assigned in place, so the entry keeps its address and its position, and the refill finds
        // it again as the highlighted one.
        entry->Assign(*result);
        galleryChanged(true);
        FillGallery();
        break;
    }
    case 9504: {
        if (!entry) return;
        // The default entries are what new forms take their working lists from, so one cannot be
        // deleted while it is the default.
        if (IsListGalleryDefault(entry)) {
            ShowInfo(std::string("The selected list cannot be deleted because it is the default ") +
                     ListKindName(entry->Kind()) + " list in the List Gallery.");
            return;
        }
        if (ShowMessageBox("Are you sure that you want to delete the selected list from the List Gallery?",
                           mkConfirmation, mbYes | mbNo) != mrYes)
            return;
        const int32_t at = GalleryBox->ItemIndex;
        DeleteListGalleryEntry(entry);
        galleryChanged(true);
        // Cleared so that the refill does not look for the deleted entry. The highlight then goes
        // to the item that moved into its place, or to the new last one: after deleting item 4 of
        // 0 to 4 it is 3.
        GalleryBox->ItemIndex = -1;
        FillGallery();
        GalleryBox->SetItemIndex(std::min(at, int32_t(GalleryBox->Items.size()) - 1));
        break;
    }
    case 9505:
    case 9506:
        // A move that did not take place returns here, before the gallery is marked as modified.
        if (!entry || !MoveListGalleryEntry(entry, id == 9505 ? -1 : 1)) return;
        galleryChanged(true);
        FillGallery();
        highlight(entry);
        break;
    case 9507:
        if (!entry) return;
        SetListGalleryDefault(entry);
        galleryChanged(true);
        break;
    case 9508:
        if (ShowMessageBox("Are you sure that you want to restore the default List Gallery?", mkConfirmation,
                           mbYes | mbNo) != mrYes)
            return;
        // Emptied first, so that the box holds no pointers to entries while the gallery is being
        // replaced.
        GalleryBox->SetItems({});
        RestoreDefaultListGallery();
        // A restored gallery is not marked as modified, unlike after the other gallery commands.
        galleryChanged(false);
        break;
    case 9520: {
        const int32_t i = GalleryBox->ItemIndex;
        if (i < 0 || i >= int32_t(GalleryBox->Items.size())) return;
        Associated = const_cast<TAutoList*>(GalleryBox->Items[size_t(i)]);
        const int k = Associated->Kind();
        // The form goes on editing a copy; the shared list itself receives the edits in
        // DlgButtonClick, so Cancel leaves the other styles as they were.
        Working[k]->Assign(*Associated);
        if (k == lkOutline)
            for (int l = 0; l < ListLevelCount; ++l)
                CopyLevel(Associated->LevelIsBullet(l) ? BulletLevels.Levels[l] : NumberLevels.Levels[l],
                          Working[k]->Levels[l]);
        UseList(Working[k].get());
        const std::string name = Options.Style ? (Options.Style->DisplayName.empty() ? Options.Style->Name
                                                                                     : Options.Style->DisplayName)
                                               : std::string();
        ShowOptionalMessage(
            "A word of caution. You have associated the \"" + name +
                "\" style with the highlighted list format. From now on, the list-formatting properties of the "
                "target style will automatically be used in combination with those of any other style(s) already "
                "associated with the chosen list format.\r\rOf course, you can use the top panel in this dialog to "
                "make changes to any level belonging to this list format. But be aware that such changes might "
                "affect other styles already associated with this list format.\r\rIf you want to adjust the list "
                "formatting options of the target style without affecting other related styles, you must first "
                "dissociate the target style from the highlighted list format. Use the dedicated buttons on the "
                "right (bottom half of this dialog).",
            mkInformation, 35);
        break;
    }
    case 9521:
        // Only the link is cut: the working list stays current, so the style keeps its formatting,
        // but OK will no longer write it into the shared list.
        Associated = nullptr;
        GalleryTabs->SetActivePageIndex(0);
        GalleryBox->ItemIndex = -1;
        break;
    default: return;
    }
    // Loading changes no gallery items, so they are not refilled. After the other commands the
    // refill also puts the highlight on the right item.
    UpdateControls(id != 9501);
}

// Checks the boxes of the panel that belongs to the current level and stops at the first invalid
// one. Without a list there is nothing to check and the result is true.
bool TListForm::Validate() {
    TListLevel* lv = Level();
    if (!lv) return true;
    std::vector<TUpDownEdit*> boxes;
    if (ListFormatIsBullet(lv->NumberFormat)) boxes = {BulletPosEdt, BulletTextEdt};
    else boxes = {StartAtEdt, NumberPosEdt, NumberTextEdt};
    for (TUpDownEdit* e : boxes) {
        // A level without a number has its start box disabled, so the content of that box must not
        // block OK.
        if (e == StartAtEdt && lv->NumberFormat == 255) continue;
        if (!e->IsValid()) {
            e->ReportInvalid();
            return false;
        }
    }
    return true;
}

void TListForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK) {
        if (!Validate()) {
            // Clears the button's result, so the dialog stays open for the correction.
            SetModalResult(kModalNone);
            return;
        }
        // The boxes' last values, even when their change was not seen.
        for (TUpDownEdit* e : {BulletPosEdt, BulletTextEdt, StartAtEdt, NumberPosEdt, NumberTextEdt})
            if (e->Parent() && e->Parent()->Visible() && e->Enabled()) ControlChange(e);
        // Copied after the boxes were read once more above, so the last typed value is included. A
        // null ResultList together with OK tells the caller that "no list" was chosen.
        if (const TAutoList* list = CurrentList()) {
            ResultList = std::make_unique<TAutoList>();
            ResultList->Assign(*list);
            ResultLevel = list->SingleLevel ? 0 : CurrentLevel;
        } else {
            ResultList.reset();
            ResultLevel = 0;
        }
        // An associated list takes the edited levels in place.
        ResultAssociated = ResultList ? Associated : nullptr;
        // The shared list in the document changes here, before the form closes; callers that
        // receive ResultAssociated need not assign anything.
        if (ResultAssociated) ResultAssociated->AssignToDoc(*ResultList, Doc);
        ResultApplyTo = (Flags & lfdApplyTo) && ApplyToCmbBx->ItemIndex() == 1 ? 1 : 0;
        // A choice is remembered for next time only if the user could make it; a fixed box would
        // otherwise replace the user's own preference.
        if ((Flags & lfdApplyTo) && ApplyToCmbBx->Enabled())
            ::Options.Internal.ApplyListDestination = uint8_t(ResultApplyTo);
    }
    TStdDlgForm::DlgButtonClick(sender);
}

void TListForm::EditLevelFont() {
    TListLevel* lv = Level();
    if (!lv) return;
    // The font dialog works on a copy, so cancelling it leaves the level as it was.
    TCharFormat f = lv->CharFormat;
    if (ExecuteFontFormatDialog(f, ffdUndefinedAllowed | ffdNoHighlight, 9000)) {
        lv->CharFormat = f;
        RepaintPreviews();
    }
}

void TListForm::ChooseBulletSymbol() {
    TListLevel* lv = Level();
    if (lv && ChooseBulletSymbolFor(*lv)) UpdateControls(false);
}

void TListForm::ChooseBulletPicture() {
    TListLevel* lv = Level();
    if (lv && ChooseBulletPictureFor(*lv, Doc)) UpdateControls(false);
}

// Face and character go in as the current values and come back as the choice. Nothing is written
// to the level until the chooser returns true.
bool ChooseBulletSymbolFor(TListLevel& lv) {
    if (!g_symbolChooser) return false;
    // Arial is the starting point when the level sets no font or there is no font manager to name
    // it.
    std::string face = lv.CharFormat[caFont] == NotSet || !FontManager ? "Arial"
                                                                       : FontManager->FaceNameOf(lv.CharFormat[caFont]);
    char16_t ch = lv.LevelText.empty() ? u' ' : lv.LevelText[0];
    if (!g_symbolChooser(face, ch)) return false;
    // The symbol replaces the whole text of the level, and the picture is cleared below so that
    // the level does not hold both kinds of bullet.
    lv.LevelText = std::u16string(1, ch);
    if (FontManager) lv.CharFormat[caFont] = FontManager->FontIndex(face, NotSet, false);
    lv.PictureBullet = nullptr;
    return true;
}

bool ChooseBulletPictureFor(TListLevel& lv, TDoc& doc) {
    if (!g_pictureChooser) return false;
    std::error_code ec;
    std::string last = ::Options.Internal.LastBulPic;
    std::string folder, name;
    // The last picture may have been moved or deleted since; the overload with an error code
    // answers false in that case instead of throwing.
    if (!last.empty() && std::filesystem::is_regular_file(last, ec)) {
        folder = std::filesystem::path(last).parent_path().string();
        name = std::filesystem::path(last).filename().string();
    } else {
        // The clip library's bullet folders come first once it exists;
        // until then the user's pictures folder.
        folder = platform::SpecialFolderPath(platform::SpecialFolder::Pictures, false);
    }
    // name goes in as a bare file name but is used as a path afterwards: it is loaded, and it is
    // stored in LastBulPic, which is split into folder and name on the next call.
    if (!g_pictureChooser(folder, name) || name.empty()) return false;
    ::Options.Internal.LastBulPic = name;
    // LastBulPic is already updated, so the same folder is offered again even if loading fails.
    // The level changes only once the picture is loaded.
    TDocPicture* picture = LoadPicture(doc, name, pftDetect, 0);
    if (!picture) return false;
    lv.PictureBullet = picture;
    return true;
}

void TListForm::EditPictureSize() {
    TAutoList* list = CurrentList();
    TListLevel* lv = Level();
    if (!list || !lv || !lv->PictureBullet) return;
    // Works directly on the working list and writes the size on OK alone, so a cancelled dialog
    // needs no repaint.
    if (ExecuteBulletPictureSizeDialog(*list, list->SingleLevel ? 0 : CurrentLevel, Doc, &Options, lpfBulletBox))
        RepaintPreviews();
}

// Returns true on OK, also when result is null, which means "no list". On Cancel, level and result
// keep the caller's values, while applyTo and associated have been reset to 0 and null.
bool ExecuteListFormatDialog(const TAutoList* list, int32_t& level, TDoc& doc, const std::string& caption,
                             int32_t* applyTo, const TGenerateListPreviewOptions* options, uint32_t flags,
                             std::unique_ptr<TAutoList>& result, TAutoList** associated) {
    if (applyTo) *applyTo = 0;
    if (associated) *associated = nullptr;
    TListForm form(nullptr, list, level, doc, caption, options, flags);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    // Moved out before the form is destroyed at the end of this function, along with the list it
    // would still own.
    result = std::move(form.ResultList);
    level = form.ResultLevel;
    if (applyTo) *applyTo = form.ResultApplyTo;
    if (associated) *associated = form.ResultAssociated;
    return true;
}

void SetBulletPictureChooser(TBulletPictureChooser chooser) { g_pictureChooser = std::move(chooser); }
void SetBulletSymbolChooser(TBulletSymbolChooser chooser) { g_symbolChooser = std::move(chooser); }
void SetListCommandPictures(TListCommandPictures pictures) { g_pictures = std::move(pictures); }

// Hands back the hook it replaces, so the caller can put it back later.
TListFormShownHook SetListFormShownHook(TListFormShownHook hook) {
    TListFormShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void InstallListFormatDialogHooks() {
    TListDialogHooks hooks;
    hooks.ExecuteListFormatDialog = [](TAutoList& list, int32_t& level, TDoc& doc, const std::string& caption,
                                       int32_t flags, int32_t styleIndex, TAutoList** other) {
        // A definition that is not yet the document's is a style without a list.
        const bool none = ListIndexOf(doc, &list) < 0;
        // A list that is not in the document is kept out of both the options and the dialog, which
        // then opens in its "no list" state.
        TGenerateListPreviewOptions options;
        options.List = none ? nullptr : &list;
        // The edited style: the lists of its fellow styles are offered with it.
        options.Style = doc.Styles ? doc.Styles->Style(styleIndex) : nullptr;
        // The index is passed on only when it led to a style; otherwise -1 says that no style is
        // being edited.
        options.StyleIndex = options.Style ? styleIndex : -1;
        std::unique_ptr<TAutoList> result;
        TAutoList* joined = nullptr;
        if (other) *other = nullptr;
        if (!ExecuteListFormatDialog(none ? nullptr : &list, level, doc, caption, nullptr, &options,
                                     uint32_t(flags), result, &joined))
            return false;
        // OK without a list is still a success; NotSet in level tells the caller that the list is
        // to be removed.
        if (!result) {
            level = NotSet;
            return true;
        }
        // An associated list took the edits itself.
        if (joined) {
            if (other) *other = joined;
            return true;
        }
        // A list the style shares with others stays theirs: the style,
        // no longer associated, takes a list of its own.
        bool shared = false;
        // Asked only if the caller can receive another list through other. It compares list
        // handles and skips the edited style, so one match in a different style is enough.
        if (!none && doc.Styles && other)
            for (int i = 0; i < doc.Styles->Count(); ++i)
                if (i != styleIndex && (*doc.Styles)[i].ParFormat[paList] == list.Handle) shared = true;
        // The result becomes a new list of the document and is returned through other, while the
        // shared definition stays untouched.
        if (shared) {
            *other = &AddDocList(doc, std::move(result));
            return true;
        }
        // No other style was found to use the definition, so it is overwritten in place; a list
        // that was not yet the document's takes this path as well.
        list.AssignToDoc(*result, doc);
        return true;
    };
    SetListDialogHooks(hooks);
}
