#include "foundation/storage/RegistryEx.h"

#include <algorithm>

#include "foundation/ui/MessageBox.h"
#include "platform/system/Registry.h"

using platform::RegistryRoot;
using platform::RegistryType;
using platform::RegistryValue;

TRegistryEx::TRegistryEx() : TRegistryEx(platform::RegistryStore::User()) {}

TRegistryEx::TRegistryEx(platform::RegistryStore& store) : Store_(&store) {
    // The store loads on first use; a damaged file is told about once.
    std::string problem = Store_->TakeLoadProblem();
    if (!problem.empty()) ShowMessageBox(problem, mkWarning, mbOK);
}

TRegistryEx::~TRegistryEx() {
    if (Store_->Dirty() && !FlushFailed_) Flush();
}

bool TRegistryEx::Flush() {
    FlushFailed_ = !Store_->Save();
    if (!FlushFailed_) return true;
    ShowMessageBox("Cannot save the settings.\r" + Store_->LastError(), mkError, mbOK);
    return false;
}

static std::string FullKeyPath(const std::string& rootPath, const std::string& name) {
    if (!name.empty() && name[0] == '\\') return name;
    return rootPath + name;
}

bool TRegistryEx::KeyExists(const std::string& name) {
    return Store_->KeyExists(RegistryRoot::CurrentUser, FullKeyPath(RootPath, name));
}

void TRegistryEx::OpenKey(const std::string& name) {
    CurrentKey_ = FullKeyPath(RootPath, name);
    HasCurrentKey_ = Store_->CreateKey(RegistryRoot::CurrentUser, CurrentKey_);
    if (!HasCurrentKey_) CurrentKey_.clear();
}

bool TRegistryEx::ReadBool(const std::string& name, bool defaultValue) {
    if (!HasCurrentKey_) return defaultValue;
    auto v = Store_->GetValue(RegistryRoot::CurrentUser, CurrentKey_, name);
    // A value of another type reads as absent.
    if (!v || v->Type != RegistryType::DWord) return defaultValue;
    return v->DWord != 0;
}

int32_t TRegistryEx::ReadInteger(const std::string& name, int32_t minValue, int32_t maxValue,
                                 int32_t defaultValue) {
    if (!HasCurrentKey_) return defaultValue;
    auto v = Store_->GetValue(RegistryRoot::CurrentUser, CurrentKey_, name);
    if (!v || v->Type != RegistryType::DWord) return defaultValue;
    int32_t n = static_cast<int32_t>(v->DWord);
    if (n < minValue) return minValue;
    if (n > maxValue) return maxValue;
    return n;
}

std::string TRegistryEx::ReadString(const std::string& name, const std::string& defaultValue) {
    if (!HasCurrentKey_) return defaultValue;
    auto v = Store_->GetValue(RegistryRoot::CurrentUser, CurrentKey_, name);
    if (!v || v->Type != RegistryType::String) return defaultValue;
    size_t zero = v->Data.find('\0');
    return zero == std::string::npos ? v->Data : v->Data.substr(0, zero);
}

void TRegistryEx::WriteBool(const std::string& name, bool value) {
    if (HasCurrentKey_)
        Store_->SetValue(RegistryRoot::CurrentUser, CurrentKey_, name, RegistryValue::FromDWord(value ? 1 : 0));
}

void TRegistryEx::WriteInteger(const std::string& name, int32_t value) {
    if (HasCurrentKey_)
        Store_->SetValue(RegistryRoot::CurrentUser, CurrentKey_, name,
                         RegistryValue::FromDWord(static_cast<uint32_t>(value)));
}

void TRegistryEx::WriteString(const std::string& name, const std::string& value) {
    if (HasCurrentKey_)
        Store_->SetValue(RegistryRoot::CurrentUser, CurrentKey_, name, RegistryValue::FromString(value));
}

bool TRegistryEx::DeleteValue(const std::string& name) {
    return HasCurrentKey_ && Store_->DeleteValue(RegistryRoot::CurrentUser, CurrentKey_, name);
}
