#include "foundation/Managers.h"

#include <memory>

#include "foundation/text/Languages.h"

TStyleManager* StyleManager = nullptr;
TTabManager* TabManager = nullptr;
TLayoutManager* LayoutManager = nullptr;
TMemory* GrowExternalScratch = nullptr;
TFontSubstitutes* FontSubstitutes = nullptr;

namespace {
std::unique_ptr<TLangManager> gLangManager;
TSettingsSource gLangSettings = nullptr;
bool gCreated = false;
} // namespace

std::string TFontSubstitutes::Find(const std::string&) const { return {}; }

void CreateManagers() { gCreated = true; }
void FreeManagers() {
    gLangManager.reset();
    gCreated = false;
}
bool ManagersCreated() { return gCreated; }

TLangManager& LangManager() {
    if (!gLangManager) {
        gLangManager = std::make_unique<TLangManager>();
        gLangManager->Load(gLangSettings ? gLangSettings() : nullptr);
    }
    return *gLangManager;
}

void SetLangManagerSettingsSource(TSettingsSource source) { gLangSettings = source; }
