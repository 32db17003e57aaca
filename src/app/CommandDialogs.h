#pragma once
// The dialogs, panes and services that commands open but that belong to
// other parts of the program (formatting dialogs, printing, help, the
// toolbars). Each is a member of one table that its owner fills at start-up;
// a member left empty makes its command do nothing, so a missing dialog
// never turns into an error.
#include <cstdint>
#include <functional>
#include <string>

class TDoc;
struct TCharFormat;
struct TParFormat;
struct TPageParams;
struct TPageNumOptions;
class TFormatStyleListInfo;
class TStyleList;

struct TCommandDialogs {
    // --- Formatting dialogs ----------------------------------------------------------
    // Edits the format in place; false when cancelled. flags: 1 fields may
    // stay unset (Format Brush), 2 a heading is selected.
    std::function<bool(TParFormat& format, const TPageParams& page, int32_t flags, int32_t helpContext)>
        ExecuteParagraphFormatDialog;
    std::function<bool(TCharFormat& format, int32_t flags, int32_t helpContext)> ExecuteFontFormatDialog;
    // The percentage of proportional font scaling; false when cancelled.
    std::function<bool(int32_t& percent)> ExecuteFontScalingDialog;
    // A language (LCID) chosen from the list; flags 1 offer "no language".
    std::function<bool(int32_t& language, int32_t flags, const std::string& caption, int32_t helpContext)>
        ChooseLanguage;
    std::function<bool(TFormatStyleListInfo& info, TStyleList& styles)> ExecuteStyleListDialog;
    // Where automatic page numbers go; false when cancelled.
    std::function<bool(TPageNumOptions& options)> ExecuteInsertPageNumbersDialog;

    // --- Toolbars ---------------------------------------------------------------------
    std::function<void()> RebuildToolbars;
    std::function<void()> SwitchToolbars;
    // Puts the focus into the toolbar control of a parameter command (the
    // font box for 212100, the zoom box for 206100 …).
    std::function<void(int32_t id)> ActivateCommandControl;
    std::function<void()> RepaintToolbarsAndPalette;

    // --- Files, printing, options ----------------------------------------------------
    std::function<void(TDoc& doc)> PrintDocument;
    // The Factory Settings dialog's modal result (6: reset to factory settings).
    std::function<int32_t()> ExecuteFactorySettingsDialog;
    // The File Associations dialog; true when it asks for an elevated restart.
    std::function<bool()> ExecuteFileAssociationsDialog;
    std::function<void()> ExecuteInstallToDialog;
    std::function<void(int32_t page)> ExecuteOptionsDialog;  // -1: the page last shown
    // Closes the main window; false when the close was refused. Empty:
    // the main window's own close.
    std::function<bool()> CloseMainWindow;

    // --- Windows ----------------------------------------------------------------------
    // Lets the user pick an open document; nullptr when cancelled. The
    // excluded document is not offered.
    std::function<TDoc*(const std::string& caption, int32_t helpContext, const TDoc* excluded)>
        ChooseDocumentWindow;

    // --- Help -------------------------------------------------------------------------
    std::function<void()> ShowHelpContents;
    std::function<void()> ShowTips;
    std::function<void()> RunUpdateCheck;
    std::function<void()> ShowAbout;
};

// The one table; members stay empty until their owners fill them.
TCommandDialogs& CommandDialogs();
