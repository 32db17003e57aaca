/*
 * Connects the file association, favourites and hyperlink dialogs to the rest of the program
 * through callbacks. Installing fills entries of the command table, then builds three service sets
 * and hands each over once its members are set. The callbacks run later, when a dialog or a
 * followed link needs a document, a file choice or a command.
 */
#include "app/startup/AssociationDialogs.h"

#include <memory>
#include <string>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/commands/CommandFile.h"
#include "app/commands/FavoritesCommands.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "dialogs/BookmarkDlg.h"
#include "dialogs/fields/HyperlinkDlg.h"
#include "dialogs/shell/AssociateDlg.h"
#include "dialogs/shell/FavoritesDlg.h"
#include "document/model/Doc.h"
#include "editing/fields/FieldTable.h"
#include "editing/structure/Hyperlinks.h"
#include "formats/read/DocLoad.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"

namespace {

// A bookmark of a document chosen in the open dialog: the open document of
// that name, else the file read into a hidden document freed afterwards.
bool ChooseBookmarkInOtherDocument(std::string& fileName, std::string& bookmark) {
    std::vector<std::string> files;
    int32_t format = kDetectDocFormat;
    // A missing hook, a cancelled dialog and an empty choice all end here; of several chosen files
    // only the first is used.
    if (!CommandHooks().OpenDocumentDialog || !CommandHooks().OpenDocumentDialog(files, format, nullptr) || files.empty())
        return false;
    TDoc* doc = Shell().FindDocByFileName(files[0], true);
    // Declared outside the branch because doc only borrows the pointer: a loaded document must
    // outlive the bookmark dialog below and is freed on every return.
    std::unique_ptr<TDoc> hidden;
    if (!doc) {
        hidden = std::make_unique<TDoc>(true);
        TDocOpeningOptions options;
        options.FileName = files[0];
        options.Format = format;
        if (!LoadDocument(*hidden, options)) return false;  // the loader told the user
        doc = hidden.get();
    }
    RebuildFieldTable(*doc);
    if (BookmarkNameList(*doc).empty()) {
        ShowInfo("Sorry but this document contains no bookmarks.");
        return false;
    }
    std::string name;
    if (!ExecuteBookmarkDialog(*doc, name)) return false;
    // The outputs are written only after the last dialog succeeds, so each false return leaves the
    // caller's texts unchanged.
    fileName = files[0];
    bookmark = name;
    return true;
}

}  // namespace

void InstallAssociationDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ShowAssociateDialog = [] { ShowAssociateDialog(); };
    d.ExecuteOrganizeFavoritesDialog = [] { ExecuteOrganizeFavoritesDialog(); };
    d.ExecuteHyperlinkDialog = [](TDoc& doc) { return ExecuteHyperlinkDialog(doc); };
    // Following a link into another document reaches its bookmark when
    // that document is open: it comes to the front first.
    THyperlinkServices links;
    // Returns null, and activates nothing, when no open document has that name.
    links.ActivateOpenDocument = [](const std::string& fileName) -> TDoc* {
        TDocDispatcher& dispatcher = GetDocDispatcher();
        TDoc* doc = dispatcher.FindDocByFileName(fileName, true);
        if (doc) dispatcher.ActivateDocument(doc);
        return doc;
    };
    SetHyperlinkServices(links);
    THyperlinkDlgServices dialog;
    dialog.ChooseBookmarkInOtherDocument = [](std::string& fileName, std::string& bookmark) {
        return ChooseBookmarkInOtherDocument(fileName, bookmark);
    };
    SetHyperlinkDlgServices(dialog);
    TFavoritesServices favorites;
    // The main open dialog; it keeps its own title.
    favorites.ChooseDocuments = [](const std::string&, std::vector<std::string>& files) {
        // Filled by the dialog but dropped afterwards: only the file names and the result reach
        // the caller.
        int32_t format = 7;
        return CommandHooks().OpenDocumentDialog && CommandHooks().OpenDocumentDialog(files, format, nullptr);
    };
    favorites.AddFavorite = [](const std::string& document, const std::string& subfolder) {
        // The command receives the address of this local, so the pointer is valid only until
        // ExecuteWithParam returns.
        const TAddToFavorites_Options options{document, subfolder};
        GetCommandManager().ExecuteWithParam(200600, &options);
    };
    favorites.FavoritesChanged = [] { FavoritesChanged(); };
    SetFavoritesServices(favorites);
}
