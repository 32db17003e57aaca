#include "foundation/graphics/FontManagers.h"

#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"

void CreateFontManagers(const std::string& portableProgramFolder) {
    if (FontManager) return;
    ServiceBitmap = new TServiceBitmap;
    ServiceBitmap2 = new TServiceBitmap;
    FontManager = new TFontManager(portableProgramFolder);
    KerningManager = new TKerningManager;
}

void FreeFontManagers() {
    delete KerningManager;
    KerningManager = nullptr;
    CurrentKerningPairs = nullptr;
    CurrentFont = nullptr;
    delete FontManager;
    FontManager = nullptr;
    delete ServiceBitmap2;
    ServiceBitmap2 = nullptr;
    delete ServiceBitmap;
    ServiceBitmap = nullptr;
}
