#pragma once
// The settings store kept in the current user's registry: the program's
// own per-user key/value store (platform/system/Registry.h), one file under
// the user's configuration folder.
//
// Reads: an absent value gives the default; a present number is clamped to
// the asked range. Writes go to the in-memory store and reach the file when
// the store is flushed (`Flush`, or the destructor of a store that changed
// something).
#include <cstdint>
#include <string>

#include "foundation/storage/SettingsStorage.h"

namespace platform { class RegistryStore; }

class TRegistryEx : public TSettingsStorage {
public:
    // On the user's own store (platform::RegistryStore::User()).
    TRegistryEx();
    // On a given store (tests, or a store of another file); not owned.
    explicit TRegistryEx(platform::RegistryStore& store);
    ~TRegistryEx() override;

    bool KeyExists(const std::string& name) override;
    // Opens RootPath + name, creating it when missing; a leading "\" makes
    // the name absolute. A key that cannot be made leaves no current key.
    void OpenKey(const std::string& name) override;
    bool ReadBool(const std::string& name, bool defaultValue) override;
    int32_t ReadInteger(const std::string& name, int32_t minValue, int32_t maxValue,
                        int32_t defaultValue) override;
    std::string ReadString(const std::string& name, const std::string& defaultValue) override;
    void WriteBool(const std::string& name, bool value) override;
    void WriteInteger(const std::string& name, int32_t value) override;
    void WriteString(const std::string& name, const std::string& value) override;

    // Registry-only: removes a value of the current key (file lists clear
    // their slots before writing).
    bool DeleteValue(const std::string& name);
    // Writes the store's file now; false (after a message) when it failed.
    // After a failed flush the destructor does not try (and tell) again.
    bool Flush();

    // The key that reads and writes address, as a full path; empty when none.
    const std::string& CurrentKey() const { return CurrentKey_; }

private:
    platform::RegistryStore* Store_;
    std::string CurrentKey_;
    bool HasCurrentKey_ = false;
    bool FlushFailed_ = false;  // told the user already
};
