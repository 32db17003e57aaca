/*
 * Joins the symbol, picture, language and paste-special dialogs to the managers that do their
 * work. Simple commands are forwarded through the command table, while the symbol window gets a
 * service structure for commands, hot keys, favourites and the clip library. That structure is set
 * before the table offers the window. Hot-key lines and favourites live in the hot-key manager,
 * and the lambdas read and write them there directly. The last part covers font changes and lets
 * the note and bullet dialogs borrow the symbol window.
 */
#include "app/startup/SymbolDialogs.h"

#include "app/board/ClipLibPanel.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/documents/DocDispatcher.h"
#include "app/menus/HotKeyDialogs.h"
#include "app/menus/HotKeys.h"
#include "app/toolbars/ToolbarImages.h"
#include "app/toolbars/ToolbarManager.h"
#include "app/save/SaveCommands.h"
#include "dialogs/PictureFormatDlg.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "dialogs/lists/ListFormatDlg.h"
#include "dialogs/sections/FootnoteDlg.h"
#include "dialogs/symbols/InsertSymbolDlg.h"
#include "document/model/Doc.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/Languages.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ImageList.h"
#include "proofing/SpellcheckManager.h"
#include "services/ClipLib.h"
#include "platform/system/Clipboard.h"
#include "platform/ui/Forms.h"

void InstallSymbolDialogs() {
    TCommandDialogs& d = CommandDialogs();
    // Language lists show the spelling picture where a spellchecker exists.
    SetSpellcheckerQuery([](int32_t language) { return GetSpellcheckManager()->HasSpellchecker(language); });
    // Returns the width drawn, so a caller can move its text along; 0 means that no picture was
    // drawn, because there is no toolbar manager or the index lies outside the image list.
    SetCommandImageDrawer([](int32_t command, platform::DeviceContext& dc, int32_t x, const platform::Rect& rect) {
        TToolbarManager* toolbars = ToolbarManager();
        if (!toolbars) return 0;
        const platform::ImageList& pictures = toolbars->GetButtonImages().Normal16;
        const int index = toolbars->GetButtonImages().GetCommandImageIndex(command);
        if (index < 0 || index >= pictures.Count()) return 0;
        const int size = pictures.ImageSize();
        // Centred vertically: a 16 pixel picture in a 22 pixel row starts (22 - 16) / 2 = 3 pixels
        // below the top.
        pictures.Draw(dc, x, rect.top + (rect.Height() - size) / 2, index);
        return size;
    });
    d.ExecutePictureFormatDialog = [](TDoc& doc) { return RunPictureFormatCommand(doc); };
    d.ExecuteLanguageDialog = [](TDoc& doc) { return RunLanguageCommand(doc); };
    d.ExecuteFontScalingDialog = [](int32_t& percent) { return ExecuteScaleFontDialog(percent); };
    d.ExecuteDefaultLanguageDialog = [](TDoc& doc) {
        // The dialog side knows nothing of the dispatcher; it passes the question and the change,
        // and the dispatcher applies them to the default template.
        return RunDefaultLanguageCommand(doc, [](const std::string& question, const std::function<void(TDoc&)>& change) {
            return GetDocDispatcher().ApplyToDefaultTemplate(question, change);
        });
    };
    d.ExecutePasteSpecialDialog = [](TDoc&, uint32_t& format) {
        TPasteSpecialSource source;
        // Lists those formats of the table that the clipboard offers now, in table order. If the
        // clipboard can't be opened, the list is empty and pasteable stays false.
        source.ListFormats = [](bool& pasteable) {
            std::vector<std::pair<std::string, int32_t>> out;
            pasteable = false;
            TClipboardManager* clipboard = ClipboardManager();
            // Remembered before opening, so that a clipboard somebody else already holds open is
            // not closed under them at the end.
            const bool wasOpen = clipboard && clipboard->IsOpen();
            if (!clipboard || !clipboard->OpenClipboardFormats(10000)) return out;
            static const std::pair<const char*, int32_t> kFormats[] = {
                {"Plain Text", cfText}, {"Plain UNICODE Text", cfUnicodeText}, {"Rich Text Format", cfRtf},
                {"Metafile", cfEnhMetaFile}, {"Bitmap", cfBitmap}, {"Files", cfHDrop}};
            for (const auto& [name, id] : kFormats)
                if (clipboard->Listed(id)) out.emplace_back(name, id);
            // Asked while the clipboard is still open, before the close below.
            pasteable = clipboard->HasPasteableContent();
            if (!wasOpen) clipboard->CloseClipboardFormats();
            return out;
        };
        source.ChangeCount = [] { return platform::ClipboardChangeCount(); };
        // A remembered format the list never offers (a first run) stands for RTF.
        int32_t& last = Options.Internal.PasteSpec_Fmt;
        if (last != cfText && last != cfUnicodeText && last != cfEnhMetaFile && last != cfBitmap && last != cfHDrop)
            last = cfRtf;
        // Cancel returns before format is written, so the caller's value survives.
        int32_t chosen = 0;
        if (!ExecutePasteSpecialDialog(chosen, std::move(source))) return false;
        format = uint32_t(chosen);
        return true;
    };
    {
        // The hooks are copied, completed and set again as a whole, which keeps the other hooks. A
        // paste-special hook that is present already wins over this one.
        TCommandHooks hooks = CommandHooks();
        if (!hooks.PasteSpecialDialog)
            hooks.PasteSpecialDialog = [](TDoc& doc, int32_t& format) {
                // Adapts the table's unsigned format to the hook's signed one. The entry is looked
                // up at each call, so a dialog put into the table later is the one used; an empty
                // entry counts as Cancel.
                const auto& dialog = CommandDialogs().ExecutePasteSpecialDialog;
                uint32_t chosen = 0;
                if (!dialog || !dialog(doc, chosen)) return false;
                format = int32_t(chosen);
                return true;
            };
        SetCommandHooks(std::move(hooks));
    }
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
            auto* window = dynamic_cast<platform::ui::Form*>(doc->Form);
            // The text falls back in steps: the window's caption, then the file name, then
            // "Untitled". A document whose Form is null or no platform form simply has no caption.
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
        // FindSymbolHotKey demands a variable for the line index; only the key matters here.
        int line = -1;
        const THotKey key = GetHotKeyManager().FindSymbolHotKey(code, font, line);
        return key ? THotKeyManager::HotKeyToText(key) : std::string();
    };
    services.CommandHotKeyText = [](int32_t command) {
        const std::vector<THotKey> keys = GetHotKeyManager().GetKeysForCommand(command);
        // A command may have several keys; the first one is shown.
        return keys.empty() ? std::string() : THotKeyManager::HotKeyToText(keys.front());
    };
    services.ChangeSymbolHotKey = [](const std::string& font, int32_t code) {
        THotKeyManager& keys = GetHotKeyManager();
        // Starts at -1, which counts as no stored line. The index decides below whether a line is
        // replaced, erased or appended, so it must not be kept across other changes to
        // SymbolHotKeys.
        int line = -1;
        THotKey key = keys.FindSymbolHotKey(code, font, line);
        // Cancel leaves the stored lines as they are. The dialog edits the key in place, starting
        // from the symbol's present one.
        if (!ExecuteHotKeyDialog(key, "'" + font + "' symbol #" + std::to_string(code), true)) return;
        std::vector<std::string>& lines = keys.SymbolHotKeys;
        const bool known = line >= 0 && line < int(lines.size());
        // Key 0 takes the symbol's key away.
        if (key == 0) {
            if (known) lines.erase(lines.begin() + line);
            return;
        }
        // One line holds font, code and key, separated by tabs: font Arial, code 169 and key 500
        // give "Arial", "169" and "500". The key is written as a signed number, so one with its
        // top bit set appears negative.
        const std::string text = font + "\t" + std::to_string(code) + "\t" + std::to_string(int32_t(key));
        if (known) lines[size_t(line)] = text;
        else lines.push_back(text);
    };
    services.RunCommandOn = [](TDoc& doc, int32_t command) {
        TCommandManager& commands = GetCommandManager();
        // The command manager works on one target at a time. It is pointed at the given document
        // for this command and then put back, so later commands reach the former target again.
        TDoc* const saved = commands.FTargetDoc;
        commands.FTargetDoc = &doc;
        commands.Execute(command);
        commands.FTargetDoc = saved;
    };
    services.AddToClipLibrary = [](TDoc& clip, const std::string& fileName) {
        // Saves the clip in the library's Symbols folder, creating the folder if needed. A missing
        // root or a folder that can't be created shows an error; a failed save just returns false.
        std::string folder = ClipLibrary().RootPath();
        if (folder.empty()) {
            ShowError(NoClipLibraryFolderText);
            return false;
        }
        if (folder.back() != '/') folder += '/';
        folder += "Symbols/";
        if (!platform::CreateFolders(folder)) {
            ShowError("Cannot create folder \"" + folder + "\".");
            return false;
        }
        const std::string path = folder + fileName;
        // Both tests must pass: the save has to report success and the file has to be on disk
        // before the library is told of it.
        if (DocSaveToFileName(clip, path, 0) != scSaved || !platform::FileExists(path)) return false;
        // The new clip is the library's latest: its page shows and selects it.
        Options.ClipLib.RecentClip = path;
        // The recent clip and both flags are set before UpdateUI, so whatever reads them during
        // the update finds the new state.
        ClipLibraryFlags().Changed = true;
        ClipLibraryFlags().TreeRebuild = true;
        Shell().UpdateUI();
        if (TClipLibPanel* panel = ClipLibPanel(); panel && panel->ClipList && panel->ClipList->CanFocus())
            panel->ClipList->SetFocus();
        return true;
    };
    services.LoadFavourites = [] { return GetHotKeyManager().FavSymbols; };
    // The whole list is replaced, so the window must pass all favourites and not only the new
    // ones.
    services.SaveFavourites = [](const std::vector<std::string>& lines) { GetHotKeyManager().FavSymbols = lines; };
    SetInsertSymbolServices(std::move(services));
    d.ShowInsertSymbolWindow = [] { ShowInsertSymbolWindow(); };
    // New or removed fonts: every open document is laid out with the fonts
    // it now gets, and the symbol window's font list and map load again.
    SetFontRefreshListener([] {
        GetDocDispatcher().ReformatAll();
        // The form is only looked up, not created: a font change must not bring up a symbol window
        // nobody has opened.
        if (TInsertSymbolForm* form = InsertSymbolFormIfExists()) {
            form->RefreshFontList();
            form->CharMap->RecreateFonts();
            form->CharMap->Invalidate();
        }
    });

    // The footnote and bullet dialogs pick their symbol in the same window.
    SetNoteSymbolChooser([](std::string& font, int32_t& code) {
        // The present font and code go in as the starting choice. A result of 0 means nothing was
        // chosen, and code then keeps its value.
        const int32_t chosen = ChooseSymbol(font, code, {}, 1);
        if (chosen == 0) return false;
        code = chosen;
        return true;
    });
    SetBulletSymbolChooser([](std::string& face, char16_t& character) {
        const int32_t chosen = ChooseSymbol(face, character, {}, 1);
        if (chosen == 0) return false;
        // The chooser works with 32-bit codes while a bullet is one char16_t, hence the narrowing.
        character = char16_t(chosen);
        return true;
    });
}
