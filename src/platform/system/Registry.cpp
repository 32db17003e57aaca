#include "platform/system/Registry.h"

#include <cerrno>
#include <sys/stat.h>
#include <zlib.h>

#include "platform/system/AtomicFile.h"
#include "platform/system/Folders.h"
#include "platform/system/PercentCodec.h"

namespace platform {

namespace {

constexpr const char* kHeader = "VELMORIA-REGISTRY 1\n";
constexpr const char* kChecksumTag = "CHECKSUM ";
// Limits that keep a damaged or hostile file from exhausting memory.
constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;
constexpr size_t kMaxDepth = 64;

char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Fold(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = FoldChar(c);
    return r;
}

// Splits "A\B\C" (a leading "\" ignored) into its levels; false when a level
// is empty or holds a control character.
bool SplitPath(const std::string& path, std::vector<std::string>& levels) {
    levels.clear();
    size_t start = (!path.empty() && path[0] == '\\') ? 1 : 0;
    if (start == path.size()) return true;
    while (true) {
        size_t end = path.find('\\', start);
        std::string level = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (level.empty()) {
            // A trailing "\" closes the path; an empty level inside it is an error.
            if (end == std::string::npos && !levels.empty()) return true;
            return false;
        }
        for (unsigned char c : level)
            if (c < 0x20 || c == 0x7f) return false;
        levels.push_back(std::move(level));
        if (levels.size() > kMaxDepth) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Fields in the file: ":" followed by the bytes, with "%XX" for bytes of
// code 32 or less, 127 and "%", so a field never holds a space or a line
// break and an empty field is still visible.
std::string Escape(const std::string& s) { return ":" + PercentEscape(s, 0x21); }

bool Unescape(const std::string& field, std::string& out) {
    if (field.empty() || field[0] != ':') {
        out.clear();
        return false;
    }
    return PercentUnescape(field.substr(1), out, 0x21);
}

std::string ToHex(const std::string& bytes) {
    static const char* hex = "0123456789abcdef";
    std::string r;
    r.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        r += hex[c >> 4];
        r += hex[c & 15];
    }
    return r;
}

bool FromHex(const std::string& text, std::string& out) {
    out.clear();
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool ParseDWord(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xffffffffu) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

uint32_t Checksum(const char* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as uInt: feed large inputs in pieces.
    while (size > 0) {
        uInt part = static_cast<uInt>(size > (1u << 30) ? (1u << 30) : size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), part);
        data += part;
        size -= part;
    }
    return static_cast<uint32_t>(crc);
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = line.find(' ', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

}  // namespace

struct RegistryStore::Key {
    std::string Name;
    std::map<std::string, std::unique_ptr<Key>> Children;                    // by folded name
    std::map<std::string, std::pair<std::string, RegistryValue>> Values;     // by folded name
};

RegistryStore::RegistryStore(std::string filePath) : FilePath_(std::move(filePath)) {
    for (auto& r : Roots_) r = std::make_unique<Key>();
}

RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::User() {
    // Never destroyed: stores that outlive main (the options holder's is a
    // function-local static) still flush into it at exit.
    static RegistryStore* store = new RegistryStore(DefaultPath());
    return *store;
}

std::string RegistryStore::DefaultPath() { return ConfigHome() + "/velmoria/registry"; }

void RegistryStore::EnsureLoaded() {
    if (Loaded_) return;
    Loaded_ = true;
    struct stat st {};
    if (::lstat(FilePath_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return;  // first start: nothing stored yet
    std::string bytes, error;
    if (!ReadRegularFile(FilePath_, bytes, kMaxFileBytes, &error)) {
        std::string aside = SetFileAside(FilePath_, "unreadable");
        if (aside.empty()) {
            SaveBlocked_ = true;
            LoadProblem_ = "The settings file \"" + FilePath_ + "\" cannot be read (" + error +
                           "). Velmoria starts with default settings and will not change the file.";
        } else {
            LoadProblem_ = "The settings file \"" + FilePath_ + "\" cannot be read (" + error +
                           "). It was set aside as \"" + aside + "\" and Velmoria starts with default settings.";
        }
        return;
    }
    if (Parse(bytes)) return;
    std::string aside = SetFileAside(FilePath_, "damaged");
    if (aside.empty()) {
        SaveBlocked_ = true;
        LoadProblem_ = "The settings file \"" + FilePath_ +
                       "\" is damaged. Velmoria starts with default settings and will not change the file.";
    } else {
        LoadProblem_ = "The settings file \"" + FilePath_ + "\" is damaged. It was set aside as \"" + aside +
                       "\" and Velmoria starts with default settings.";
    }
}

std::string RegistryStore::TakeLoadProblem() {
    EnsureLoaded();
    std::string p = std::move(LoadProblem_);
    LoadProblem_.clear();
    return p;
}

RegistryStore::Key* RegistryStore::Find(RegistryRoot root, const std::string& path, bool create) {
    EnsureLoaded();
    std::vector<std::string> levels;
    if (!SplitPath(path, levels)) return nullptr;
    Key* key = Roots_[static_cast<int>(root) & 1].get();
    for (const std::string& level : levels) {
        std::string folded = Fold(level);
        auto it = key->Children.find(folded);
        if (it == key->Children.end()) {
            if (!create) return nullptr;
            auto child = std::make_unique<Key>();
            child->Name = level;
            it = key->Children.emplace(folded, std::move(child)).first;
            Dirty_ = true;
        }
        key = it->second.get();
    }
    return key;
}

bool RegistryStore::KeyExists(RegistryRoot root, const std::string& path) {
    return Find(root, path, false) != nullptr;
}

bool RegistryStore::CreateKey(RegistryRoot root, const std::string& path) {
    return Find(root, path, true) != nullptr;
}

bool RegistryStore::DeleteKey(RegistryRoot root, const std::string& path) {
    EnsureLoaded();
    std::vector<std::string> levels;
    if (!SplitPath(path, levels) || levels.empty()) return false;
    std::string last = levels.back();
    levels.pop_back();
    Key* parent = Roots_[static_cast<int>(root) & 1].get();
    for (const std::string& level : levels) {
        auto it = parent->Children.find(Fold(level));
        if (it == parent->Children.end()) return false;
        parent = it->second.get();
    }
    if (parent->Children.erase(Fold(last)) == 0) return false;
    Dirty_ = true;
    return true;
}

std::vector<std::string> RegistryStore::SubKeyNames(RegistryRoot root, const std::string& path) {
    std::vector<std::string> names;
    if (Key* key = Find(root, path, false))
        for (const auto& [folded, child] : key->Children) names.push_back(child->Name);
    return names;
}

std::vector<std::string> RegistryStore::ValueNames(RegistryRoot root, const std::string& path) {
    std::vector<std::string> names;
    if (Key* key = Find(root, path, false))
        for (const auto& [folded, entry] : key->Values) names.push_back(entry.first);
    return names;
}

std::optional<RegistryValue> RegistryStore::GetValue(RegistryRoot root, const std::string& path,
                                                     const std::string& name) {
    Key* key = Find(root, path, false);
    if (!key) return std::nullopt;
    auto it = key->Values.find(Fold(name));
    if (it == key->Values.end()) return std::nullopt;
    return it->second.second;
}

bool RegistryStore::SetValue(RegistryRoot root, const std::string& path, const std::string& name,
                             RegistryValue value) {
    Key* key = Find(root, path, true);
    if (!key) return false;
    auto& entry = key->Values[Fold(name)];
    if (entry.first.empty()) entry.first = name;
    if (!(entry.second == value) || entry.first != name) Dirty_ = true;
    entry.second = std::move(value);
    return true;
}

bool RegistryStore::DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) {
    Key* key = Find(root, path, false);
    if (!key || key->Values.erase(Fold(name)) == 0) return false;
    Dirty_ = true;
    return true;
}

std::string RegistryStore::Serialize() {
    EnsureLoaded();
    std::string out = kHeader;
    // Walk with an explicit stack: depth is limited on load, but the walk
    // must not depend on it.
    struct Item {
        const Key* K;
        std::string Path;
    };
    for (int r = 0; r < 2; ++r) {
        std::vector<Item> stack;
        for (auto it = Roots_[r]->Children.rbegin(); it != Roots_[r]->Children.rend(); ++it)
            stack.push_back({it->second.get(), it->second->Name});
        if (!Roots_[r]->Values.empty()) stack.push_back({Roots_[r].get(), std::string()});
        while (!stack.empty()) {
            Item item = std::move(stack.back());
            stack.pop_back();
            out += "K " + std::to_string(r) + " " + Escape(item.Path) + "\n";
            for (const auto& [folded, entry] : item.K->Values) {
                const RegistryValue& v = entry.second;
                switch (v.Type) {
                case RegistryType::DWord:
                    out += "D " + Escape(entry.first) + " " + std::to_string(v.DWord) + "\n";
                    break;
                case RegistryType::String:
                    out += "S " + Escape(entry.first) + " " + Escape(v.Data) + "\n";
                    break;
                case RegistryType::Binary:
                    out += "B " + Escape(entry.first) + " :" + ToHex(v.Data) + "\n";
                    break;
                }
            }
            if (item.K == Roots_[r].get()) continue;
            for (auto it = item.K->Children.rbegin(); it != item.K->Children.rend(); ++it)
                stack.push_back({it->second.get(), item.Path + "\\" + it->second->Name});
        }
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", Checksum(out.data(), out.size()));
    out += kChecksumTag;
    out += sum;
    out += "\n";
    return out;
}

bool RegistryStore::Parse(const std::string& bytes) {
    Loaded_ = true;
    for (auto& r : Roots_) r = std::make_unique<Key>();
    Dirty_ = false;
    auto fail = [this] {
        for (auto& r : Roots_) r = std::make_unique<Key>();
        return false;
    };
    const std::string header = kHeader;
    if (bytes.size() > kMaxFileBytes || bytes.compare(0, header.size(), header) != 0) return fail();
    // The checksum line closes the file; anything after it, or a file cut
    // before it, is damage.
    size_t sumPos = bytes.rfind(kChecksumTag);
    if (sumPos == std::string::npos || (sumPos > 0 && bytes[sumPos - 1] != '\n')) return fail();
    std::string sumLine = bytes.substr(sumPos + std::string(kChecksumTag).size());
    if (sumLine.size() != 9 || sumLine[8] != '\n') return fail();
    uint32_t stored = 0;
    for (int i = 0; i < 8; ++i) {
        int d = HexDigit(sumLine[static_cast<size_t>(i)]);
        if (d < 0) return fail();
        stored = stored * 16 + static_cast<uint32_t>(d);
    }
    if (stored != Checksum(bytes.data(), sumPos)) return fail();

    Key* current = nullptr;
    size_t pos = header.size();
    while (pos < sumPos) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos || end > sumPos) return fail();
        std::vector<std::string> f = SplitFields(bytes.substr(pos, end - pos));
        pos = end + 1;
        std::string name, text;
        if (f[0] == "K" && f.size() == 3) {
            if ((f[1] != "0" && f[1] != "1") || !Unescape(f[2], text)) return fail();
            std::vector<std::string> levels;
            if (!SplitPath(text, levels)) return fail();
            current = Find(f[1] == "0" ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine, text, true);
            if (!current) return fail();
        } else if ((f[0] == "D" || f[0] == "S" || f[0] == "B") && f.size() == 3) {
            if (!current || !Unescape(f[1], name)) return fail();
            RegistryValue value;
            if (f[0] == "D") {
                if (!ParseDWord(f[2], value.DWord)) return fail();
                value.Type = RegistryType::DWord;
            } else if (f[0] == "S") {
                if (!Unescape(f[2], value.Data)) return fail();
                value.Type = RegistryType::String;
            } else {
                if (!Unescape(f[2], text) || !FromHex(text, value.Data)) return fail();
                value.Type = RegistryType::Binary;
            }
            std::string folded = Fold(name);
            if (current->Values.count(folded)) return fail();
            current->Values.emplace(folded, std::make_pair(name, std::move(value)));
        } else {
            return fail();
        }
    }
    Dirty_ = false;
    return true;
}

bool RegistryStore::Save(bool force) {
    EnsureLoaded();
    LastError_.clear();
    if (SaveBlocked_) {
        LastError_ = "The settings file \"" + FilePath_ + "\" could not be read and is left unchanged.";
        return false;
    }
    if (!Dirty_ && !force) return true;
    std::string bytes = Serialize();
    if (bytes.size() > kMaxFileBytes) {
        // The loader would call such a file damaged and reset every setting.
        LastError_ = "The settings are too large to be saved (" + std::to_string(bytes.size()) +
                     " bytes); the settings file \"" + FilePath_ + "\" is left unchanged.";
        return false;
    }
    bool ok;
    if (Writer_) {
        ok = Writer_(FilePath_, bytes, LastError_);
    } else {
        AtomicWriteResult r = WriteFileAtomically(FilePath_, bytes, 0600, 0700);
        ok = r.Ok;
        LastError_ = r.Error;
    }
    if (ok) Dirty_ = false;
    else if (LastError_.empty()) LastError_ = "Cannot write \"" + FilePath_ + "\".";
    return ok;
}

}  // namespace platform
