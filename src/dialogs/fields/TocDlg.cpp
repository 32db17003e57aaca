/*
 * Edits the options of a table of contents and draws a live sample of the table they make. The
 * form works on its own copy: a valid control change is written there, ShowOptions puts the copy
 * back into the controls, and BuildPreview redraws the sample. Templates come through g_services,
 * which must be set before a form is constructed because the constructor lists them. On OK the
 * copy replaces the program's options, and InsertTableOfContentsByDialog builds the table from
 * those. Inside the form, plain Options is the copy and ::Options the program's.
 */
#include "dialogs/fields/TocDlg.h"

#include <algorithm>
#include <utility>

#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/fields/TableOfContents.h"
#include "editing/styles/StyleApplication.h"
#include "formats/read/DocLoad.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Unicode.h"

using namespace platform::ui;

namespace {

TTocShownHook g_shown;
TTocDialogServices g_services;

constexpr int32_t kTocTypes = 19;  // TOC 1 .. TOC 9: built-in types 19 .. 27
// BuildPreview deletes this style from the sample along with TOC 1 .. TOC 9, so the title too is
// formatted from the table's style source.
constexpr int32_t kTocTitleType = 91;

// Matches the built-in type, not the name, so a renamed style still counts. A document without a
// style list has none.
bool HasStyleOfType(const TDoc& doc, int32_t type) {
    if (!doc.Styles) return false;
    for (int i = 0; i < doc.Styles->Count(); ++i)
        if (const TStyle* s = doc.Styles->Style(i); s && s->BuiltInType == type) return true;
    return false;
}

// Only a dot in the last path part starts an extension: "letters/Plain.dot" gives "letters/Plain",
// while "v1.2/Plain" stays whole because its dot comes before the slash.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
}

// Escapes the three characters that are RTF syntax, so a style name such as "A{B}" becomes
// "A\{B\}" and cannot open or close a group in the sample built by BuildPreview.
std::string Rtf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

void SetTocDialogServices(TTocDialogServices services) { g_services = std::move(services); }

TTocForm::TTocForm(Component* owner, TDoc& doc, const TGenerateTOC_Options& options)
    : TStdDlgForm(owner), Options(options), doc_(doc) {
    Name = "TOCForm";
    SetText("Table Of Contents");
    SetPosition(poScreenCenter);
    HelpContext = 8200;

    ShowTitleChkBx = Place<CheckBox>(this, this, 8, 10, 100, 20);
    ShowTitleChkBx->SetText("Show titl&e:");
    TitleEdt = Place<Edit>(this, this, 112, 9, 190, 21);
    PageNumChkBx = Place<CheckBox>(this, this, 8, 40, 294, 20);
    PageNumChkBx->SetText("Show page &numbers");
    RightAlignChkBx = Place<CheckBox>(this, this, 8, 66, 294, 20);
    RightAlignChkBx->SetText("&Right align page numbers");
    TabLeaderLbl = Place<Label>(this, this, 26, 96, 90, 16);
    TabLeaderLbl->SetText("&Tab leader:");
    TabLeaderCmbBx = new ComboBox(this, csDropDownList);
    TabLeaderCmbBx->SetParent(this);
    TabLeaderCmbBx->SetBounds(122, 93, 120, 21);
    for (const char* leader : {"(none)", ".......", "-------", "____"}) TabLeaderCmbBx->AddItem(leader);
    TabLeaderLbl->SetFocusControl(TabLeaderCmbBx);
    auto* levelsLbl = Place<Label>(this, this, 8, 128, 100, 16);
    levelsLbl->SetText("Show &levels:");
    LevelsEdt = Place<TUpDownEdit>(this, this, 122, 125, 50, 21);
    LevelsEdt->PlaceUpDown();
    // Levels are whole numbers from 1 to 9, matching the nine TOC styles and the nine headings of
    // the sample.
    LevelsEdt->NrOfDigitsAfterSeparator = 0;
    LevelsEdt->Min = 1;
    LevelsEdt->Max = 9;
    LevelsEdt->Increment = 1;
    levelsLbl->SetFocusControl(LevelsEdt);
    auto* templLbl = Place<Label>(this, this, 8, 160, 200, 16);
    templLbl->SetText("Use &formats from:");
    TemplateCmbBx = new ComboBox(this, csDropDownList);
    TemplateCmbBx->SetParent(this);
    TemplateCmbBx->SetBounds(8, 178, 294, 21);
    templLbl->SetFocusControl(TemplateCmbBx);

    Place<Label>(this, this, 314, 8, 200, 16)->SetText("Preview:");
    PreviewBox = Place<Control>(this, this, 314, 26, 300, 260);
    // Painting only copies the finished bitmap; the costly work is done in BuildPreview, which
    // runs when an option changes.
    PreviewBox->OnPaint = [this](Control*, platform::DeviceContext& dc) {
        if (!Preview.IsEmpty()) dc.DrawBitmap(0, 0, Preview);
    };

    // The handlers are attached before the first ShowOptions, so filling the controls can already
    // fire them; showing_ keeps those calls from being taken as edits.
    for (Control* c : std::initializer_list<Control*>{ShowTitleChkBx, PageNumChkBx, RightAlignChkBx})
        c->OnClick = [this](Component* sender) { ControlChange(sender); };
    TitleEdt->OnChange = [this](Component* sender) { ControlChange(sender); };
    LevelsEdt->OnChange = [this](Component* sender) { ControlChange(sender); };
    TabLeaderCmbBx->OnSelect = [this](Component* sender) { ControlChange(sender); };
    TemplateCmbBx->OnSelect = [this](Component*) { TemplateChange(); };

    SetClientSize(622, 330);
    ScaleToDpi();
    Buttons->ButtonIndexes = "01";
    Buttons->CreateButtons();
    Buttons->PlaceButtons();

    // The templates whose documents have a "TOC 1" style, in the user's order.
    if (g_services.TemplateNames) {
        for (const std::string& name : g_services.TemplateNames()) {
            // Each template has to be fetched as a document to look at its styles; one that cannot
            // be read is left out of the list. The form's destructor gives these documents back.
            TDoc* t = g_services.TemplateDoc ? g_services.TemplateDoc(name) : nullptr;
            if (t && HasStyleOfType(*t, kTocTypes)) Templates.push_back(name);
        }
        std::sort(Templates.begin(), Templates.end(), [](const std::string& a, const std::string& b) {
            return platform::CompareTextUtf8(a, b, true) < 0;
        });
    }
    // Checked after the list is complete and before ShowOptions selects a row; with the name
    // cleared, "This document" is selected.
    if (!Options.Template.empty() &&
        std::find(Templates.begin(), Templates.end(), Options.Template) == Templates.end())
        Options.Template.clear();  // a stored template that is gone is forgotten
    TemplateCmbBx->AddItem("This document");
    // The box shows the shortened names but Templates keeps the full ones, in the same order and
    // one row lower: row 0 is "This document", row 1 is Templates[0].
    for (const std::string& name : Templates) TemplateCmbBx->AddItem(WithoutExtension(name));

    // The size is read after ScaleToDpi, so the bitmap fits the box as scaled and not the 300 by
    // 260 given above.
    const int width = PreviewBox->Width(), height = PreviewBox->Height();
    Preview = platform::Bitmap(width, height * 2);
    ShowOptions();
    BuildPreview();
}

// Frees the template documents fetched for the list, for TemplateChange and for the preview, on
// Cancel as well as on OK.
TTocForm::~TTocForm() {
    if (g_services.ReleaseTemplates) g_services.ReleaseTemplates();
}

// Writes Options into the controls and enables those that depend on others. A disabled control
// keeps its value in Options: turning page numbers off and on again brings back the earlier
// alignment and leader.
void TTocForm::ShowOptions() {
    showing_ = true;
    ShowTitleChkBx->SetChecked(Options.ShowTitle);
    // Written only when it differs, so the box the user is typing in is not refilled at each
    // keystroke. The level box below is treated the same way.
    if (TitleEdt->GetText() != Options.Title) TitleEdt->SetText(Options.Title);
    TitleEdt->SetEnabled(Options.ShowTitle);
    PageNumChkBx->SetChecked(Options.PageNum);
    RightAlignChkBx->SetChecked(Options.RightAlign);
    RightAlignChkBx->SetEnabled(Options.PageNum);
    const bool leader = Options.PageNum && Options.RightAlign;
    TabLeaderLbl->SetEnabled(leader);
    TabLeaderCmbBx->SetEnabled(leader);
    // The leader number is the row in the box, 0 for "(none)" up to 3 for "____". Anything else,
    // such as the -1 TemplateChange sets for mixed leaders, shows no selection.
    TabLeaderCmbBx->SetItemIndex(Options.TabLeader >= 0 && Options.TabLeader <= 3 ? Options.TabLeader : -1);
    if (!LevelsEdt->IsValid() || LevelsEdt->Value() != Options.Levels) LevelsEdt->SetValue(Options.Levels);
    // Stays 0, the "This document" row, when no template is chosen.
    int templ = 0;
    for (size_t i = 0; i < Templates.size(); ++i)
        if (Templates[i] == Options.Template) templ = int(i) + 1;
    TemplateCmbBx->SetItemIndex(templ);
    showing_ = false;
}

// Takes the one changed control into Options, then refreshes the enabled states and the preview.
// Changes made by ShowOptions itself are ignored; otherwise each would start another refresh.
void TTocForm::ControlChange(Component* sender) {
    if (showing_) return;
    if (sender == ShowTitleChkBx) Options.ShowTitle = ShowTitleChkBx->Checked();
    else if (sender == TitleEdt) Options.Title = TitleEdt->GetText();
    else if (sender == PageNumChkBx) Options.PageNum = PageNumChkBx->Checked();
    else if (sender == RightAlignChkBx) Options.RightAlign = RightAlignChkBx->Checked();
    else if (sender == TabLeaderCmbBx) Options.TabLeader = int8_t(TabLeaderCmbBx->ItemIndex());
    else if (sender == LevelsEdt) {
        // An invalid number changes nothing, and the preview stays as it is.
        if (!LevelsEdt->IsValid()) return;
        int32_t levels = 0;
        // An unchanged number stops here too, which saves rebuilding the whole sample for nothing.
        if (!LevelsEdt->ParseText(LevelsEdt->GetText(), levels) || levels == Options.Levels) return;
        Options.Levels = levels;
    }
    ShowOptions();
    BuildPreview();
}

// Unlike the other controls, a chosen template also overwrites the alignment and leader options,
// so the boxes show what its TOC styles do. Going back to "This document" only clears the template
// and leaves those two as they are.
void TTocForm::TemplateChange() {
    if (showing_) return;
    const int i = TemplateCmbBx->ItemIndex();
    if (i <= 0 || size_t(i) > Templates.size()) {
        Options.Template.clear();
    } else {
        Options.Template = Templates[size_t(i) - 1];
        TDoc* t = g_services.TemplateDoc ? g_services.TemplateDoc(Options.Template) : nullptr;
        if (t && t->Styles) {
            // Alignment and leader follow the template's TOC styles: right
            // aligned only when each has a tab stop; the leader of their last
            // stops, or no choice when those differ.
            bool all = true, any = false, sameLeader = true;
            // -2 means no tab stop seen yet; it must differ from -1, which stands for no choice in
            // the options. Last stops with leaders 1, 1, 1 give 1, while 1, 1, 2 give -1.
            int leader = -2;
            for (int type = kTocTypes; type < kTocTypes + 9; ++type)
                for (int s = 0; s < t->Styles->Count(); ++s) {
                    TStyle* style = t->Styles->Style(s);
                    // The first style of the type decides and ends the inner loop. A TOC level the
                    // template has no style for is passed over and does not prevent right
                    // alignment.
                    if (!style || style->BuiltInType != type) continue;
                    TParFormat format = DefaultParFormat;
                    // The effective format is needed because a style may take its tab stops from
                    // the style it is based on. The format holds only a table number, which
                    // TabManager turns into the stops.
                    EffectiveStyleFormat(*t, *style, nullptr, &format, 0);
                    const TTabTable* tabs = TabManager ? TabManager->Table(format[paTabTable]) : nullptr;
                    if (!tabs || tabs->Count() == 0) {
                        all = false;
                        break;
                    }
                    any = true;
                    const int last = UnpackTabStop((*tabs)[tabs->Count() - 1]).Leader;
                    if (leader == -2) leader = last;
                    else if (leader != last) sameLeader = false;
                    break;
                }
            Options.RightAlign = all && any;
            // With no tab stops at all, right alignment goes off and the earlier leader is kept.
            if (any) Options.TabLeader = sameLeader ? int8_t(leader) : int8_t(-1);
        }
    }
    ShowOptions();
    BuildPreview();
}

// Makes a hidden document with nine headings, runs the real insert, paginate and update operations
// on it and paints its first page into Preview. The user's document only lends its styles.
void TTocForm::BuildPreview() {
    PreviewTexts.clear();
    const int width = Preview.Width(), height = Preview.Height();
    // The sample: nine paragraphs named after the heading styles.
    TDoc probe(true);
    // The page is as wide as the bitmap less the 7 pixels left free on each side when painting,
    // and at least 720 twips, half an inch. For a 300-pixel box that is 286 pixels, or 4290 twips
    // at 96 dpi.
    const int32_t pageWidth = std::max(720, probe.PixelsToTwips(width - 14));
    std::vector<std::string> names;
    const TStyleList* builtIn = StyleManager ? &StyleManager->DefaultList() : nullptr;
    for (int level = 1; level <= 9; ++level) {
        // The English name serves when there is no built-in list; otherwise that list's own name
        // for the heading level replaces it.
        std::string name = "Heading " + std::to_string(level);
        if (builtIn)
            for (int i = 0; i < builtIn->Count(); ++i)
                if (const TStyle* s = builtIn->Style(i); s && s->BuiltInType == level) name = s->Name;
        names.push_back(name);
    }
    // The heading styles come with the text, so the sample has them even
    // where no built-in style list is at hand.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}";
    for (int level = 1; level <= 9; ++level)
        rtf += "{\\s" + std::to_string(level) + " " + Rtf(names[size_t(level - 1)]) + ";}";
    // The page has no margins, as the free border comes from the paint offset; its height is twice
    // its width.
    rtf += "}\\paperw" + std::to_string(pageWidth) + "\\paperh" + std::to_string(pageWidth * 2) +
           "\\margl0\\margr0\\margt0\\margb0 ";
    for (int level = 1; level <= 9; ++level)
        rtf += "\\pard\\plain\\s" + std::to_string(level) + " " + Rtf(names[size_t(level - 1)]) + "\\par ";
    rtf += "}";
    auto sample = std::make_unique<TDoc>(true);
    TDocOpeningOptions open;
    open.Mode = 1;
    open.Format = 0;
    // The options only point into rtf, so the string must stay alive and unchanged until
    // LoadDocument returns.
    open.Buffer = rtf.data();
    open.Length = int32_t(rtf.size());
    // When the sample cannot be loaded, the bitmap keeps its last picture and PreviewTexts stays
    // empty.
    if (!LoadDocument(*sample, open) || !sample->Styles) return;
    // The built-in styles without the TOC ones, so the table takes those
    // from its source; each paragraph then takes its heading style's format.
    if (builtIn) sample->Styles->Assign(*builtIn);
    // Runs from the end because deleting a style moves the later ones down; going forward would
    // skip the one after each deletion.
    for (int i = sample->Styles->Count(); i-- > 0;) {
        const TStyle* s = sample->Styles->Style(i);
        if (s && ((s->BuiltInType >= kTocTypes && s->BuiltInType < kTocTypes + 9) || s->BuiltInType == kTocTitleType))
            sample->Styles->DeleteStyle(i);
    }
    for (int level = 1; level <= 9 && builtIn; ++level) {
        // Looked up after the deletions above, since they shift the indexes. The heading of level
        // n is paragraph n - 1, so level 3 styles paragraph 2.
        int32_t style = -1;
        for (int i = 0; i < sample->Styles->Count(); ++i)
            if (const TStyle* s = sample->Styles->Style(i); s && s->BuiltInType == level) style = i;
        if (style < 0 || !sample->Par(level - 1)) continue;
        sample->Selection->Reset();
        sample->Selection->SetSingle(level - 1, 0, level - 1, 1);
        sample->Caret = TDocPos{level - 1, 0, 0, 0};
        uint8_t reset = 1;
        // Operations take pointers to their arguments, so style and reset have to live until the
        // call returns.
        void* args[] = {&style, &reset};
        ExecuteOperation(*sample, okApplyStyle, args);
    }
    // Back to the very start, so the table is inserted before the headings and not at the last one
    // styled.
    sample->Selection->Reset();
    sample->Selection->SetSingle(0, 0, 0, 0);
    sample->Caret = TDocPos{0, 0, 0, 0};
    TTocRequest request;
    request.Options = Options;
    // The sample has no TOC styles of its own, so without a template the user's document is named
    // as their source. With one, the source is left null and Options.Template names it.
    request.StyleSource = Options.Template.empty() ? &doc_ : nullptr;
    void* args[] = {&request, nullptr};
    ExecuteOperation(*sample, okInsertTableOfContents, args);

    // Laid out, the page references show their pages.
    ::Paginate(*sample, 0, PaginateToEnd, 0);
    // The order matters: the references can only take page numbers from a finished layout, and
    // their new text then needs a second layout before it is painted.
    void* update[] = {nullptr, nullptr, nullptr};
    ExecuteOperation(*sample, okUpdateFields, update);
    ::Paginate(*sample, 0, PaginateToEnd, 0);
    // Read after the last update, so the texts hold the final page numbers; Par returning null
    // marks the end of the document.
    for (int32_t p = 0; sample->Par(p); ++p) PreviewTexts.push_back(GetParagraphWideText(*sample, p));
    platform::DeviceContext dc(Preview);
    platform::ColorRef back = 0xFFFFFF;
    // The palette's page colour without its top byte; white when there is no colour manager.
    if (TColorManager* colors = GetColorManager()) back = colors->CurrentPalette()[csPageBackground].Color & 0xFFFFFF;
    dc.FillRect(platform::Rect{0, 0, width, height}, platform::SolidBrush(back));
    if (!sample->Pages.empty()) {
        // As for printing: no field shading, symbols or margin borders.
        // Without the marks only the screen shows: field shading, special
        // symbols, margin borders.
        TViewOptions& view = ::Options.View;
        // These view options belong to the whole program, so they are changed only around the
        // Paint call and put back right after it.
        const TViewOptions saved = view;
        view.FldShading = 0;
        view.SpecSymbols = false;
        view.MarginBorders = false;
        sample->Pages[0]->Paint(dc, 7, 7, PaintAllParagraphs);
        view = saved;
    }
    PreviewBox->Invalidate();
}

// While the level box is invalid, Options still holds the last valid number, and OK would quietly
// use that. So OK reports the error and clears the modal result, which keeps the dialog open;
// Cancel passes even then.
void TTocForm::DlgButtonClick(Component* sender) {
    auto* b = dynamic_cast<TDlgButton*>(sender);
    if (b && b->Kind == dbkOK && !LevelsEdt->IsValid()) {
        LevelsEdt->ReportInvalid();
        SetModalResult(kModalNone);
        return;
    }
    TStdDlgForm::DlgButtonClick(sender);
}

// The form gets a copy of the stored options, so Cancel leaves them untouched. The hook runs on
// the fully built form, just before it is shown.
bool ExecuteTOCDialog(TDoc& doc) {
    TTocForm form(nullptr, doc, ::Options.Internal.TOC);
    if (g_shown) g_shown(form);
    if (form.ShowModal() != kModalOk) return false;
    ::Options.Internal.TOC = form.Options;
    return true;
}

bool InsertTableOfContentsByDialog(TDoc& doc) {
    if (!ExecuteTOCDialog(doc)) return false;
    // StyleSource is left at its default here: the table goes into the document itself, not into a
    // separate sample.
    TTocRequest request;
    request.Options = ::Options.Internal.TOC;
    void* args[] = {&request, nullptr};
    ExecuteOperation(doc, okInsertTableOfContents, args);
    // The form released its templates when it closed, but the operation may have fetched the
    // chosen one again, so they are released once more.
    if (g_services.ReleaseTemplates) g_services.ReleaseTemplates();
    return true;
}

// Returns the previous hook, so that a caller can put it back when done.
TTocShownHook SetTocShownHook(TTocShownHook hook) {
    TTocShownHook old = std::move(g_shown);
    g_shown = std::move(hook);
    return old;
}
