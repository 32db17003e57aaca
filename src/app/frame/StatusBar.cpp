// The main window's status bar: the panels that follow the active
// document, the single text of long operations with its progress bar, and
// status texts that nest.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandEditSelect.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/LongScan.h"
#include "app/frame/MainForm.h"
#include "dialogs/StringListPopup.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Field.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/WordFrequencies.h"
#include "document/layout/Pagination.h"
#include "document/undo/Operation.h"
#include "editing/find/Search.h"
#include "formats/read/DocLoad.h"
#include "formats/read/PostLoad.h"
#include "formats/write/batch/BatchConversion.h"
#include "foundation/zip/Zip.h"
#include "formats/read/Encryption.h"
#include "formats/write/DocSave.h"
#include "formats/write/SafeCopies.h"
#include "formats/write/batch/BatchConversion.h"
#include "foundation/graphics/GraphicsServices.h"
#include "foundation/Managers.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/Languages.h"
#include "foundation/text/PathUtils.h"
#include "foundation/text/TextUtils.h"
#include "foundation/text/Units.h"
#include "platform/gdi/DeviceContext.h"
#include "editing/structure/Bookmarks.h"
#include "foundation/text/FileUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"

namespace pu = platform::ui;

namespace {

// A kind is at once a row of kPanelKindTable, an index into PanelCache.Widths, a bit of
// Options.View.SBarPanels and the number the switches below test. Moving a row therefore means
// changing all of these together.
constexpr int kPanelKinds = 13;
// Marks the last, very wide panel. Being negative it matches no table row, so SetPanelText refuses
// it and StatusPanelAt skips it.
constexpr int kFillerKind = -1;
// The bar itself runs from 0 to 24, so the last two steps, 24 and 25, both show it full.
constexpr int32_t kProgressSteps = 25;
constexpr int32_t cmParamGoTo = 203600;
constexpr int32_t cmLanguage = 12440;
constexpr int32_t cmWordCount = 600;

// Width is only the starting width: SetPanelText may widen a panel later. For an OwnerDraw row the
// panel's text is a code for its state, and StatusBarDrawPanel paints the picture.
struct TPanelKind {
    int Width;  // at 96 dpi
    bool OwnerDraw;
    const char* Hint;
};
// Kinds 4 and 6 have empty hints because StatusBarHint works theirs out from the icon under the
// mouse and from the spelling state.
const TPanelKind kPanelKindTable[kPanelKinds] = {
    {50, false, "Caret position"},
    {50, false, "Caret position"},
    {52, false, "Modified/Unmodified"},
    {30, false, "Insert/Overwrite mode (double click to toggle)"},
    {50, true, ""},
    {100, false, "Current language (double click to change)"},
    {35, true, ""},
    {60, false, "Characters (without spaces)"},
    {60, false, "Characters (with spaces)"},
    {60, false, ""},
    {50, false, "Document file size"},
    {50, false, "Writing time (Hours:Minutes:Seconds)"},
    {50, false, "Writing speed"},
};

// The index is the icon number that StatusIconState and DrawStatusIcon also use, so the three must
// keep the same order.
const char* const kStatusIconNames[3] = {"Safe Copy created", "Restored from Safe Copy", "Encrypted"};

// Indexed by the document's spelling state, held to 5 at most. Row 0 also serves whenever checking
// as you type is off, whatever the state says.
const char* const kSpellStateHints[6] = {
    "Automatic spellchecking disabled.\rRight-click for options.",
    "Automatic spellchecking will only start when changes are made to the current document.\rDouble-click the "
    "Velmoria status bar spellchecking icon (open book below)\rto start automatic spellchecking manually.",
    "Automatic spellchecking: operation complete. No misspelling to report.",
    "Automatic spellchecking: operation complete. Some words have no identifiable\rlanguage (<none> marking) or "
    "belong to a language with no installed spellchecker.\rRight-click words with a wavy underline for spelling "
    "suggestions.\rDouble-click the Velmoria status bar spellchecking icon (open book below)\rto move on to the next "
    "item.",
    "Automatic spellchecking: operation complete. Potential misspellings.\rRight-click words with a wavy underline for "
    "spelling suggestions.\rDouble-click the Velmoria status bar spellchecking icon\r(open book below) to move on to "
    "the next item.",
    "Automatic spellchecking: checking document.\rRight-click for options.",
};

// Turns a width at 96 dpi into screen pixels: 50 becomes 75 at 144 dpi. The lower limit of 1 keeps
// a resolution of zero from being multiplied in.
int Scaled(int width) { return width * std::max(1, pu::ScreenPixelsPerInch()) / 96; }

// The drawing, the hint and the panel's code all ask here, so they agree on whether checking is
// on.
bool CheckAsYouType() { return (Options.Flags2 & 0x80) != 0; }

// Measures in pixels with the control's own font on a temporary device context. The text is UTF-8
// and is widened first, so that letters outside ASCII are measured as characters and not as bytes.
int32_t TextWidth(const pu::Control& control, const std::string& text) {
    platform::DeviceContext dc;
    dc.SelectFont(pu::MakeFontHandle(control.Font()));
    return dc.TextExtentW(Utf8ToWide(text)).cx;
}

// Index from 1 of a section in text order; 0 when it is none of the document's.
int32_t SectionNumber(const TDoc& doc, const TSection* section) {
    // The sorted list decides whenever it has entries, and a section missing from it gives 0 at
    // once. The plain list is searched only while the sorted one is empty.
    const auto& sorted = doc.SortedSections;
    if (!sorted.empty()) {
        const auto it = std::find(sorted.begin(), sorted.end(), section);
        return it == sorted.end() ? 0 : int32_t(it - sorted.begin()) + 1;
    }
    for (size_t i = 0; i < doc.Sections.size(); ++i)
        if (doc.Sections[i].get() == section) return int32_t(i) + 1;
    return 0;
}

// The caret's line when the caret's paragraph is laid out.
TLine* CaretLine(const TDoc& doc) {
    const TPar* par = doc.Par(doc.Caret.Par);
    if (!par || !par->Lines || par->Lines->empty()) return nullptr;
    const size_t index = size_t(std::clamp<int32_t>(doc.Caret.Line, 0, int32_t(par->Lines->size()) - 1));
    return (*par->Lines)[index].get();
}

// Prefers the page the caret's line was laid out on and falls back to the page stored in the
// caret.
int32_t CaretPageIndex(const TDoc& doc) {
    if (const TLine* line = CaretLine(doc))
        if (line->Page) return line->Page->Index;
    // The inner maximum keeps the clamp's upper bound at 0 when there are no pages. The result is
    // then 0 as well, so a caller must check the page list before using it as an index.
    return std::clamp<int32_t>(doc.Caret.Page, 0, std::max<int32_t>(0, int32_t(doc.Pages.size()) - 1));
}

// The caret line's number on its page; lines of other stories before the
// first header or footer line of the page do not count for a header or footer.
int32_t LineNumberOnPage(const TDoc& doc, const TLine& line) {
    // A line without a page, or one its page does not list, is numbered by its own Index instead.
    if (!line.Page) return line.Index + 1;
    const auto& lines = line.Page->Lines;
    const auto at = std::find(lines.begin(), lines.end(), &line);
    if (at == lines.end()) return line.Index + 1;
    int32_t number = int32_t(at - lines.begin()) + 1;
    constexpr int32_t kHeaderFooterStory = 3;
    // With 4 body lines listed before 2 header lines, the second header line stands at position 6;
    // the loop takes off the 4 body lines and leaves 2.
    if (doc.StoryOf(line.Par->Index) == kHeaderFooterStory) {
        for (auto it = lines.begin(); it != at; ++it)
            if (*it && (*it)->Par && doc.StoryOf((*it)->Par->Index) != kHeaderFooterStory) --number;
    }
    return number;
}

// Results are cut at 127 characters, which the short formats here do not reach. The values go
// through C varargs, so a std::string cannot be passed and has to be joined outside the call.
std::string Printf(const char* format, auto... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// The words and characters of a document, counted again only when its text changed.
struct TTotalsCache {
    // Compared by address. A later document at the same address would match, which is why
    // ForgetStatusBarDoc must clear it.
    const TDoc* Doc = nullptr;
    int64_t Key = -1;
    TDocStatistics Stats{};
    bool Stale = false;  // the text changed since; counted again once the user pauses
};
// Documents up to this many paragraphs are counted again on every change;
// longer ones wait for a pause in the typing, so keys never wait for the count.
constexpr int32_t kCountAtOnceParagraphs = 2000;
// Compared with the idle time of the input when UpdateStatusBar asks for the totals.
constexpr int64_t kCountAfterPauseMs = 500;
TTotalsCache gTotals;
// The document whose page count the main window remembers (compared, never used).
const TDoc* gShownPagesDoc = nullptr;

// Builds a cheap key from the state of the document and compares it with the cached one. The same
// key returns the cached totals, a changed key in a long document during typing returns the old
// totals marked stale, and anything else is counted anew. The reference points into gTotals, so
// the next count overwrites what it shows.
const TDocStatistics& DocTotals(TDoc& doc, bool userPaused) {
    int64_t chars = 0;
    for (int32_t i = 0; i < doc.ParCount(); ++i) chars += ParLength(doc, i);
    // The undo position and the length of the undo list are part of the key because an edit can
    // leave the character and paragraph counts alone, as when one letter replaces another.
    int64_t key = (chars << 20) ^ (int64_t(doc.ParCount()) << 8) ^ int64_t(doc.UndoIndex) ^
                  (int64_t(doc.UndoList.size()) << 40);
    // A selection is counted on its own: its place belongs to the key.
    if (HasSelection(doc)) {
        TFragment bounds{};
        doc.Selection->Bounds(bounds);
        // Bit 62 marks that there is a selection, besides the bits for its count and its bounds.
        key ^= (int64_t(doc.Selection->Count()) << 56) ^ (int64_t(bounds.Start.Par) << 32) ^
               (int64_t(bounds.End.Par) << 12) ^ (int64_t(bounds.Start.Offset) << 24) ^ int64_t(bounds.End.Offset) ^
               (int64_t(1) << 62);
    }
    // The document is compared first, so the totals of one document are not shown for another,
    // however long it is. With 2000 paragraphs the count still runs at once; with 2001 it waits
    // for the pause.
    if (gTotals.Doc == &doc && gTotals.Key != key && !userPaused && doc.ParCount() > kCountAtOnceParagraphs) {
        gTotals.Stale = true;
        return gTotals.Stats;
    }
    if (gTotals.Doc != &doc || gTotals.Key != key) {
        gTotals.Stale = false;
        // The flag holds for this one count. The push and the pop must stay paired, or later work
        // on the document would still run under it.
        doc.PushFlag(dfStatisticsQuick);
        gTotals.Stats = CountStatistics(doc);
        doc.PopFlag();
        gTotals.Doc = &doc;
        gTotals.Key = key;
    }
    return gTotals.Stats;
}

// The status icons, drawn: a disk for the Safe Copy, a curved arrow for a
// restored document, a padlock for an encrypted one (13 pixels high).
void DrawStatusIcon(platform::DeviceContext& dc, int icon, int x, int y) {
    using platform::MakeColor;
    // Selected before the switch because the rectangles, polygon and rounded rectangle of the
    // icons take their outline from the current pen; FillRect draws none.
    const platform::Pen outline{platform::PenStyle::Solid, 1, MakeColor(40, 40, 40)};
    dc.SelectPen(outline);
    switch (icon) {
    case 0:
        dc.SelectBrush(platform::SolidBrush(MakeColor(70, 110, 200)));
        // The body comes first, since the light label and the dark shutter are painted over it.
        dc.Rectangle(x + 1, y + 1, x + 12, y + 12);
        dc.FillRect({x + 3, y + 2, x + 10, y + 6}, platform::SolidBrush(MakeColor(235, 235, 235)));
        dc.FillRect({x + 4, y + 8, x + 9, y + 12}, platform::SolidBrush(MakeColor(40, 40, 40)));
        break;
    case 1: {
        dc.SelectBrush(platform::SolidBrush(MakeColor(230, 150, 40)));
        const platform::Point arrow[] = {{x + 2, y + 6}, {x + 6, y + 2}, {x + 6, y + 4}, {x + 11, y + 4},
                                         {x + 11, y + 11}, {x + 8, y + 11}, {x + 8, y + 8}, {x + 6, y + 8},
                                         {x + 6, y + 10}};
        dc.Polygon(arrow, std::size(arrow));
        break;
    }
    default:
        // The empty brush leaves the shackle hollow. The body drawn next covers its lower end,
        // from y + 6 down.
        dc.SelectBrush(platform::Brush{platform::BrushStyle::Null, 0, platform::HatchStyle::Horizontal});
        dc.RoundRect(x + 3, y + 1, x + 10, y + 9, 4, 4);
        dc.SelectBrush(platform::SolidBrush(MakeColor(210, 170, 40)));
        dc.Rectangle(x + 1, y + 6, x + 12, y + 13);
        break;
    }
}

// The spelling book: its colour tells the state (grey off, blue waiting,
// green clean, amber doubtful, red misspelt, and pages that turn while it checks).
void DrawSpellingBook(platform::DeviceContext& dc, const platform::Rect& r, bool asYouType, uint8_t state,
                      uint8_t frame) {
    using platform::MakeColor;
    static const platform::ColorRef kColors[6] = {MakeColor(150, 150, 150), MakeColor(60, 110, 200),
                                                  MakeColor(40, 150, 60),   MakeColor(210, 160, 30),
                                                  MakeColor(200, 40, 40),   MakeColor(60, 110, 200)};
    // Index 0, grey, stands for checking switched off. The limit of 5 keeps a larger state inside
    // the table. Entries 1 and 5 are the same blue, so only the moving line below tells checking
    // from waiting.
    const platform::ColorRef color = kColors[asYouType ? std::min<uint8_t>(state, 5) : 0];
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, MakeColor(40, 40, 40)});
    dc.SelectBrush(platform::SolidBrush(color));
    // The two pages share the edge at cx, which makes the spine.
    const platform::Point left[] = {{cx - 9, cy - 4}, {cx, cy - 2}, {cx, cy + 6}, {cx - 9, cy + 4}};
    const platform::Point right[] = {{cx + 9, cy - 4}, {cx, cy - 2}, {cx, cy + 6}, {cx + 9, cy + 4}};
    dc.Polygon(left, std::size(left));
    dc.Polygon(right, std::size(right));
    if (asYouType && state == ssChecking) {
        // The frames repeat in fours and put the line at cx - 8, cx - 3, cx + 2 and cx + 7, so it
        // stays within the book, which reaches 9 pixels to each side.
        const int x = cx - 8 + (frame % 4) * 5;
        dc.MoveTo(x, cy - 3);
        dc.LineTo(x, cy + 4);
    }
}

} // namespace

namespace {

// The view setting of the status bar: Print Preview keeps its own.
bool StatusBarWanted() {
    // With no document open the editing view's flags decide.
    const TDoc* active = GetDocDispatcher().ActiveDoc;
    const TOptionsHolderSettings& s = OptionsHolder().Settings;
    return (active && active->PrintPreview ? s.PreviewViewFlags : s.EditViewFlags).StatusBar;
}

} // namespace

// The setting and the real visibility can differ until UpdateStatusBar next runs, so both are
// asked. The progress methods do nothing to the bar unless this holds.
bool TMainForm::StatusBarShown() const { return StatusBar && StatusBarWanted() && StatusBar->Visible(); }

// Mode 0 shows the panels, 1 the single text with the progress bar and 2 the single text alone.
// Any mode but 0 switches the control to its simple panel, which hides the others.
void TMainForm::SetStatusMode(uint8_t mode) {
    if (!StatusBar) return;
    StatusMode = mode;
    StatusBar->SetSimplePanel(mode != 0);
    if (ProgressBar) {
        // Centred again on each change of mode, so it follows the height of the status bar: a bar
        // 14 high in a status bar of 22 gets top (22 - 14) / 2 + 1 = 5. A bar taller than its
        // parent stays at 0 or just below.
        ProgressBar->SetBounds(ProgressBar->Left(), std::max(0, (StatusBar->Height() - ProgressBar->Height()) / 2 + 1),
                               ProgressBar->Width(), ProgressBar->Height());
        ProgressBar->SetVisible(mode == 1 && StatusBarShown());
    }
    StatusBar->Invalidate();
}

std::string TMainForm::GetStatusText() const { return StatusBar ? StatusBar->SimpleText() : std::string(); }

// This changes the text but not the mode, so in mode 0 the text stays unseen until SetStatusMode
// turns the simple panel on.
void TMainForm::SetStatusText(const std::string& text) {
    if (StatusBar) StatusBar->SetSimpleText(text);
}

// Only the outermost push stores the status; inner ones just count. Each push needs its own
// PopStatus, or the saved status is not brought back.
void TMainForm::PushStatus() {
    if (StatusState.Nesting++ == 0) {
        StatusState.SavedMode = StatusMode;
        // In mode 0 no text is on show, and PopStatus restores a text only for a saved mode other
        // than 0.
        StatusState.SavedText = StatusMode != 0 ? GetStatusText() : std::string();
    }
}

void TMainForm::PopStatus() {
    if (StatusState.Nesting <= 0) return;  // a pop without its push changes nothing
    if (--StatusState.Nesting != 0) return;
    // The text goes back before the mode, so the simple panel does not appear with the inner
    // operation's text. An unchanged mode is left alone, which spares a redraw.
    if (StatusState.SavedMode != 0) SetStatusText(StatusState.SavedText);
    if (StatusState.SavedMode != StatusMode) SetStatusMode(StatusState.SavedMode);
}

// The maximum is in the caller's own units; ProgressStep scales it to the bar. The bar is made on
// first use, as a child of the status bar, and kept for later operations.
void TMainForm::ProgressStart(int32_t maximum, const std::string& text) {
    // Whatever shows progress is long work: loads, saves, conversions, checks.
    SetBusyCursor();
    if (!StatusBarShown()) return;
    if (!ProgressBar) {
        ProgressBar = new pu::ProgressBar(StatusBar);
        ProgressBar->SetParent(StatusBar);
        ProgressBar->SetVisible(false);
    }
    ProgressBar->SetRange(0, kProgressSteps - 1);
    ProgressBar->SetPosition(0);
    // Both are set anew for each operation. A ProgressCurrent left from the last one would make
    // ProgressStep ignore the first steps of this one.
    ProgressMaximum = maximum;
    ProgressCurrent = 0;
    SetStatusText(text);
    // Puts the bar 20 pixels behind the end of the text. Its top is still the old one here;
    // SetStatusMode(1) centres and shows it next.
    ProgressBar->SetBounds(TextWidth(*StatusBar, text) + 20, ProgressBar->Top(), ProgressBar->Width(),
                           ProgressBar->Height());
    SetStatusMode(1);
    ProgressShown = true;
}

// A maximum of zero or less leaves the bar where it is and keeps zero out of the divisor below.
void TMainForm::ProgressStep(int32_t position) {
    if (!StatusBarShown() || !ProgressBar || ProgressMaximum <= 0) return;
    // position × 25 / maximum, rounded to the nearest step.
    const int64_t maximum = ProgressMaximum;
    // Adding half the divisor rounds to nearest: position 30 of 200 gives (30 × 50 + 200) / 400 =
    // 4, for an exact 3.75. The sum is in 64 bits because a position above some 42 million times
    // 50 no longer fits in 32.
    const int64_t scaled = (int64_t(std::max(position, 0)) * kProgressSteps * 2 + maximum) / (2 * maximum);
    // A position past the maximum counts as the last step.
    const int32_t step = int32_t(std::min<int64_t>(scaled, kProgressSteps));
    // Equal steps are dropped too, so a caller may report as often as it likes without causing
    // repaints.
    if (step <= ProgressCurrent) return;  // the bar never moves back
    ProgressCurrent = step;
    ProgressBar->SetPosition(std::min(step, kProgressSteps - 1));
}

// The caller passes true to show the bar full before the panels return. Mode 0 then hides the bar;
// the bar and its text stay in memory.
void TMainForm::ProgressEnd(bool fill) {
    if (!StatusBarShown()) return;
    if (fill && ProgressBar) ProgressBar->SetPosition(kProgressSteps - 1);
    SetStatusMode(0);
    ProgressShown = false;
}

// Keeps the running progress so that another operation can use the bar, until RestoreProgress
// brings it back. There is one slot, so a second save replaces the first.
void TMainForm::SaveProgress() {
    if (!ProgressShown || !ProgressBar) return;
    // The values are positional and must follow the order of the fields of TProgressBarInfo.
    SavedProgressInfo = {true,           ProgressBar->Position(), ProgressMaximum, ProgressCurrent,
                         GetStatusText(), ProgressBar->Left()};
}

void TMainForm::RestoreProgress() {
    if (!SavedProgressInfo.Saved || !ProgressBar) return;
    // Copied out before the slot is cleared, since the values are used below. Clearing it makes a
    // second restore do nothing.
    TProgressBarInfo info = SavedProgressInfo;
    SavedProgressInfo = {};
    ProgressBar->SetRange(0, kProgressSteps - 1);
    ProgressBar->SetPosition(info.Position);
    ProgressMaximum = info.Maximum;
    ProgressCurrent = info.Current;
    SetStatusText(info.Text);
    // The left edge was worked out from the width of the saved text, so it is put back together
    // with that text.
    ProgressBar->SetBounds(info.BarLeft, ProgressBar->Top(), ProgressBar->Width(), ProgressBar->Height());
    SetStatusMode(1);
    ProgressShown = true;
}

// Widths are measured in the font of the form, against a limit of 350 pixels. The lambda only
// borrows the form, for the length of the call.
std::string TMainForm::ShortenToWidth(const std::string& text) const {
    const pu::Control& measured = *this;
    return ShortenPathToWidth(
        text, [&measured](std::string_view s) { return TextWidth(measured, std::string(s)); }, 350,
        Options.General.FullPaths);
}

// Position and kind differ as soon as a kind is left out: with kinds 0, 3 and 5 chosen, kind 5
// stands at index 2. The result is -1 for a kind not on show, which UpdateStatusBar uses to skip
// the work for its text.
int TMainForm::PanelIndexOfKind(int32_t kind) const {
    if (!StatusBar) return -1;
    for (int i = 0; i < StatusBar->PanelCount(); ++i)
        if (StatusBar->Panel(i).Kind == kind) return i;
    return -1;
}

// A kind that is not on show is ignored, so callers need not test for it first.
void TMainForm::SetPanelText(int32_t kind, const std::string& text) {
    const int index = PanelIndexOfKind(kind);
    if (index < 0 || kind < 0 || kind >= kPanelKinds) return;
    pu::StatusPanel& panel = StatusBar->Panel(index);
    // The space sets a text off from the panel's edge. An empty text stays empty, and the code of
    // an owner-drawn panel is passed on as it is.
    const std::string shown = !panel.OwnerDraw && !text.empty() ? " " + text : text;
    // UpdateStatusBar runs often with the same texts, so only a changed one reaches the control.
    if (panel.Text != shown) StatusBar->SetPanelText(index, shown);
    if (panel.OwnerDraw) return;
    // A panel widens to fit its text and keeps that width for the run.
    const int32_t needed = TextWidth(*StatusBar, shown) + Scaled(8);
    if (panel.Width < needed) {
        // Kept in the cache as well, because a rebuild takes the larger of this and the table's
        // width. Without it the panel would shrink at each rebuild.
        PanelCache.Widths[kind] = needed;
        panel.Width = needed;
        StatusBar->Invalidate();
    }
}

// Gives the kind under a point and its panel's index, or 255 and -1 when there is none. While the
// single text is on show no panel is hit.
uint8_t TMainForm::StatusPanelAt(int x, int y, int& index) const {
    index = -1;
    if (!StatusBar || StatusBar->SimplePanel()) return 255;
    // Runs from right to left because each panel also claims 2 pixels past its right edge. Where
    // that strip overlaps the next panel, the next one is found first and wins.
    for (int i = StatusBar->PanelCount() - 1; i >= 0; --i) {
        const pu::StatusPanel& panel = StatusBar->Panel(i);
        if (panel.Kind == kFillerKind) continue;
        const platform::Rect r = StatusBar->PanelRect(i);
        if (x >= r.left && x < r.right + 2 && y >= 0 && y < StatusBar->Height()) {
            index = i;
            return uint8_t(panel.Kind);
        }
    }
    return 255;
}

// The one source for drawing, hint and panel code, so an icon and its hint appear under the same
// condition.
bool TMainForm::StatusIconState(int icon) const {
    const TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!doc) return false;
    switch (icon) {
    // The copy must match the present undo position: an edit that moves UndoIndex takes the icon
    // away until the next copy or until undo leads back there.
    case 0: return !doc->SafeCopyFileName.empty() && doc->SafeCopyUndoIndex == doc->UndoIndex;
    case 1: return doc->Flag(dfRestoredSafeCopy) != 0;
    case 2: return doc->Format == dfmtEncrypted;
    default: return false;
    }
}

void TMainForm::StatusBarDrawPanel(platform::DeviceContext& dc, int index, const platform::Rect& rect) {
    const TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!StatusBar || !doc) return;
    const int32_t kind = StatusBar->Panel(index).Kind;
    // RestoreDC at the end undoes the clipping and the selected pens and brushes, so no return may
    // come between the two.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(rect);
    if (kind == 4) {
        // Each icon has a fixed slot of 15 pixels, and one that is off leaves its slot empty.
        // StatusBarHint divides by the same 15, so both must change together.
        for (int icon = 0; icon < 3; ++icon)
            if (StatusIconState(icon))
                DrawStatusIcon(dc, icon, rect.left + 15 * icon + 1, (rect.top + rect.bottom - 13) / 2);
    } else if (kind == 6 && !doc->PrintPreview) {
        DrawSpellingBook(dc, rect, CheckAsYouType(), DocSpellState(*doc).State, SpellAnimationFrame);
    }
    dc.RestoreDC(saved);
}

// Outside the panels the kind is 255, which falls to the default case.
void TMainForm::StatusBarDblClick(int x, int y) {
    TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!doc) return;
    int index = -1;
    const uint8_t kind = StatusPanelAt(x, y, index);
    TCommandManager& commands = GetCommandManager();
    TVarCommand_Param param;
    switch (kind) {
    case 0: {
        const platform::Rect r = StatusBar->PanelRect(index);
        const bool leftHalf = x < (r.left + r.right) / 2;
        // The conditional covers the whole condition before it. The value is 0 in Print Layout for
        // the left half, where the page stands, or for a document of a single section; the right
        // half of several sections and every other view give 1.
        param.Value = doc->ViewMode == vmPrintLayout && (leftHalf || doc->Sections.size() <= 1) ? 0 : 1;
        commands.ExecuteWithParam(cmParamGoTo, &param);
        break;
    }
    case 1:
        param.Value = 3;
        commands.ExecuteWithParam(cmParamGoTo, &param);
        break;
    case 2:
        if (doc->Modified) commands.Execute(cmFileSave);
        break;
    case 3: commands.Execute(cmEditToggleOverwrite); break;
    case 5: commands.Execute(cmLanguage); break;
    // The spelling book moves on to the next misspelling.
    case 6:
        if (!doc->PrintPreview) commands.Execute(cmToolsNextMisspelling);
        break;
    case 7: case 8: case 9: case 10: commands.Execute(cmWordCount); break;
    default: break;  // the icons, the spelling book (its pass comes with the spellchecker) and the writing data
    }
    RequestUpdateUI();
}

// The result is usually the name of a menu resource. "BOOKMARKS" and "LANGUAGES" are handled by
// the callers in their own way, and an empty name means no menu.
std::string TMainForm::StatusBarPopupMenuName(int x, int y) const {
    const TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!doc) return {};
    int index = -1;
    switch (StatusPanelAt(x, y, index)) {
    case 0:
    case 1: return !doc->EditedHeaderFooter && !doc->Bookmarks.empty() ? "BOOKMARKS" : "STATBAR";
    case 5: {
        const auto& languages = CommandDialogs().LanguageMenu;
        // Tests first that a provider is set and then that it yields a menu. StatusBarPopup asks
        // the provider again for the menu it shows.
        return languages && languages() ? "LANGUAGES" : "STATBAR";
    }
    case 6: return doc->PrintPreview ? std::string() : "STATBAR_SPLCHCK";
    case 11:
    case 12: return "STATBAR_WRITINGDATA";
    default: return "STATBAR";
    }
}

pu::PopupMenu* TMainForm::StatusBarPopup(int x, int y) {
    const std::string name = StatusBarPopupMenuName(x, y);
    // The bookmarks are a list and not a menu, so ShowStatusBarPopup deals with them before it
    // comes here.
    if (name.empty() || name == "BOOKMARKS") return nullptr;
    pu::PopupMenu* menu = nullptr;
    if (name == "LANGUAGES") {
        menu = CommandDialogs().LanguageMenu();
        if (!menu) return nullptr;
        // The language chosen applies as the Language command would.
        StatusBar->Tag = cmLanguage;
    } else {
        // The bar's own menus, from the menu resources: wired to their
        // commands, checked and greyed as they open.
        menu = CreatePopupFromResource(name);
    }
    if (menu) menu->PopupComponent = StatusBar;
    return menu;
}

void TMainForm::ShowStatusBarPopup(int x, int y) {
    TDoc* doc = GetDocDispatcher().ActiveDoc;
    if (!doc) return;
    // Both kinds of popup want screen coordinates, while the hit tests use those of the status
    // bar.
    const platform::Point screen = StatusBar->ClientToScreen({x, y});
    if (StatusBarPopupMenuName(x, y) == "BOOKMARKS") {
        // The bookmarks of the document, to go to one. The names are
        // copied: the choice finds the bookmark again by its name.
        std::vector<std::string> names;
        // Empty entries are skipped, so the chosen index counts in names and not in the document's
        // own list.
        for (const TField* bookmark : doc->Bookmarks)
            if (bookmark) names.push_back(bookmark->Instruction);
        ShowStringListPopup(names, screen, [names](int index) {
            // The active document is looked up at the time of the choice, and the lambda holds its
            // own copy of the names, so neither depends on what was current when the list opened.
            TDoc* d = GetDocDispatcher().ActiveDoc;
            if (d && index >= 0 && index < int(names.size())) GoToBookmark(*d, names[index], false, nullptr);
        });
        return;
    }
    if (pu::PopupMenu* menu = StatusBarPopup(x, y)) menu->Popup(screen.x, screen.y);
}

std::string TMainForm::StatusBarHint(int x, int y) const {
    const TDoc* doc = GetDocDispatcher().ActiveDoc;
    int index = -1;
    const uint8_t kind = StatusPanelAt(x, y, index);
    // This test also catches the 255 of StatusPanelAt, before the panel's rectangle or the table
    // is read.
    if (!doc || kind >= kPanelKinds) return {};
    if (kind == 4) {
        // At 32 pixels from the panel's left edge, 32 / 15 = 2 gives the third icon. Points
        // further right are held to that icon too.
        const int icon = std::min(2, std::max(0, x - StatusBar->PanelRect(index).left) / 15);
        return StatusIconState(icon) ? kStatusIconNames[icon] : std::string();
    }
    if (kind == 6) {
        if (doc->PrintPreview) return {};
        const uint8_t state = CheckAsYouType() ? std::min<uint8_t>(DocSpellState(*doc).State, 5) : 0;
        return kSpellStateHints[state];
    }
    return kPanelKindTable[kind].Hint;
}

// Works in a fixed order: visibility, leftover text, set of panels, then the texts. Each step
// compares with what is there first, so the method can run at every refresh at little cost.
void TMainForm::UpdateStatusBar() {
    if (!StatusBar) return;
    TDoc* active = GetDocDispatcher().ActiveDoc;
    // The bar follows its view setting; the document windows get its room.
    if (StatusBar->Visible() != StatusBarWanted()) {
        StatusBar->SetVisible(StatusBarWanted());
        RelayoutRequested = true;
    }
    // A text that no operation holds any more gives way to the panels.
    if (StatusMode == 2 && StatusState.Nesting == 0 && !ProgressShown) SetStatusMode(0);

    // 1. The widths of the caret panels belong to a view mode.
    const uint8_t viewMode = active ? active->ViewMode : PanelCache.ViewMode;
    if (viewMode != PanelCache.ViewMode) {
        PanelCache.ViewMode = viewMode;
        // The texts of these two panels take another form in draft view, so a width grown in one
        // mode should not carry over. Set = 0 then forces the rebuild that applies the new widths.
        PanelCache.Widths[0] = PanelCache.Widths[1] = 0;
        PanelCache.Set = 0;
    }
    // 2. The panels of the chosen set; 0 in the cache forces the rebuild.
    const uint16_t set = Options.View.SBarPanels & uint16_t((1u << kPanelKinds) - 1);
    // An empty set equals the 0 that forces a rebuild, so it needs a test of its own. The inner
    // condition then clears only if panels are still there, and an empty bar is not cleared again
    // at each refresh.
    if (PanelCache.Set != set || set == 0) {
        if (PanelCache.Set != set || StatusBar->PanelCount() != 0) {
            StatusBar->ClearPanels();
            for (int kind = 0; kind < kPanelKinds; ++kind) {
                if (!(set & (1u << kind))) continue;
                const TPanelKind& k = kPanelKindTable[kind];
                // The larger width wins: the table's on a first build, the grown one afterwards.
                PanelCache.Widths[kind] = std::max(Scaled(k.Width), PanelCache.Widths[kind]);
                pu::StatusPanel panel;
                panel.Width = PanelCache.Widths[kind];
                panel.Kind = kind;
                panel.OwnerDraw = k.OwnerDraw;
                panel.Hint = k.Hint;
                StatusBar->AddPanel(panel);
            }
            if (set != 0) {
                pu::StatusPanel filler;
                // Takes up the rest of the bar, so the last chosen panel keeps its own width.
                filler.Width = 10000;
                filler.Kind = kFillerKind;
                StatusBar->AddPanel(filler);
            }
        }
        PanelCache.Set = set;
    }
    // The panels above are kept up to date even while the bar is hidden; only the texts, which can
    // cost a count of the document, are left out.
    if (!StatusBarShown()) return;
    // 3. The texts.
    if (!active) {
        // Goes by index and not by kind, so it empties all the panels without widening them.
        for (int i = 0; i < StatusBar->PanelCount(); ++i) StatusBar->SetPanelText(i, {});
        return;
    }
    TDoc& doc = *active;
    const bool draft = doc.ViewMode == vmDraft;
    // At least 1, so the clamp of the section number has a valid range and the text reads 1/1 at
    // worst.
    const int32_t sections = std::max<int32_t>(1, int32_t(doc.Sections.size()));
    const int32_t pageIndex = CaretPageIndex(doc);
    TLine* line = CaretLine(doc);
    if (PanelIndexOfKind(0) >= 0) {
        // While a header or footer is edited, the caret's paragraph does not tell the section; the
        // page does.
        const TSection* section = doc.EditedHeaderFooter ? doc.SectionOfPage(pageIndex) : doc.SectionOf(doc.Caret.Par);
        const int32_t sectionNumber = std::clamp(SectionNumber(doc, section), 1, sections);
        int32_t pages = std::max<int32_t>(1, int32_t(doc.Pages.size()));
        // While pagination runs again the count does not drop back meanwhile.
        if (!doc.Flag(dfPaginated) && gShownPagesDoc == &doc) {
            // If the count stood at 120 and the new layout has reached 15 pages, 120 stays on
            // show. A finished pagination or a change of document stores the real count, which may
            // then be lower.
            pages = std::max(pages, ShownPageCount);
        } else {
            ShownPageCount = pages;
            gShownPagesDoc = &doc;
        }
        SetPanelText(0, draft ? Printf("Sec %d/%d", sectionNumber, sections)
                              : Printf("Page %d/%d   Sec %d/%d", pageIndex + 1, pages, sectionNumber, sections));
    }
    if (PanelIndexOfKind(1) >= 0) {
        std::string text;
        // With a selection the text stays empty, and the panel is cleared.
        if (!HasSelection(doc)) {
            // Offset 57 on a line that starts at 40 is column 18. Without a laid-out line the
            // column counts from the start of the paragraph.
            const int32_t column = line ? std::max(0, doc.Caret.Offset - line->Start) + 1 : doc.Caret.Offset + 1;
            const int32_t onPage = line ? LineNumberOnPage(doc, *line) : 1;
            if (draft) {
                int32_t before = 0;
                for (int32_t p = 0; p < pageIndex && p < int32_t(doc.Pages.size()); ++p)
                    before += int32_t(doc.Pages[size_t(p)]->BodyLines.size());
                text = Printf("Line %d   Col %d", before + onPage, column);
            } else {
                const std::string at = FormatTwipsInUnits(line ? doc.BasePixelsToTwips(line->Top) : 0);
                text = "At " + at + Printf("  Line %d  Col %d", onPage, column);
            }
        }
        SetPanelText(1, text);
    }
    // The dfRareviVize flag keeps this panel blank even when the document is modified.
    SetPanelText(2, doc.Modified && !doc.Flag(dfRareviVize) ? "Modified" : "");
    SetPanelText(3, OverwriteMode() ? "Ovr" : "Ins");
    if (PanelIndexOfKind(4) >= 0) {
        std::string icons;
        // One digit per icon, so "101" means the first and the third. The text changes as soon as
        // any icon does.
        for (int icon = 0; icon < 3; ++icon) icons += StatusIconState(icon) ? '1' : '0';
        SetPanelText(4, icons);
    }
    if (PanelIndexOfKind(5) >= 0) {
        const int32_t language = LanguageAt(doc, doc.Caret.Par, doc.Caret.Offset);
        SetPanelText(5, language > 0 ? LangManager().LanguageName(language) : std::string());
    }
    if (PanelIndexOfKind(6) >= 0) {
        const bool asYouType = CheckAsYouType();
        const uint8_t state = DocSpellState(doc).State;
        // Packs what the picture depends on into one number: with checking on, no preview and
        // state 4 it is 1 + 0 + 16 = 17. The animation frame is added only while checking runs, so
        // that each frame changes the text.
        const int32_t spelling = (asYouType ? 1 : 0) + 2 * (doc.PrintPreview ? 1 : 0) +
                                 4 * (state + (state == ssChecking && asYouType ? SpellAnimationFrame : 0));
        SetPanelText(6, std::to_string(spelling));
    }
    if (PanelIndexOfKind(7) >= 0 || PanelIndexOfKind(8) >= 0 || PanelIndexOfKind(9) >= 0) {
        // One count serves all three panels and is skipped when none is on show. The idle time
        // tells DocTotals whether a long document may be counted now.
        const TDocStatistics& totals = DocTotals(doc, InputIdleMs() >= kCountAfterPauseMs);
        SetPanelText(7, "Chars: " + FormatGroupedNumber(totals.CharsNoSpaces));
        SetPanelText(8, "Chars: " + FormatGroupedNumber(totals.CharsWithSpaces));
        SetPanelText(9, "Words: " + FormatGroupedNumber(totals.Words));
    }
    SetPanelText(10, !doc.Flag(dfUntitled) && doc.DocProps.FileSize > 0
                         ? FormatGroupedNumber(doc.DocProps.FileSize) + " bytes"
                         : std::string());
    if (PanelIndexOfKind(11) >= 0 || PanelIndexOfKind(12) >= 0) {
        const TEditStatistics& writing = EditStatisticsOf(doc);
        // EditingTime is in milliseconds: 3,725,000 gives 3725 seconds, shown as 01:02:05.
        const int64_t seconds = int64_t(writing.EditingTime / 1000);
        SetPanelText(11, Printf("%.2d:%.2d:%.2d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)));
        // No speed is shown for the first 15 seconds, which also keeps zero out of the divisor.
        // After that, 300 characters in 90,000 ms give 200 a minute.
        SetPanelText(12, writing.TypedCharCount > 0 && writing.EditingTime >= 15000
                             ? Printf("%d chars/min", int(writing.TypedCharCount * 60000.0 / writing.EditingTime))
                             : std::string());
    }
}

// True while the totals on show are older than the text. DocTotals sets it and clears it with the
// next count, so a caller can tell that another refresh after a pause is due.
bool StatusBarCountsStale() { return gTotals.Stale; }

// Drops both remembered addresses if they are this document's. Resetting the whole cache also
// clears the stale mark.
void ForgetStatusBarDoc(const TDoc* doc) {
    if (gTotals.Doc == doc) gTotals = {};
    if (gShownPagesDoc == doc) gShownPagesDoc = nullptr;
}

namespace {

// The undo list's long operations step without a position: they count.
int32_t gOperationSteps = 0;

// The form is asked for at each call and not stored, so the sinks can be installed before it
// exists and do nothing without it.
TMainForm* Main() { return GetMainForm(); }
void Start(int32_t maximum, const std::string& text) {
    if (TMainForm* m = Main()) m->ProgressStart(maximum, text);
}
void Step(int32_t position) {
    if (TMainForm* m = Main()) m->ProgressStep(position);
}
void End(bool fill) {
    if (TMainForm* m = Main()) m->ProgressEnd(fill);
}
void RequestUI() {
    if (TMainForm* m = Main()) m->RequestUpdateUI();
}
void UpdateUINow() {
    if (TMainForm* m = Main()) m->UpdateUI();
}
// Encryption reports 64-bit sizes while the progress takes 32-bit ones; a negative value becomes
// 0.
int32_t Clamped(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX)); }

} // namespace

// Connects the progress reports of the other parts to the main window. Where existing hooks are
// read first, through a getter or through the value a setter returns, only the fields named here
// change; the structures built from scratch replace whatever was installed.
void InstallStatusBarSinks() {
    TSaveServices save = SaveServices();
    save.ProgressStart = Start;
    save.ProgressStep = Step;
    save.ProgressEnd = End;
    save.ShortenToWidth = [](const std::string& text) {
        TMainForm* m = Main();
        // Without a main window there is no font to measure with, so the text comes back whole.
        return m ? m->ShortenToWidth(text) : text;
    };
    // Saved names join the recent lists; the interface follows the save,
    // and a batch conversion shows only its own progress.
    save.AddRecentFile = [](const std::string& name) {
        if (!BatchConversionRunning()) AddToRecentLists(name);
    };
    save.RequestUpdateUI = RequestUI;
    save.UpdateUINow = UpdateUINow;
    save.BatchConversionRunning = BatchConversionRunning;
    SetSaveServices(std::move(save));

    // Setting an empty value hands back the current services, so the second call must follow, or
    // they would stay empty.
    TSafeCopyServices safeCopies = SetSafeCopyServices({});
    safeCopies.UpdateUINow = UpdateUINow;
    SetSafeCopyServices(std::move(safeCopies));

    TLoadProgress load;
    load.BatchConversionRunning = BatchConversionRunning;
    load.Start = Start;
    load.Step = Step;
    load.End = End;
    load.ShortenToWidth = [](const std::string& text) {
        TMainForm* m = Main();
        return m ? m->ShortenToWidth(text) : text;
    };
    SetLoadProgress(std::move(load));
    SetZipProgress({Start, Step, End, [](const std::string& text) {
                        TMainForm* m = Main();
                        return m ? m->ShortenToWidth(text) : text;
                    }});

    TOperationHooks operations = GetOperationHooks();
    operations.ProgressStart = [](int32_t count, const std::string& text) {
        // The count starts again for each operation; otherwise the first step of the next one
        // would continue from the last number.
        gOperationSteps = 0;
        Start(count, text);
    };
    operations.ProgressStep = [] { Step(++gOperationSteps); };
    operations.ProgressEnd = [] { End(true); };
    SetOperationHooks(operations);

    TStatisticsHooks statistics = SetStatisticsHooks({});
    statistics.ProgressStart = Start;
    statistics.ProgressStep = Step;
    statistics.ProgressEnd = End;
    SetStatisticsHooks(statistics);

    // The count of word frequencies says "Press Esc to cancel.": the key is
    // the program's from its start to its end.
    TWordFrequencyHooks frequencies = SetWordFrequencyHooks({});
    frequencies.ProgressStart = [](int32_t maximum, const std::string& text) {
        // The scan brackets the progress: it begins before the start and ends after the end. Each
        // start therefore needs its end, or the Esc key stays taken.
        BeginLongScan();
        Start(maximum, text);
    };
    frequencies.ProgressStep = Step;
    frequencies.ProgressEnd = [](bool filled) {
        End(filled);
        EndLongScan();
    };
    frequencies.ProcessMessagesCancelled = LongScanInterrupted;
    SetWordFrequencyHooks(frequencies);

    // Pictures of a paste from the web download while the window waits:
    // the progress shows, Esc stops them and they stay links.
    TPictureFetchWatch pictures;
    pictures.Begin = [](int32_t count) {
        BeginLongScan();
        Start(count, "Downloading pictures (Esc cancels)...");
    };
    // Reports first and asks for Esc afterwards; false tells the download to stop. The second
    // argument is not used.
    pictures.Step = [](int32_t done, int32_t) {
        Step(done);
        return !LongScanInterrupted();
    };
    pictures.End = [] {
        End(true);
        EndLongScan();
    };
    SetPictureFetchWatch(std::move(pictures));

    TEncryptionProgress encryption;
    // Start and step pass through the same limit, so both stay on one scale.
    encryption.Start = [](int64_t maximum, const std::string& text) { Start(Clamped(maximum), text); };
    encryption.Step = [](int64_t position) { Step(Clamped(position)); };
    encryption.End = End;
    SetEncryptionProgress(std::move(encryption));

    TSearchHooks search = GetSearchHooks();
    search.ProgressStart = Start;
    search.ProgressStep = Step;
    search.ProgressEnd = [] { End(true); };
    SetSearchHooks(std::move(search));

    // Only the step is handed over; a step without a bar or a maximum is ignored by ProgressStep.
    graphics_services::SetProgressStepHandler(Step);

    // A caret that moves or a selection that changes refreshes the panels.
    TSelectionHooks selection = SetSelectionHooks({});
    selection.RequestUpdateUI = [] {
        if (TMainForm* m = Main()) m->RequestUpdateUI();
    };
    SetSelectionHooks(selection);

    // Pagination names its pages in the single text; the panels come back
    // at the next refresh unless an outer status holds the text. A running
    // progress (a load that lays its pages out) keeps its own text.
    SetPaginationProgress([](TDoc&, const std::string& text) {
        TMainForm* m = Main();
        if (!m || !m->StatusBarShown() || m->ProgressShown) return;
        // The mode changes only from the panels, so a mode set by an outer status stays as it is.
        // The refresh asked for below lets UpdateStatusBar end mode 2.
        if (m->StatusMode == 0) m->SetStatusMode(2);
        m->SetStatusText(text);
        m->RequestUpdateUI();
    });
}
