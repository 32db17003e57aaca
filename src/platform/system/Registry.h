#pragma once
// The program's own per-user registry: a tree of keys with DWORD, string
// and binary values, under two roots (the current user's keys and the few
// machine-wide keys the program keeps, held in the same file).
//
// The store lives in one file, by default "registry" in
// $XDG_CONFIG_HOME/velmoria/ (~/.config/velmoria/ without it), mode 0600 in
// a 0700 folder. It is loaded once, on first use, and written whole with
// `Save` through a temporary file and a rename.
//
// A file that cannot be read or fails the strict parser (version header,
// known records only, checksum trailer) is set aside under a new name and
// never deleted; the store then starts empty and `TakeLoadProblem` gives
// the text to tell the user. When the file could not even be set aside the
// store refuses to save, so the old file is never overwritten by defaults.
//
// Key paths use "\" between levels; a leading "\" is ignored. Key and value
// names are matched without regard to ASCII letter case and keep the case
// they were created with.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot : uint8_t { CurrentUser = 0, LocalMachine = 1 };

enum class RegistryType : uint8_t { DWord = 1, String = 2, Binary = 3 };

struct RegistryValue {
    RegistryType Type = RegistryType::String;
    uint32_t DWord = 0;  // DWord values
    std::string Data;    // String (UTF-8) and Binary values

    static RegistryValue FromDWord(uint32_t v) { return {RegistryType::DWord, v, {}}; }
    static RegistryValue FromString(std::string s) { return {RegistryType::String, 0, std::move(s)}; }
    static RegistryValue FromBinary(std::string b) { return {RegistryType::Binary, 0, std::move(b)}; }
    bool operator==(const RegistryValue&) const = default;
};

class RegistryStore {
public:
    // Writes the file's bytes; tests replace it to make a save fail.
    using Writer = std::function<bool(const std::string& path, const std::string& bytes, std::string& error)>;

    explicit RegistryStore(std::string filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The user's store at DefaultPath(), made on first use.
    static RegistryStore& User();
    static std::string DefaultPath();

    const std::string& FilePath() const { return FilePath_; }

    bool KeyExists(RegistryRoot root, const std::string& path);
    // Creates the key and its missing parents; false for an invalid path
    // (an empty level, or a level with a control character).
    bool CreateKey(RegistryRoot root, const std::string& path);
    // Deletes the key with everything below it.
    bool DeleteKey(RegistryRoot root, const std::string& path);
    std::vector<std::string> SubKeyNames(RegistryRoot root, const std::string& path);
    std::vector<std::string> ValueNames(RegistryRoot root, const std::string& path);

    std::optional<RegistryValue> GetValue(RegistryRoot root, const std::string& path, const std::string& name);
    // Creates the key when needed; false for an invalid key path.
    bool SetValue(RegistryRoot root, const std::string& path, const std::string& name, RegistryValue value);
    bool DeleteValue(RegistryRoot root, const std::string& path, const std::string& name);

    // Whether something changed since the last load or save.
    bool Dirty() const { return Dirty_; }
    // Writes the file when dirty (always when `force`); false with
    // `LastError` when it failed (the old file is then untouched).
    bool Save(bool force = false);
    const std::string& LastError() const { return LastError_; }
    void SetWriter(Writer writer) { Writer_ = std::move(writer); }

    // The load problem not reported yet (empty when none); taking it clears it.
    std::string TakeLoadProblem();

    // The file format, exposed for tests.
    std::string Serialize();
    // Replaces the contents from file bytes; false (contents empty) when the
    // bytes are not a whole, valid store file.
    bool Parse(const std::string& bytes);

    struct Key;

private:
    void EnsureLoaded();
    Key* Find(RegistryRoot root, const std::string& path, bool create);

    std::string FilePath_;
    std::unique_ptr<Key> Roots_[2];
    bool Loaded_ = false;
    bool Dirty_ = false;
    bool SaveBlocked_ = false;
    std::string LoadProblem_;
    std::string LastError_;
    Writer Writer_;
};

}  // namespace platform
