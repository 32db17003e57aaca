#include "proofing/SpellcheckFilesBackup.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "foundation/text/FileUtils.h"
#include "foundation/text/PathNames.h"
#include "foundation/text/SystemFolders.h"
#include "platform/files/Files.h"
#include "platform/system/FileOps.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

namespace {

struct TBackup {
    std::string Folder;
    std::vector<std::pair<std::string, std::string>> Pairs;  // file, its copy
    bool Complete = true;
};

std::unique_ptr<TBackup>& Active() {
    static std::unique_ptr<TBackup> backup;
    return backup;
}

std::unique_ptr<TBackup>& Aside() {
    static std::unique_ptr<TBackup> backup;
    return backup;
}

std::string WithExtension(const std::string& path, const char* ext) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

bool Inside(const std::string& folder, const std::string& path) {
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.find("/../") == std::string::npos;
}

// Every file of an engine: description, fixed lexicons (with the affix
// file of the outside engine's dictionary), editable lexicons and cache.
std::vector<std::string> EngineFiles(const TSpellchecker& e) {
    std::vector<std::string> files{e.DescriptionPath};
    for (const auto& l : e.FixedLexiconPaths) {
        files.push_back(l.Path);
        if (e.UsesOutsideEngine) files.push_back(WithExtension(l.Path, ".aff"));
    }
    for (const auto& l : e.EditableLexiconPaths) files.push_back(l.Path);
    if (!e.CachePath.empty()) files.push_back(e.CachePath);
    return files;
}

}  // namespace

std::string SpellcheckFolderOf(const TSpellcheckManager& manager) {
    std::string folder = manager.Folder.empty() ? GetProgramFolder(pfkSpellcheck) : manager.Folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool SpellcheckBackupActive() { return Active() != nullptr; }
bool SpellcheckBackupComplete() { return !Active() || Active()->Complete; }

bool BeginSpellcheckFilesBackup() {
    if (Active()) return Active()->Complete;
    auto backup = std::make_unique<TBackup>();
    backup->Folder = MakeTempSubfolder();
    if (!backup->Folder.empty() && backup->Folder.back() != '/') backup->Folder += '/';
    backup->Complete = !backup->Folder.empty();
    TSpellcheckManager* manager = GetSpellcheckManager();
    const std::string folder = SpellcheckFolderOf(*manager);
    for (auto& e : manager->Engines) {
        if (!e->SettingsLoaded && !e->LoadSettings()) continue;
        e->Stop();
        if (e->SettingsModified && !e->SaveSettings()) backup->Complete = false;
    }
    for (auto& e : manager->Engines) {
        if (!e->SettingsLoaded) continue;
        for (const std::string& file : EngineFiles(*e)) {
            // Files outside the spellcheck folder are never changed here.
            if (!Inside(folder, file) || !platform::FileExists(file)) continue;
            const bool copied = std::any_of(backup->Pairs.begin(), backup->Pairs.end(),
                                            [&](const auto& p) { return p.first == file; });
            if (copied) continue;
            const std::string copy = backup->Folder + std::to_string(backup->Pairs.size() * 2);
            if (backup->Folder.empty() || !platform::CopyRegularFile(file, copy, true)) {
                backup->Complete = false;
                continue;
            }
            backup->Pairs.emplace_back(file, copy);
        }
    }
    Active() = std::move(backup);
    return Active()->Complete;
}

std::vector<std::string> RestoreSpellcheckFiles() {
    std::vector<std::string> failed;
    if (!Active()) return failed;
    TSpellcheckManager* manager = GetSpellcheckManager();
    for (auto& e : manager->Engines) e->WaitForCacheLoader();
    // Freed first: an engine going saves nothing over the copies put back.
    for (auto& e : manager->Engines) e->SettingsModified = 0;
    manager->Engines.clear();
    for (const auto& [file, copy] : Active()->Pairs)
        if (!platform::CopyRegularFile(copy, file, true)) failed.push_back(file);
    manager->FindEngines();
    manager->InvalidateSpelling();
    return failed;
}

void EndSpellcheckFilesBackup() {
    if (!Active()) return;
    if (!Active()->Folder.empty()) platform::WipeFolderNoFollow(Active()->Folder);
    Active().reset();
    GetSpellcheckManager()->InvalidateSpelling();
}

void SetSpellcheckBackupAside() {
    if (Active() && !Aside()) Aside() = std::move(Active());
}

void RestoreAsideSpellcheckBackup() {
    if (!Aside()) return;
    EndSpellcheckFilesBackup();
    Active() = std::move(Aside());
}

std::vector<std::string> EngineFilesToRemove(TSpellcheckManager& manager, size_t index) {
    std::vector<std::string> files;
    if (index >= manager.Engines.size()) return files;
    TSpellchecker& e = *manager.Engines[index];
    const std::string folder = SpellcheckFolderOf(manager);
    auto listedElsewhere = [&](const std::string& path, bool editable) {
        for (size_t i = 0; i < manager.Engines.size(); ++i) {
            if (i == index) continue;
            TSpellchecker& other = *manager.Engines[i];
            if (!other.SettingsLoaded) other.LoadSettings();
            for (const auto& l : editable ? other.EditableLexiconPaths : other.FixedLexiconPaths)
                if (Lower(FileNameOf(l.Path)) == Lower(FileNameOf(path))) return true;
        }
        return false;
    };
    auto add = [&](const std::string& path) {
        if (Inside(folder, path) && std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    };
    add(e.DescriptionPath);
    for (const auto& l : e.FixedLexiconPaths) {
        if (listedElsewhere(l.Path, false)) continue;
        add(l.Path);
        if (e.UsesOutsideEngine) add(WithExtension(l.Path, ".aff"));
    }
    for (const auto& l : e.EditableLexiconPaths)
        if (!listedElsewhere(l.Path, true)) add(l.Path);
    if (!e.CachePath.empty()) add(e.CachePath);
    return files;
}

TUninstallResult UninstallSpellchecker(TSpellcheckManager& manager, size_t index, std::vector<std::string>* failed) {
    if (index >= manager.Engines.size()) return urSomeFilesRemain;
    if (Active() && !Active()->Complete) return urBackupIncomplete;
    const std::vector<std::string> files = EngineFilesToRemove(manager, index);
    TSpellchecker& e = *manager.Engines[index];
    e.WaitForCacheLoader();
    e.Stop();
    e.SettingsModified = 0;  // nothing may write the description back
    manager.Engines.erase(manager.Engines.begin() + long(index));
    bool all = true;
    for (const auto& f : files) {
        if (!platform::FileExists(f)) continue;
        if (!platform::WipeFileNoFollow(f)) {
            all = false;
            if (failed) failed->push_back(f);
        }
    }
    manager.InvalidateSpelling();
    return all ? urRemoved : urSomeFilesRemain;
}
