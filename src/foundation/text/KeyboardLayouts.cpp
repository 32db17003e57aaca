#include "foundation/text/KeyboardLayouts.h"

#include "foundation/Managers.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/text/Languages.h"
#include "platform/keyboard/KeyTables.h"
#include "foundation/text/CodePages.h"

TLayoutManager::TLayoutManager() = default;

void TLayoutManager::Refresh() {
    layouts_.clear();
    activeIndex_ = -1;
    const uint32_t active = platform::ActiveKeyboardLayout();
    for (uint32_t handle : platform::KeyboardLayoutList()) {
        auto layout = std::make_unique<TLayout>();
        layout->Handle = handle;
        const uint16_t langId = static_cast<uint16_t>(handle & 0xFFFF);
        layout->LanguageName = LangManager().LanguageName(langId);
        for (int c = 0; c < 256; ++c)
            layout->KeyTable[c] = platform::KeyScanForByte(static_cast<uint8_t>(c), handle);
        layout->Charset = LocaleCharset(langId, false);
        layouts_.push_back(std::move(layout));
    }
    for (int i = Count() - 1; i >= 0; --i)
        if (layouts_[i]->Handle == active) { activeIndex_ = i; break; }
}

int TLayoutManager::IndexOfLanguage(int32_t langId) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (static_cast<int32_t>(layouts_[i]->Handle & 0xFFFF) == langId) return i;
    return activeIndex_;
}

uint8_t TLayoutManager::ConvertChar(uint8_t c, int from, int to) const {
    if (from < 0 || from >= Count() || to < 0 || to >= Count()) return c;
    const uint16_t key = layouts_[from]->KeyTable[c];
    if (key == platform::kNoKey) return c;
    // Only Shift carries over: a character the from-layout makes with Ctrl or
    // AltGr is taken as the bare key on the target.
    const uint16_t shift = (key & platform::ksShift) ? platform::ksShift : 0;
    uint8_t out = c;
    platform::KeyToByte(static_cast<uint8_t>(key & 0xFF), shift, layouts_[to]->Handle, out);
    return out < 32 ? 32 : out;
}

std::string TLayoutManager::ConvertText(const std::string& text, int from, int to) const {
    std::string r = text;
    for (char& ch : r) ch = static_cast<char>(ConvertChar(static_cast<uint8_t>(ch), from, to));
    return r;
}

uint32_t TLayoutManager::ActiveLayout() { return platform::ActiveKeyboardLayout(); }

bool TLayoutManager::Activate(int index) {
    if (index < 0 || index >= Count()) return false;
    if (!platform::ActivateKeyboardLayout(layouts_[size_t(index)]->Handle)) return false;
    activeIndex_ = index;
    return true;
}

void TLayoutManager::LoadLayoutSetting(TSettingsStorage& store) {
    store.OpenKey("Internal\\KeyboardLayouts");
    const std::string list = store.ReadString("List", "");
    const std::string active = store.ReadString("Active", "");
    std::vector<uint32_t> handles;
    std::string name;
    auto flush = [&] {
        if (const uint32_t h = platform::KeyboardLayoutFromShortName(name)) handles.push_back(h);
        name.clear();
    };
    for (char ch : list) {
        if (ch == ' ' || ch == ',' || ch == ';') flush();
        else name += ch;
    }
    flush();
    if (!handles.empty())
        platform::SetKeyboardLayoutList(handles, platform::KeyboardLayoutFromShortName(active));
    Refresh();
}

void TLayoutManager::SaveLayoutSetting(TSettingsStorage& store, const std::string& list, const std::string& active) {
    store.OpenKey("Internal\\KeyboardLayouts");
    store.WriteString("List", list);
    store.WriteString("Active", active);
}
