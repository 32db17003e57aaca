#pragma once
// The favourites commands: Add to Favorites and the parameter command that
// adds one link.
#include "foundation/Favorites.h"

class TDoc;

// Add to Favorites: the active document, or the open document project when
// the user says so, into the sub-folder chosen.
void AddToFavoritesCommand(TDoc* doc);
// Adds a favourite (the parameter command 200600): the link goes into its
// sub-folder of the favourites folder and the menu is rebuilt; a failure
// is shown.
void AddFavoriteCommand(const TAddToFavorites_Options& options);
// The favourites folder changed: the menu lists it again.
void FavoritesChanged();
