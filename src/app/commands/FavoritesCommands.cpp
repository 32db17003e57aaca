/*
 * Adds links to documents or project files to the favourites folder. AddToFavoritesCommand asks
 * the user for what is needed and passes the path and sub-folder on as command 200600.
 * AddFavoriteCommand then makes the link, and FavoritesChanged marks the favourites stale and asks
 * for a UI update.
 */
#include "app/commands/FavoritesCommands.h"

#include <string>

#include "app/commands/CommandFile.h"
#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "dialogs/shell/FavoritesDlg.h"
#include "document/model/Doc.h"
#include "foundation/text/PathNames.h"
#include "foundation/ui/MessageBox.h"

void FavoritesChanged() {
    GetCommandManager().Flags |= cfFavoritesStale;
    Shell().RequestUpdateUI();
}

void AddFavoriteCommand(const TAddToFavorites_Options& options) {
    std::string error;
    if (!AddFavorite(FavoritesFolder(), options.Document, options.Subfolder, &error)) ShowError(error);
    // Runs after a failure too, once the error has been shown.
    FavoritesChanged();
}

void AddToFavoritesCommand(TDoc* doc) {
    if (!doc) return;
    if (doc->Flag(dfRareviVize)) {
        ShowInfo("Sorry, but the Rarevi Vize cannot be added to Favorites.");
        return;
    }
    std::string path = doc->FileName;
    // Without the hook the name is empty, and the question about the project is skipped.
    const std::string project = ProjectHooks().OpenProjectFile ? ProjectHooks().OpenProjectFile() : std::string();
    if (!project.empty()) {
        const uint16_t answer = ShowMessageBox(
            "Would you like to add the active document project \"" + FileNameOf(project) +
                "\" to your Velmoria Favorites?\r\rIf you click \"No\", only the active document (\"" +
                FileNameOf(path) + "\") will be added to your Velmoria Favorites.",
            mkConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrCancel) return;
        if (answer == mrYes) path = project;
    }
    // A favourite links to a file: a document never saved has none yet.
    if (path.empty()) {
        ShowInfo("Please save the document first: only saved documents can be added to Favorites.");
        return;
    }
    std::string subfolder;
    if (!ChooseFavoriteSubfolder(subfolder)) return;
    const TAddToFavorites_Options options{path, subfolder};
    // The options live on this stack frame, so the pointer is good only until the call returns.
    GetCommandManager().ExecuteWithParam(200600, &options);
}
