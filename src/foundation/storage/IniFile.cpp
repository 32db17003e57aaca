#include "foundation/storage/IniFile.h"

const std::string* TIniFileGroup::Find(const std::string&) const { return nullptr; }
TIniFile::TIniFile(const std::string& fileName, bool writeMode) : FileName(fileName), WriteMode(writeMode) {}
TIniFile::~TIniFile() = default;
bool TIniFile::KeyExists(const std::string&) { return false; }
void TIniFile::OpenKey(const std::string&) {}
bool TIniFile::ReadBool(const std::string&, bool d) { return d; }
int32_t TIniFile::ReadInteger(const std::string&, int32_t, int32_t, int32_t d) { return d; }
std::string TIniFile::ReadString(const std::string&, const std::string& d) { return d; }
void TIniFile::WriteBool(const std::string&, bool) {}
void TIniFile::WriteInteger(const std::string&, int32_t) {}
void TIniFile::WriteString(const std::string&, const std::string&) {}
bool TIniFile::UpdateFile() { return true; }
std::string TIniFile::Text() const { return {}; }
void TIniFile::Parse(const std::string&) {}
