#include "foundation/storage/FileList.h"

#include "foundation/storage/SettingsStorage.h"

TFileList::TFileList(uint8_t kind) : Kind(kind) {}
void TFileList::Load(TSettingsStorage&) {}
void TFileList::Save(TSettingsStorage&) const {}
void TFileList::Add(const std::string&, int) {}
void TFileList::Trim(int) {}
void TFileList::RemoveMissing() {}
