#pragma once
// Fills the command table's members for the file associations, favourites
// and hyperlink dialogs.

void InstallAssociationDialogs();
