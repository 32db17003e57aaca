// The Format Palette: its model, its setting, applying an item, and its page.
#include "app/board/FormatPalette.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/board/FormatSample.h"
#include "app/core/Shell.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/HotKeys.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "formats/read/DocLoad.h"
#include "formats/write/rtf/RtfWriter.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/ParFormatClipboard.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/styles/Styles.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/TextUtils.h"
#include "foundation/ui/StrEditForm.h"
#include "foundation/ui/MessageBox.h"
#include "platform/Resources.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace pu = platform::ui;

namespace {

// Made by the first call of FormatPalette(), not at startup. Code that must not create the
// palette, such as the settings hook, tests this pointer instead of calling that function.
std::unique_ptr<TFormatPalette> g_palette;
// Not an owner: the first page built enters itself here and its destructor takes it out, so
// callers have to expect nullptr whenever no page exists.
TFormatPalManager* g_manager = nullptr;
constexpr const char* kDefaultsResource = "palette/FMTPALETTE.rtf";
constexpr const char* kSettingName = "FormatPalette";
constexpr const char* kSettingsRoot = "\\Software\\Velmoria Word Processor\\";

// The paragraph side as the brush holds it: style and list belong to the paragraph.
TParFormat BrushParFormat(const TParFormat& format) {
    TParFormat f = format;
    f[paStyle] = NotSet;
    f[paList] = NotSet;
    return f;
}

// A missing colour manager is given the value 0xFF000000, so it takes the same path as a palette
// slot whose top byte is set: both end in the fallback. Only a colour with a zero top byte is used
// as it stands.
platform::ColorRef SchemeColour(int slot, platform::ColorRef fallback) {
    TColorManager* colors = GetColorManager();
    const TColor c = colors ? colors->CurrentPalette()[slot].Color : 0xFF000000u;
    return (c & 0xFF000000u) ? fallback : platform::ColorRef(c);
}

void Frame(platform::DeviceContext& dc, const platform::Rect& r, int inset, platform::ColorRef colour) {
    dc.FrameRect(platform::Rect{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset},
                 platform::SolidBrush(colour));
}

// The palette hands the keyboard back to the document it formats.
void FocusDocumentWindow() {
    if (TDoc* doc = GetCommandManager().TargetDoc())
        if (auto* window = dynamic_cast<pu::Control*>(doc->Form))
            if (window->CanFocus()) window->SetFocus();
}

// Style-name matching would make an item called like a built-in style
// (say "Heading 1") that style, outline level included; palette items are
// plain formats, so the matching rests while the palette is read.
class TBuiltInTypesFreeze {
public:
    // The old state is kept rather than assumed false, so a freeze inside another freeze leaves
    // the outer one in force. StyleManager may be null, and then nothing is changed.
    TBuiltInTypesFreeze() : was_(StyleManager && StyleManager->BuiltInTypesFrozen) {
        if (StyleManager) StyleManager->BuiltInTypesFrozen = true;
    }
    ~TBuiltInTypesFreeze() {
        if (StyleManager) StyleManager->BuiltInTypesFrozen = was_;
    }
    TBuiltInTypesFreeze(const TBuiltInTypesFreeze&) = delete;
    TBuiltInTypesFreeze& operator=(const TBuiltInTypesFreeze&) = delete;

private:
    bool was_;
};

// Fills both halves of the brush, characters here and paragraphs through the paragraph format
// clipboard. IsLoadedInBrush later compares that clipboard with the item minus its style and list,
// so the two functions have to be changed together.
void LoadBrush(const TStyle& item) {
    TFormatBrushState& brush = FormatBrush();
    brush.CharFormat = item.CharFormat;
    brush.CharFilled = true;
    brush.ClipboardsChanged = true;
    SetParFormatClipboard(item.ParFormat, {});
}

} // namespace

// An empty setting, one that fails to load and the switch against loading settings all lead to the
// defaults. A palette read from the setting keeps Modified true, so it is written again at the
// next save.
TFormatPalette::TFormatPalette() {
    std::string text;
    if (!HasSwitch(clsDontLoadSettings)) {
        TSettingsStorage& storage = OptionsHolder().GetSettingsStorage();
        text = storage.ReadLongString(kSettingName, {});
    }
    if (text.empty() || !LoadFromText(text)) LoadDefaults();
}

TFormatPalette::~TFormatPalette() = default;

// Replaces Doc as a whole, so style pointers obtained from Item() before the call must not be used
// after it. The text is passed by address and length without a copy here, and must stay alive
// until LoadDocument returns.
bool TFormatPalette::LoadFromText(std::string_view text) {
    const TBuiltInTypesFreeze plainStyles;
    Doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions o;
    o.Mode = 1;
    o.Format = 0;
    o.Buffer = text.data();
    o.Length = int32_t(text.size());
    const bool ok = LoadDocument(*Doc, o);
    if (!ok) {
        // A failed read may have left the document half filled, so an empty one takes its place
        // and the palette still has a document to work with.
        Doc = std::make_unique<TDoc>(true);
        Doc->FinishInit();
    }
    Doc->SetZoom(100);
    // Set on failure as well; LoadDefaults relies on being able to clear it afterwards.
    Modified = true;
    return ok;
}

void TFormatPalette::LoadDefaults() {
    LoadFromText(platform::ResourceData(kDefaultsResource));
    // Has to follow LoadFromText, which sets the flag. While it stays false, SettingText gives an
    // empty text and the next start loads the defaults again.
    Modified = false;
}

// Style 0 of the document is not a palette item. With 5 styles there are 4 items, numbered 1 to 4,
// which the page shows as list rows 0 to 3; hence the many "+ 1" and "- 1" between rows and items.
int32_t TFormatPalette::Count() const { return Doc && Doc->Styles ? std::max(0, Doc->Styles->Count() - 1) : 0; }

// Gives nullptr for any number outside 1..Count(). Callers lean on this: a list without a
// highlighted row has index -1, which becomes item 0 and so no item.
const TStyle* TFormatPalette::Item(int32_t item) const {
    return item >= 1 && item <= Count() ? Doc->Styles->Style(item) : nullptr;
}

// The text is empty both for an unmodified palette and after a failed write. The constructor reads
// an empty setting as a request for the defaults, so a partly written text must not get through.
std::string TFormatPalette::SettingText() {
    std::string text;
    if (Modified && Doc && !WriteRtfSettingsValue(*Doc, text)) text.clear();
    return text;
}

void TFormatPalette::SaveToSettings(TSettingsStorage& storage) {
    const std::string root = storage.RootPath;
    // The storage is the caller's, so its root path is changed only for this one write and then
    // put back.
    storage.RootPath = kSettingsRoot;
    storage.WriteLongString(kSettingName, SettingText());
    storage.RootPath = root;
}

// Holds only when both brush halves are filled and every character attribute matches; one
// difference is enough to fail. Style and list are left out of the paragraph comparison by
// BrushParFormat.
bool TFormatPalette::IsLoadedInBrush(int32_t item) const {
    const TStyle* s = Item(item);
    const TFormatBrushState& brush = FormatBrush();
    if (!s || !brush.CharFilled || !TParFormatClipboard.Filled) return false;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (brush.CharFormat[a] != s->CharFormat[a]) return false;
    return SameParFormat(TParFormatClipboard.Format, BrushParFormat(s->ParFormat));
}

// When several items have the same formats the lowest number wins. No match gives -1, not 0.
int32_t TFormatPalette::FindBrushItem() const {
    for (int32_t i = 1; i <= Count(); ++i)
        if (IsLoadedInBrush(i)) return i;
    return -1;
}

// Returns the sample's width. With a null dc it only measures and leaves before any frame is
// drawn; for a missing item it returns 0.
int32_t TFormatPalette::DrawItem(int32_t item, platform::DeviceContext* dc, int32_t inset, bool withHotKey,
                                 bool brushMark, bool selected, const platform::Rect& rect) const {
    const TStyle* s = Item(item);
    if (!s) return 0;
    TFormatSampleLine sample;
    sample.Text = s->Name;
    if (withHotKey && s->HotKey) sample.Text += " (" + THotKeyManager::HotKeyToText(THotKey(s->HotKey)) + ")";
    sample.Chars = SampleCharFormat(s->CharFormat);
    // An item with a list shows its label, numbered in the sample's own copy.
    SampleListOf(sample, *Doc, s->ParFormat);
    const int32_t width = PaintFormatSample(dc, rect, sample);
    if (!dc) return width;
    const platform::ColorRef page = SchemeColour(csPageBackground, 0xFFFFFF);
    Frame(*dc, rect, 1, SchemeColour(csRulerBackground, 0xC0C0C0));
    // Frames are laid over each other, so their order counts. The brush mark covers insets 0, 1
    // and 2, including the plain frame just drawn at inset 1.
    if (brushMark)
        for (int i = 0; i < 3; ++i) Frame(*dc, rect, i, 0x0000FF);
    // The selection frame comes last and so stays on top of the others at its inset. With neither
    // mark, the outermost edge is drawn in the page colour.
    if (selected) Frame(*dc, rect, inset, 0xFF0000);
    else if (!brushMark) Frame(*dc, rect, 0, page);
    return width;
}

// The first call reads the setting or the defaults, and a call after FreeFormatPalette does so
// again. Don't keep the reference across that function.
TFormatPalette& FormatPalette() {
    if (!g_palette) g_palette = std::make_unique<TFormatPalette>();
    return *g_palette;
}

void FreeFormatPalette() { g_palette.reset(); }

// With a selection and the brush tool off, the item is loaded into the brush and two commands
// apply it to the selection. Otherwise the item is only loaded, after command 702 has run if the
// brush tool was not yet on. An unknown item does nothing.
void ApplyFormatPaletteItem(int32_t item) {
    const TStyle* s = FormatPalette().Item(item);
    if (!s) return;
    TCommandManager& commands = GetCommandManager();
    TDoc* doc = commands.TargetDoc();
    const bool brushMode = FormatBrush().Tool == ptFormatBrush;
    if (doc && HasSelection(*doc) && !brushMode) {
        LoadBrush(*s);
        commands.Execute(12040);
        // Taken between the two commands to see whether the second one recorded an operation. If
        // the index goes from 7 to 8, that operation is linked to the one before it; if it stays
        // at 7, there is nothing new to link.
        const int32_t between = doc->UndoIndex;
        commands.Execute(9040);
        // One undo takes back both halves of the format.
        if (between >= 0 && doc->UndoIndex == between + 1) LinkLastOperation(*doc);
    } else {
        if (!brushMode) commands.Execute(702);
        // The brush is loaded after command 702, so the item's formats are what it holds when this
        // branch ends.
        LoadBrush(*s);
    }
    Shell().RequestUpdateUI();
    RepaintToolbarsAndPalette();
    FocusDocumentWindow();
}

// Returns the new item's number, or 0 when the palette has no style list. A null format gives an
// item with nothing set. Names fill gaps: with "Format 1" and "Format 3" present, the new item is
// "Format 2".
int32_t AddFormatPaletteItem(const TCharFormat* format) {
    TFormatPalette& palette = FormatPalette();
    if (!palette.Doc || !palette.Doc->Styles) return 0;
    TStyleList& styles = *palette.Doc->Styles;
    // The smallest "Format %d" not yet taken.
    int n = 1;
    while (styles.FindByName("Format " + std::to_string(n)) >= 0) ++n;
    TStyle& added = styles.Add();
    added.Name = "Format " + std::to_string(n);
    for (int a = 0; a < CharAttributeCount; ++a) added.CharFormat[a] = format ? (*format)[a] : NotSet;
    // Only character formats come from the caller; the paragraph side starts with every attribute
    // unset and is filled later through command 15812.
    for (int a = 0; a < ParAttributeCount; ++a) added.ParFormat[a] = NotSet;
    palette.Modified = true;
    if (TFormatPalManager* page = FormatPalManager()) {
        // Highlighted counts rows from 0: after adding item 5 it is 4. It must be set before
        // RefreshList, which moves the list's selection to it.
        page->Highlighted = palette.Count() - 1;
        page->RefreshList();
    }
    return palette.Count();
}

// The result says whether the command belongs to the palette, not whether anything changed. It is
// true even when there is no page or the user answers No, and false only for ids not listed here.
bool RunFormatPaletteCommand(int32_t id) {
    TFormatPalManager* page = FormatPalManager();
    switch (id) {
    case cmPaletteApply:
        if (page) page->ApplyHighlighted();
        return true;
    case 15811:
    case 15812:
    case 15813:
    case 15814:
        if (page) page->EditHighlighted(id);
        return true;
    case 15800:
        AddFormatPaletteItem(nullptr);
        return true;
    case 15820: {
        TFormatPalette& palette = FormatPalette();
        if (!page || page->List->ItemIndex() < 0 || !palette.Item(page->List->ItemIndex() + 1)) return true;
        if (ShowMessageBox("Are you sure that you want to delete the highlighted format?", mkConfirmation,
                           mbYes | mbNo) != mrYes)
            return true;
        // The row is read before the deletion, since both the style number and the new highlight
        // depend on it.
        const int row = page->List->ItemIndex();
        palette.Doc->Styles->DeleteStyle(row + 1);
        palette.Modified = true;
        // Keeps the same row, or the last one if the tail was deleted: removing row 4 of 5 items
        // highlights row 3. Removing the only item gives -1, which is raised to 0.
        page->Highlighted = std::max(0, std::min(row, palette.Count() - 1));
        page->RefreshList();
        return true;
    }
    case 15825:
        if (ShowMessageBox("Are you sure that you want to restore the default Format Palette?", mkConfirmation,
                           mbYes | mbNo) != mrYes)
            return true;
        // This also clears Modified, so the next save stores an empty setting in place of the
        // user's palette.
        FormatPalette().LoadDefaults();
        if (page) {
            page->Highlighted = 0;
            page->RefreshList();
        }
        return true;
    default: return false;
    }
}

// May be called repeatedly: the dialog callbacks are simply assigned again, while the static flag
// lets the write hook be added once. A second hook would write the setting twice.
void InstallFormatPaletteSettings() {
    static bool installed = false;
    TCommandDialogs& dialogs = CommandDialogs();
    // Counts style 0 too, unlike Count().
    dialogs.FormatPaletteStyleCount = [] { return FormatPalette().Count() + 1; };
    dialogs.FormatPaletteModified = [] { return FormatPalette().Modified; };
    dialogs.RepaintFormatPalette = [] {
        if (TFormatPalManager* page = FormatPalManager()) page->List->Invalidate();
    };
    if (std::exchange(installed, true)) return;
    OptionsHolder().AddWriteHook([](TSettingsStorage& storage, bool) {
        // Only a palette someone used is written: reading it made it.
        if (g_palette) g_palette->SaveToSettings(storage);
    });
}

// ---- The page -----------------------------------------------------------------------------

TFormatPalManager::TFormatPalManager(pu::Component* owner) : pu::Control(owner) {
    // A later page does not displace the one already registered.
    if (!g_manager) g_manager = this;
    pu::FontDesc bold;
    bold.Name = "Liberation Sans";
    bold.Bold = true;
    Caption = new pu::Label(this);
    Caption->SetParent(this);
    Caption->SetParentFont(false);
    Caption->SetFont(bold);
    Caption->SetText("Formats:");
    List = new pu::ListBox(this, pu::lbOwnerDrawFixed);
    List->SetParent(this);
    List->SetItemHeight(23);
    List->OnDrawItem = [this](pu::Control*, int index, platform::DeviceContext& dc, const platform::Rect& r,
                              uint8_t state) { DrawRow(index, dc, r, (state & pu::odSelected) != 0); };
    // A click always moves the highlight and updates the arrow buttons. It loads the item only
    // while the brush tool is on; otherwise applying waits for a double click or the apply
    // command.
    List->OnClick = [this](pu::Component*) {
        Highlighted = std::max(0, List->ItemIndex());
        UpdateMoveButtons();
        if (FormatBrush().Tool != ptFormatBrush) return;
        if (const TStyle* s = FormatPalette().Item(List->ItemIndex() + 1)) LoadBrush(*s);
        Shell().RequestUpdateUI();
        RepaintToolbarsAndPalette();
        FocusDocumentWindow();
    };
    // In Format Brush mode the first click loaded the brush: the double
    // click only hands the keyboard back, the brush stays on.
    List->OnDblClick = [this](pu::Component*) {
        if (List->ItemIndex() >= 0 && FormatBrush().Tool != ptFormatBrush) ApplyHighlighted();
        else FocusDocumentWindow();
    };
    // With popup descriptions on, the item under the pointer describes its formats.
    List->SetMessageHandler(pu::CM_HINTSHOW, [this](pu::Message& m) {
        auto* info = reinterpret_cast<pu::HintInfo*>(m.LParam);
        if (!info) return false;
        // Cleared first, so with descriptions off, or with the pointer over no item, the hint has
        // no text.
        info->Text.clear();
        if (Options.Internal.FmtPal_ShowDesc) {
            Shell().UpdatePendingUI();
            const int row = List->ItemAtPos({info->X, info->Y});
            if (const TStyle* s = FormatPalette().Item(row + 1)) {
                std::string text = s->Describe(false);
                // The cast matters: a byte above 127 may be a negative char, and passing that to
                // toupper is undefined.
                if (!text.empty()) text[0] = char(std::toupper(uint8_t(text[0])));
                if (s->HotKey) text += " (" + THotKeyManager::HotKeyToText(THotKey(s->HotKey)) + ")";
                info->Text = text;
            }
            info->MaxWidth = List->Width() * 3 / 2;
            info->ReshowTimeout = 300;
        }
        m.Result = 0;
        return true;
    });
    Descriptions = new pu::CheckBox(this);
    Descriptions->SetParent(this);
    Descriptions->SetText("Popup descriptions");
    Descriptions->SetChecked(Options.Internal.FmtPal_ShowDesc);
    Descriptions->OnClick = [this](pu::Component*) {
        Options.Internal.FmtPal_ShowDesc = Descriptions->Checked();
        ArrangeControls(Width());
        List->Invalidate();
    };
    // The arrows of the "Symbol" face, which Linux lacks, as Unicode arrows.
    auto arrow = [this](const char* text, const char* hint, int step) {
        auto* b = new pu::SpeedButton(this);
        b->SetParent(this);
        b->SetParentFont(false);
        pu::FontDesc f;
        f.Name = "DejaVu Sans";
        f.Bold = true;
        b->SetFont(f);
        b->SetText(text);
        b->SetHint(hint);
        b->Tag = step;
        // The step is captured by value because this lambda outlives the call of arrow() that made
        // the button.
        b->OnClick = [this, step](pu::Component*) { MoveHighlighted(step); };
        return b;
    };
    UpBtn = arrow("\u2191", "Move highlighted format up", -1);
    DownBtn = arrow("\u2193", "Move highlighted format down", 1);
}

TFormatPalManager::~TFormatPalManager() {
    // A page that was never registered must leave the pointer to the other page alone.
    if (g_manager == this) g_manager = nullptr;
}

TFormatPalManager* FormatPalManager() { return g_manager; }

// Stacks caption, list and bottom row. At 200 by 300, bottom is 300 - 17 - 4 = 279: the list runs
// from 17 to 279, and the check box starts at 281, 150 wide. The buttons start at 160 and 180. The
// lower limit of 17 keeps the list's height from going negative in a very low pane.
void TFormatPalManager::ArrangeControls(int width) {
    if (width <= 0) return;
    Caption->SetBounds(2, 0, 80, 15);
    const int box = 17;
    const int bottom = std::max(17, Height() - box - 4);
    List->SetBounds(2, 17, std::max(0, width - 4), bottom - 17);
    Descriptions->SetBounds(2, bottom + 2, std::max(0, std::min(width - 46, 150)), box);
    // (17 - 18) / 2 is 0 in integer division, so the buttons share the check box's top.
    const int buttonTop = bottom + 2 + (box - 18) / 2;
    UpBtn->SetBounds(width - 40, buttonTop, 18, 18);
    DownBtn->SetBounds(width - 20, buttonTop, 18, 18);
}

void TFormatPalManager::WndProc(pu::Message& m) {
    if (m.Msg == pu::WM_SIZE) {
        // The base class handles the size message first; the controls are then laid out from this
        // control's own width and height.
        pu::Control::WndProc(m);
        ArrangeControls(Width());
        return;
    }
    pu::Control::WndProc(m);
}

void TFormatPalManager::DrawRow(int index, platform::DeviceContext& dc, const platform::Rect& r, bool selected) {
    TFormatPalette& palette = FormatPalette();
    const int32_t item = index + 1;
    if (!palette.Item(item)) return;
    // Drawn off screen at the row's size, then copied in one step.
    platform::Bitmap bitmap(std::max(1, r.Width()), std::max(1, r.Height()), 24);
    platform::DeviceContext bdc(bitmap);
    // The bitmap has its own origin, so the item is drawn in a rectangle starting at 0, 0 and
    // moved to the row's place only by the final copy.
    const platform::Rect local{0, 0, r.Width(), r.Height()};
    bdc.FillRect(local, platform::SolidBrush(SchemeColour(csPageBackground, 0xFFFFFF)));
    const bool brush = FormatBrush().Tool == ptFormatBrush;
    // The two marks exclude each other: with the brush tool on, the item loaded in the brush is
    // marked and the list selection is not shown; with it off, only the selection is.
    palette.DrawItem(item, &bdc, 1, false, brush && palette.IsLoadedInBrush(item), !brush && selected, local);
    dc.DrawBitmap(r.left, r.top, bitmap);
}

// Call after any change to the palette or to Highlighted. The rows are refilled only if their
// number or a name differs; the comparison stops at the first difference.
void TFormatPalManager::RefreshList() {
    TFormatPalette& palette = FormatPalette();
    bool same = List->ItemCount() == palette.Count();
    for (int32_t i = 0; i < palette.Count() && same; ++i) same = List->Item(i) == palette.Item(i + 1)->Name;
    if (!same) {
        List->ClearItems();
        for (int32_t i = 1; i <= palette.Count(); ++i) List->AddItem(palette.Item(i)->Name);
    }
    // Highlighted may lie past the end after items went away, so it is clamped for the list here,
    // though the field itself keeps its value.
    if (List->ItemCount() > 0) List->SetItemIndex(std::clamp(Highlighted, 0, List->ItemCount() - 1));
    if (Descriptions->Checked() != Options.Internal.FmtPal_ShowDesc)
        Descriptions->SetChecked(Options.Internal.FmtPal_ShowDesc);
    // Follows SetItemIndex because the buttons are enabled from the list's current row.
    UpdateMoveButtons();
    // Needed even when the names are the same, as an edit may have changed only how an item looks.
    List->Invalidate();
}

// Row -1 disables both buttons, the first row disables up and the last disables down, so a single
// item can't be moved at all.
void TFormatPalManager::UpdateMoveButtons() {
    const int row = List->ItemIndex();
    UpBtn->SetEnabled(row > 0);
    DownBtn->SetEnabled(row >= 0 && row < List->ItemCount() - 1);
}

void TFormatPalManager::ApplyHighlighted() {
    if (FormatBrush().Tool == ptFormatBrush) {
        GetCommandManager().Execute(700);
        return;
    }
    if (List->ItemIndex() >= 0) ApplyFormatPaletteItem(List->ItemIndex() + 1);
}

// Swaps the contents of two neighbouring styles. Moving row 2 up (step -1) swaps styles 3 and 2
// and leaves the highlight on row 1, so it follows the moved format. Steps past either end do
// nothing.
void TFormatPalManager::MoveHighlighted(int step) {
    TFormatPalette& palette = FormatPalette();
    const int row = List->ItemIndex();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= palette.Count() || !palette.Doc || !palette.Doc->Styles) return;
    TStyleList& styles = *palette.Doc->Styles;
    // Must be a real copy: the next line overwrites the style it was taken from.
    const TStyle moved(&styles, styles[row + 1]);
    styles[row + 1].Assign(styles[to + 1]);
    styles[to + 1].Assign(moved);
    Highlighted = to;
    palette.Modified = true;
    RefreshList();
    Shell().RequestUpdateUI();
    if (List->CanFocus()) List->SetFocus();
}

// Tells the user why a name is refused. The highlighted item is recognised by address and skipped,
// so keeping its name, or changing only its case, isn't reported as a duplicate.
bool TFormatPalManager::CheckFormatName(const std::string& name) const {
    TFormatPalette& palette = FormatPalette();
    const TStyle* own = palette.Item(List->ItemIndex() + 1);
    if (name.empty()) return ShowInfo("Format name cannot be blank."), false;
    // The limit counts wide characters, not UTF-8 bytes: 200 two-byte letters take 400 bytes and
    // still pass.
    if (Utf8ToWide(name).size() >= 256)
        return ShowInfo("Format name cannot be longer than 255 characters."), false;
    for (int32_t i = 1; i <= palette.Count(); ++i) {
        const TStyle* other = palette.Item(i);
        if (other != own && SameTextLocale(other->Name, name)) {
            ShowInfo("The Format Palette already includes a format with the \"" + name +
                     "\" name.\rPlease choose another name.");
            return false;
        }
    }
    return true;
}

// Each case lets its dialog work on a copy and writes it back only when confirmed, so a cancelled
// edit leaves the style and Modified untouched. The result is true only for a confirmed edit.
bool TFormatPalManager::EditHighlighted(int32_t command) {
    TFormatPalette& palette = FormatPalette();
    const int32_t item = List->ItemIndex() + 1;
    if (!palette.Item(item)) return false;
    TStyle& style = (*palette.Doc->Styles)[item];
    TCommandDialogs& dialogs = CommandDialogs();
    bool ok = false;
    switch (command) {
    case 15811: {
        TCharFormat chars = style.CharFormat;
        // The dialog callback may be unset, and then the command ends as if it had been cancelled.
        if (dialogs.ExecuteFontFormatDialog && dialogs.ExecuteFontFormatDialog(chars, 1, 9100)) {
            style.CharFormat = chars;
            ok = true;
        }
        break;
    }
    case 15812: {
        TParFormat pars = style.ParFormat;
        if (dialogs.ExecuteParagraphFormatDialog && dialogs.ExecuteParagraphFormatDialog(*palette.Doc, pars, 1, 10100)) {
            style.ParFormat = pars;
            ok = true;
        }
        break;
    }
    case 15813: {
        std::string name = style.Name;
        // The check finds the item being renamed through the list's current row, so that row must
        // not change while the dialog is open.
        if (EditString(name, "Format Name", [this](const std::string& text) { return CheckFormatName(text); })) {
            style.Name = name;
            ok = true;
        }
        break;
    }
    case 15814: {
        THotKey key = THotKey(style.HotKey);
        if (ExecuteHotKeyDialog(key, "Format Palette item (" + style.Name + ")", false)) {
            style.HotKey = int32_t(key);
            ok = true;
        }
        break;
    }
    default: return false;
    }
    if (!ok) return false;
    palette.Modified = true;
    Highlighted = item - 1;
    RefreshList();
    Shell().RequestUpdateUI();
    return true;
}
