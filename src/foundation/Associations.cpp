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

void SetString(const std::string& key, const char* name, const std::string& value) {
    Registry().SetValue(RegistryRoot::CurrentUser, key, name, RegistryValue::FromString(value));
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
void WriteAssociationFiles() {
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
    // Writes that fail are silent: the association simply does not take.
    platform::WriteMimePackage(s.Desktop, MimePackageName, types);

    platform::DesktopEntry e;
    e.FileId = DesktopFileId;
    e.Name = "Velmoria Word Processor";
    e.Comment = "Edit rich-text documents";
    e.Icon = "velmoria";
    e.Exec = {s.ProgramPath, "%f"};
    e.MimeTypes = mimeTypes;
    e.Categories = {"Office", "WordProcessor"};
    e.Actions.push_back({"Print", "Print", {s.ProgramPath, "/p", "%f"}});
    platform::WriteDesktopEntry(s.Desktop, e);
}

void SaveRegistry() { Registry().Save(); }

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

void RegisterProgIds() {
    WriteAssociationFiles();
    SaveRegistry();
}

namespace {

void AssociateOne(const std::string& rawExt, bool remember) {
    const std::string ext = NormalizeExtension(rawExt);
    if (ext.empty()) return;
    const TOwnDocumentType* own = OwnTypeOf(ext);
    if (remember) {
        const std::vector<std::string> known = AssociatedExtensions();
        if (std::find(known.begin(), known.end(), ext) == known.end())
            SetString(kInternalKey, kFileAssoc, FileAssocText() + ext + " ");
    }
    // Types the program has no commands for are only described.
    if (own && !own->HasShellCommands) return;
    bool unknown = false;
    const std::string mime = MimeTypeOfExtension(ext, unknown);
    const std::string key = ClassKey(ext);
    const TShellIntegration& s = ShellIntegration();
    if (!GetString(key, kSave)) SetString(key, kSave, platform::DefaultApplicationFor(s.Desktop, mime));
    SetString(key, kLast, DesktopFileId);
    SetString(key, kMime, mime);
    if (unknown) Registry().SetValue(RegistryRoot::CurrentUser, key, kGlob, RegistryValue::FromDWord(1));
    // The desktop entry must list the type before it can be its default.
    WriteAssociationFiles();
    platform::SetDefaultApplication(s.Desktop, mime, DesktopFileId);
}

void DissociateOne(const std::string& rawExt) {
    const std::string ext = NormalizeExtension(rawExt);
    if (ext.size() < 2) return;
    const std::string key = ClassKey(ext);
    RegistryStore& reg = Registry();
    if (reg.KeyExists(RegistryRoot::CurrentUser, key)) {
        if (const auto saved = GetString(key, kSave)) {
            const std::string last = GetString(key, kLast).value_or("");
            const std::string mime = GetString(key, kMime).value_or("");
            const TShellIntegration& s = ShellIntegration();
            // Put the old default back only while ours is still the default;
            // another program may have taken the type since.
            if (!mime.empty() && !last.empty() && platform::DefaultApplicationFor(s.Desktop, mime) == last)
                platform::SetDefaultApplication(s.Desktop, mime, *saved);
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
    else SetString(kInternalKey, kFileAssoc, remaining);
}

} // namespace

void AssociateFileExtension(const std::string& ext, bool remember) {
    AssociateOne(ext, remember);
    SaveRegistry();
}

void AssociateFileExtensions(const std::string& list) {
    RegisterProgIds();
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
        for (const std::string& e : entries) AssociateOne(e, true);
        AssociateOne(kOwnTypes[3].Extension, false);
        AssociateOne(kOwnTypes[4].Extension, false);
    } else {
        for (int i = 0; i < OwnDocumentTypeCount; ++i) AssociateOne(kOwnTypes[i].Extension, i < 3);
    }
    SaveRegistry();
}

void DissociateFileExtension(const std::string& ext) {
    DissociateOne(ext);
    WriteAssociationFiles();
    SaveRegistry();
}

void RemoveFileAssociations() {
    const std::vector<std::string> listed = AssociatedExtensions();
    Registry().DeleteValue(RegistryRoot::CurrentUser, kInternalKey, kFileAssoc);
    for (const std::string& e : listed) DissociateOne(e);
    DissociateOne(kOwnTypes[3].Extension);
    DissociateOne(kOwnTypes[4].Extension);
    // Records of extensions associated without remembering them go too.
    for (const std::string& e : RecordedExtensions()) DissociateOne(e);
    WriteAssociationFiles();
    SaveRegistry();
}

void RemoveAssociationFiles() {
    const TShellIntegration& s = ShellIntegration();
    platform::RemoveDesktopEntry(s.Desktop, DesktopFileId);
    platform::RemoveMimePackage(s.Desktop, MimePackageName);
}
