/*
 * Connects the AutoCorrect, hyphenation and text tool code to the application's dialogs through
 * callbacks. The one function here only registers them; the lambdas look up the layout manager,
 * list gallery and target document when they are called, not at installation.
 */
#include "app/commands/AutoCorrectCommands.h"

#include <algorithm>

#include "app/core/Command.h"
#include "app/core/CommandDialogs.h"
#include "dialogs/proofing/AutoCorrectOptionsDlg.h"
#include "dialogs/proofing/AutoCorrectPrompt.h"
#include "dialogs/proofing/KeyLayoutDlg.h"
#include "editing/operations/TextTools.h"
#include "foundation/Managers.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "editing/operations/AutoCorrectRange.h"
#include "editing/operations/AutoCorrectTyping.h"
#include "foundation/styles/Formats.h"
#include "platform/text/Locale.h"
#include "proofing/AutoCorrect.h"
#include "proofing/Hyphenation.h"

void InstallAutoCorrectCommands() {
    // The user's hyphenation words are written with the AutoCorrect lists.
    SetUserHyphWordsSaver(SaveUserHyphWords);
    SetLayoutConversionDialog([](TDoc&, int32_t& from, int32_t& to) {
        // Without a LayoutManager the result is false, with from and to left untouched.
        return LayoutManager && ChooseKeyboardLayouts(*LayoutManager, from, to);
    });
    InstallAutoCorrectPrompt();
    SetAutocorrectListGallery([](int32_t kind) -> const TAutoList* {
        // Read on each call, so a DefaultListTemplate assigned after installation is still used.
        const auto& gallery = CommandDialogs().DefaultListTemplate;
        return gallery ? gallery(kind) : nullptr;
    });
    SetAutoCorrectPromptOptions([](int32_t language) { RunAutoCorrectOptions(language, std::string()); });
    CommandDialogs().ShowAutoCorrectDialog = [] {
        if (TDoc* doc = GetCommandManager().TargetDoc()) RunAutoCorrect(*doc);
    };
    // The options of the language at the insertion point.
    CommandDialogs().ShowAutoCorrectOptions = [] {
        int32_t language = platform::UserDefaultLangId();
        if (TDoc* doc = GetCommandManager().TargetDoc()) {
            // An offset of 0 is raised to 1, while 7 stays 7, so a paragraph's start is queried at
            // offset 1.
            const int32_t at = LanguageAt(*doc, doc->Caret.Par, std::max(doc->Caret.Offset, 1));
            // NotSet, zero or a negative value keeps the user's default language.
            if (at != NotSet && at > 0) language = at;
        }
        RunAutoCorrectOptions(language, std::string());
    };
}
