// The formatting and settings dialogs put into the commands' dialog table
// at the program's start: each unit that owns a dialog installs its members.
#include "app/startup/FormattingDialogs.h"

#include <functional>
#include <string>
#include <utility>

#include "app/commands/CommandFormat.h"
#include "app/core/CommandDialogs.h"
#include "app/core/Shell.h"
#include "app/find/FindReplaceDlg.h"
#include "app/startup/AssociationDialogs.h"
#include "app/startup/BackupDialogs.h"
#include "app/startup/FieldDialogs.h"
#include "app/startup/OptionsDialogs.h"
#include "app/startup/PageDialogs.h"
#include "app/startup/SectionDialogs.h"
#include "app/startup/SmallSettingsDialogs.h"
#include "app/startup/StyleDialogs.h"
#include "app/startup/SymbolDialogs.h"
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

void InstallFormattingDialogs() {
    InstallFieldDialogs();
    TCommandDialogs& d = CommandDialogs();
    InstallListCommandDialogs(d);
    InstallSmallSettingsDialogs();
    TFontFormatServices font;
    // Copy and Paste share the font commands' format clipboard.
    font.ReadFormatClipboard = [](TCharFormat& format) {
        const TFormatBrushState& brush = FormatBrush();
        if (!brush.CharFilled) return false;
        format = brush.CharFormat;
        return true;
    };
    font.WriteFormatClipboard = [](const TCharFormat& format) {
        TFormatBrushState& brush = FormatBrush();
        brush.CharFormat = format;
        brush.CharFilled = true;
        brush.ClipboardsChanged = true;
        Shell().RequestUpdateUI();
    };
    font.ApplyToDefaultTemplate = [](const std::string& question, const std::function<void(TDoc&)>& change) {
        return Shell().ApplyToDefaultTemplate(question, change);
    };
    font.SelectionText = [] {
        TDoc* doc = Shell().ActiveDoc();
        if (!doc || !HasSelection(*doc) || !doc->Selection || !doc->Selection->First) return std::u16string();
        std::u16string text = GetRangeWideText(*doc, *doc->Selection->First, false);
        while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
        return text;
    };
    TParFormatServices paragraph;
    paragraph.ApplyToDefaultTemplate = font.ApplyToDefaultTemplate;
    SetFontFormatServices(std::move(font));
    paragraph.FormatClipboardChanged = [] {
        FormatBrush().ClipboardsChanged = true;
        Shell().RequestUpdateUI();
    };
    SetParFormatServices(std::move(paragraph));
    d.ExecuteFontFormatDialog = [](TCharFormat& format, uint32_t flags, int32_t helpContext) {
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
        TFindReplaceForm* form = FindReplaceFormIfExists();
        if (!form) return;
        TSearchFormat& target = command % 2 ? form->FindFormat : form->ReplaceFormat;
        if (command == 12001 || command == 12002) {
            TCharFormat f = target.CharFormat;
            if (ExecuteFontFormatDialog(f, ffdUndefinedAllowed | ffdAnyHighlight, 9000)) target.CharFormat = f;
        } else if (command == 9001 || command == 9002) {
            TPageParams page{};
            SetDefaultPageParams(page);
            if (TDoc* doc = TFindReplaceForm::SearchedDocument()) doc->GetCaretPageParams(page);
            TParFormat f = target.ParFormat;
            if (ExecuteParagraphFormatDialog(f, page, pfdUndefinedAllowed, 10000)) target.ParFormat = f;
        } else if (command == 12441 || command == 12442) {
            int32_t lang = target.CharFormat[caLanguage];
            if (ChooseLanguage(lang, 3, "Language", 12440)) target.CharFormat[caLanguage] = lang;
        } else if (command == 9301 || command == 9302) {
            std::string name = target.StyleName;
            if (ChooseStyleName(TFindReplaceForm::SearchedDocument(), name)) target.StyleName = name;
        }
    });
    d.ExecuteTabsDialog = [](TDoc& doc, int32_t initialStop) {
        if (!TabManager) return false;
        UpdateSelectionFormat(doc);
        // Paragraphs with different tables open on an empty one.
        const int32_t table = SelectionStateOf(doc).SelParFormat[paTabTable];
        TTabParams params;
        params.DefaultTabWidth = doc.DefaultTabWidth;
        params.TabTable = table == NotSet ? -1 : table;
        const TTabParams opened = params;
        if (!ExecuteTabsDialog(params, *TabManager, initialStop, false)) return false;
        // OK without a change keeps each paragraph's own table.
        if (params.DefaultTabWidth == opened.DefaultTabWidth && params.TabTable == opened.TabTable) return true;
        TFormatTabsArgs args;
        args.DefaultTabWidth = params.DefaultTabWidth;
        args.TabTable = params.TabTable;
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
