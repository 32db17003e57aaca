#include "foundation/Managers.h"

#include <memory>

#include "foundation/UtilsStartup.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/FontManagers.h"
#include "foundation/graphics/FontSubstitutes.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/InterfaceResources.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/styles/Styles.h"
#include "foundation/styles/TabStops.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/text/Languages.h"

TStyleManager* StyleManager = nullptr;
TTabManager* TabManager = nullptr;
TLayoutManager* LayoutManager = nullptr;
TCaretBitmap* CaretBitmap = nullptr;
TFontSubstitutes* FontSubstitutes = nullptr;

namespace {
std::unique_ptr<TLangManager> gLangManager;
TSettingsSource gLangSettings = nullptr;
bool gCreated = false;

template <class T>
void Free(T*& p) {
    delete p;
    p = nullptr;
}
} // namespace

std::string TFontSubstitutes::Find(const std::string& face) const { return LookUpFontSubstitute(*this, face); }

void CreateManagers() {
    if (gCreated) return;
    FontSubstitutes = new TFontSubstitutes;
    FillFontSubstitutes(*FontSubstitutes);
    // Still to come here, as their owners write them: the line layout's and
    // painter's scratch buffers (one pre-sized to 253440 bytes), the user
    // locale's code-page values and three more scratch buffers.
    // The service bitmaps, the font manager and the kerning manager.
    CreateFontManagers(IsPortableCopyRunning() ? ProgramFolder() : std::string());
    CaretBitmap = new TCaretBitmap;
    CreateColorManager();
    StyleManager = new TStyleManager(FontManager->Arial >= 0 ? FontManager->Arial : 0);
    TabManager = new TTabManager;
    LayoutManager = new TLayoutManager;
    gCreated = true;
}

void FreeManagers() {
    if (!gCreated) return;
    Free(FontSubstitutes);
    // Scratch buffers and the format-attributes bitmap are freed here once
    // they exist.
    Free(CaretBitmap);
    FreeColorManager();
    Free(StyleManager);
    Free(TabManager);
    Free(LayoutManager);
    // The kerning and font managers and the service bitmaps.
    FreeFontManagers();
    FreeStatusBarIcons();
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
