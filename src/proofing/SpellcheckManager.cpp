/*
 * Keeps the process's one set of spellcheck engines and picks the engine that serves a language.
 * GetSpellcheckManager builds the manager on first use and scans the folder; an engine found there
 * knows only its path until a request loads its settings and, if asked, starts it. An engine that
 * fails such a starting request is reported, its description file renamed and the engine
 * destroyed, so a pointer to it must not be kept. Dictionary changes end in InvalidateSpelling,
 * which makes kept results stale. InstallSpellcheckData works on files alone, so it must run
 * before the scan that is to find them.
 */
#include "proofing/SpellcheckManager.h"

#include "foundation/storage/IniFile.h"
#include "foundation/text/SystemFolders.h"
#include "foundation/ui/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileOps.h"
#include "platform/text/Locale.h"
#include "proofing/Spellchecker.h"

#include <algorithm>
#include <cstdio>
#include "foundation/Seams.h"

namespace {

std::unique_ptr<TSpellcheckManager>& Slot() {
    static std::unique_ptr<TSpellcheckManager> manager;
    return manager;
}

bool EndsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Subfolders first, then the folder's own files; depth-limited so a link
// loop or a hostile tree cannot keep the scan going.
void ListDescriptions(const std::string& folder, int depth, std::vector<std::string>& out) {
    if (depth > 8) return;
    std::vector<platform::TFolderEntry> entries = platform::ListFolder(folder);
    // Sorting makes the engine order independent of how ListFolder returns the names. That order
    // matters later, since it decides which of two engines for the same language is met first.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& e : entries)
        if (e.isFolder && !e.isLink) ListDescriptions(folder + e.name + "/", depth + 1, out);
    for (const auto& e : entries)
        if (!e.isFolder && EndsWith(e.name, ".vsc")) out.push_back(folder + e.name);
}

// Gives 0 when the file cannot be read within 1 MiB or names no language; FindEngines leaves such
// files out.
int32_t DescriptionLanguage(const std::string& path) {
    std::string bytes;
    if (!platform::ReadRegularFile(path, bytes, 1 << 20)) return 0;
    TIniFile ini("", false);
    ini.LoadText(bytes);
    ini.OpenKey("General");
    return ini.ReadInteger("Language", INT32_MIN, INT32_MAX, 0);
}

} // namespace

TSpellcheckManager::TSpellcheckManager() = default;
TSpellcheckManager::~TSpellcheckManager() = default;

TSpellcheckManager* GetSpellcheckManager() {
    auto& m = Slot();
    if (!m) {
        m = std::make_unique<TSpellcheckManager>();
        m->FindEngines();
    }
    return m.get();
}

// Destroys the engines with the manager. The next GetSpellcheckManager call makes a new one with a
// new scan, empty hooks and the generation back at 1.
void FreeSpellcheckManager() { Slot().reset(); }

uint64_t CurrentDictionaryGeneration() { return GetSpellcheckManager()->Dictionaries(); }
void AdvanceDictionaryGeneration() { GetSpellcheckManager()->InvalidateSpelling(); }

void TSpellcheckManager::FindEngines() {
    Engines.clear();
    std::string folder = Folder.empty() ? GetProgramFolder(pfkSpellcheck) : Folder;
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    std::vector<std::string> files;
    ListDescriptions(folder, 0, files);
    for (const auto& f : files)
        if (DescriptionLanguage(f) != 0) Engines.push_back(std::make_unique<TSpellchecker>(f));
}

// Loads settings where needed but starts and drops nothing, so a description that fails to load is
// passed over here and tried again on the next call.
bool TSpellcheckManager::HasSpellchecker(int32_t lcid) {
    const int32_t primary = PrimaryLanguage(lcid);
    for (size_t i = Engines.size(); i-- > 0;) {
        TSpellchecker& e = *Engines[i];
        if (!e.SettingsLoaded) e.LoadSettings();
        if (!e.SettingsLoaded) continue;
        if (PrimaryLanguage(e.Lcid) != primary) continue;
        if (primary != 26) return true;
        // The sublanguage is the part above the low ten bits: 5146 is 5 * 1024 + 26, so sub is 5
        // and only an engine with Lcid 1050 will do.
        const int32_t sub = lcid >> 10;
        if (e.Lcid == 1050 && (sub == 1 || sub == 2 || sub == 4 || sub == 5 || sub == 6)) return true;
        if (e.Lcid == 3098 && (sub == 3 || sub == 7 || sub == 8)) return true;
    }
    return false;
}

void TSpellcheckManager::Drop(size_t i) {
    const std::string path = Engines[i]->DescriptionPath;
    std::string text = "Error initializing the \"" + path + "\" spellchecker.";
    if (Hooks.ReportError) Hooks.ReportError(text);
    else ShowMessageBox(text, mkError, mbOK);
    // Renamed so that the next scan passes it by.
    std::string aside = path.size() > 4 ? path.substr(0, path.size() - 4) + "._sc" : path + "._sc";
    platform::RemoveFileNoFollow(aside);
    std::rename(path.c_str(), aside.c_str());
    // The engine's destructor saves modified settings, which would write the description back
    // under the name just renamed away. Clearing the mark before the erase prevents that.
    Engines[i]->SettingsModified = 0;
    Engines.erase(Engines.begin() + static_cast<long>(i));
}

// Loads the description (and starts the engine) as asked; false when the
// engine is not usable, in which case with `start` it has been dropped.
bool TSpellcheckManager::Usable(size_t& i, bool start) {
    TSpellchecker& e = *Engines[i];
    if (!e.SettingsLoaded && start) e.LoadSettings();
    if (!e.SettingsLoaded) {
        if (start) Drop(i);
        return false;
    }
    return true;
}

TSpellchecker* TSpellcheckManager::FindExact(int32_t lcid, bool start) {
    // Counting down keeps the loop valid when Usable drops engine i: the erase moves only engines
    // already visited. It also means the last of several exact matches wins.
    for (size_t i = Engines.size(); i-- > 0;) {
        if (!Usable(i, start)) continue;
        TSpellchecker* e = Engines[i].get();
        if (e->Lcid != lcid) continue;
        if (!start) return e;
        if (e->Started || e->Start()) return e;
        Drop(i);
        return nullptr;
    }
    return nullptr;
}

TSpellchecker* TSpellcheckManager::SpellcheckerForLanguage(int32_t lcid, bool start) {
    if (TSpellchecker* e = FindExact(lcid, start)) return e;
    const int32_t primary = PrimaryLanguage(lcid);
    const int32_t sub = lcid >> 10;
    int32_t remapped = 0;
    // Related sublanguages are sent to one that is likely to have an engine. With primary 9, 3081
    // has sub 3 and becomes 2057, while sub 13 becomes 1033; 1033 and 2057 themselves stay as they
    // are.
    if (primary == 9) {
        if (sub != 1 && sub != 2) remapped = sub == 13 ? 1033 : 2057;
    } else if (primary == 26) {
        if (sub == 2 || sub == 4 || sub == 5 || sub == 6) remapped = 1050;
        else if (sub != 1 && sub != 3) remapped = 3098;
    }
    if (remapped) {
        if (TSpellchecker* e = FindExact(remapped, start)) return e;
    }
    // Last resort: the first engine with the same primary language, whatever its sublanguage.
    // Engines whose settings are not loaded are skipped here, so without start only those loaded
    // by an earlier call can match.
    const int32_t wanted = PrimaryLanguage(remapped ? remapped : lcid);
    for (size_t i = 0; i < Engines.size(); ++i) {
        TSpellchecker* e = Engines[i].get();
        if (!e->SettingsLoaded || PrimaryLanguage(e->Lcid) != wanted) continue;
        if (!start || e->Started || e->Start()) return e;
        Drop(i);
        return nullptr;
    }
    return nullptr;
}

void TSpellcheckManager::InvalidateSpelling() {
    // Raised before the hook runs, so checks restarted there already see the new generation.
    ++DictionaryGeneration;
    if (Hooks.RestartDocumentChecks) Hooks.RestartDocumentChecks();
    for (auto& e : Engines) e->ClearWordCaches();
}

// With engines at 2 and 5 the answer is 5; with no engines it is 0. The clamp to 11 matches the
// cap the engines use when they count spaces in entries.
int32_t TSpellcheckManager::ContextWords() const {
    int32_t words = 0;
    for (const auto& engine : Engines)
        if (engine) words = std::max(words, std::clamp(engine->MaxPhraseWords, 0, 11));
    return words;
}

void TSpellcheckManager::RestartEngines() {
    // Restart also starts an engine that had its settings loaded but was not running. Engines
    // without settings stay untouched until a language asks for them.
    for (auto& e : Engines)
        if (e->SettingsLoaded) e->Restart();
    InvalidateSpelling();
    if (Hooks.RepaintActiveDocument) Hooks.RepaintActiveDocument();
}

std::vector<std::string> SpellcheckDataSources() {
    std::string program = GetProgramPath();
    return {program + "spellcheck/", program + "../spellcheck/", "/usr/share/velmoria/spellcheck/"};
}

int InstallSpellcheckData(const std::string& folderIn, const std::vector<std::string>& sources,
                          const std::string& hunspellFolder) {
    std::string folder = folderIn;
    if (folder.empty()) return 0;
    if (folder.back() != '/') folder += '/';
    std::vector<std::string> existing;
    ListDescriptions(folder, 0, existing);
    // One description file anywhere in the tree is enough to leave the folder alone, so a user's
    // own set is not added to.
    if (!existing.empty()) return 0;
    platform::CreateFolders(folder);
    int written = 0;
    std::vector<int32_t> primaries;
    for (std::string src : sources) {
        if (src.empty()) continue;
        if (src.back() != '/') src += '/';
        bool any = false;
        for (const auto& e : platform::ListFolder(src)) {
            if (e.isFolder || !(EndsWith(e.name, ".vsc") || EndsWith(e.name, ".zlx"))) continue;
            if (platform::CopyRegularFile(src + e.name, folder + e.name, false)) {
                ++written;
                any = true;
                if (EndsWith(e.name, ".vsc")) primaries.push_back(PrimaryLanguage(DescriptionLanguage(folder + e.name)));
            }
        }
        if (any) break;
    }
    if (!hunspellFolder.empty()) {
        std::string hf = hunspellFolder.back() == '/' ? hunspellFolder : hunspellFolder + "/";
        std::vector<platform::TFolderEntry> dics = platform::ListFolder(hf);
        // Name order decides between dictionaries of one primary language. If en_GB.dic and
        // en_US.dic both map to a language, en_GB comes first and gets the description, and en_US
        // is then skipped.
        std::sort(dics.begin(), dics.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        for (const auto& e : dics) {
            if (e.isFolder || !EndsWith(e.name, ".dic")) continue;
            std::string base = e.name.substr(0, e.name.size() - 4);
            if (!platform::FileExists(hf + base + ".aff")) continue;
            std::string tag = base;
            std::replace(tag.begin(), tag.end(), '_', '-');
            uint16_t lcid = platform::LangIdFromLocaleTag(tag);
            if (lcid == 0) continue;
            if (std::find(primaries.begin(), primaries.end(), PrimaryLanguage(lcid)) != primaries.end()) continue;
            // Only the file name goes into Lexicon1. The engine looks for it beside the
            // description first and then in the system's Hunspell folder, so the dictionary need
            // not be copied.
            std::string bytes = "[General]\r\nLanguage=" + std::to_string(lcid) +
                                "\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=" + e.name +
                                "\r\n[Editable Lexicons]\r\nCount=0\r\n";
            if (platform::WriteFileAtomically(folder + base + " (Hunspell).vsc", bytes, 0644).Ok) {
                ++written;
                primaries.push_back(PrimaryLanguage(lcid));
            }
        }
    }
    return written;
}

// What the program's start fills here.
DECLARE_SEAM("TSpellcheckManagerHooks.RestartDocumentChecks", GetSpellcheckManager()->Hooks.RestartDocumentChecks);
DECLARE_SEAM("TSpellcheckManagerHooks.RepaintActiveDocument", GetSpellcheckManager()->Hooks.RepaintActiveDocument);
DECLARE_OPTIONAL_SEAM("TSpellcheckManagerHooks.ReportError", GetSpellcheckManager()->Hooks.ReportError);
