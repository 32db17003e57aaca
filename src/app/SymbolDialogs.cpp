/*
 * Fills the callback table for the picture, language, font scaling, window choice and symbol
 * dialogs. The symbol window reaches documents, commands, hot keys and favourites through one
 * services struct, which must be complete before it is moved into place. Symbol keys and
 * favourites live in the hot key manager, so the callbacks read and change its lists directly. The
 * note and bullet choosers both wrap the same symbol picker.
 */
#include "app/SymbolDialogs.h"

#include "app/Command.h"
#include "app/CommandDialogs.h"
#include "app/DocDispatcher.h"
#include "app/HotKeyDialogs.h"
#include "app/HotKeys.h"
#include "dialogs/PictureFormatDlg.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "document/model/Doc.h"
#include "platform/ui/Forms.h"

void InstallSymbolDialogs() {
    TCommandDialogs& d = CommandDialogs();
    d.ExecutePictureFormatDialog = [](TDoc& doc) { return RunPictureFormatCommand(doc); };
    d.ExecuteLanguageDialog = [](TDoc& doc) { return RunLanguageCommand(doc); };
    d.ExecuteFontScalingDialog = [](int32_t& percent) { return ExecuteScaleFontDialog(percent); };
    d.ChooseDocumentWindow = [](const std::string& caption, int32_t helpContext, const TDoc* excluded) {
        const TDocDispatcher& dispatcher = GetDocDispatcher();
        std::vector<TWindowListItem> items;
        // The item at the active document's place in the open list is
        // selected (the last one when fewer are listed).
        int selected = 0;
        for (size_t i = 0; i < dispatcher.Docs.size(); ++i) {
            TDoc* doc = dispatcher.Docs[i];
            if (doc == dispatcher.ActiveDoc) selected = int(i);
            if (doc == excluded) continue;
            // A form that is not a window gives null here, so the text falls back from window
            // title to file name, then to "Untitled".
            auto* window = dynamic_cast<platform::ui::Form*>(doc->Form);
            std::string text = window ? window->GetText() : std::string();
            if (text.empty()) text = doc->FileName.empty() ? "Untitled" : doc->FileName;
            items.push_back({text, doc});
        }
        return ChooseDocumentWindow(caption, helpContext, std::move(items), selected);
    };

    TInsertSymbolServices services;
    services.ActiveDoc = [] { return GetActiveDoc(); };
    services.RunCommand = [](int32_t command) { GetCommandManager().Execute(command); };
    services.SymbolHotKeyText = [](const std::string& font, int32_t code) {
        int line = -1;
        const THotKey key = GetHotKeyManager().FindSymbolHotKey(code, font, line);
        return key ? THotKeyManager::HotKeyToText(key) : std::string();
    };
    services.CommandHotKeyText = [](int32_t command) {
        const std::vector<THotKey> keys = GetHotKeyManager().GetKeysForCommand(command);
        // A command may have several keys; the first one is shown, and none gives an empty text.
        return keys.empty() ? std::string() : THotKeyManager::HotKeyToText(keys.front());
    };
    services.ChangeSymbolHotKey = [](const std::string& font, int32_t code) {
        THotKeyManager& keys = GetHotKeyManager();
        // The lookup reports the entry's place in SymbolHotKeys through this variable; a value
        // still at -1 fails the range check below and counts as no entry.
        int line = -1;
        THotKey key = keys.FindSymbolHotKey(code, font, line);
        // The key goes in as the current one and comes back as the chosen one. A false result
        // leaves the list untouched.
        if (!ExecuteHotKeyDialog(key, "'" + font + "' symbol #" + std::to_string(code), true)) return;
        std::vector<std::string>& lines = keys.SymbolHotKeys;
        const bool known = line >= 0 && line < int(lines.size());
        // Key 0 takes the symbol's key away.
        if (key == 0) {
            if (known) lines.erase(lines.begin() + line);
            return;
        }
        // One entry is font, code and key number joined by tabs: font Arial, code 183 and key 500
        // are stored as Arial, 183, 500.
        const std::string text = font + "\t" + std::to_string(code) + "\t" + std::to_string(int32_t(key));
        // Replacing the found line in place keeps a changed key from adding a second entry for the
        // same symbol.
        if (known) lines[size_t(line)] = text;
        else lines.push_back(text);
    };
    services.LoadFavourites = [] { return GetHotKeyManager().FavSymbols; };
    services.SaveFavourites = [](const std::vector<std::string>& lines) { GetHotKeyManager().FavSymbols = lines; };
    SetInsertSymbolServices(std::move(services));
    d.ShowInsertSymbolWindow = [] { ShowInsertSymbolWindow(); };

    // The footnote and bullet dialogs pick their symbol in the same window.
    SetNoteSymbolChooser([](std::string& font, int32_t& code) {
        const int32_t chosen = ChooseSymbol(font, code, {}, 1);
        // Zero means no symbol was picked, so the caller's code keeps its value.
        if (chosen == 0) return false;
        code = chosen;
        return true;
    });
    SetBulletSymbolChooser([](std::string& face, char16_t& character) {
        const int32_t chosen = ChooseSymbol(face, character, {}, 1);
        if (chosen == 0) return false;
        character = char16_t(chosen);
        return true;
    });
}
