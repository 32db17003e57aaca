#include "formats/write/SafeCopies.h"

#include <algorithm>

#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/DocSelection.h"
#include "foundation/text/FileUtils.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "formats/write/DocSave.h"
#include "platform/files/Files.h"
#include "foundation/Seams.h"

namespace {

constexpr int32_t kAutoSaveSound = 2065;

TSafeCopyServices& Services() {
    static TSafeCopyServices services;
    return services;
}

bool OwnedByCurrentUser(const platform::TFileIdentity& file) { return file.Owner == platform::CurrentUserId(); }

TSafeCopyOwnerCheck& OwnerCheck() {
    static TSafeCopyOwnerCheck check = OwnedByCurrentUser;
    return check;
}

// A new empty Safe Copy file, created exclusively (never through a link) in
// the private folder; empty after the user cancelled.
std::string CreateSafeCopyFile() {
    for (;;) {
        std::string path = CreateTempFileExclusive(".vad");
        if (!path.empty()) return path;
        std::string shown = MakeTempFileNameOfKind(tfkVad);
        if (shown.empty()) shown = "~Vel.vad";
        if (ShowMessageBox("Cannot create file \"" + shown + "\".", mkError, mbRetry | mbCancel) != mrRetry)
            return {};
    }
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char a = s[s.size() - suffix.size() + i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

}  // namespace

TSafeCopyServices SetSafeCopyServices(TSafeCopyServices services) {
    TSafeCopyServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

TSafeCopyOwnerCheck SetSafeCopyOwnerCheck(TSafeCopyOwnerCheck check) {
    TSafeCopyOwnerCheck previous = std::move(OwnerCheck());
    OwnerCheck() = check ? std::move(check) : TSafeCopyOwnerCheck(OwnedByCurrentUser);
    return previous;
}

bool SafeCopyIsDue(const TDoc& doc) {
    return !doc.Flag(dfSaving) && doc.Flag(dfChangedSinceSafeCopy) && (doc.Modified || doc.Flag(dfHasSafeCopy)) &&
           !doc.Flag(dfRareviVize);
}

bool SaveDocSafeCopy(TDoc& doc) {
    // Safe Copies are RTF; without its writer the timer stays quiet instead
    // of reporting the missing format on every tick.
    if (!SafeCopyIsDue(doc) || !HasDocWriter(wsRtf)) return false;
    const bool first = doc.SafeCopyFileName.empty();
    if (first) {
        doc.SafeCopyFileName = CreateSafeCopyFile();
        if (doc.SafeCopyFileName.empty()) return false;
    }

    TDocSavingOptions options;
    MainTextRange(doc, options.Range);
    options.Format = doc.Format == dfmtEncrypted && !DocScrambledPassword(doc).empty() ? dfmtEncrypted : dfmtRtf;
    options.OrigName = doc.FileName;
    options.Flags = sfCopy;

    const std::string ownName = doc.FileName;
    doc.FileName = doc.SafeCopyFileName;
    doc.PushFlag(dfWritingSafeCopy);
    doc.PushFlag(dfSaving);
    const uint8_t result = SaveDocToFile(doc, options);
    doc.FileName = ownName;
    doc.PopFlags(2);

    const bool ok = result == srSaved;
    if (ok) {
        doc.SetFlag(dfHasSafeCopy, true);
        doc.SetFlag(dfChangedSinceSafeCopy, false);
        doc.SafeCopyUndoIndex = doc.UndoIndex;
        if (Services().PlayEvent) Services().PlayEvent(kAutoSaveSound);
        if (Services().KeepSoundPlaying) Services().KeepSoundPlaying();
    } else if (first) {
        WipeAndDeleteFile(doc.SafeCopyFileName);
        doc.SafeCopyFileName.clear();
    }
    if (Services().UpdateUINow) Services().UpdateUINow();
    return ok;
}

void DiscardDocSafeCopy(TDoc& doc) {
    if (doc.SafeCopyFileName.empty()) return;
    doc.SafeCopyHandle.reset();
    if (IsRestorableSafeCopy(doc.SafeCopyFileName)) WipeAndDeleteFile(doc.SafeCopyFileName);
    doc.SafeCopyFileName.clear();
    doc.SetFlag(dfHasSafeCopy, false);
}

bool IsRestorableSafeCopy(const std::string& path) {
    const platform::TFileIdentity id = platform::FileIdentityOf(path);
    return id.Exists && id.IsRegular && !id.IsLink && OwnerCheck()(id);
}

std::vector<std::string> FindRestorableSafeCopies() {
    std::vector<std::string> found;
    const std::string folder = GetTempFolder();
    if (folder.empty()) return found;
    for (const platform::TFolderEntry& entry : platform::ListFolder(folder)) {
        if (entry.isFolder || entry.isLink) continue;
        if (entry.name.rfind("~Vel", 0) != 0 || !EndsWithNoCase(entry.name, ".vad")) continue;
        const std::string path = folder + entry.name;
        if (!IsRestorableSafeCopy(path)) continue;
        // A document open now holds its own Safe Copy.
        bool held = false;
        for (const TDoc* doc : GetDocHost().OpenDocs())
            if (doc && doc->SafeCopyFileName == path) held = true;
        if (!held) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// What the program's start fills here.
DECLARE_SEAM("TSafeCopyServices.PlayEvent", Services().PlayEvent);
DECLARE_SEAM("TSafeCopyServices.KeepSoundPlaying", Services().KeepSoundPlaying);
DECLARE_SEAM("TSafeCopyServices.UpdateUINow", Services().UpdateUINow);
