#include "foundation/storage/RegistryEx.h"

TRegistryEx::TRegistryEx() : Store_(nullptr) {}
TRegistryEx::TRegistryEx(platform::RegistryStore& store) : Store_(&store) {}
TRegistryEx::~TRegistryEx() = default;
bool TRegistryEx::KeyExists(const std::string&) { return false; }
void TRegistryEx::OpenKey(const std::string&) {}
bool TRegistryEx::ReadBool(const std::string&, bool d) { return d; }
int32_t TRegistryEx::ReadInteger(const std::string&, int32_t, int32_t, int32_t d) { return d; }
std::string TRegistryEx::ReadString(const std::string&, const std::string& d) { return d; }
void TRegistryEx::WriteBool(const std::string&, bool) {}
void TRegistryEx::WriteInteger(const std::string&, int32_t) {}
void TRegistryEx::WriteString(const std::string&, const std::string&) {}
bool TRegistryEx::DeleteValue(const std::string&) { return false; }
bool TRegistryEx::Flush() { return true; }
