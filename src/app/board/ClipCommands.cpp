#include "app/board/ClipCommands.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/board/ClipLibPanel.h"
#include "app/core/Command.h"
#include "app/commands/CommandEditFields.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "app/menus/MenuWiring.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "formats/read/DocLoad.h"
#include "foundation/storage/DocFormatNumbers.h"
#include "foundation/storage/Options.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/StrEditForm.h"
#include "platform/files/Files.h"
#include "platform/text/Unicode.h"
#include "services/ClipLib.h"

namespace {

// The extension without its dot; empty when the name has none.
std::string ExtensionOf(const std::string& fileName) {
    const size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot + 1);
}

void LibraryChanged() {
    ClipLibraryFlags().Changed = true;
    Shell().RequestUpdateUI();
}

// A clip open as a document is the program's to keep: deleting or
// renaming the file under it would leave that document without its file.
bool OpenAsDocument(const std::string& clipPath) { return Shell().FindDocByFileName(clipPath, true) != nullptr; }

// The clip that takes the place of a deleted one: the next in its folder,
// else the one before it; empty when it was the only one.
std::string NeighbourClip(const std::string& clipPath) {
    // As the folder is now, not as the panel last saw it.
    TClipLibrary& library = ClipLibrary();
    library.Rescan();
    TClipLibFolder* folder = library.Root() ? library.Root()->FindByPath(FolderOf(clipPath)) : nullptr;
    if (!folder) return {};
    const std::string name = FileNameOf(clipPath);
    const auto& clips = folder->Clips;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].Name != name) continue;
        if (i + 1 < clips.size()) return folder->Path + clips[i + 1].Name;
        if (i > 0) return folder->Path + clips[i - 1].Name;
        return {};
    }
    return {};
}

}  // namespace

void DeleteClipCommand(const std::string& clipPath) {
    if (clipPath.empty() || !platform::FileExists(clipPath)) return;
    const std::string shown = ClipDisplayName(FileNameOf(clipPath));
    if (ShowOptionalMessage("Are you sure that you want to delete the \"" + shown + "\" clip?", mkConfirmation, 22) !=
        mrYes)
        return;
    const std::string next = NeighbourClip(clipPath);
    if (OpenAsDocument(clipPath)) {
        ShowInfo("Unable to delete clip \"" + clipPath + "\". It is locked by Velmoria or by another application.");
    } else if (DeleteToRecycleBin(clipPath)) {
        Options.ClipLib.RecentClip = next;
    }
    LibraryChanged();
}

void RenameClipCommand(const std::string& clipPath) {
    if (clipPath.empty() || !platform::FileExists(clipPath)) return;
    const std::string folder = FolderOf(clipPath);
    const std::string own = FileNameOf(clipPath);
    const std::string extension = ExtensionOf(own);
    std::vector<std::string> others;
    for (const platform::TFolderEntry& entry : platform::ListFolder(folder))
        if (!entry.isFolder) others.push_back(entry.name);
    std::string name = ClipDisplayName(own);
    const auto check = [&](const std::string& text) {
        std::string message;
        if (ValidateClipName(text, extension, others, own, message)) return true;
        ShowInfo(message);
        return false;
    };
    if (!EditString(name, "Rename Clip", check)) return;
    const std::string target = folder + (extension.empty() ? name : name + "." + extension);
    if (target == clipPath) return;
    if (OpenAsDocument(clipPath)) {
        ShowInfo("Unable to rename clip \"" + ClipDisplayName(own) +
                 "\". It is locked by Velmoria or by another application.");
        return;
    }
    // The check above saw no other clip of that name; one made since is
    // not overwritten (only the clip's own name in other letter case is).
    std::error_code error;
    const bool sameFile = platform::SameTextNoCaseUtf8(target, clipPath);
    if (!sameFile && std::filesystem::exists(std::filesystem::u8path(target), error)) {
        ShowInfo("A clip with same name (\"" + FileNameOf(target) +
                 "\") is already present in the current clip folder. Please choose a different name.");
        return;
    }
    std::filesystem::rename(std::filesystem::u8path(clipPath), std::filesystem::u8path(target), error);
    if (error) return;
    Options.ClipLib.RecentClip = target;
    LibraryChanged();
}

void CopyClipCommand(const std::string& clipPath) {
    if (clipPath.empty() || !platform::FileExists(clipPath)) return;
    TCommandManager& commands = GetCommandManager();
    Shell().PushStatus();
    auto doc = std::make_unique<TDoc>(true);
    doc->PushFlag(dfNoWindow);
    bool ready = false;
    bool withoutRtf = false;
    if (IsPictureClip(clipPath)) {
        doc->FinishInit();
        if (Shell().InsertPictureFile(*doc, clipPath) && ParLength(*doc, 0) > 1) {
            doc->Selection->Reset();
            doc->Selection->SetSingle(0, 0, 0, 1);
            ready = withoutRtf = true;
        }
    } else {
        TDocOpeningOptions options;
        options.FileName = clipPath;
        if (LoadDocument(*doc, options) && options.Format >= 0) {
            SelectStory(*doc);
            withoutRtf = doc->Format > dfmtWrite;  // plain text and the formats after it
            ready = HasSelection(*doc);
        }
    }
    if (ready) {
        TDoc* const savedTarget = commands.FTargetDoc;
        const uint32_t savedFlags = commands.Flags;
        commands.FTargetDoc = doc.get();
        if (withoutRtf) commands.Flags |= cfCopyWithoutRtf;
        commands.Execute(cmEditCopy);
        commands.Flags = (commands.Flags & ~uint32_t(cfCopyWithoutRtf)) | (savedFlags & cfCopyWithoutRtf);
        commands.FTargetDoc = savedTarget;
    }
    doc.reset();
    Shell().PopStatus();
}

void InstallClipCommands() {
    SetEditCommandService(5205, [](TDoc*) { DeleteClipCommand(Options.ClipLib.RecentClip); });
    SetEditCommandService(5210, [](TDoc*) {
        if (!Options.ClipLib.RecentClip.empty()) EditClipFile(Options.ClipLib.RecentClip);
    });
    SetEditCommandService(5212, [](TDoc*) { RenameClipCommand(Options.ClipLib.RecentClip); });
    SetEditCommandService(5213, [](TDoc*) { CopyClipCommand(Options.ClipLib.RecentClip); });
}
