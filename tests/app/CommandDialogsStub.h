/*
 * Assigns one do-nothing callable to a long list of TCommandDialogs members and returns the table
 * by value. CommandTest installs the result in SetUp through SetCommandDialogs and puts the
 * earlier table back in TearDown.
 */
#pragma once
// A table of dialogs and services in which every member is present and
// does nothing (answering false), for tests of commands that would else be
// greyed for want of their dialog.
#include "app/core/CommandDialogs.h"

namespace command_test {

inline TCommandDialogs StubCommandDialogs() {
    TCommandDialogs d;
    // The generic parameter pack accepts whatever arguments a member is called with, so one lambda
    // serves all the signatures. A caller that reads the result sees false, the same as a dialog
    // that was not confirmed.
    auto none = [](auto&&...) { return false; };
// The macro relies on the local names d and none, and is undefined again below so that it does not
// reach the files that include this header.
#define VEL_STUB(member) d.member = none
    VEL_STUB(ExecuteFontFormatDialog); VEL_STUB(ExecuteParagraphFormatDialog); VEL_STUB(ExecuteTabsDialog);
    VEL_STUB(ExecuteListFormatDialog); VEL_STUB(ExecuteStyleListDialog); VEL_STUB(ExecuteColumnsDialog);
    VEL_STUB(ExecutePictureFormatDialog); VEL_STUB(ExecutePageSettingsDialog);
    VEL_STUB(ExecutePageNumberFormatDialog); VEL_STUB(ExecuteFootnoteDialog); VEL_STUB(ExecuteFieldDialog);
    VEL_STUB(ExecuteDateTimeDialog); VEL_STUB(ExecuteTOCDialog); VEL_STUB(ExecuteHyperlinkDialog);
    VEL_STUB(ExecuteLanguageDialog); VEL_STUB(ExecuteDefaultLanguageDialog); VEL_STUB(ExecutePasteSpecialDialog);
    VEL_STUB(ExecuteFontScalingDialog); VEL_STUB(ShowGoToWindow); VEL_STUB(ShowInsertSymbolWindow);
    VEL_STUB(ExecuteDocPropertiesDialog); VEL_STUB(ExecuteDocFormatsDialog); VEL_STUB(ExecuteBackupFilesDialog);
    VEL_STUB(ExecuteSaveAsZipDialog);
    VEL_STUB(ExecuteOrganizeFavoritesDialog); VEL_STUB(ExecuteOptionsDialog);
    VEL_STUB(ExecuteClipLibraryOptionsDialog); VEL_STUB(PrintDocument);
    VEL_STUB(ExecuteEnvelopesDialog); VEL_STUB(ShowAddressBooksDialog); VEL_STUB(ShowHelpContents);
    VEL_STUB(ShowTips); VEL_STUB(ShowAboutWindow); VEL_STUB(RunUpdateCheck); VEL_STUB(ShowAssociateDialog);
    VEL_STUB(ShowInstallToDialog); VEL_STUB(ShowSoundSettingsDialog); VEL_STUB(ShowStatusBarDialog);
    VEL_STUB(ShowMenusDialog); VEL_STUB(ShowToolbarsDialog);
    VEL_STUB(ShowHotKeysDialog); VEL_STUB(RebuildToolbars); VEL_STUB(RepaintToolbars);
    VEL_STUB(RepaintFormatPalette); VEL_STUB(ShowSpellcheckDialog); VEL_STUB(ShowAutoCorrectDialog);
    VEL_STUB(ShowAutoCorrectOptions); VEL_STUB(ShowHyphenationDialog); VEL_STUB(ShowOverusedWordsDialog);
    // State queries such as ControlBoardVisible and FullScreenOn get the same stub, so they read
    // as hidden or off.
    VEL_STUB(ShowZorizIzidWords); VEL_STUB(AddToZorizIzid); VEL_STUB(ControlBoardVisible);
    VEL_STUB(ShowDocumentBar); VEL_STUB(DocumentBarVisible); VEL_STUB(FullScreenOn);
    VEL_STUB(ExecuteInsertPageNumbersDialog); VEL_STUB(ExecuteFactorySettingsDialog);
    VEL_STUB(ExecuteApplyTemplateDialog);
#undef VEL_STUB
    // A member not listed above keeps the value TCommandDialogs gives it, so a new dialog needs
    // its own line here.
    return d;
}

} // namespace command_test
