// The Favorites menu lists the link entries Add to Favorites writes, by
// their documents' names, and opens the document a chosen one points at.
#include <filesystem>
#include <string>

#include "app/commands/FavoritesCommands.h"
#include "app/core/Command.h"
#include "app/documents/DocDispatcher.h"
#include "app/frame/MainForm.h"
#include "app/menus/MenuWiring.h"
#include "app/MainTestSupport.h"
#include "foundation/Favorites.h"
#include "platform/ui/Menus.h"

namespace {

namespace pu = platform::ui;

class FavoritesMenuTest : public main_test::MainTest {};

TEST_F(FavoritesMenuTest, LinksShowTheirDocumentsAndOpenThem) {
    const std::string root = (dir / "favorites").string();
    // The favorites folder is set through free functions, not through the fixture, so the test
    // resets both settings itself at the end.
    SetFavoritesFolderPath(root);
    SetFavoritesFolder(root);
    const std::string report = WriteDoc("Report 2026.rtf");
    const std::string notes = WriteDoc("notes.rtf");
    // The second field picks the submenu: empty puts the link at the top level, "Work" puts it
    // inside Work.
    AddFavoriteCommand({report, ""});
    AddFavoriteCommand({notes, "Work"});
    // Adding only marks the list stale; the refresh below must run before the menu is read.
    ASSERT_TRUE(GetCommandManager().Flags & cfFavoritesStale);
    main->RefreshMenuLists();
    pu::MenuItem* favorites = main->MainMenu->Items()->FindByCommand(1245);
    ASSERT_NE(favorites, nullptr);
    pu::MenuItem* leaf = nullptr;
    std::string shape;
    for (int i = 0; i < favorites->Count(); ++i) {
        pu::MenuItem* item = favorites->Items(i);
        // An item with children adds its first child's caption in brackets, so notes.rtf inside
        // Work gives "Work[notes.rtf],".
        shape += item->Caption() + (item->Count() ? "[" + item->Items(0)->Caption() + "]" : "") + ",";
        if (item->Caption() == "Report 2026.rtf") leaf = item;
    }
    // Work precedes the report although its link was added second.
    EXPECT_EQ(shape, "&Add to Favorites,&Organize Favorites...,?,-,Work[notes.rtf],Report 2026.rtf,?,");
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(leaf->OnClick);
    leaf->OnClick(leaf);
    ASSERT_NE(GetDocDispatcher().ActiveDoc, nullptr);
    // The full path must match, not just the caption's file name.
    EXPECT_EQ(GetDocDispatcher().ActiveDoc->FileName, report);
    SetFavoritesFolder({});
    SetFavoritesFolderPath("");
}

}  // namespace
