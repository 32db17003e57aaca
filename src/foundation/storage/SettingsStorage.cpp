#include "foundation/storage/SettingsStorage.h"

bool TSettingsStorage::KeyExists(const std::string&) { return false; }
void TSettingsStorage::OpenKey(const std::string&) {}
bool TSettingsStorage::ReadBool(const std::string&, bool defaultValue) { return defaultValue; }
int32_t TSettingsStorage::ReadInteger(const std::string&, int32_t, int32_t, int32_t defaultValue) {
    return defaultValue;
}
std::string TSettingsStorage::ReadString(const std::string&, const std::string& defaultValue) {
    return defaultValue;
}
void TSettingsStorage::WriteBool(const std::string&, bool) {}
void TSettingsStorage::WriteInteger(const std::string&, int32_t) {}
void TSettingsStorage::WriteString(const std::string&, const std::string&) {}

std::string TSettingsStorage::ReadLongString(const std::string&, const std::string& defaultValue) {
    return defaultValue;
}
void TSettingsStorage::WriteLongString(const std::string&, const std::string&) {}
void TSettingsStorage::WriteBinary(const std::string&, const void*, std::size_t) {}
std::vector<uint8_t> TSettingsStorage::ReadBinary(const std::string&) { return {}; }
std::vector<std::string> TSettingsStorage::SplitLongString(const std::string&) { return {}; }
