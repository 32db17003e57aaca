#include "editing/operations/KeyboardLanguage.h"

#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/KeyboardLayouts.h"
#include "platform/text/Locale.h"

namespace {

bool WestEuropean(int32_t language) {
    return language > 0 && language <= 0xFFFF && LocaleAnsiCodePage(uint16_t(language)) == 1252;
}

}  // namespace

int32_t FontInCharset(int32_t font, int32_t charset) {
    if (!FontManager || font < 0 || font >= int32_t(FontManager->FontTable.size()) || charset < 0) return font;
    if ((FontManager->FontTable[size_t(font)]->Charset & 0xFF) == charset) return font;
    const int32_t other = FontManager->FontIndexForCharset(FontManager->FontTable[size_t(font)]->Id, charset);
    return other >= 0 ? other : font;
}

void ApplyKeyboardLanguage(TDoc& doc, TCharFormat& format) {
    if (doc.Flag(dfKeyboardLanguageOff)) return;
    // The clipboard's locale would come first for text from the clipboard,
    // but the desktop clipboard carries none, so that step finds nothing.
    int32_t value = 0;
    if (doc.Flag(dfTypeUserLanguage)) {
        value = platform::UserDefaultLangId();
    } else {
        const int32_t current = format[caLanguage];
        const uint32_t layout = TLayoutManager::ActiveLayout();
        // A language written in the same code page as the keyboard's is
        // kept: a German text typed on a US keyboard stays German. Typing
        // in Russian on a Russian keyboard, or into a fresh document, takes
        // the keyboard's language.
        const bool keep = current != NotSet && !doc.Flag(dfPristine) && WestEuropean(current) &&
                          WestEuropean(int32_t(layout & 0xFFFF));
        value = keep ? current : int32_t(layout);
    }
    const int32_t language = doc.DefaultLanguage ? doc.DefaultLanguage : (value & 0xFFFF);
    if (language <= 0) return;
    format[caLanguage] = language;
    const bool pasting = doc.Flag(dfInPaste);
    format[caFont] = FontInCharset(format[caFont], LocaleCharset(uint16_t(language), pasting));
}

void InstallKeyboardLanguage() {
    TSelectionHooks hooks = SetSelectionHooks({});
    hooks.ApplyKeyboardLanguage = ApplyKeyboardLanguage;
    SetSelectionHooks(hooks);
}
