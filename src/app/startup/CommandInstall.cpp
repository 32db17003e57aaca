// The command manager's connections to the parts of the program above it
// (the clipboard manager installs the paste test itself when it is set):
// each pane and command group that decides for ids of its own registers
// their range here, so the manager needs none of them.
#include <optional>

#include "app/board/DocMap.h"
#include "app/clipboard/ClipboardManager.h"
#include "app/board/SectionCommands.h"
#include "app/board/StylePanel.h"
#include "app/commands/CommandBrowse.h"
#include "app/commands/CommandEditFields.h"
#include "app/commands/CommandFile.h"
#include "app/commands/CommandWindow.h"
#include "app/core/Command.h"
#include "app/core/Shell.h"
#include "app/documents/DocProject.h"
#include "app/startup/ProgramMain.h"
#include "dialogs/lists/ListManager.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/Messages.h"

namespace {

void RegisterEnabledTests() {
    RegisterCommandRange(cmFirstEdit, cmLastEdit, [](int32_t id, TDoc* doc) -> std::optional<bool> {
        // Commands whose dialog or service is not there yet stay disabled.
        if (IsServiceCommand(id) && (!HasEditCommandService(id) || !doc)) return false;
        if (id >= cmBrowseKindFirst && id < cmBrowseKindFirst + BrowseKindCount)
            return BrowseKindAvailable(id - cmBrowseKindFirst);
        return std::nullopt;
    });
    // Save, Save As and Close need an open project.
    RegisterCommandRange(cmProjectSave, cmProjectClose, [](int32_t, TDoc*) -> std::optional<bool> {
        const auto& open = ProjectHooks().OpenProjectFile;
        return open && !open().empty();
    });
    RegisterCommandRange(cmFirstDocMap, cmLastDocMap, [](int32_t id, TDoc* doc) -> std::optional<bool> {
        if (!IsDocMapCommand(id)) return std::nullopt;
        return DocMapCommandEnabled(id, doc);
    });
    RegisterCommandRange(cmFirstListPage, cmLastListPage, [](int32_t id, TDoc* doc) -> std::optional<bool> {
        return doc && ListPageIfExists() && ListPageIfExists()->CommandEnabled(id);
    });
    RegisterCommandRange(cmStyleNew, cmStyleImport, [](int32_t id, TDoc* doc) -> std::optional<bool> {
        switch (id) {
        case cmStyleModify: case cmStyleUpdate: case cmStyleDelete: case cmStyleApply: case cmStyleSelectParagraphs:
            return doc && StylePanel() && StylePanel()->HighlightedStyle() >= 0;
        case cmStyleNew: case cmStyleImport: return doc && StylePanel();
        default: return std::nullopt;
        }
    });
    // Without a document the object group refuses them on its own.
    RegisterCommandRange(cmFirstSection, cmLastSection, [](int32_t id, TDoc* doc) -> std::optional<bool> {
        if (bool enabled = false; doc && SectionCommandEnabled(id, *doc, enabled)) return enabled;
        return std::nullopt;
    });
    RegisterCommandRange(cmWindowUndoMinimizeAll, cmWindowUndoMinimizeAll, [](int32_t, TDoc* doc) -> std::optional<bool> {
        return doc && AnyWindowMinimizedByCommand();
    });
}

} // namespace

void InstallCommandManager() {
    SetClipboardMessageSink([](platform::ui::Message& m) { return GetCommandManager().HandleClipboardMessage(m); });
    RegisterEnabledTests();
    RegisterCommandCheck(cmViewRareviVize, [] { return ClipboardManager() && ClipboardManager()->RareviVizeShown(); });
}

void InstallProjectHooks() {
    TProjectHooks& hooks = ProjectHooks();
    hooks.OpenProjectFile = [] { return DocProject() ? DocProject()->FileName : std::string(); };
    hooks.Save = [] {
        TDocProject* project = DocProject();
        return project && project->SaveToFile(project->FileName);
    };
    // The project is written with the documents still open, then dropped;
    // the command closes the documents afterwards.
    hooks.Close = [] {
        TDocProject* project = DocProject();
        if (!project) return true;
        if (!project->SaveToFile(project->FileName)) return false;
        SetDocProject(nullptr);
        Shell().UpdateMainCaption();
        return true;
    };
}
