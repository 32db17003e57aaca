#pragma once
// The user's favourite documents: link entries (see CreateShortcut) in the
// favourites folder and its sub-folders, one per document, named after the
// document's file name. The menu lists them; the Add to Favorites and
// Organize Favorites dialogs fill and tidy the folder.
//
// Sub-folders are given relative to the favourites folder with "/" between
// their names and no slash at either end; "" is the folder itself.
#include <string>
#include <vector>

// The documents data folder + "Favorites" (no trailing "/"). Tests set
// their own; an empty text goes back to the program's.
std::string FavoritesFolder();
void SetFavoritesFolderPath(const std::string& folder);

// "" followed by every sub-folder below `root`, depth first: each folder is
// followed at once by its own sub-folders, in the order the file system
// lists them. Links to folders are not followed (they could lead back up).
std::vector<std::string> FavoriteFolders(const std::string& root);
// The link files below `root`, sorted.
std::vector<std::string> FavoriteLinks(const std::string& root);

// The sub-folder names a folder inside `root` ("..", "." and empty names
// refused, as are absolute paths).
bool IsFavoriteSubfolder(const std::string& subfolder);
// The link's file name for a document: its whole file name + ".desktop".
std::string FavoriteLinkName(const std::string& document);
// Creates the sub-folder with its missing parents and writes the document's
// link there, replacing one of the same name. False with the reason in
// `error` (for the user) when it could not.
bool AddFavorite(const std::string& root, const std::string& document, const std::string& subfolder,
                 std::string* error = nullptr);
// The parameter of the command that adds a favourite.
struct TAddToFavorites_Options {
    std::string Document;
    std::string Subfolder;
};

// Deletes each link whose document no longer exists; returns how many went.
// Links that point at nothing this program reads stay.
int RemoveObsoleteFavorites(const std::vector<std::string>& links);
