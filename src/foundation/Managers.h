#pragma once
// The Foundation managers live from just before the main window is made to
// just after it is gone: CreateManagers makes them all, FreeManagers frees
// them all. The language manager and the status-bar icons are made on first
// use and freed with the rest.
#include <string>
#include <vector>

class TStyleManager;
class TTabManager;
class TLayoutManager;
class TLangManager;
class TCaretBitmap;
class TSettingsStorage;

// Globals the rest of the program reads; nullptr outside CreateManagers /
// FreeManagers.
extern TStyleManager* StyleManager;
extern TTabManager* TabManager;
extern TLayoutManager* LayoutManager;
// The off-screen bitmap the caret is drawn from.
extern TCaretBitmap* CaretBitmap;

// Font substitution table: names sorted (case-insensitively), each with its
// entry number; Substitutes[entry] is what that name maps to.
struct TFontSubstitutes {
    std::vector<std::pair<std::string, int>> Names;
    std::vector<std::string> Substitutes;
    // The substitute of a face, empty when it has none.
    std::string Find(const std::string& face) const;
};
extern TFontSubstitutes* FontSubstitutes;

void CreateManagers();
void FreeManagers();
bool ManagersCreated();

// Made and loaded on first use; the settings come from the store that
// SetLangManagerSettingsSource gives (none: a first run's defaults).
TLangManager& LangManager();
using TSettingsSource = TSettingsStorage* (*)();
void SetLangManagerSettingsSource(TSettingsSource source);
