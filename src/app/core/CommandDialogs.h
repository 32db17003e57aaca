#pragma once
// TCommandDialogs: the one table through which commands reach the dialogs,
// panes and services that live in units built after the command manager
// (formatting dialogs, printing, help, toolbars, the Control Board...).
// Each member is named as the call it stands for and may stay empty: a
// command whose member is empty is greyed in menus and toolbars and does
// nothing when run (CommandHasWorker), rather than failing. The unit that
// owns a dialog fills its member at start-up; tests fill what they need.
//
// Adding a member: put it in its group below and, when a command cannot
// run without it, add the command's row to the table in CommandDialogs.cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDoc;
struct TCharFormat;
struct TParFormat;
struct TPageNumOptions;
class TAutoList;
namespace platform::ui {
class PopupMenu;
}

struct TCommandDialogs {
    // --- Formatting and insertion dialogs ---------------------------------------------
    // The Font dialog on a character format; flags bit 0 lets fields stay
    // unset, bit 2 disables the highlight colour, bit 3 offers "(Any)" for it.
    // True on OK (the record then holds the choice).
    std::function<bool(TCharFormat& format, uint32_t flags, int32_t helpContext)> ExecuteFontFormatDialog;
    // The Paragraph dialog on a paragraph format of the document.
    std::function<bool(TDoc& doc, TParFormat& format, uint32_t flags, int32_t helpContext)>
        ExecuteParagraphFormatDialog;
    // The Tabs dialog on the selection's tab stops, the stop of that index
    // selected (NotSet: the first), as the ruler's double click asks.
    std::function<bool(TDoc& doc, int32_t initialStop)> ExecuteTabsDialog;
    // Dialogs that read and change the document themselves; true on OK.
    std::function<bool(TDoc& doc)> ExecuteListFormatDialog;
    std::function<bool(TDoc& doc)> ExecuteStyleListDialog;
    std::function<bool(TDoc& doc)> ExecuteColumnsDialog;
    std::function<bool(TDoc& doc)> ExecutePictureFormatDialog;
    std::function<bool(TDoc& doc)> ExecutePageSettingsDialog;
    std::function<bool(TDoc& doc)> ExecutePageNumberFormatDialog;
    std::function<bool(TDoc& doc)> ExecuteFootnoteDialog;
    std::function<bool(TDoc& doc)> ExecuteFieldDialog;
    std::function<bool(TDoc& doc)> ExecuteDateTimeDialog;
    std::function<bool(TDoc& doc)> ExecuteTOCDialog;
    std::function<bool(TDoc& doc)> ExecuteHyperlinkDialog;
    std::function<bool(TDoc& doc)> ExecuteLanguageDialog;       // language of the selection
    std::function<bool(TDoc& doc)> ExecuteDefaultLanguageDialog;
    // Out: the chosen clipboard format.
    std::function<bool(TDoc& doc, uint32_t& format)> ExecutePasteSpecialDialog;
    std::function<bool(int32_t& percentage)> ExecuteFontScalingDialog;
    std::function<void()> ShowGoToWindow;
    std::function<void(int32_t kind)> ShowGoToWindowOfKind;  // with an object kind preselected
    std::function<void()> ShowInsertSymbolWindow;
    std::function<bool(TDoc& doc)> ExecuteDocPropertiesDialog;  // File | Properties
    std::function<bool()> ExecuteDocFormatsDialog;              // Formats & Templates
    // Apply Document Template: the styles and page settings of a template
    // or another document, as one undo step; true on OK.
    std::function<bool(TDoc& doc)> ExecuteApplyTemplateDialog;
    std::function<bool()> ExecuteBackupFilesDialog;
    // The "save as ZIP" dialog: in, the proposed name without folder; out,
    // the chosen full path. False when cancelled.
    std::function<bool(std::string& fileName)> ExecuteSaveAsZipDialog;
    // The Open Picture dialog, several files at once: in, the folder it
    // opens in and the name it shows; out, the chosen files and the filter
    // index (1 based). False when cancelled.
    std::function<bool(std::string& folder, std::string& fileName, std::vector<std::string>& files,
                       int32_t& filterIndex)>
        ExecuteOpenPictureDialog;
    std::function<void()> ExecuteOrganizeFavoritesDialog;
    // The Options dialog on a page (0-5; -1: the page it last closed on).
    std::function<void(int32_t page)> ExecuteOptionsDialog;
    std::function<void()> ExecuteClipLibraryOptionsDialog;

    // --- Application services ---------------------------------------------------------
    std::function<bool(TDoc& doc)> PrintDocument;
    std::function<void()> ExecuteEnvelopesDialog;
    std::function<void()> ShowAddressBooksDialog;
    std::function<void()> ShowHelpContents;
    std::function<void()> ShowTips;
    std::function<void()> ShowAboutWindow;
    std::function<void()> RunUpdateCheck;
    std::function<void()> ShowAssociateDialog;       // File Associations
    std::function<void()> ShowInstallToDialog;       // install to a drive or the PC
    std::function<void()> ShowSoundSettingsDialog;
    std::function<void()> ShowStatusBarDialog;       // the status bar's panels

    // --- Customisation: menus, toolbars, hot keys --------------------------------------
    std::function<void()> ShowMenusDialog;
    std::function<void()> ShowToolbarsDialog;
    std::function<void()> ShowHotKeysDialog;
    std::function<void()> RebuildToolbars;
    std::function<void()> RepaintToolbars;
    // The toolbar options of the toolbars' popup menu (6040-6042 the three
    // bars, 6250 large buttons, 6270 drop-down menus, 6280 combo box hints):
    // toggled, and their check state (0 on, 1 off).
    std::function<void(int32_t id)> ToggleToolbarOption;
    std::function<int32_t(int32_t id)> ToolbarOptionState;
    // The Format Palette's list, when the palette exists.
    std::function<void()> RepaintFormatPalette;

    // --- Proofing -----------------------------------------------------------------------
    std::function<void()> ShowSpellcheckDialog;
    std::function<void()> ShowAutoCorrectDialog;
    std::function<void()> ShowAutoCorrectOptions;
    std::function<void()> ShowHyphenationDialog;
    std::function<void()> ShowOverusedWordsDialog;
    std::function<void()> ShowZorizIzidWords;        // the word list of word completion
    // Adds the selected words to the word list of word completion.
    std::function<void(TDoc& doc)> AddToZorizIzid;
    // The spellchecker's answer whether the one selected word, or without
    // a selection the word at the caret, is misspelled. Empty: no
    // spellchecker, so Add to Dictionary stays greyed.
    std::function<bool(TDoc& doc)> WordAtCaretMisspelled;
    // The name of the spellchecker's current language; empty: none named.
    std::function<std::string()> SpellcheckLanguageName;
    // The spellchecker has words to ignore (Clear Ignored Words shows).
    std::function<bool()> HasIgnoredWords;

    // --- Panes --------------------------------------------------------------------------
    std::function<bool()> ControlBoardVisible;
    std::function<void(bool visible)> ShowDocumentBar;
    std::function<bool()> DocumentBarVisible;
    // The Format Palette: how many styles it holds and whether it differs
    // from the default palette. Empty: no palette, its commands greyed.
    std::function<int32_t()> FormatPaletteStyleCount;
    std::function<bool()> FormatPaletteModified;
    // The toolbars' language menu (a language for the selection); nullptr
    // while no languages are listed. Empty: the status bar's language panel
    // offers its own menu instead.
    std::function<platform::ui::PopupMenu*()> LanguageMenu;
    // The main window is in full-screen mode; empty: never.
    std::function<bool()> FullScreenOn;

    // --- Reached by the view, format, window and file commands --------------------------
    // Puts the focus into the toolbar control of a parameter command (the
    // font box for 212100, the zoom box for 206100 ...).
    std::function<void(int32_t id)> ActivateCommandControl;
    std::function<void()> SwitchToolbars;
    // The Factory Settings dialog's modal result (6: reset to the factory settings).
    std::function<int32_t()> ExecuteFactorySettingsDialog;
    // Closes the main window; false when the close was refused. Empty:
    // the main window's own close.
    std::function<bool()> CloseMainWindow;
    // Lets the user pick an open document; nullptr when cancelled. The
    // excluded document is not offered.
    std::function<TDoc*(const std::string& caption, int32_t helpContext, const TDoc* excluded)>
        ChooseDocumentWindow;
    // The List Gallery's default template of a kind (0 bullets, 1 numbering,
    // 2 outline), loaded on first use; nullptr when there is none.
    std::function<const TAutoList*(int32_t kind)> DefaultListTemplate;
    // Where automatic page numbers go (Insert Page Numbers); false when cancelled.
    std::function<bool(TPageNumOptions& options)> ExecuteInsertPageNumbersDialog;
};

// The one table. Members may be set one by one.
TCommandDialogs& CommandDialogs();
// Replaces the whole table; returns the previous one (tests restore it).
TCommandDialogs SetCommandDialogs(TCommandDialogs dialogs);

// False when the command can run only through a member of the table and
// that member is empty; true for every other command.
bool CommandHasWorker(int32_t id);
// The commands of the table whose member is empty: none once the program
// has started, or a menu item stays greyed with nothing to say why.
std::vector<int32_t> CommandsWithoutWorker();
