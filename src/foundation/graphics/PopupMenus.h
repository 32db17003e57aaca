#pragma once
// The popup menus of the document window, one resource per part of the
// place clicked (clipboard commands, text formatting, the picture, fields,
// links, tables of contents, notes, lists), in the menu resource form of
// MenuResources.h.
#include <string>
#include <string_view>

// The bytes of a popup menu resource by name ("CLIPBRD"); empty when there
// is none of that name.
std::string_view PopupMenuResourceBytes(std::string_view name);

// The caption of the spelling popup's first item for a word whose language
// (by name) has no spellchecker.
std::string NoSpellcheckerCaption(const std::string& languageName);
