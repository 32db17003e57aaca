// The table of dialogs and services that commands reach through
// TCommandDialogs, and which commands wait for which member.
#include "app/core/CommandDialogs.h"

#include "app/core/Command.h"

#include <utility>
#include <vector>
#include "foundation/Seams.h"

namespace {

// One table, shared by the whole program, holds the dialogs and services, and the two queries
// below judge commands by what it contains at the moment of the call. CommandDialogs gives direct
// access to it, while SetCommandDialogs swaps it as a whole. Nothing is cached, so a member filled
// in later makes its commands count as served on the next query. There is no locking here.
TCommandDialogs g_dialogs;

// A command that cannot run without a member of the table.
struct TWorkerRow {
    int32_t Id;
    // A plain function pointer suffices because the lambdas in the rows capture nothing; the table
    // is passed in as an argument.
    bool (*Has)(const TCommandDialogs& d);
};

// Tests only whether the member is set and never calls it, so asking has no side effects.
#define VEL_NEEDS(id, member) {id, [](const TCommandDialogs& d) { return bool(d.member); }}

// One member may serve several ids: with ExecuteSaveAsZipDialog empty, both 202 and 225 lack their
// worker. Keep to one row per id, since CommandHasWorker stops at the first match.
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

// The reference is to the live table, so a member assigned through it takes effect at once.
TCommandDialogs& CommandDialogs() { return g_dialogs; }

// Replaces every member, including those the caller left empty; nothing is merged. Keep the result
// to restore the earlier table later.
TCommandDialogs SetCommandDialogs(TCommandDialogs dialogs) {
    TCommandDialogs old = std::move(g_dialogs);
    g_dialogs = std::move(dialogs);
    return old;
}

// Returns the ids in row order; an empty result means every row has its member.
std::vector<int32_t> CommandsWithoutWorker() {
    std::vector<int32_t> ids;
    for (const TWorkerRow& row : kWorkerRows)
        if (!row.Has(g_dialogs)) ids.push_back(row.Id);
    return ids;
}

bool CommandHasWorker(int32_t id) {
    // An id no group runs is no command.
    if (CommandGroupOf(id) == cgNone) return false;
    for (const TWorkerRow& row : kWorkerRows)
        if (row.Id == id) return row.Has(g_dialogs);
    // An id without a row needs nothing from the table, so it counts as served.
    return true;
}

// What the program's start fills here.
DECLARE_SEAM("TCommandDialogs.LanguageMenu", g_dialogs.LanguageMenu);
