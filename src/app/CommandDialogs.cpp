// The table of dialogs and services that commands reach through
// TCommandDialogs, and which commands wait for which member.
#include "app/CommandDialogs.h"

#include <utility>
#include <vector>

#include "app/BackupDialogs.h"
#include "app/Command.h"
#include "app/CommandFormat.h"
#include "app/DocDispatcher.h"
#include "app/MainForm.h"
#include "app/AssociationDialogs.h"
#include "app/FieldDialogs.h"
#include "app/OptionsDialogs.h"
#include "app/PageDialogs.h"
#include "app/SectionDialogs.h"
#include "app/SmallSettingsDialogs.h"
#include "app/StyleDialogs.h"
#include "app/SymbolDialogs.h"
#include "app/find/FindReplaceDlg.h"
#include "dialogs/FontFormatDlg.h"
#include "dialogs/ParFormatDlg.h"
#include "dialogs/SmallChoiceDlgs.h"
#include "dialogs/TabsDlg.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/TextAccess.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/FormatPage.h"
#include "foundation/Managers.h"

namespace {

// The members start out empty, so a listed command has no worker until an installer or
// SetCommandDialogs fills its member.
TCommandDialogs g_dialogs;

// A command that cannot run without a member of the table.
struct TWorkerRow {
    int32_t Id;
    // A plain function pointer is enough because the tests capture nothing. The table comes in as
    // an argument, so each call sees its current state.
    bool (*Has)(const TCommandDialogs& d);
};

// bool(d.member) is std::function's own test: true once something callable is assigned. It does
// not tell whether the call will succeed, for instance when no document is open.
#define VEL_NEEDS(id, member) {id, [](const TCommandDialogs& d) { return bool(d.member); }}

// Several ids may wait for one member, as 202 and 225 do for ExecuteSaveAsZipDialog, but an id
// must have one row only: CommandHasWorker stops at the first match.
const TWorkerRow kWorkerRows[] = {
    VEL_NEEDS(123, ExecuteBackupFilesDialog),
    VEL_NEEDS(202, ExecuteSaveAsZipDialog),
    VEL_NEEDS(225, ExecuteSaveAsZipDialog),
    VEL_NEEDS(240, ExecuteDocPropertiesDialog),
    VEL_NEEDS(260, ExecutePageSettingsDialog),
    VEL_NEEDS(280, PrintDocument),
    VEL_NEEDS(635, ShowMenusDialog),
    VEL_NEEDS(640, ExecuteOptionsDialog),
    VEL_NEEDS(641, ShowSoundSettingsDialog),
    VEL_NEEDS(642, ShowHotKeysDialog),
    VEL_NEEDS(643, ExecuteDocFormatsDialog),
    VEL_NEEDS(644, ShowStatusBarDialog),
    VEL_NEEDS(647, ExecuteFactorySettingsDialog),
    VEL_NEEDS(650, ShowAssociateDialog),
    VEL_NEEDS(660, ShowInstallToDialog),
    VEL_NEEDS(800, ShowSpellcheckDialog),
    VEL_NEEDS(816, WordAtCaretMisspelled),
    VEL_NEEDS(831, ExecuteOptionsDialog),
    VEL_NEEDS(850, ShowAutoCorrectDialog),
    VEL_NEEDS(860, ShowAutoCorrectOptions),
    VEL_NEEDS(863, ShowZorizIzidWords),
    VEL_NEEDS(864, AddToZorizIzid),
    VEL_NEEDS(870, ShowHyphenationDialog),
    VEL_NEEDS(890, ShowOverusedWordsDialog),
    VEL_NEEDS(1200, ExecuteEnvelopesDialog),
    VEL_NEEDS(1270, ExecuteOrganizeFavoritesDialog),
    VEL_NEEDS(3400, ExecutePasteSpecialDialog),
    VEL_NEEDS(3520, ExecuteDateTimeDialog),
    VEL_NEEDS(3580, ShowInsertSymbolWindow),
    VEL_NEEDS(3630, ExecuteFieldDialog),
    VEL_NEEDS(4500, ShowGoToWindow),
    VEL_NEEDS(4540, ExecuteHyperlinkDialog),
    VEL_NEEDS(4541, ExecuteHyperlinkDialog),
    VEL_NEEDS(4600, ExecuteTOCDialog),
    VEL_NEEDS(5050, ExecuteFootnoteDialog),
    VEL_NEEDS(5105, ShowAddressBooksDialog),
    VEL_NEEDS(5215, ExecuteClipLibraryOptionsDialog),
    VEL_NEEDS(6220, ShowToolbarsDialog),
    VEL_NEEDS(9000, ExecuteParagraphFormatDialog),
    VEL_NEEDS(9280, ExecuteTabsDialog),
    VEL_NEEDS(9300, ExecuteStyleListDialog),
    VEL_NEEDS(9315, ExecuteListFormatDialog),
    VEL_NEEDS(12000, ExecuteFontFormatDialog),
    VEL_NEEDS(12440, ExecuteLanguageDialog),
    VEL_NEEDS(12445, ExecuteDefaultLanguageDialog),
    VEL_NEEDS(15000, ExecutePictureFormatDialog),
    VEL_NEEDS(15500, ExecuteApplyTemplateDialog),
    VEL_NEEDS(15600, ExecuteColumnsDialog),
    VEL_NEEDS(15700, ExecutePageNumberFormatDialog),
    VEL_NEEDS(15750, ExecuteInsertPageNumbersDialog),
    VEL_NEEDS(15810, FormatPaletteStyleCount),
    VEL_NEEDS(15820, FormatPaletteStyleCount),
    VEL_NEEDS(15825, FormatPaletteModified),
    VEL_NEEDS(15830, FormatPaletteStyleCount),
    VEL_NEEDS(100000, ShowHelpContents),
    VEL_NEEDS(101100, ShowTips),
    VEL_NEEDS(101210, RunUpdateCheck),
    VEL_NEEDS(101220, ShowAboutWindow),
};

#undef VEL_NEEDS

} // namespace

TCommandDialogs& CommandDialogs() { return g_dialogs; }

// Replaces the whole table and returns the former one, so a caller can put it back afterwards.
// References obtained from CommandDialogs() stay valid, since g_dialogs is assigned to and not
// recreated.
TCommandDialogs SetCommandDialogs(TCommandDialogs dialogs) {
    TCommandDialogs old = std::move(g_dialogs);
    g_dialogs = std::move(dialogs);
    return old;
}

// Fills the table, hands service callbacks to the font and paragraph dialogs, then runs the other
// installers. The lambdas here capture nothing and look up the document, the forms and the format
// brush when they run, so they need neither a document nor a main form at install time.
void InstallFormattingDialogs() {
    InstallFieldDialogs();
    TCommandDialogs& d = CommandDialogs();
    InstallListCommandDialogs(d);
    InstallSmallSettingsDialogs();
    TFontFormatServices font;
    // Copy and Paste share the font commands' format clipboard.
    font.ReadFormatClipboard = [](TCharFormat& format) {
        const TFormatBrushState& brush = FormatBrush();
        // Until a character format has been copied there is nothing to paste; false leaves the
        // caller's format as it was.
        if (!brush.CharFilled) return false;
        format = brush.CharFormat;
        return true;
    };
    // Setting CharFilled is what lets ReadFormatClipboard accept the stored format. Without a main
    // form the format is still stored, only the update request is left out.
    font.WriteFormatClipboard = [](const TCharFormat& format) {
        TFormatBrushState& brush = FormatBrush();
        brush.CharFormat = format;
        brush.CharFilled = true;
        brush.ClipboardsChanged = true;
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    };
    font.ApplyToDefaultTemplate = [](const std::string& question, const std::function<void(TDoc&)>& change) {
        return GetDocDispatcher().ApplyToDefaultTemplate(question, change);
    };
    font.SelectionText = [] {
        TDoc* doc = GetDocDispatcher().ActiveDoc;
        // Each link is tested before the first fragment is read; with no document or no selection
        // the caller gets an empty string.
        if (!doc || !HasSelection(*doc) || !doc->Selection || !doc->Selection->First) return std::u16string();
        // Only the first fragment of a compound selection is read. Trailing paragraph ends are
        // then stripped, so "Title\r" gives "Title" and a lone paragraph mark gives an empty
        // string.
        std::u16string text = GetRangeWideText(*doc, *doc->Selection->First, false);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
        return text;
    };
    TParFormatServices paragraph;
    // Must be copied before font is moved away on the next line, as a moved-from std::function may
    // no longer hold its target.
    paragraph.ApplyToDefaultTemplate = font.ApplyToDefaultTemplate;
    SetFontFormatServices(std::move(font));
    // Only reports a change: unlike the font callback above, it stores no format and leaves
    // CharFilled alone.
    paragraph.FormatClipboardChanged = [] {
        FormatBrush().ClipboardsChanged = true;
        if (TMainForm* main = GetMainForm()) main->RequestUpdateUI();
    };
    SetParFormatServices(std::move(paragraph));
    d.ExecuteFontFormatDialog = [](TCharFormat& format, uint32_t flags, int32_t helpContext) {
        // The dialog takes eight bits of flags, so 3 arrives unchanged but a flag of 256 or more
        // would be cut off.
        return ExecuteFontFormatDialog(format, uint8_t(flags), helpContext);
    };
    d.ExecuteParagraphFormatDialog = [](TDoc& doc, TParFormat& format, uint32_t flags, int32_t helpContext) {
        // The caret's page bounds the indents and spacings.
        TPageParams page{};
        SetDefaultPageParams(page);
        doc.GetCaretPageParams(page);
        return ExecuteParagraphFormatDialog(format, page, uint8_t(flags), helpContext);
    };
    // The Find window's format buttons: odd ids edit the find format, even
    // ones the replacement; either may leave any word unset.
    TFindReplaceForm::SetFormatCommandRunner([](int32_t command) {
        // The runner stays registered whether or not the Find window exists; without the window
        // there is no format to edit.
        TFindReplaceForm* form = FindReplaceFormIfExists();
        if (!form) return;
        TSearchFormat& target = command % 2 ? form->FindFormat : form->ReplaceFormat;
        if (command == 12001 || command == 12002) {
            // The dialog edits a copy that is written back only when it returns true, so
            // cancelling keeps the search format. The paragraph branch works the same way.
            TCharFormat f = target.CharFormat;
            if (ExecuteFontFormatDialog(f, ffdUndefinedAllowed | ffdAnyHighlight, 9000)) target.CharFormat = f;
        } else if (command == 9001 || command == 9002) {
            TPageParams page{};
            // With no searched document these defaults alone bound the indents and spacings.
            SetDefaultPageParams(page);
            if (TDoc* doc = TFindReplaceForm::SearchedDocument()) doc->GetCaretPageParams(page);
            TParFormat f = target.ParFormat;
            if (ExecuteParagraphFormatDialog(f, page, pfdUndefinedAllowed, 10000)) target.ParFormat = f;
        } else if (command == 12441 || command == 12442) {
            int32_t lang = target.CharFormat[caLanguage];
            // Only the language word is replaced, so font attributes already chosen through 12001
            // or 12002 survive.
            if (ChooseLanguage(lang, 3, "Language", 12440)) target.CharFormat[caLanguage] = lang;
        } else if (command == 9301 || command == 9302) {
            std::string name = target.StyleName;
            if (ChooseStyleName(TFindReplaceForm::SearchedDocument(), name)) target.StyleName = name;
        }
    });
    // Returns false without a tab manager or when the dialog is cancelled, and true for an
    // accepted dialog even if nothing changed.
    d.ExecuteTabsDialog = [](TDoc& doc, int32_t initialStop) {
        if (!TabManager) return false;
        // The tab table read next comes from the cached selection format, so that has to be
        // brought up to date first.
        UpdateSelectionFormat(doc);
        // Paragraphs with different tables open on an empty one.
        const int32_t table = SelectionStateOf(doc).SelParFormat[paTabTable];
        TTabParams params;
        params.DefaultTabWidth = doc.DefaultTabWidth;
        // NotSet stands for a mixed selection and becomes -1. The copy below holds the same -1, so
        // OK on an untouched mixed selection is still recognized as no change.
        params.TabTable = table == NotSet ? -1 : table;
        // Taken before the dialog edits params in place; without it there would be nothing to
        // compare the result with.
        const TTabParams opened = params;
        if (!ExecuteTabsDialog(params, *TabManager, initialStop, false)) return false;
        // OK without a change keeps each paragraph's own table.
        if (params.DefaultTabWidth == opened.DefaultTabWidth && params.TabTable == opened.TabTable) return true;
        // Both values are passed on even if one changed: opened with width 720 and table 5, a new
        // width of 360 runs the operation with 360 and 5.
        TFormatTabsArgs args;
        args.DefaultTabWidth = params.DefaultTabWidth;
        args.TabTable = params.TabTable;
        // The pointers are untyped, so the compiler cannot check them: the array must hold exactly
        // what okFormatTabs reads.
        void* a[] = {&args};
        ExecuteOperation(doc, okFormatTabs, a);
        return true;
    };
    InstallSectionDialogs();
    InstallPageDialogs();
    InstallStyleDialogs();
    InstallSymbolDialogs();
    InstallBackupDialogs();
    InstallInstallToDialog();
    InstallAssociationDialogs();
    InstallOptionsDialogs();
}

// Tests each row against the live table and returns the ids in row order. Commands without a row
// are not reported, and the list is a snapshot that later installs do not update.
std::vector<int32_t> CommandsWithoutWorker() {
    std::vector<int32_t> ids;
    for (const TWorkerRow& row : kWorkerRows)
        if (!row.Has(g_dialogs)) ids.push_back(row.Id);
    return ids;
}

// Ids outside the command ranges are refused first; otherwise they would find no row and fall
// through to true.
bool CommandHasWorker(int32_t id) {
    if (CommandGroupOf(id) == cgNone) return false;
    for (const TWorkerRow& row : kWorkerRows)
        if (row.Id == id) return row.Has(g_dialogs);
    // A command without a row depends on no table member, so it counts as having a worker.
    return true;
}
