/*
 * Registers callbacks with the Control Board, by page number, that create a page's panel, refresh
 * it for a document and, except for the Format Palette, make it forget one. Bookmarks, sections
 * and styles share one template, while headings and the palette have their own callbacks.
 */
#include "app/startup/BoardPages.h"

#include "app/board/BookmarkPanel.h"
#include "app/board/ControlBoard.h"
#include "app/board/DocMap.h"
#include "app/board/FormatPalette.h"
#include "app/board/SectionPanel.h"
#include "app/board/StylePanel.h"
#include "app/core/Shell.h"
#include "platform/ui/Controls.h"

namespace pu = platform::ui;

namespace {

// The page's panel fills its sheet.
template <class TPanel>
TPanel* MakePanel(TControlBoard& board, pu::Control* sheet) {
    auto* panel = new TPanel(&board);
    panel->SetParent(sheet);
    panel->SetAlign(pu::alClient);
    return panel;
}

// A page of one panel that shows the active document and lets go of a
// document that closes; Current is the panel's accessor.
template <class TPanel, TPanel* (*Current)()>
void InstallPanelPage(int page) {
    // The callbacks capture nothing: the panel type and its accessor are template arguments, so
    // each instantiation gets its own set.
    TControlBoard::SetPageFactory(page, [](TControlBoard& board, pu::Control* sheet) -> pu::Control* {
        return MakePanel<TPanel>(board, sheet);
    });
    TControlBoard::SetPageRefresh(page, [](pu::Control* panel, TDoc& doc) {
        // A null control or one of another type fails the cast and is skipped.
        if (auto* shown = dynamic_cast<TPanel*>(panel)) shown->Refresh(doc);
    });
    TControlBoard::SetPageForget(page, [](const TDoc* doc) {
        // A null document is ignored here, unlike on the headings page.
        if (TPanel* shown = Current(); shown && doc) shown->ForgetDocument(doc);
    });
}

} // namespace

void InstallControlBoardPages() {
    TControlBoard::SetPageFactory(cbHeadings, [](TControlBoard& board, pu::Control* sheet) -> pu::Control* {
        TDocMap* map = MakePanel<TDocMap>(board, sheet);
        map->Popup = Shell().PopupMenuFromResource("DOCMAP");
        // The forget callback gets no panel and finds the map through DocMap(), so the new map is
        // registered here.
        SetDocMap(map);
        return map;
    });
    TControlBoard::SetPageRefresh(cbHeadings, [](pu::Control* panel, TDoc& doc) {
        if (auto* map = dynamic_cast<TDocMap*>(panel)) RefreshHeadingsPage(*map, doc);
    });
    TControlBoard::SetPageForget(cbHeadings, [](const TDoc* doc) {
        // Null clears the map whatever it shows; otherwise it is cleared only if it shows the
        // closing document.
        if (TDocMap* map = DocMap(); map && (!doc || map->Document() == doc)) map->ForgetDocument();
    });

    InstallPanelPage<TBookmarkPanel, BookmarkPanel>(cbBookmarks);
    InstallPanelPage<TSectionPanel, SectionPanel>(cbSections);
    InstallPanelPage<TStylePanel, StylePanel>(cbStyles);

    TControlBoard::SetPageFactory(cbFormatPalette, [](TControlBoard& board, pu::Control* sheet) -> pu::Control* {
        return MakePanel<TFormatPalManager>(board, sheet);
    });
    TControlBoard::SetPageRefresh(cbFormatPalette, [](pu::Control* panel, TDoc&) {
        if (auto* palette = dynamic_cast<TFormatPalManager*>(panel)) palette->RefreshList();
    });
}
