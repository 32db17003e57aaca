#include "foundation/Associations.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "foundation/UtilsStartup.h"
#include "platform/system/Registry.h"

namespace {

using platform::RegistryRoot;
using platform::RegistryStore;
using platform::RegistryValue;

const TOwnDocumentType kOwnTypes[OwnDocumentTypeCount] = {
    {".rtf", "Velmoria.Document", "Velmoria Document", 1, true, "application/x-velmoria-document", "application/rtf"},
    {".cod", "Velmoria.EncryptedDocument", "Velmoria Encrypted Document", 2, true,
     "application/x-velmoria-encrypted-document", "application/x-velmoria-encrypted-document"},
    {".vdpr", "Velmoria.DocumentProject", "Velmoria Document Project", 1, true,
     "application/x-velmoria-document-project", "application/x-velmoria-document-project"},
    {".vsc", "Velmoria.SpellcheckSystem", "Velmoria Spellchecker", 3, false,
     "application/x-velmoria-spellcheck-system", "application/x-velmoria-spellcheck-system"},
    {".vsn", "Velmoria.SoundScheme", "Velmoria Sound Scheme", 4, false, "application/x-velmoria-sound-scheme",
     "application/x-velmoria-sound-scheme"},
};

constexpr const char* kInternalKey = "Software\\Velmoria Word Processor\\Internal";
constexpr const char* kFileAssoc = "FileAssoc";
constexpr const char* kSave = "Velmoria_Save";
constexpr const char* kLast = "Velmoria_Last";
constexpr const char* kMime = "Velmoria_Mime";
constexpr const char* kGlob = "Velmoria_Glob";

std::string g_problem;  // the first failure of the running operation

// Keeps the first failure: it is the one the later steps followed from.
bool Fail(const std::string& problem) {
    if (g_problem.empty()) g_problem = problem;
    return false;
}

bool WriteFailed(const std::string& path, const std::string& reason) {
    return Fail("Cannot write \"" + path + "\"" + (reason.empty() ? "." : ": " + reason + "."));
}

std::optional<TShellIntegration>& Override() {
    static std::optional<TShellIntegration> o;
    return o;
}

RegistryStore& Registry() {
    const TShellIntegration& s = ShellIntegration();
    return s.Registry ? *s.Registry : RegistryStore::User();
}

std::string ClassKey(const std::string& ext) { return "Software\\Classes\\" + ext; }

std::optional<std::string> GetString(const std::string& key, const char* name) {
    auto v = Registry().GetValue(RegistryRoot::CurrentUser, key, name);
    if (!v || v->Type != platform::RegistryType::String) return std::nullopt;
    return v->Data;
}

bool SetString(const std::string& key, const char* name, const std::string& value) {
    if (Registry().SetValue(RegistryRoot::CurrentUser, key, name, RegistryValue::FromString(value))) return true;
    return Fail("Cannot record \"" + key + "\".");
}

const TOwnDocumentType* OwnTypeOf(const std::string& ext) {
    for (const TOwnDocumentType& t : kOwnTypes)
        if (ext == t.Extension) return &t;
    return nullptr;
}

std::string FileAssocText() { return GetString(kInternalKey, kFileAssoc).value_or(""); }

// The type an extension's files have: our own, else what the system's
// database says; an extension nobody knows becomes a document of ours.
std::string MimeTypeOfExtension(const std::string& ext, bool& unknown) {
    unknown = false;
    if (const TOwnDocumentType* t = OwnTypeOf(ext)) return t->ExtMimeType;
    std::string m = platform::MimeTypeForFileName("file" + ext);
    if (!m.empty()) return m;
    unknown = true;
    return kOwnTypes[0].ProgIdMimeType;
}

// Extensions with a record of ours, in the registry's order.
std::vector<std::string> RecordedExtensions() {
    std::vector<std::string> r;
    for (const std::string& name : Registry().SubKeyNames(RegistryRoot::CurrentUser, "Software\\Classes"))
        if (Registry().GetValue(RegistryRoot::CurrentUser, ClassKey(name), kMime)) r.push_back(name);
    return r;
}

// The package and the desktop entry follow the records, so both are written
// whole after every change.
bool WriteAssociationFiles() {
    const TShellIntegration& s = ShellIntegration();
    std::vector<platform::MimeTypeDef> types;
    for (const TOwnDocumentType& t : kOwnTypes) {
        platform::MimeTypeDef d;
        d.Type = t.ProgIdMimeType;
        d.Comment = t.Description;
        if (std::string(t.ExtMimeType) == t.ProgIdMimeType) d.Globs.push_back(std::string("*") + t.Extension);
        types.push_back(d);
    }
    std::vector<std::string> mimeTypes = {"application/rtf"};
    for (const TOwnDocumentType& t : kOwnTypes)
        if (t.HasShellCommands) mimeTypes.push_back(t.ProgIdMimeType);
    for (const std::string& ext : RecordedExtensions()) {
        const std::string key = ClassKey(ext);
        if (Registry().GetValue(RegistryRoot::CurrentUser, key, kGlob)) types[0].Globs.push_back("*" + ext);
        const std::string m = GetString(key, kMime).value_or("");
        if (!m.empty() && std::find(mimeTypes.begin(), mimeTypes.end(), m) == mimeTypes.end()) mimeTypes.push_back(m);
    }
    std::string error;
    if (!platform::WriteMimePackage(s.Desktop, MimePackageName, types, &error))
        return WriteFailed(platform::MimePackagePath(s.Desktop, MimePackageName), error);

    platform::DesktopEntry e;
    e.FileId = DesktopFileId;
    e.Name = "Velmoria Word Processor";
    e.Comment = "Edit rich-text documents";
    e.Icon = "velmoria";
    e.Exec = {s.ProgramPath, "%f"};
    e.MimeTypes = mimeTypes;
    e.Categories = {"Office", "WordProcessor"};
    e.Actions.push_back({"Print", "Print", {s.ProgramPath, "/p", "%f"}});
    if (!platform::WriteDesktopEntry(s.Desktop, e, &error))
        return WriteFailed(platform::DesktopEntryPath(s.Desktop, DesktopFileId), error);
    return true;
}

bool SaveRegistry() {
    RegistryStore& reg = Registry();
    if (reg.Save()) return true;
    return Fail("Cannot save the settings to \"" + reg.FilePath() + "\"" +
                (reg.LastError().empty() ? "." : ": " + reg.LastError() + "."));
}

bool SetDefault(const std::string& mime, const std::string& value) {
    const TShellIntegration& s = ShellIntegration();
    std::string error;
    if (platform::SetDefaultApplication(s.Desktop, mime, value, &error)) return true;
    return WriteFailed(s.Desktop.MimeAppsListPath(), error);
}

// The first entry of a default-application list ("a.desktop;b.desktop;").
std::string FirstEntry(const std::string& list) { return list.substr(0, list.find(';')); }

} // namespace

const TOwnDocumentType& OwnDocumentType(int index) { return kOwnTypes[std::clamp(index, 0, OwnDocumentTypeCount - 1)]; }

void SetShellIntegration(const TShellIntegration& integration) { Override() = integration; }
void ResetShellIntegration() { Override().reset(); }

const TShellIntegration& ShellIntegration() {
    if (!Override()) {
        TShellIntegration s;
        s.ProgramPath = ProgramPath();
        s.Desktop = platform::DesktopFolders::FromEnvironment();
        Override() = s;
    }
    return *Override();
}

std::string NormalizeExtension(const std::string& ext) {
    std::string r;
    for (unsigned char c : ext) {
        // An extension becomes a registry key and a glob; nothing in it may
        // name another key, another folder or a pattern.
        if (c <= ' ' || c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || c == '"' ||
            c == 0x7F)
            return {};
        r += static_cast<char>(std::tolower(c));
    }
    if (r.empty()) return {};
    if (r[0] != '.') r.insert(r.begin(), '.');
    if (r.size() < 2 || r.find('.', 1) != std::string::npos) return {};
    return r;
}

std::vector<std::string> AssociatedExtensions() {
    std::vector<std::string> r;
    std::string word;
    for (char c : FileAssocText() + " ") {
        if (c == ' ') {
            if (!word.empty()) r.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return r;
}

std::string AssociationProblem() { return g_problem; }

bool ExtensionIsOurs(const std::string& rawExt) {
    const std::string ext = NormalizeExtension(rawExt);
    if (ext.empty()) return false;
    const std::string key = ClassKey(ext);
    const std::string mime = GetString(key, kMime).value_or("");
    const std::string last = GetString(key, kLast).value_or("");
    return !mime.empty() && !last.empty() &&
           FirstEntry(platform::DefaultApplicationFor(ShellIntegration().Desktop, mime)) == last;
}

bool RegisterProgIds() {
    g_problem.clear();
    const bool written = WriteAssociationFiles();
    return SaveRegistry() && written;
}

namespace {

bool AssociateOne(const std::string& rawExt, bool remember) {
    const std::string ext = NormalizeExtension(rawExt);
    if (ext.empty()) return Fail("\"" + rawExt + "\" is not a file extension.");
    const TOwnDocumentType* own = OwnTypeOf(ext);
    if (remember) {
        const std::vector<std::string> known = AssociatedExtensions();
        if (std::find(known.begin(), known.end(), ext) == known.end() &&
            !SetString(kInternalKey, kFileAssoc, FileAssocText() + ext + " "))
            return false;
    }
    // Types the program has no commands for are only described.
    if (own && !own->HasShellCommands) return true;
    bool unknown = false;
    const std::string mime = MimeTypeOfExtension(ext, unknown);
    const std::string key = ClassKey(ext);
    const TShellIntegration& s = ShellIntegration();
    if (!GetString(key, kSave) && !SetString(key, kSave, platform::DefaultApplicationFor(s.Desktop, mime)))
        return false;
    if (!SetString(key, kLast, DesktopFileId) || !SetString(key, kMime, mime)) return false;
    if (unknown) Registry().SetValue(RegistryRoot::CurrentUser, key, kGlob, RegistryValue::FromDWord(1));
    // The desktop entry must list the type before it can be its default.
    if (!WriteAssociationFiles()) return false;
    return SetDefault(mime, DesktopFileId);
}

bool DissociateOne(const std::string& rawExt) {
    const std::string ext = NormalizeExtension(rawExt);
    if (ext.size() < 2) return Fail("\"" + rawExt + "\" is not a file extension.");
    const std::string key = ClassKey(ext);
    RegistryStore& reg = Registry();
    if (reg.KeyExists(RegistryRoot::CurrentUser, key)) {
        if (const auto saved = GetString(key, kSave)) {
            const std::string last = GetString(key, kLast).value_or("");
            const std::string mime = GetString(key, kMime).value_or("");
            const TShellIntegration& s = ShellIntegration();
            // Put the old default back only while ours is still the default;
            // another program may have taken the type since. When the old
            // one cannot be put back the record stays, to try again.
            if (!mime.empty() && !last.empty() && FirstEntry(platform::DefaultApplicationFor(s.Desktop, mime)) == last &&
                !SetDefault(mime, *saved))
                return false;
            for (const char* v : {kLast, kSave, kMime, kGlob}) reg.DeleteValue(RegistryRoot::CurrentUser, key, v);
            if (reg.ValueNames(RegistryRoot::CurrentUser, key).empty() &&
                reg.SubKeyNames(RegistryRoot::CurrentUser, key).empty())
                reg.DeleteKey(RegistryRoot::CurrentUser, key);
        }
    }
    std::string remaining;
    for (const std::string& e : AssociatedExtensions())
        if (e != ext) remaining += e + " ";
    if (remaining.empty()) reg.DeleteValue(RegistryRoot::CurrentUser, kInternalKey, kFileAssoc);
    else return SetString(kInternalKey, kFileAssoc, remaining);
    return true;
}

} // namespace

bool AssociateFileExtension(const std::string& ext, bool remember) {
    g_problem.clear();
    const bool done = AssociateOne(ext, remember);
    return SaveRegistry() && done;
}

bool AssociateFileExtensions(const std::string& list) {
    bool done = RegisterProgIds();
    std::vector<std::string> entries;
    std::string word;
    for (char c : list + "_") {
        if (c == '_') {
            if (!word.empty()) entries.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!entries.empty()) {
        for (const std::string& e : entries) done = AssociateOne(e, true) && done;
        done = AssociateOne(kOwnTypes[3].Extension, false) && done;
        done = AssociateOne(kOwnTypes[4].Extension, false) && done;
    } else {
        for (int i = 0; i < OwnDocumentTypeCount; ++i) done = AssociateOne(kOwnTypes[i].Extension, i < 3) && done;
    }
    return SaveRegistry() && done;
}

bool DissociateFileExtension(const std::string& ext) {
    g_problem.clear();
    bool done = DissociateOne(ext);
    done = WriteAssociationFiles() && done;
    return SaveRegistry() && done;
}

bool RemoveFileAssociations() {
    g_problem.clear();
    const std::vector<std::string> listed = AssociatedExtensions();
    Registry().DeleteValue(RegistryRoot::CurrentUser, kInternalKey, kFileAssoc);
    bool done = true;
    for (const std::string& e : listed) done = DissociateOne(e) && done;
    done = DissociateOne(kOwnTypes[3].Extension) && done;
    done = DissociateOne(kOwnTypes[4].Extension) && done;
    // Records of extensions associated without remembering them go too.
    for (const std::string& e : RecordedExtensions()) done = DissociateOne(e) && done;
    done = WriteAssociationFiles() && done;
    return SaveRegistry() && done;
}

bool RemoveAssociationFiles() {
    const TShellIntegration& s = ShellIntegration();
    bool done = platform::RemoveDesktopEntry(s.Desktop, DesktopFileId);
    if (!done) Fail("Cannot remove \"" + platform::DesktopEntryPath(s.Desktop, DesktopFileId) + "\".");
    if (!platform::RemoveMimePackage(s.Desktop, MimePackageName)) {
        done = false;
        Fail("Cannot remove \"" + platform::MimePackagePath(s.Desktop, MimePackageName) + "\".");
    }
    return done;
}
