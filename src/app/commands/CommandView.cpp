// The view commands (what the program shows: symbols, borders, rulers,
// scroll bars, bars, the document map, views) and the zoom parameter
// command. Most flip a setting and ask for the matching refresh; every one
// but the toolbar switch ends with the interface refreshed.
#include <algorithm>
#include <cstdlib>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFormat.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/board/DocMap.h"
#include "app/clipboard/RareviVize.h"
#include "app/commands/ZoomCommands.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/Section.h"
#include "document/model/DocFormInterface.h"
#include "document/model/DocSelection.h"
#include "editing/structure/HeaderFooterEditing.h"
#include "foundation/storage/OptionKeys.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "platform/ui/Forms.h"

namespace {

// The view record of the target's mode: Print Preview keeps its own.
TViewFlags& ViewFlagsOfMode(const TDoc* doc) {
    TOptionsHolderSettings& s = OptionsHolder().Settings;
    return doc && doc->PrintPreview ? s.PreviewViewFlags : s.EditViewFlags;
}

// A maximised document window repaints itself; otherwise every document is
// laid out again, since the symbols change line widths in all of them.
void RepaintOrRelayout(TDoc* doc) {
    const auto* window = doc ? dynamic_cast<const platform::ui::Form*>(doc->Form) : nullptr;
    if (window && window->GetWindowState() == platform::ui::wsMaximized) doc->Repaint();
    else Shell().RelayoutAll();
}

// The document window is laid out again after the zoom kind changed (a
// fit kind hides or shows the horizontal scroll bar).
void RelayoutWindow(TDoc& doc) {
    if (!doc.Form) return;
    doc.Form->CalcTextArea(doc.Form->LayoutControls(doc.Form->ClientRect()));
}

// The index of the first page of the page section that shows on page q.
int32_t FirstPageOfSection(TDoc& doc, int32_t q) {
    const TSection* section = doc.SectionOfPage(q);
    while (q > 0 && doc.SectionOfPage(q - 1) == section) --q;
    return q;
}

// How far from its section's first page a page may lie and still show
// that section's own header or footer: a title page gives one more.
int32_t HeaderReach(const TSection* section) {
    return section && section->PageParams.DifferentFirstPage ? 2 : 1;
}

// The previous (step -1) or next (+1) page whose header (or footer) is
// another one than the edited page's; the edited one then moves there.
void EditNeighbourHeaderFooter(TDoc& doc, int32_t step) {
    // Going forward looks at every page, so the whole document is laid out first.
    if (step > 0 && !doc.Flag(dfPaginated)) Paginate(doc, 0, PaginateToEnd, 0);
    const int32_t p = doc.EditedHeaderFooterPage;
    const int32_t count = int32_t(doc.Pages.size());
    if (!doc.EditedHeaderFooter || p < 0 || p >= count || !doc.Pages[size_t(p)]) return;
    const TPage& page = *doc.Pages[size_t(p)];
    const bool header = doc.EditedHeaderFooter == page.Header;
    const TField* own = header ? page.Header : page.Footer;
    const TSection* section = doc.SectionOfPage(p);
    const int32_t sectionStart = FirstPageOfSection(doc, p);
    for (int32_t q = p + step; q >= 0 && q < count; q += step) {
        const TPage* other = doc.Pages[size_t(q)].get();
        TField* candidate = other ? (header ? other->Header : other->Footer) : nullptr;
        if (!candidate) continue;
        const TSection* otherSection = doc.SectionOfPage(q);
        const int32_t reach = HeaderReach(otherSection);
        if (q - FirstPageOfSection(doc, q) > reach) continue;
        const bool taken = otherSection != section ||
                           (candidate != own && std::abs(q - sectionStart) <= HeaderReach(section));
        if (taken) {
            SelectHeaderFooter(doc, candidate, q);
            return;
        }
    }
}

// Hiding or showing the white space between pages changes every page's
// place; each open document is laid out again so that its last visible
// page stays where it was on the screen.
void RelayoutKeepingLastVisiblePage(TDoc& doc) {
    if (!doc.Form) return;
    doc.PushFlag(dfNoViewUpdate);
    doc.PushFlag(dfNoCaretScroll);
    doc.PushFlag(dfPaginatingForPrint);
    const int32_t last = LastVisiblePage(doc, VisibleViewRect(doc, doc.Form->TextArea()));
    platform::Rect before{}, after{};
    const bool known = last >= 0 && GetPageRect(doc, last, before);
    const TDocLayoutHooks& hooks = GetDocLayoutHooks();
    if (hooks.RelayoutAll) hooks.RelayoutAll(doc);
    Paginate(doc, 0, PaginateToEnd, 0);
    // The page rectangles as the new spacing places them.
    if (hooks.UpdateViewLayout) hooks.UpdateViewLayout(doc);
    if (known && GetPageRect(doc, last, after) && after.top != before.top)
        doc.ScrollTo(platform::Point{doc.ScrollOrigin[0], doc.ScrollOrigin[1] + after.top - before.top});
    doc.PopFlags(3);
    doc.Repaint();
}

} // namespace

void TCommandManager::ExecuteViewCommand(int32_t id) {
    TDoc* doc = TargetDoc();
    TViewOptions& view = Options.View;
    const TCommandDialogs& dialogs = CommandDialogs();
    switch (id) {
    case cmZoomOut10: case cmZoomIn10:
        RunZoomViewCommand(id);
        break;
    case cmViewRareviVize:
        SwitchRareviVizeWindow();
        break;
    case cmViewSpecialSymbols:
        view.SpecSymbols = !view.SpecSymbols;
        RepaintOrRelayout(doc);
        break;
    case cmViewMarginBorders:
        view.MarginBorders = !view.MarginBorders;
        RepaintOrRelayout(doc);
        break;
    case cmViewRuler: case cmViewVerticalRuler: {
        TViewFlags& flags = ViewFlagsOfMode(doc);
        bool& ruler = id == cmViewRuler ? flags.Ruler : flags.VerRuler;
        ruler = !ruler;
        Shell().RelayoutAll();
        break;
    }
    case cmViewHorizontalScrollBar: case cmViewVerticalScrollBar: {
        // Bit 0 the horizontal bar, bit 1 the vertical one: each command
        // flips its own bar and keeps the other.
        TViewFlags& flags = ViewFlagsOfMode(doc);
        flags.ScrollBars = uint8_t((flags.ScrollBars & 3) ^ (id == cmViewHorizontalScrollBar ? 1 : 2));
        Shell().RelayoutAll();
        break;
    }
    case cmViewDocumentBar: view.DocBar = !view.DocBar; break;
    case cmDocBarTop: case cmDocBarBottom: case cmDocBarLeft: case cmDocBarRight:
        // Stored as 1-4; the range's other ids have no place to put the bar.
        view.DocBarAlign = uint8_t(id - 6120);
        break;
    case cmDocBarFlatButtons: view.FlatDocBar = !view.FlatDocBar; break;
    case cmDocBarFileExtensions:
        view.DocBarFileExts = !view.DocBarFileExts;
        Shell().UpdateDocCaptions();
        break;
    case cmViewStatusBar: {
        TViewFlags& flags = ViewFlagsOfMode(doc);
        flags.StatusBar = !flags.StatusBar;
        break;
    }
    case cmViewZoomList:
        if (dialogs.ActivateCommandControl) dialogs.ActivateCommandControl(cmParamZoom);
        break;
    case cmZoomPageWidth: case cmZoomTextWidth: case cmZoomWholePage: case cmZoomTwoPages: case cmZoom100: {
        static constexpr TZoomParam Presets[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {100, 0}};
        ExecuteWithParam(cmParamZoom, &Presets[id - cmZoomPageWidth]);
        break;
    }
    case cmToolbarStandard: case cmToolbarFormatting: case cmToolbarExtended: case cmToolbarLargeButtons:
    case cmToolbarDropDownMenus: case cmToolbarComboBoxHints:
        if (dialogs.ToggleToolbarOption) dialogs.ToggleToolbarOption(id);
        break;
    case cmViewCustomizeToolbars:
        if (dialogs.ShowToolbarsDialog) dialogs.ShowToolbarsDialog();
        return;
    case cmViewSwitchToolbars:
        // The menus and the status bar wait for the next refresh.
        if (dialogs.SwitchToolbars) dialogs.SwitchToolbars();
        return;
    case cmViewControlBoard:
        view.ControlBoard = !view.ControlBoard;
        if (!view.ControlBoard && FormatBrush().Tool == ptFormatPicker) Execute(cmToolsNormalPointer);
        break;
    case cmDocMapLevel1Only: case cmDocMapLevels1To2: case cmDocMapLevels1To3: case cmDocMapLevels1To4:
    case cmDocMapLevels1To5: case cmDocMapLevels1To6: case cmDocMapLevels1To7: case cmDocMapLevels1To8:
    case cmDocMapAllLevels:
        view.DocMap_Lvls = id - cmDocMapLevel1Only;
        RunDocMapCommand(id);
        break;
    case cmDocMapFontLargest: case cmDocMapFontLarger: case cmDocMapFontMedium: case cmDocMapFontSmaller:
    case cmDocMapFontSmallest:
        view.DocMap_FntSize = uint8_t(id - cmDocMapFontLargest);
        if (TDocMap* map = DocMap()) map->LayoutItems(map->Items().CurrentItem);
        break;
    case cmDocMapExpandAll: case cmDocMapCollapseAll: case cmDocMapDeleteHeadings: case cmDocMapDeleteHeadingsAndText:
    case cmDocMapHeadingsToBodyText: case cmDocMapSelectHeadings: case cmDocMapSelectHeadingsAndText:
    case cmDocMapPromote: case cmDocMapDemote: case cmDocMapSendToClipboard:
        RunDocMapCommand(id);
        break;
    case cmViewFullScreen:
        Shell().SwitchFullScreen();
        return;
    case cmViewHeaderFooter:
        if (doc) {
            if (view.HideWhiteSpace) Execute(cmViewHideWhiteSpace);
            EditHeaderFooter(*doc, nullptr, NotSet, nullptr);
        }
        break;
    case cmViewHideMainText:
        if (doc) {
            doc->HideMainText = !doc->HideMainText;
            doc->Repaint();
        }
        break;
    case cmHeaderFooterSameAsPrevious:
        // The question before a section gives up its own header or footer
        // comes with the command.
        if (doc) RunSameAsPrevious(*doc);
        break;
    case cmHeaderFooterSwitch:
        // The edited page's footer after its header, and back.
        if (doc && doc->EditedHeaderFooter) {
            const int32_t p = doc->EditedHeaderFooterPage;
            if (p >= 0 && p < int32_t(doc->Pages.size()) && doc->Pages[size_t(p)]) {
                const TPage& page = *doc->Pages[size_t(p)];
                TField* other = doc->EditedHeaderFooter == page.Header ? page.Footer : page.Header;
                if (other) SelectHeaderFooter(*doc, other, p);
            }
        }
        break;
    case cmHeaderFooterShowPrevious: case cmHeaderFooterShowNext:
        if (doc) EditNeighbourHeaderFooter(*doc, id == cmHeaderFooterShowPrevious ? -1 : 1);
        break;
    case cmViewMoreSelections:
        if (doc) ShowMoreSelections(*doc);
        break;
    case cmViewDraft: case cmViewPrintLayout:
        if (TDoc* active = GetActiveDoc()) active->SetViewMode(id == cmViewDraft ? vmDraft : vmPrintLayout);
        break;
    case cmViewHideWhiteSpace:
        view.HideWhiteSpace = !view.HideWhiteSpace;
        for (TDoc* open : Shell().Docs())
            if (open) RelayoutKeepingLastVisiblePage(*open);
        break;
    default:
        break;
    }
    Shell().UpdateUI();
}

void TCommandManager::ExecuteZoomCommand(int32_t id, const void* param) {
    if (id == cmParamZoomStep) {
        if (param) RunZoomStep(*static_cast<const TZoomStepParam*>(param));
        return;
    }
    TDoc* target = TargetDoc();
    if (id != cmParamZoom || !target || !param) return;
    TDoc& doc = *target;
    const TZoomParam zoom = *static_cast<const TZoomParam*>(param);
    if (zoom.Kind > zmTwoPages) return;
    const uint8_t kindBefore = doc.ZoomMode;
    if (zoom.Kind != zmFixed) {
        doc.ZoomMode = zoom.Kind;
        doc.SetZoom(std::clamp(doc.FitZoom(), MinZoom, MaxZoom));
    } else {
        doc.ZoomMode = zmFixed;
        doc.SetZoom(std::clamp(int32_t(zoom.Percent), MinZoom, MaxZoom));
    }
    if (doc.PrintPreview) OptionsHolder().Settings.PreviewZoom = TPreviewZoom{doc.Zoom, doc.ZoomMode};
    if (doc.ZoomMode != kindBefore) RelayoutWindow(doc);

    // The partner of a synchronised pair follows once: the nested call
    // runs with side by side off, so it does not zoom back.
    TShell& shell = Shell();
    if (shell.SideBySideOn()) {
        TDoc* first = shell.SideBySideDoc(0);
        TDoc* second = shell.SideBySideDoc(1);
        const bool sync = Options.Internal.SideBySide_SyncScroll;
        TDoc* partner = &doc == first ? second : &doc == second ? first : nullptr;
        if (sync && partner) {
            TDoc* savedTarget = FTargetDoc;
            FTargetDoc = partner;
            shell.SuspendSideBySide(true);
            const TZoomParam same{int16_t(doc.Zoom), doc.ZoomMode};
            ExecuteWithParam(cmParamZoom, &same);
            shell.SuspendSideBySide(false);
            FTargetDoc = savedTarget;
        }
        if (&doc == first || (&doc == second && sync)) {
            Options.Internal.SideBySide_Zoom = doc.Zoom;
            Options.Internal.SideBySide_ZoomKind = doc.ZoomMode;
        }
    }
    Shell().UpdateUI();
}
