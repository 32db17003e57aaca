/*
 * Runs the six-page Options dialog on copies: Copy holds the option record, EditedScheme the
 * colours being edited, Schemes the scheme list and FavoriteFonts the font list. Controls and
 * copies are kept in step by GetDataFromControls and SetDataToControls, which the form manager
 * calls and several handlers call directly. Font sizes, optional message answers and applied
 * colours change live state at once, so ExecuteOptionsDialog takes snapshots before the form opens
 * and puts them back on Cancel. On OK it replaces the global Options first and only then applies
 * colours, toolbars and document views, since these depend on the new record.
 */
#include "dialogs/options/OptionsDlg.h"

#include <algorithm>
#include <span>
#include <utility>

#include "dialogs/DialogValues.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "editing/operations/FormatCharacter.h"
#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CommandLine.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

// Position matters here as well as content. Schemes begins with these entries in this order, so an
// index below kBuiltInColorSchemeCount marks a scheme that cannot be deleted, and the names are
// refused by Save As.
const TBuiltInColorScheme kBuiltInColorSchemes[kBuiltInColorSchemeCount] = {
    {"Standard", ""},
    {"Deep Blue",
     "00FFFF0000FFFFFF0080000000E0C1B800F1A99400FFFFFF00CA0E0400B8941600C4B65500FD1C540000FFFF00808080FFFFFFFF"},
    {"Mustard Mood",
     "00FF000000FFFF000099C6C8006262620000800000C0C0C000ABB72000BBE16A00D9D373000000FFFFFFFFFF0000FFFFFFFFFFFF"},
    {"Tomato Rhapsody",
     "00D6D66D00FFFFFF000404DB00FFFFFF000000800000FFFF0031B5CC003AB14D0097CC80000112E2000000000000FFFF00FFFF00"},
    {"Cucumber Paradise",
     "00800000008000000094B8270000FFFF00EEC41C00808000007ABB4F006488700086DF6C008000000000000000808080000000FF"},
    {"Titanic Silence",
     "008000000080000000C0C0C00040404000DDDFDB008080000097919100B3ACAC00CBC9C90068686800FF000000FFFFFF000000FF"},
    {"Lilac Mist", "FFFFFFFFFFFFFFFF00F1C5C60049370C00EB7A9E00CD3A6A00E3C99DFFFFFFFF00C5B127FFFFFFFFFFFFFFFF00FFFF00"},
    {"Harbor Wind",
     "FFFFFFFFFFFFFFFF00E4DF0EFFFFFFFF0096833400FF000000DAC52C00B8AB34FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
    {"Sleepwalker's Fantasy",
     "00FFFFFF0000FFFF0000000000E3FFE30080800000C9C9C900B0AE4600000000008080800000FF0000FFFFFF0017D8E80000FF80"},
    {"Arctic Kiss",
     "0000000000FF000000FCF3E40026151100F1C29400CD917E00FD8E8800E7BE3400FFFFFF00FD1C540000000000C0C0C0FFFFFFFF"},
    {"Desert Soul", "00455EA5001313D700D1F8FC006800D000A4AA55FFFFFFFF00B7C0E100788CC700C9F3F5"},
    {"Shark Mouth",
     "00B12E79000000FF00D0CCB0000606FF00BFCCFDFFFFFFFF00D5ACB500FFFFFF007791F7FFFFFFFFFFFFFFFFFFFFFFFF00FFFF00"},
    {"Green Dream",
     "000000000000000000E4FFD90080800000D2D1BDFFFFFFFF000BE005003AA63500FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF"},
    {"Coconut Nature", "00FFFF0000FFFFFF0040008000DCABDE007B8E8100FFFFFF00007DC80000B1EC"},
    {"Last Day of Pompeii", "FFFFFFFF000000CA00ADB0CD002D2D5E00B0D8FFFFFFFFFF000E25F300DBFFFF00B1B7FE00C5254500000000"},
    {"Simply Pink", "003F459400FF000000EBD7FF003D67E700B4B4CD001C768C0033BBFD00007AF400FFFFFF0000000000000000"},
    {"Plum Aroma", "00D9D9FF0000FF00009E6F0C0011F10500C5B57E007B063500FF9C3900D96C0000EAD2C80000000000000000"},
};

// The index is the slot number in EditedScheme.Colors. List rows and DrawColorItem use the same
// index, so moving a name here without its slot would put it beside the wrong colour.
const char* const kColorSlotNames[kColorSlotCount] = {
    "Auto Text",          "Special Symbol",         "Page Background", "Page Margin Border",
    "Interpage Space",    "Page Border and Shadow", "Ruler Background", "Ruler Left/Right Margin",
    "Ruler Core",         "Ruler Text",             "Ruler Tab Position", "Ruler Grayed Tab Position",
    "Ruler New Tab Position",
};

namespace {

TOptionsShownHook g_shown;
// Outlives the form, so that a call with a negative page reopens the dialog on the page where it
// was last closed.
int32_t g_lastPage = 0;

// Exists only in the colour box; in a scheme the same choice is stored as -1, see
// ColorCmbBxChange.
constexpr uint32_t kSystemColor = 0xFFFFFFFFu;  // the colour box's "System Color": the slot's default
constexpr const char* kSettingsFilter = "INI files (*.ini)|*.ini";

// The spellchecker flags the Spellcheck page shows; the page always writes
// bit 0x20 and never a bit above 0x100.
constexpr uint16_t kSpellAlwaysSet = 0x20;
constexpr uint16_t kSpellAsYouType = 0x80;
constexpr uint16_t kSpellUnderline = 0x100;

CheckBox* Box(Component* owner, Control* parent, int x, int y, int w, const char* text) {
    auto* c = Place<CheckBox>(owner, parent, x, y, w, 20);
    c->SetText(text);
    return c;
}

Button* PushButton(Component* owner, Control* parent, int x, int y, int w, const char* text) {
    auto* b = Place<Button>(owner, parent, x, y, w, 23);
    b->SetText(text);
    return b;
}

// The target control has to exist before its label, which is why the constructor creates each box
// first and labels it afterwards. A null focus leaves the label unconnected.
Label* BoxLabel(Component* owner, Control* parent, int x, int y, int w, const char* text, Control* focus) {
    auto* l = Place<Label>(owner, parent, x, y, w, 16);
    l->SetText(text);
    if (focus) l->SetFocusControl(focus);
    return l;
}

// Accepts whole numbers from 0 to max in steps of 1. Range errors are not corrected here;
// EditsValid reports them when the user presses OK or saves to a file.
TUpDownEdit* NumberBox(Component* owner, Control* parent, int x, int y, int32_t max) {
    auto* e = Place<TUpDownEdit>(owner, parent, x, y, 50, 21);
    e->PlaceUpDown();
    e->NrOfDigitsAfterSeparator = 0;
    e->Min = 0;
    e->Max = max;
    e->Increment = 1;
    return e;
}

// The colour a slot shows by default: a system colour or a fixed one.
uint32_t SlotDefaultColor(int slot) {
    // A scheme with nothing loaded has no colours of its own, so GetColor answers with the default
    // for the slot.
    TColorScheme none;
    return none.GetColor(slot);
}

// "/home/docs/" becomes "/home/docs", while "/" alone is kept, because cutting it would leave an
// empty path. For display only: the record keeps the separator.
std::string WithoutTrailingSeparator(const std::string& folder) {
    if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
    return folder;
}

bool IsBuiltInSchemeName(const std::string& name) {
    for (const TBuiltInColorScheme& s : kBuiltInColorSchemes)
        if (name == s.Name) return true;
    return false;
}

// Replaces the first match only, so a file or scheme name that itself contains "%s" is inserted as
// it is and not expanded again.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

TOptionsDialogHooks& OptionsDialogHooks() {
    // A function-local static lives until the program ends, so the references taken by the form
    // and by ExecuteOptionsDialog stay valid throughout the modal loop.
    static TOptionsDialogHooks hooks;
    return hooks;
}

// Copy starts as a duplicate of the live record, and nearly all pages edit that duplicate. The
// construction order matters: controls first, then scheme data, then events, then the first fill,
// and the manager becomes active last of all.
TOptionsEditorForm::TOptionsEditorForm(Component* owner) : TStdDlgForm(owner), Copy(Options) {
    Name = "OptionsEditorForm";
    SetText("Options");
    SetPosition(poScreenCenter);
    HelpContext = 24000;
    Manager = new TDlgFormManager(this);
    const TOptionsDialogHooks& hooks = OptionsDialogHooks();

    Pages = Place<PageControl>(this, this, 8, 8, 472, 372);
    auto sheet = [this](const char* text) {
        auto* s = new TabSheet(this);
        s->SetPageControl(Pages);
        s->SetText(text);
        return s;
    };
    // The order of these calls sets the page index that ExecuteOptionsDialog receives and
    // remembers: General is 0 and Spellcheck is 5. A new page in the middle shifts the numbers
    // that callers pass.
    GeneralPage = sheet("General");
    ViewPage = sheet("View");
    EditPage = sheet("Edit");
    LoadSavePage = sheet("Load / Save");
    ColorsPage = sheet("Colors");
    SpellcheckPage = sheet("Spellcheck");

    // General.
    NewDocAtStartUpChkBx = Box(this, GeneralPage, 12, 12, 270, "Create a &new document at startup");
    ContNumerationChkBx = Box(this, GeneralPage, 12, 36, 270, "&Continuous numeration");
    ShowTemplatesChkBx = Box(this, GeneralPage, 12, 60, 270, "Always show tem&plates window");
    FullPathsChkBx = Box(this, GeneralPage, 12, 84, 270, "Show &full paths");
    UpdateFldsChkBx = Box(this, GeneralPage, 12, 108, 270, "&Update fields on print");
    FavFntChkBx = Box(this, GeneralPage, 12, 132, 270, "Use M&y Favorite Fonts only");
    DocsToRememberUpDnEdt = NumberBox(this, GeneralPage, 232, 172, 30);
    BoxLabel(this, GeneralPage, 12, 175, 216, "Number of items in the &histories:", DocsToRememberUpDnEdt);
    MeasSysCmbBx = PlaceDropDownList(this, GeneralPage, 232, 204, 150,
                             {"Centimeters", "Inches", "Points", "Picas", "Millimeters"});
    BoxLabel(this, GeneralPage, 12, 207, 216, "&Measurement system:", MeasSysCmbBx);
    UserNameEdt = Place<Edit>(this, GeneralPage, 232, 236, 218, 21);
    BoxLabel(this, GeneralPage, 12, 239, 216, "U&ser name:", UserNameEdt);
    FavFntBtn = PushButton(this, GeneralPage, 296, 12, 154, "My Fa&vorite Fonts...");
    FntSizesBtn = PushButton(this, GeneralPage, 296, 41, 154, "Font Si&zes...");
    OptionalMsgBtn = PushButton(this, GeneralPage, 296, 70, 154, "Option&al Messages...");
    FormatsBtn = PushButton(this, GeneralPage, 296, 99, 154, "F&ormats && Templates...");
    AdrBkBtn = PushButton(this, GeneralPage, 296, 128, 154, "Address &Books...");
    // Buttons without a hook are disabled here, once, when the form is built. Their handlers test
    // the hook again, so a hook removed while the dialog is open leads to no call. Favourite fonts
    // also need a FontManager.
    FavFntBtn->SetEnabled(bool(hooks.EditStringList) && FontManager);
    OptionalMsgBtn->SetEnabled(bool(hooks.ExecuteOptionalMessagesDialog));
    FormatsBtn->SetEnabled(bool(hooks.ExecuteDocFormatsDialog));
    AdrBkBtn->SetEnabled(bool(hooks.ShowAddressBooksDialog));

    // View.
    auto* symbols = Place<GroupBox>(this, ViewPage, 8, 8, 220, 206);
    symbols->SetText("Special symbols:");
    const char* const symbolTexts[6] = {"&Tab characters",      "&Spaces",
                                        "&Paragraph end marks", "Optional h&yphens",
                                        "Book&mark delimiters", "F&ootnote/endnote automatic marks"};
    for (int i = 0; i < 6; ++i) ViewSymbChkBx[i] = Box(this, symbols, 10, 20 + 24 * i, 204, symbolTexts[i]);
    // Sits 6 pixels further down than the regular spacing would put it, at y 170, to set it apart
    // from the six boxes it controls.
    ViewAllSymbChkBx = Box(this, symbols, 10, 20 + 24 * 6 + 6, 204, "&All");
    auto* fullScreen = Place<GroupBox>(this, ViewPage, 236, 8, 220, 218);
    fullScreen->SetText("\"Full Screen\" mode hides:");
    const char* const fsTexts[8] = {"Main m&enu",       "Too&lbars",   "&Rulers",    "Scroll&bars",
                                    "&Control Board",   "Docume&nt Bar", "Stat&us bar", "&Windows Taskbar"};
    for (int i = 0; i < 8; ++i) FSChkBx[i] = Box(this, fullScreen, 10, 20 + 24 * i, 204, fsTexts[i]);
    FieldShadingCmbBx = PlaceDropDownList(this, ViewPage, 8, 246, 300,
                                  {"Never", "When the \"Special Symbols\" mode is on", "Always"});
    BoxLabel(this, ViewPage, 8, 228, 200, "&Field shading:", FieldShadingCmbBx);
    PicPlchldChkBx = Box(this, ViewPage, 8, 278, 300, "Picture placehol&ders");
    DraftWrapToWndChkBx = Box(this, ViewPage, 8, 302, 300, "Draft view: wrap to w&indow");

    // Edit.
    const struct {
        // Pointers to members let one table both create the boxes and store them in the form's
        // fields.
        CheckBox* TOptionsEditorForm::*Field;
        const char* Text;
    } editBoxes[] = {
        {&TOptionsEditorForm::RplcSelectionChkBx, "&Replace selection on input"},
        {&TOptionsEditorForm::SelWholeWordsChkBx, "Select &whole words automatically"},
        {&TOptionsEditorForm::DiscreteScrollingChkBx, "A&nticipatory scrolling"},
        {&TOptionsEditorForm::FrmtWithoutSelectionChkBx, "F&ormat without selection"},
        {&TOptionsEditorForm::URLsAsWordsChkBx, "&Treat Internet addresses as words"},
        {&TOptionsEditorForm::TabLstLvlChkBx, "Tab and &Backspace change list levels"},
        {&TOptionsEditorForm::CtrlClkToFollowHLinkChkBx, "Us&e Ctrl+Click to follow hyperlink"},
        {&TOptionsEditorForm::ClickTypeChkBx, "&Click && Type"},
        {&TOptionsEditorForm::DragDropChkBx, "&Drag && Drop"},
        {&TOptionsEditorForm::GrpUndoChkBx, "&Group undo"},
        {&TOptionsEditorForm::UndoAfterSaveChkBx, "Undo &after save"},
        {&TOptionsEditorForm::FindWordAtCursorChkBx, "&Find word at cursor"},
        {&TOptionsEditorForm::SmartCutPasteChkBx, "&Smart Cut && Paste"},
        {&TOptionsEditorForm::ClprdHstrChkBx, "Clipboard &History"},
    };
    for (size_t i = 0; i < std::size(editBoxes); ++i) {
        // Seven boxes go in each column. Entry 9, "Group undo", gets column 1 and row 2 and so
        // lands at x 248, y 60.
        const int column = i < 7 ? 0 : 1;
        const int row = int(i % 7);
        this->*editBoxes[i].Field = Box(this, EditPage, 12 + column * 236, 12 + row * 24, 228, editBoxes[i].Text);
    }
    auto* hlink = Place<GroupBox>(this, EditPage, 8, 190, 448, 58);
    hlink->SetText("Default formatting for hyperlinks");
    HLinkColorCmbBx = Place<TColorPalComboBox>(this, hlink, 60, 22, 130, 22);
    // The first entry of the box stands for clAutoColor and is shown in the current window text
    // colour, since the automatic value is no paintable colour itself.
    HLinkColorCmbBx->FirstSpecial = clAutoColor;
    HLinkColorCmbBx->FirstSpecialColor = ResolveColor(clWindowText);
    HLinkColorCmbBx->FirstCaption = "Auto";
    BoxLabel(this, hlink, 10, 25, 48, "Color:", HLinkColorCmbBx);
    HLinkULineChkBx = Box(this, hlink, 220, 23, 200, "&Underline");

    // Load / Save.
    SuperCompactRTFChkBx = Box(this, LoadSavePage, 12, 12, 430, "Save s&upercompact RTF documents");
    FileNameFromDocChkBx = Box(this, LoadSavePage, 12, 36, 430, "E&xtract file name from document");
    ReloadDocsChkBx = Box(this, LoadSavePage, 12, 60, 430, "Re&load open documents at startup");
    OfferDocPropChkBx = Box(this, LoadSavePage, 12, 84, 430, "Offer document prop&erties on saving");
    SaveCaretPosChkBx = Box(this, LoadSavePage, 12, 108, 430, "Save cursor &position");
    SafeguardChkBx = Box(this, LoadSavePage, 12, 138, 120, "&Safeguard every");
    SafeguardIntervalUpDnEdt = NumberBox(this, LoadSavePage, 134, 137, 120);
    Place<Label>(this, LoadSavePage, 206, 140, 246, 16)->SetText("minutes (against system failure && crashes)");
    UseDocFldrChkBx = Box(this, LoadSavePage, 12, 170, 430, "Suggest saving &documents to:");
    DocFldrEdt = Place<Edit>(this, LoadSavePage, 30, 194, 320, 21);
    // The folder can only be changed through Browse, which guarantees the trailing '/' that the
    // record keeps.
    DocFldrEdt->SetReadOnly(true);
    BrowseFldrBtn = PushButton(this, LoadSavePage, 358, 193, 90, "B&rowse...");
    HLinkChkBx = Box(this, LoadSavePage, 12, 226, 436, "Open &hyperlinks to supported documents in Velmoria");
    LoadImgChkBx = Box(this, LoadSavePage, 12, 250, 436, "Download images from the &Web");
    BackupFilesBtn = PushButton(this, LoadSavePage, 12, 284, 130, "&Backup Files...");
    BackupFilesBtn->SetEnabled(bool(hooks.ExecuteBackupFilesDialog));

    // Colors.
    ColorSchemeCmbBx = PlaceDropDownList(this, ColorsPage, 12, 30, 250, {});
    ColorSchemeCmbBx->SetDropDownCount(18);
    BoxLabel(this, ColorsPage, 12, 12, 200, "Color &Scheme:", ColorSchemeCmbBx);
    SaveColSchemeAsBtn = PushButton(this, ColorsPage, 270, 29, 86, "Sa&ve As...");
    DelColSchemeAsBtn = PushButton(this, ColorsPage, 362, 29, 86, "&Delete");
    ColorElementLstBx = new ListBox(this, lbOwnerDrawFixed);
    ColorElementLstBx->SetParent(ColorsPage);
    ColorElementLstBx->SetBounds(12, 82, 250, 13 * 18 + 4);
    ColorElementLstBx->SetItemHeight(18);
    // These texts give the list its 13 rows; what the user sees is painted by DrawColorItem from
    // the same table.
    for (const char* n : kColorSlotNames) ColorElementLstBx->AddItem(n);
    BoxLabel(this, ColorsPage, 12, 64, 200, "&Item:", ColorElementLstBx);
    ColorCmbBx = Place<TColorPalComboBox>(this, ColorsPage, 270, 82, 178, 22);
    ColorCmbBx->FirstSpecial = kSystemColor;
    ColorCmbBx->FirstCaption = "System Color";
    BoxLabel(this, ColorsPage, 270, 64, 170, "&Color:", ColorCmbBx);
    SmrtClrsChkBx = Box(this, ColorsPage, 12, 326, 340, "Opti&mize onscreen contrast of text colors");
    ApplyColorsBtn = PushButton(this, ColorsPage, 362, 316, 86, "&Apply");

    // Spellcheck.
    SplChkAsYouTypeChkBx = Box(this, SpellcheckPage, 12, 12, 430, "Spellcheck As-You-&Type");
    UlineSpellMistChkBx = Box(this, SpellcheckPage, 30, 36, 412, "&Underline misspellings");
    IgnoreCapWordsChkBx = Box(this, SpellcheckPage, 12, 70, 430, "Ignore &capitalized words");
    IgnoreAllCapsWordsChkBx = Box(this, SpellcheckPage, 12, 94, 430, "Ignore &all-caps words");
    IgnoreWordsWithNumsChkBx = Box(this, SpellcheckPage, 12, 118, 430, "Ignore words with &numbers");
    IgnoreMixedCaseChkBx = Box(this, SpellcheckPage, 12, 142, 430, "Ignore words with &mixed case");
    IgnoreURLsChkBx = Box(this, SpellcheckPage, 12, 166, 430, "Ignore &Internet and file addresses");
    ReportDbldWordsChkBx = Box(this, SpellcheckPage, 12, 190, 430, "Report &doubled words");
    SpellcheckSysBtn = PushButton(this, SpellcheckPage, 12, 230, 220, "&Spellcheckers && Dictionaries...");
    SpellcheckSysBtn->SetEnabled(bool(hooks.ExecuteSpellcheckersDialog));

    SaveSettingsBtn = PushButton(this, this, 8, 390, 120, "Save to File...");
    LoadSettingsBtn = PushButton(this, this, 134, 390, 120, "Load from File...");
    SetClientSize(488, 422);

    // The scheme list: the built-in schemes, then the user's.
    for (const TBuiltInColorScheme& b : kBuiltInColorSchemes) {
        TColorScheme s;
        s.LoadFromHex(b.Text);
        s.Name = b.Name;
        Schemes.push_back(s);
    }
    for (const TUserColorScheme& u : OptionsHolder().UserColorSchemes) {
        TColorScheme s;
        s.LoadFromHex(u.Data);
        s.Name = u.Name;
        Schemes.push_back(s);
    }
    // The entries go in by the order of Schemes, so the index in the box serves directly as an
    // index into Schemes. Code that adds or removes a scheme must change both.
    for (const TColorScheme& s : Schemes) ColorSchemeCmbBx->AddItem(s.Name);
    // The colours come from the options holder as text and not from Copy, which has only the
    // contrast setting of this page. They therefore need their own handling on OK, Cancel and Save
    // to File.
    EditedScheme.LoadFromHex(OptionsHolder().ColorSchemeText);
    ColorElementLstBx->SetItemIndex(0);
    // A working list of its own: edits reach FontManager only when the dialog ends with OK.
    if (FontManager) FavoriteFonts = FontManager->FavouriteFonts;

    // Events.
    auto changed = [this](Component* sender) { ControlChange(sender); };
    // Boxes that map straight to one value share ControlChange. ViewAllSymbChkBx and
    // SafeguardChkBx are left out because a click on them sets other values as well, which their
    // own handlers do.
    std::vector<CheckBox*> plain = {
        NewDocAtStartUpChkBx, ContNumerationChkBx, ShowTemplatesChkBx, FullPathsChkBx, UpdateFldsChkBx,
        FavFntChkBx, PicPlchldChkBx, DraftWrapToWndChkBx, RplcSelectionChkBx, SelWholeWordsChkBx,
        DiscreteScrollingChkBx, FrmtWithoutSelectionChkBx, URLsAsWordsChkBx, TabLstLvlChkBx,
        CtrlClkToFollowHLinkChkBx, ClickTypeChkBx, DragDropChkBx, GrpUndoChkBx, UndoAfterSaveChkBx,
        FindWordAtCursorChkBx, SmartCutPasteChkBx, ClprdHstrChkBx, HLinkULineChkBx, SuperCompactRTFChkBx,
        FileNameFromDocChkBx, ReloadDocsChkBx, OfferDocPropChkBx, SaveCaretPosChkBx, UseDocFldrChkBx, HLinkChkBx,
        LoadImgChkBx, SmrtClrsChkBx, SplChkAsYouTypeChkBx, UlineSpellMistChkBx, IgnoreCapWordsChkBx,
        IgnoreAllCapsWordsChkBx, IgnoreWordsWithNumsChkBx, IgnoreMixedCaseChkBx, IgnoreURLsChkBx,
        ReportDbldWordsChkBx};
    for (CheckBox* c : ViewSymbChkBx) plain.push_back(c);
    for (CheckBox* c : FSChkBx) plain.push_back(c);
    for (CheckBox* c : plain) c->OnClick = changed;
    ViewAllSymbChkBx->OnClick = [this](Component*) { ViewAllSymbChkBxClick(); };
    SafeguardChkBx->OnClick = [this](Component*) { AutoSavingCheckBoxClick(); };
    for (ComboBox* c : {MeasSysCmbBx, FieldShadingCmbBx}) c->OnSelect = changed;
    HLinkColorCmbBx->OnChange = changed;
    UserNameEdt->OnChange = changed;
    for (TUpDownEdit* e : {DocsToRememberUpDnEdt, SafeguardIntervalUpDnEdt}) {
        // Typed values and steps with the arrows both lead to ControlChange. Registering the edit
        // with the manager is what brings it into the check that EditsValid makes.
        e->NotifyChanges = true;
        e->OnValueChanged = changed;
        e->OnStep = changed;
        Manager->AddValidationEdit(e);
    }
    BrowseFldrBtn->OnClick = [this](Component*) { BrowseFldrBtnClick(); };
    FavFntBtn->OnClick = [this](Component*) { FavFntBtnClick(); };
    FntSizesBtn->OnClick = [this](Component*) { FntSizesBtnClick(); };
    OptionalMsgBtn->OnClick = [this](Component*) { OptionalMsgBtnClick(); };
    FormatsBtn->OnClick = [this](Component*) { FormatsAndTemplatesBtnClick(); };
    AdrBkBtn->OnClick = [](Component*) {
        if (OptionsDialogHooks().ShowAddressBooksDialog) OptionsDialogHooks().ShowAddressBooksDialog();
    };
    BackupFilesBtn->OnClick = [this](Component*) { BackupFilesBtnClick(); };
    ColorSchemeCmbBx->OnSelect = [this](Component*) { ColorSchemeCmbBxChange(); };
    SaveColSchemeAsBtn->OnClick = [this](Component*) { SaveColSchemeAsBtnClick(); };
    DelColSchemeAsBtn->OnClick = [this](Component*) { DelColSchemeAsBtnClick(); };
    ColorElementLstBx->OnDrawItem = [this](Control*, int index, platform::DeviceContext& dc, const platform::Rect& r,
                                           uint8_t) { DrawColorItem(index, dc, r); };
    // Choosing another colour slot changes no data; the refresh makes the colour box show the
    // colour of the newly selected slot.
    ColorElementLstBx->OnClick = [this](Component*) { SetDataToControls(); };
    ColorElementLstBx->OnDblClick = [this](Component*) { ColorElementLstBxDblClick(); };
    ColorCmbBx->OnChange = [this](Component*) { ColorCmbBxChange(); };
    ApplyColorsBtn->OnClick = [this](Component*) { ApplyColorsBtnClick(); };
    SpellcheckSysBtn->OnClick = [this](Component*) { SpellcheckSysBtnClick(); };
    SaveSettingsBtn->OnClick = [this](Component*) { SaveSettingsBtnClick(); };
    LoadSettingsBtn->OnClick = [this](Component*) { LoadSettingsBtnClick(); };
    // These two callbacks are the manager's way to move data. GetDataFromControls reads the
    // controls into Copy, and SetDataToControls shows Copy again with all dependent states.
    Manager->OnGetDataFromControls = [this](Component*) { GetDataFromControls(); };
    Manager->OnSetDataToControls = [this](Component*) { SetDataToControls(); };

    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // The first fill runs while the manager is not yet switched on, so the initial values do not
    // count as changes made by the user.
    SetDataToControls();
    Manager->Active = true;
}

// SetDataToControls sets boxes whose events come back here; updating_ stops those, since otherwise
// half-filled controls would be read back into Copy. The spelling question comes before the
// manager is told, because its answer may set the box again.
void TOptionsEditorForm::ControlChange(Component* sender) {
    if (updating_) return;
    if (sender == SplChkAsYouTypeChkBx) SpellAsYouTypeClick();
    if (sender == FavFntChkBx) FontsChanged = true;
    Manager->ControlChanged(sender);
}

void TOptionsEditorForm::SpellAsYouTypeClick() {
    // Word completion needs spelling as you type: switching one off offers
    // to switch the other along.
    updating_ = true;
    // Refusing puts the check mark back before the controls are read, so the spelling flag in Copy
    // never goes off. Agreeing clears ZorizIzid in Copy.Edit; no control on the form shows that
    // field, so GetDataFromControls does not overwrite it.
    if (!SplChkAsYouTypeChkBx->Checked() && Copy.Edit.ZorizIzid) {
        if (!ConfirmSpellAsYouTypeOff(Copy.Edit)) SplChkAsYouTypeChkBx->SetChecked(true);
    } else if (SplChkAsYouTypeChkBx->Checked() && !Copy.Edit.ZorizIzid) {
        OfferZorizIzidWithSpelling(Copy.Edit);
    }
    updating_ = false;
}

void TOptionsEditorForm::ViewAllSymbChkBxClick() {
    if (updating_) return;
    // Sets or clears all six symbol bits at once. The two upper bits stay set either way, in line
    // with GetDataFromControls, which starts from 0xC0 too.
    Copy.View.SpecSymbTypesEx = ViewAllSymbChkBx->Checked() ? 0xFF : 0xC0;
    SetDataToControls();
}

// Switching on starts with an interval of 3, switching off stores 0. The value is written here
// because GetDataFromControls reads the interval only while the box is checked, and so would never
// store the 0.
void TOptionsEditorForm::AutoSavingCheckBoxClick() {
    if (updating_) return;
    Copy.LoadSave.AutoSave = SafeguardChkBx->Checked() ? 3 : 0;
    Manager->ReleaseEdit(SafeguardIntervalUpDnEdt);
    SetDataToControls();
}

// Carries the controls over into Copy. Not everything passes through here: the document folder,
// the colour scheme and the "All" symbols box are written by their own handlers.
void TOptionsEditorForm::GetDataFromControls() {
    Manager->ProtectInvalidEdits();
    struct BoolBox {
        CheckBox* Box;
        bool* Field;
    };
    const BoolBox bools[] = {
        {NewDocAtStartUpChkBx, &Copy.General.NewDocAtStartUp},
        {ContNumerationChkBx, &Copy.General.NewDocsContNum},
        {ShowTemplatesChkBx, &Copy.General.AlwaysShowTemplWnd},
        {FullPathsChkBx, &Copy.General.FullPaths},
        {UpdateFldsChkBx, &Copy.General.UpdFlds},
        {FavFntChkBx, &Copy.General.FavFonts},
        {PicPlchldChkBx, &Copy.View.PicPlchld},
        {DraftWrapToWndChkBx, &Copy.View.Draft_WrapToWnd},
        {RplcSelectionChkBx, &Copy.Edit.ReplaceSel},
        {SelWholeWordsChkBx, &Copy.Edit.SelWholeWords},
        {DiscreteScrollingChkBx, &Copy.Edit.DiscrVerScroll},
        {FrmtWithoutSelectionChkBx, &Copy.Edit.FmtWithoutSel},
        {URLsAsWordsChkBx, &Copy.Edit.TreatURLsAsWords},
        {TabLstLvlChkBx, &Copy.Edit.TabLstLvl},
        {CtrlClkToFollowHLinkChkBx, &Copy.Edit.CtrlClkToFollowHLink},
        {ClickTypeChkBx, &Copy.Edit.ClickType},
        {DragDropChkBx, &Copy.Edit.DragDrop},
        {GrpUndoChkBx, &Copy.Edit.GroupUndo},
        {UndoAfterSaveChkBx, &Copy.Edit.UndoAfterSave},
        {FindWordAtCursorChkBx, &Copy.Edit.FindWordAtCursor},
        {SmartCutPasteChkBx, &Copy.Edit.WiseCutPaste},
        {ClprdHstrChkBx, &Copy.Edit.ClprdHstr},
        {SuperCompactRTFChkBx, &Copy.LoadSave.SuperCmpctSave},
        {FileNameFromDocChkBx, &Copy.LoadSave.GetFileNameFromDoc},
        {ReloadDocsChkBx, &Copy.LoadSave.ReloadDocs},
        {OfferDocPropChkBx, &Copy.LoadSave.OfferDocProp},
        {SaveCaretPosChkBx, &Copy.LoadSave.SaveCaretPos},
        {UseDocFldrChkBx, &Copy.LoadSave.UseDocFolder},
        {HLinkChkBx, &Copy.LoadSave.OpenHLinksInPlace},
        {LoadImgChkBx, &Copy.LoadSave.DnldImgsFromWeb},
        {SmrtClrsChkBx, &Copy.ColorScheme.SmrtClrs},
    };
    // One loop for all plain switches. A new box needs an entry in this table, a line in
    // SetDataToControls and a place among the boxes that report changes; without the table entry
    // its click would be undone by the next refresh.
    for (const BoolBox& b : bools) *b.Field = b.Box->Checked();

    // While the number cannot be read, for example halfway through typing, Copy keeps the last
    // value it had.
    if (Readable(*Manager, DocsToRememberUpDnEdt)) Copy.General.DocsToKeep = ValueOf(DocsToRememberUpDnEdt);
    // No selection means that the record holds a value the list does not offer. Skipping it leaves
    // that value in the record untouched.
    if (MeasSysCmbBx->ItemIndex() >= 0) Copy.General.Measurements = uint8_t(MeasSysCmbBx->ItemIndex());
    Copy.General.UsrName = UserNameEdt->GetText();

    // Bits 0 to 5 follow the six boxes. With only tabs and spaces checked, the result is 0xC0 |
    // 0x01 | 0x02 = 0xC3.
    uint8_t symbols = 0xC0;
    for (int i = 0; i < 6; ++i)
        if (ViewSymbChkBx[i]->Checked()) symbols |= uint8_t(1u << i);
    Copy.View.SpecSymbTypesEx = symbols;
    // The boxes say what is hidden, while the record says what is shown, so a checked box clears
    // its bit. Hiding the main menu (bit 0) and the scroll bars (bit 3) gives 0xF6.
    uint8_t shown = 0xFF;
    for (int i = 0; i < 8; ++i)
        if (FSChkBx[i]->Checked()) shown &= uint8_t(~(1u << i));
    Copy.View.FS_GUI = shown;
    if (FieldShadingCmbBx->ItemIndex() >= 0) Copy.View.FldShading = uint8_t(FieldShadingCmbBx->ItemIndex());

    Copy.Edit.HLinkColor = int32_t(HLinkColorCmbBx->SelectedColor());
    // Other underline styles (double, dotted...) show unchecked; they stay
    // as they are until the box is clicked.
    if (HLinkULineChkBx->Checked() != (Copy.Edit.HLinkULine == 1)) Copy.Edit.HLinkULine = HLinkULineChkBx->Checked();

    // An unchecked box needs no work, as AutoSavingCheckBoxClick has already stored 0. An interval
    // of 0 means "off" too, so the next refresh would clear the box.
    if (SafeguardChkBx->Checked() && Readable(*Manager, SafeguardIntervalUpDnEdt))
        Copy.LoadSave.AutoSave = ValueOf(SafeguardIntervalUpDnEdt);

    // Rebuilt from nothing on each call, so bits without a box are dropped. Spelling as you type
    // with underlining and nothing else gives 0x20 | 0x80 | 0x100 = 0x1A0.
    uint16_t spelling = kSpellAlwaysSet;
    const std::pair<CheckBox*, uint16_t> bits[] = {
        {SplChkAsYouTypeChkBx, kSpellAsYouType}, {UlineSpellMistChkBx, kSpellUnderline},
        {IgnoreCapWordsChkBx, 0x01},             {IgnoreAllCapsWordsChkBx, 0x02},
        {IgnoreWordsWithNumsChkBx, 0x04},        {IgnoreMixedCaseChkBx, 0x08},
        {IgnoreURLsChkBx, 0x10},                 {ReportDbldWordsChkBx, 0x40},
    };
    for (const auto& [box, bit] : bits)
        if (box->Checked()) spelling |= bit;
    Copy.Flags2 = spelling;
}

// Shows Copy and EditedScheme in all controls and works out which controls are enabled. It may be
// called at any time after construction: the manager is paused and updating_ raised, so events
// caused by the filling change nothing. Handlers that alter the copies directly call it as their
// last step.
void TOptionsEditorForm::SetDataToControls() {
    // The former state is put back at the end instead of true, because the constructor calls this
    // before the manager is switched on.
    const bool active = Manager->Active;
    Manager->Active = false;
    updating_ = true;

    // General.
    NewDocAtStartUpChkBx->SetChecked(Copy.General.NewDocAtStartUp);
    ContNumerationChkBx->SetChecked(Copy.General.NewDocsContNum);
    ShowTemplatesChkBx->SetChecked(Copy.General.AlwaysShowTemplWnd);
    FullPathsChkBx->SetChecked(Copy.General.FullPaths);
    UpdateFldsChkBx->SetChecked(Copy.General.UpdFlds);
    FavFntChkBx->SetChecked(Copy.General.FavFonts);
    // The manager decides whether the number box may be written now; if not, what it contains
    // stays and the other controls are still refreshed.
    if (Manager->CanWriteEdit(DocsToRememberUpDnEdt)) ShowValue(DocsToRememberUpDnEdt, Copy.General.DocsToKeep);
    // Values from 5 up have no entry in the list and show as no selection, which
    // GetDataFromControls then leaves alone.
    MeasSysCmbBx->SetItemIndex(Copy.General.Measurements < 5 ? Copy.General.Measurements : -1);
    // Written only when it differs, so a refresh set off by typing in this box does not replace
    // the text under the user's hands.
    if (UserNameEdt->GetText() != Copy.General.UsrName) UserNameEdt->SetText(Copy.General.UsrName);

    // View.
    const uint8_t symbols = Copy.View.SpecSymbTypesEx;
    for (int i = 0; i < 6; ++i) ViewSymbChkBx[i]->SetChecked((symbols >> i) & 1);
    // Derived from the six symbol bits: 0xFF and 0x3F both check the box, while 0xFE leaves it
    // clear as the tab bit is missing.
    ViewAllSymbChkBx->SetChecked((symbols & 0x3F) == 0x3F);
    for (int i = 0; i < 8; ++i) FSChkBx[i]->SetChecked(!((Copy.View.FS_GUI >> i) & 1));
    FieldShadingCmbBx->SetItemIndex(Copy.View.FldShading < 3 ? Copy.View.FldShading : -1);
    PicPlchldChkBx->SetChecked(Copy.View.PicPlchld);
    DraftWrapToWndChkBx->SetChecked(Copy.View.Draft_WrapToWnd);

    // Edit.
    RplcSelectionChkBx->SetChecked(Copy.Edit.ReplaceSel);
    SelWholeWordsChkBx->SetChecked(Copy.Edit.SelWholeWords);
    DiscreteScrollingChkBx->SetChecked(Copy.Edit.DiscrVerScroll);
    FrmtWithoutSelectionChkBx->SetChecked(Copy.Edit.FmtWithoutSel);
    URLsAsWordsChkBx->SetChecked(Copy.Edit.TreatURLsAsWords);
    TabLstLvlChkBx->SetChecked(Copy.Edit.TabLstLvl);
    CtrlClkToFollowHLinkChkBx->SetChecked(Copy.Edit.CtrlClkToFollowHLink);
    ClickTypeChkBx->SetChecked(Copy.Edit.ClickType);
    DragDropChkBx->SetChecked(Copy.Edit.DragDrop);
    GrpUndoChkBx->SetChecked(Copy.Edit.GroupUndo);
    UndoAfterSaveChkBx->SetChecked(Copy.Edit.UndoAfterSave);
    FindWordAtCursorChkBx->SetChecked(Copy.Edit.FindWordAtCursor);
    SmartCutPasteChkBx->SetChecked(Copy.Edit.WiseCutPaste);
    ClprdHstrChkBx->SetChecked(Copy.Edit.ClprdHstr);
    HLinkColorCmbBx->SetSelectedColor(uint32_t(Copy.Edit.HLinkColor));
    // Only the value 1 shows as checked. With a stored 3 the box is clear, and reading it back
    // finds clear on both sides and keeps the 3; checking the box then stores 1, and clearing it
    // again stores 0.
    HLinkULineChkBx->SetChecked(Copy.Edit.HLinkULine == 1);

    // Load / Save.
    SuperCompactRTFChkBx->SetChecked(Copy.LoadSave.SuperCmpctSave);
    FileNameFromDocChkBx->SetChecked(Copy.LoadSave.GetFileNameFromDoc);
    ReloadDocsChkBx->SetChecked(Copy.LoadSave.ReloadDocs);
    OfferDocPropChkBx->SetChecked(Copy.LoadSave.OfferDocProp);
    SaveCaretPosChkBx->SetChecked(Copy.LoadSave.SaveCaretPos);
    const bool safeguard = Copy.LoadSave.AutoSave != 0;
    SafeguardChkBx->SetChecked(safeguard);
    // The interval box follows the check box; disabled edits are skipped by EditsValid, so a
    // leftover value cannot block OK while the function is off.
    SafeguardIntervalUpDnEdt->SetEnabled(safeguard);
    if (Manager->CanWriteEdit(SafeguardIntervalUpDnEdt)) {
        if (safeguard) ShowValue(SafeguardIntervalUpDnEdt, Copy.LoadSave.AutoSave);
        else SafeguardIntervalUpDnEdt->SetEmpty(true);
    }
    UseDocFldrChkBx->SetChecked(Copy.LoadSave.UseDocFolder);
    const std::string folder = WithoutTrailingSeparator(Copy.LoadSave.DocFolder);
    if (DocFldrEdt->GetText() != folder) DocFldrEdt->SetText(folder);
    DocFldrEdt->SetHint(folder);
    DocFldrEdt->SetEnabled(Copy.LoadSave.UseDocFolder);
    BrowseFldrBtn->SetEnabled(Copy.LoadSave.UseDocFolder);
    HLinkChkBx->SetChecked(Copy.LoadSave.OpenHLinksInPlace);
    LoadImgChkBx->SetChecked(Copy.LoadSave.DnldImgsFromWeb);

    // Colors: the entry whose colours are the edited ones.
    int selected = ColorSchemeCmbBx->ItemIndex();
    // The current entry stays selected as long as its colours match the edited ones. That matters
    // when two schemes have equal colours: a search from the top would jump away from the one the
    // user picked.
    if (selected < 0 || selected >= int(Schemes.size()) ||
        !TColorManager::SameColors(Schemes[size_t(selected)], EditedScheme)) {
        selected = -1;
        for (size_t i = 0; i < Schemes.size(); ++i)
            if (TColorManager::SameColors(Schemes[i], EditedScheme)) {
                selected = int(i);
                break;
            }
        // With no match the box is left without a selection, which tells the user that the colours
        // are changed and not yet saved under a name.
        ColorSchemeCmbBx->SetItemIndex(selected);
    }
    const std::string shownName = selected >= 0 ? Schemes[size_t(selected)].Name : std::string();
    // Save As suggests overwriting the selected user scheme. For a built-in one the name is left
    // empty, so that a free name is made up instead of one that would be refused.
    ProposedName = !shownName.empty() && !IsBuiltInSchemeName(shownName) ? shownName : std::string();
    // Also enabled for built-in schemes, where the click explains why they cannot be deleted.
    DelColSchemeAsBtn->SetEnabled(selected >= 0);
    // Without a selected row, slot 0 is shown, which avoids an index of -1 into Colors.
    const int slot = std::max(0, ColorElementLstBx->ItemIndex());
    // "System Color" looks different for each slot, so the sample colour has to be set anew
    // whenever the slot changes.
    ColorCmbBx->FirstSpecialColor = SlotDefaultColor(slot);
    ColorCmbBx->SetSelectedColor(uint32_t(EditedScheme.Colors[size_t(slot)]));
    ColorCmbBx->Invalidate();
    ColorElementLstBx->Invalidate();
    SmrtClrsChkBx->SetChecked(Copy.ColorScheme.SmrtClrs);

    // Spellcheck.
    const uint16_t f = Copy.Flags2;
    SplChkAsYouTypeChkBx->SetChecked(f & kSpellAsYouType);
    UlineSpellMistChkBx->SetChecked(f & kSpellUnderline);
    // Underlining depends on spelling as you type. The box is only disabled, not cleared, so the
    // choice is still there when spelling is switched on again.
    UlineSpellMistChkBx->SetEnabled(f & kSpellAsYouType);
    IgnoreCapWordsChkBx->SetChecked(f & 0x01);
    IgnoreAllCapsWordsChkBx->SetChecked(f & 0x02);
    IgnoreWordsWithNumsChkBx->SetChecked(f & 0x04);
    IgnoreMixedCaseChkBx->SetChecked(f & 0x08);
    IgnoreURLsChkBx->SetChecked(f & 0x10);
    ReportDbldWordsChkBx->SetChecked(f & 0x40);

    updating_ = false;
    Manager->Active = active;
}

// Goes through the registered number boxes and stops at the first bad one, so the user gets one
// message at a time. Both OK and Save to File depend on this, since GetDataFromControls passes
// over unreadable numbers without a word.
bool TOptionsEditorForm::EditsValid() {
    for (TEditValidation* e : Manager->Edits) {
        Control& c = e->EditControl();
        // Disabled, empty and valid boxes do not hold up the dialog.
        if (!c.Enabled() || e->IsEmpty() || e->IsValid()) continue;
        // The box may sit on a page not shown: show it before the message.
        for (Control* p = c.Parent(); p; p = p->Parent())
            if (auto* s = dynamic_cast<TabSheet*>(p)) Pages->SetActivePage(s);
        e->ReportInvalid();
        return false;
    }
    return true;
}

void TOptionsEditorForm::BrowseFldrBtnClick() {
    std::string folder = Copy.LoadSave.DocFolder;
    if (!folder.empty()) ForceFolders(folder);
    // Cancelling the chooser, or getting no folder from it, leaves the stored one as it was.
    if (!SelectFolder("Choose a home folder for your Velmoria documents:", folder) || folder.empty()) return;
    // The record keeps folders with a closing '/', so "/home/docs" is stored as "/home/docs/";
    // SetDataToControls cuts it off again for display.
    if (folder.back() != '/') folder += '/';
    Copy.LoadSave.DocFolder = folder;
    SetDataToControls();
}

void TOptionsEditorForm::FavFntBtnClick() {
    const auto& edit = OptionsDialogHooks().EditStringList;
    if (!edit || !FontManager) return;
    // The whole list of fonts, favourites not only.
    std::vector<std::pair<std::string, int32_t>> fonts;
    // The font manager is asked for its list while the live favourites setting is off, as the list
    // would otherwise hold only the fonts already chosen. The setting is put back directly
    // afterwards, so the rest of the program does not notice the change.
    const bool favouritesOnly = Options.General.FavFonts;
    Options.General.FavFonts = false;
    FontManager->FillFontList(fonts);
    Options.General.FavFonts = favouritesOnly;
    std::vector<std::string> offered;
    for (const auto& f : fonts)
        if (std::find(offered.begin(), offered.end(), f.first) == offered.end()) offered.push_back(f.first);
    // Changes the form's own list. FontsChanged later tells the toolbars to rebuild their font
    // lists, but only if the dialog is closed with OK.
    if (edit(FavoriteFonts, offered, "Favorite Fonts", "&Favorite Fonts:")) FontsChanged = true;
}

// Works on the live list of sizes and not on Copy. ExecuteOptionsDialog keeps the earlier sizes
// and puts them back on Cancel.
void TOptionsEditorForm::FntSizesBtnClick() { ExecuteFontSizesDialog(); }

void TOptionsEditorForm::OptionalMsgBtnClick() {
    const auto& run = OptionsDialogHooks().ExecuteOptionalMessagesDialog;
    // Edits the live answers of the options holder, so OK in the sub-dialog takes effect at once.
    // Cancelling the Options dialog brings back the answers saved when it was opened.
    if (run) run(OptionsHolder().OptionalMessageAnswers);
}

void TOptionsEditorForm::FormatsAndTemplatesBtnClick() {
    const auto& run = OptionsDialogHooks().ExecuteDocFormatsDialog;
    // Runs on Copy, unlike the message answers, so cancelling the Options dialog discards the
    // choice without any restoring.
    if (run) run(Copy);
}

void TOptionsEditorForm::BackupFilesBtnClick() {
    const auto& run = OptionsDialogHooks().ExecuteBackupFilesDialog;
    if (run && run(Copy.LoadSave)) SetDataToControls();
}

void TOptionsEditorForm::ColorSchemeCmbBxChange() {
    if (updating_) return;
    const int i = ColorSchemeCmbBx->ItemIndex();
    if (i < 0 || i >= int(Schemes.size())) return;
    // Takes over the colours only in the dialog. The screen changes with Apply or OK.
    EditedScheme.Assign(Schemes[size_t(i)]);
    SetDataToControls();
}

// Counts up from 1 and returns the first number not in use: with "Color Scheme 1" and "Color
// Scheme 3" present it gives "Color Scheme 2". Built-in names are compared as well. The loop ends
// because the list is finite.
std::string TOptionsEditorForm::FreeSchemeName() const {
    for (int n = 1;; ++n) {
        const std::string name = "Color Scheme " + std::to_string(n);
        if (std::none_of(Schemes.begin(), Schemes.end(), [&](const TColorScheme& s) { return s.Name == name; }))
            return name;
    }
}

// Saves the edited colours under a name, either over a user scheme of that name or as a new last
// entry. The list lives in the form until OK writes it to the options holder, so Cancel also
// undoes saved schemes.
void TOptionsEditorForm::SaveColSchemeAsBtnClick() {
    std::string name = ProposedName.empty() ? FreeSchemeName() : ProposedName;
    // Handed to the input box as its test: false rejects the entered text after telling the user
    // why. Built-in names are refused, so the search for an existing scheme can begin behind the
    // built-in entries.
    const auto check = [](const std::string& text) {
        if (text.empty()) {
            ShowMessageBox("Please specify name for the color scheme.", mkInformation, mbOK);
            return false;
        }
        if (IsBuiltInSchemeName(text)) {
            ShowMessageBox(Replace("\"%s\" is the name of a built-in color scheme of Velmoria.\rYou cannot modify "
                                   "built-in color schemes.",
                                   "%s", text),
                           mkInformation, mbOK);
            return false;
        }
        return true;
    };
    if (!EditString(name, "Save Color Scheme As", check)) return;
    int existing = -1;
    for (size_t i = kBuiltInColorSchemeCount; i < Schemes.size(); ++i)
        if (Schemes[i].Name == name) existing = int(i);
    if (existing >= 0) {
        Schemes[size_t(existing)].Assign(EditedScheme);
    } else {
        // Scheme list and combo box grow together, which keeps their indexes equal.
        TColorScheme s;
        s.Assign(EditedScheme);
        s.Name = name;
        Schemes.push_back(s);
        ColorSchemeCmbBx->AddItem(name);
        existing = int(Schemes.size()) - 1;
    }
    // Selected before the refresh, so that SetDataToControls finds matching colours here and does
    // not move to an earlier scheme with the same ones.
    ColorSchemeCmbBx->SetItemIndex(existing);
    SetDataToControls();
}

void TOptionsEditorForm::DelColSchemeAsBtnClick() {
    const int i = ColorSchemeCmbBx->ItemIndex();
    if (i < 0) return;
    // Built-in schemes occupy the first indexes, so comparing the index is enough.
    if (i < kBuiltInColorSchemeCount) {
        ShowMessageBox("The built-in color schemes of Velmoria cannot be deleted.", mkInformation, mbOK);
        return;
    }
    if (i >= int(Schemes.size())) return;
    // Removes only the list entry. EditedScheme is left alone, so the colours on show stay, now
    // without a name unless another scheme has the same ones.
    Schemes.erase(Schemes.begin() + i);
    ColorSchemeCmbBx->ClearItems();
    for (const TColorScheme& s : Schemes) ColorSchemeCmbBx->AddItem(s.Name);
    // The old index would now point to the following scheme; clearing it makes SetDataToControls
    // look for a match by colour.
    ColorSchemeCmbBx->SetItemIndex(-1);
    SetDataToControls();
}

void TOptionsEditorForm::ColorCmbBxChange() {
    if (updating_) return;
    const int slot = ColorElementLstBx->ItemIndex();
    if (slot < 0 || slot >= kColorSlotCount) return;
    const uint32_t c = ColorCmbBx->SelectedColor();
    // A slot holds -1 for "use the default" or a colour in its low 24 bits. The mask keeps real
    // colours at or above 0, so none can be mistaken for -1.
    EditedScheme.Colors[size_t(slot)] = c == kSystemColor ? -1 : int32_t(c & 0xFFFFFF);
    SetDataToControls();
}

void TOptionsEditorForm::ColorElementLstBxDblClick() {
    const int slot = ColorElementLstBx->ItemIndex();
    if (slot < 0 || slot >= kColorSlotCount) return;
    // The colour dialog starts from the colour the slot really shows, so a slot set to its default
    // opens with that default. Confirming stores a fixed colour even if it is the same, and the
    // slot then no longer follows the default.
    platform::ColorRef color = EditedScheme.GetColor(slot);
    if (!SelectColor(color)) return;
    EditedScheme.Colors[size_t(slot)] = int32_t(color & 0xFFFFFF);
    SetDataToControls();
}

void TOptionsEditorForm::DrawColorItem(int index, platform::DeviceContext& dc, const platform::Rect& r) {
    if (index < 0 || index >= kColorSlotCount) return;
    const bool selected = index == ColorElementLstBx->ItemIndex();
    dc.FillRect(r, platform::SolidBrush(ResolveColor(selected ? clHighlight : clWindow)));
    // The sample square leaves one pixel free at the top and bottom. In a row 18 pixels high it is
    // 16 wide, and the text starts 24 pixels from the left edge: 1 + 16 + 7. A row under 2 pixels
    // gives 0 and not a negative size.
    const int side = std::max(0, r.Height() - 2);
    const platform::Rect sq{r.left + 1, r.top + 1, r.left + 1 + side, r.top + 1 + side};
    dc.FillRect(sq, platform::SolidBrush(EditedScheme.GetColor(index) & 0xFFFFFF));
    dc.FrameRect(sq, platform::SolidBrush(0));
    dc.SelectFont(MakeFontHandle(ColorElementLstBx->Font()));
    dc.SetBkMode(platform::BkMode::Transparent);
    dc.SetTextColor(ResolveColor(selected ? clHighlightText : clWindowText));
    const platform::Size ext = dc.TextExtent(kColorSlotNames[index]);
    dc.TextOut(sq.right + 7, r.top + (r.Height() - ext.cy) / 2, kColorSlotNames[index]);
}

// Shows the edited colours in the running program while the dialog stays open. ColorsApplied
// records this, so that Cancel knows it has to bring the former colours back.
void TOptionsEditorForm::ApplyColorsBtnClick() {
    OptionsHolder().ColorSchemeText = EditedScheme.SaveToHex();
    // The layout reads the contrast setting: the dialog's for this once.
    const bool smart = Options.ColorScheme.SmrtClrs;
    // Borrowed only for the repaint: the live record must not keep a setting the user has not
    // confirmed, so the old value returns once the screen is updated.
    Options.ColorScheme.SmrtClrs = Copy.ColorScheme.SmrtClrs;
    if (TColorManager* colors = GetColorManager()) colors->ApplyScheme();
    if (OptionsDialogHooks().ScreenColorsChanged) OptionsDialogHooks().ScreenColorsChanged();
    Options.ColorScheme.SmrtClrs = smart;
    ColorsApplied = true;
}

void TOptionsEditorForm::SpellcheckSysBtnClick() {
    if (OptionsDialogHooks().ExecuteSpellcheckersDialog) OptionsDialogHooks().ExecuteSpellcheckersDialog();
}

void TOptionsEditorForm::SaveSettingsBtnClick() {
    // A file with a number the user has not finished correcting would hold a different value from
    // the one on screen, so bad entries are reported before the file is chosen.
    if (!EditsValid()) return;
    SaveDialog dialog(this);
    dialog.Title = "Save Settings to File...";
    dialog.DefaultExt = "ini";
    dialog.FileName = kDefaultSettingsFileName;
    dialog.Filter = kSettingsFilter;
    dialog.InitialDir = GetProgramFolder(pfkDocuments);
    dialog.Options = ofOverwritePrompt | ofHideReadOnly;
    if (!dialog.Execute() || dialog.FileName.empty()) return;
    // The file holds the edited colours, as it holds every other edit.
    TOptionsHolder& holder = OptionsHolder();
    // The holder writes its own colour text to the file, so the edited one is put in its place
    // during the save and the live text is put back after it. Colours on the screen do not change.
    const std::string live = holder.ColorSchemeText;
    holder.ColorSchemeText = EditedScheme.SaveToHex();
    holder.SaveOptionsToIniFile(Copy, dialog.FileName);
    holder.ColorSchemeText = live;
}

// Loads nothing into the dialog. It prepares a restart in which the new process reads the file,
// given to it through command line switches; edits made in the dialog are dropped.
void TOptionsEditorForm::LoadSettingsBtnClick() {
    OpenDialog dialog(this);
    dialog.Title = "Load Settings from File...";
    dialog.DefaultExt = "ini";
    dialog.Filter = kSettingsFilter;
    dialog.InitialDir = GetProgramFolder(pfkDocuments);
    dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    if (!dialog.Execute() || dialog.FileName.empty()) return;
    const std::string file = dialog.FileName;
    if (ShowMessageBox(Replace("Do you want to load the settings from \"%s\", and restart Velmoria?", "%s", file),
                       mkConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Without a known program path there is nothing to start, so this is settled before
    // RestartArgv is filled and the dialog stays open.
    const std::string& program = ProgramPath();
    if (program.empty()) {
        ShowMessageBox("Velmoria cannot restart: the location of its program file is unknown.", mkError, mbOK);
        return;
    }
    // One argument each: whatever the path holds stays part of the path.
    RestartArgv = {program, std::string("-") + SwitchNames[clsLoadSettingsFromIni].Short,
                   std::string("-") + SwitchNames[clsSettingsFileName].Short, file};
    // Closing as Cancel makes ExecuteOptionsDialog restore the live state and skip the copying of
    // edits. The restart itself follows there, from RestartArgv.
    SetModalResult(kModalCancel);
}

void TOptionsEditorForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    // Only OK is held back by bad input; Cancel has to work whatever the number boxes contain.
    if (b && b->Kind == dbkOK && !EditsValid()) {
        // Clears any modal result so the dialog stays open, and returns before the base class can
        // handle the click as a normal OK.
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// Saves the live state that the dialog can touch, runs the form and then either commits the copies
// or puts the saved state back. The form has a scope of its own and is destroyed before a
// requested restart begins.
void ExecuteOptionsDialog(int32_t page) {
    const TOptionsDialogHooks& hooks = OptionsDialogHooks();
    TOptionsHolder& holder = OptionsHolder();
    // What Cancel puts back: the sub-dialogs and "Apply" change these at once.
    const std::span<const int32_t> sizesNow = PredefinedFontSizes();
    // A real copy is needed: the span only refers to the current sizes, which the Font Sizes
    // dialog may replace while the form is open.
    const std::vector<int32_t> sizes(sizesNow.begin(), sizesNow.end());
    const std::vector<uint8_t> answers = holder.OptionalMessageAnswers;
    const std::string scheme = holder.ColorSchemeText;
    // The old values of these three settings are noted to see on OK whether they changed, so that
    // the costly updates run only when needed.
    const uint8_t fullScreenShown = Options.View.FS_GUI;
    const bool draftWrap = Options.View.Draft_WrapToWnd;
    const bool fullPaths = Options.General.FullPaths;

    std::vector<std::string> restart;
    {
        TOptionsEditorForm form(nullptr);
        if (page >= 0) g_lastPage = page;
        // Keeps odd page numbers within the six pages: 9 opens page 5, the last one. A negative
        // page has already been replaced by the remembered one.
        form.Pages->SetActivePageIndex(std::clamp(int(g_lastPage), 0, form.Pages->PageCount() - 1));
        if (hooks.OptionsDialogShown) hooks.OptionsDialogShown(true);
        if (g_shown) g_shown(form);
        const bool ok = form.ShowModal() == kModalOk;
        if (ok) {
            // Goes ahead of ApplyOptions and the toolbar refresh, so both already find the new
            // favourites.
            if (FontManager) FontManager->FavouriteFonts = form.FavoriteFonts;
            // The packed word data may have been unpacked and released
            // while the dialog was open: the live state stays.
            TOptions record = form.Copy;
            record.OverusedWordsCustomData = std::move(Options.OverusedWordsCustomData);
            // Also taken from the live record, as the copy dates from the opening of the dialog
            // and would bring back older formats.
            record.DateTimeFormats = Options.DateTimeFormats;
            // From here on the global record is the new one. The steps below read it, so none of
            // them may move above this line.
            Options = std::move(record);
            const std::string edited = form.EditedScheme.SaveToHex();
            // After Apply without further edits the holder already has this text, so the scheme is
            // not applied a second time.
            const bool colorsChanged = edited != holder.ColorSchemeText;
            holder.ColorSchemeText = edited;
            holder.UserColorSchemes.clear();
            // Only the user's schemes are stored. The built-in ones come from the table each time
            // the form is built, and storing them would list them twice.
            for (size_t i = kBuiltInColorSchemeCount; i < form.Schemes.size(); ++i)
                holder.UserColorSchemes.push_back({form.Schemes[i].Name, form.Schemes[i].SaveToHex()});
            if (colorsChanged)
                if (TColorManager* colors = GetColorManager()) colors->ApplyScheme();
            holder.ApplyOptions();
            const std::span<const int32_t> sizesAfter = PredefinedFontSizes();
            // Compares lengths as well as values, so an added or removed size counts as a change.
            const bool sizesChanged = !std::equal(sizes.begin(), sizes.end(), sizesAfter.begin(), sizesAfter.end());
            if (hooks.RefreshToolbars) hooks.RefreshToolbars(form.FontsChanged || sizesChanged);
            // Full screen mode is entered anew only if it is on at this moment and a different set
            // of elements is to be hidden.
            if (Options.View.FS_GUI != fullScreenShown && hooks.FullScreenOn && hooks.FullScreenOn() &&
                hooks.ReenterFullScreen)
                hooks.ReenterFullScreen();
            if (hooks.AcceptDroppedFiles) hooks.AcceptDroppedFiles(Options.Edit.DragDrop);
            if (Options.View.Draft_WrapToWnd != draftWrap && hooks.RewrapDraftDocuments) hooks.RewrapDraftDocuments();
            if (Options.General.FullPaths != fullPaths && hooks.UpdateDocCaptions) hooks.UpdateDocCaptions();
        } else {
            // Sizes and answers are put back without asking whether they changed; for unchanged
            // ones this has no effect on the values.
            SetPredefinedFontSizes(sizes);
            holder.OptionalMessageAnswers = answers;
            // Repaints only if Apply was used. The live contrast setting needs no restoring, since
            // ApplyColorsBtnClick has already put it back.
            if (form.ColorsApplied) {
                holder.ColorSchemeText = scheme;
                if (TColorManager* colors = GetColorManager()) colors->ApplyScheme();
                if (hooks.ScreenColorsChanged) hooks.ScreenColorsChanged();
            }
            if (hooks.RestoreSpellcheckFiles) hooks.RestoreSpellcheckFiles();
        }
        // Runs after both outcomes, and on Cancel only after the files are restored from the
        // backup it ends.
        if (hooks.EndSpellcheckFilesBackup) hooks.EndSpellcheckFilesBackup();
        // Read while the form still exists. The maximum turns "no active page" (-1) into page 0.
        g_lastPage = std::max(0, form.Pages->ActivePageIndex());
        if (hooks.OptionsDialogShown) hooks.OptionsDialogShown(false);
        // Moved out of the form, which is destroyed at the closing brace, so the arguments are
        // still there for the restart below.
        restart = std::move(form.RestartArgv);
    }
    if (!restart.empty() && hooks.RestartProgram) hooks.RestartProgram(restart);
}

int32_t OptionsDialogLastPage() { return g_lastPage; }

// Hands back the previous hook, so a caller can install its own for a while and then put the old
// one back.
TOptionsShownHook SetOptionsShownHook(TOptionsShownHook hook) {
    TOptionsShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}

void ResetOptionsDialogState() { g_lastPage = 0; }

// True means that spelling may be switched off: either ZorizIzid was off already and no question
// is asked, or the user agreed. Any answer other than Yes returns false and leaves the record as
// it was.
bool ConfirmSpellAsYouTypeOff(TEditOptions& edit) {
    if (!edit.ZorizIzid) return true;
    const uint16_t answer = ShowOptionalMessage(
        "Spellcheck-As-You-Type is required by the Velmoria Zoriz Izid feature (Tools | Zoriz Izid). Disabling "
        "Spellcheck-As-You-Type will also disable Zoriz Izid.\r\rDo you still want to disable "
        "Spellcheck-As-You-Type?",
        mkConfirmation, 40);
    if (answer != mrYes) return false;
    edit.ZorizIzid = false;
    // Notes that the feature went off along with spelling and not through a choice of its own.
    edit.ZorizIzid_AutoDisabled = true;
    return true;
}

// Only Yes changes the record; it also clears the note left by ConfirmSpellAsYouTypeOff. Nothing
// is returned, because spelling stays on whatever the answer.
void OfferZorizIzidWithSpelling(TEditOptions& edit) {
    const uint16_t answer = ShowOptionalMessage(
        "Spellcheck-As-You-Type is now enabled. Would you like to also enable the Velmoria Zoriz Izid feature "
        "(Tools | Zoriz Izid)?",
        mkConfirmation, 41);
    if (answer != mrYes) return;
    edit.ZorizIzid = true;
    edit.ZorizIzid_AutoDisabled = false;
}
