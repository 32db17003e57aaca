#pragma once
// Fills the command table's members for the file associations, favourites
// and hyperlink dialogs.
#include "foundation/Favorites.h"

class TDoc;

void InstallAssociationDialogs();

// Adds a favourite (the parameter command 200600): the link goes into its
// sub-folder of the favourites folder and the menu is rebuilt; a failure
// is shown.
// Add to Favorites: the active document, or the open document project when
// the user says so, into the sub-folder chosen.
void AddToFavoritesCommand(TDoc* doc);
void AddFavoriteCommand(const TAddToFavorites_Options& options);
