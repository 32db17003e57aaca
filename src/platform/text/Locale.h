#pragma once
// Locale information by Windows language id (1033 en-US, 1031 de-DE ...).
// Id 0 means the user's default locale. Texts are UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// True when the id names a locale the system knows.
bool IsKnownLocale(uint16_t langId);
// The user's default language id (from the environment's locale); 1033
// when it cannot be told.
uint16_t UserDefaultLangId();
// Tag of a language id ("de-DE"), empty when unknown; and back, 0 when unknown.
std::string LocaleTag(uint16_t langId);
uint16_t LangIdFromLocaleTag(std::string_view tag);

// The locale's default "ANSI" code page (1252, 1251, 932 ...): 0 when the
// locale is unknown or has none (languages written only in Unicode).
uint32_t LocaleDefaultAnsiCodePage(uint16_t langId);

// The language's name in the user's interface language, with its region:
// "German (Germany)"; empty when unknown.
std::string LocaleLanguageDisplayName(uint16_t langId);
// The language's name in English, without region ("German").
std::string LocaleLanguageEnglishName(uint16_t langId);

// Number punctuation of the locale.
std::string LocaleDecimalSeparator(uint16_t langId = 0);
std::string LocaleThousandSeparator(uint16_t langId = 0);
// The list separator (";" where the decimal separator is ",", else ",").
std::string LocaleListSeparator(uint16_t langId = 0);

// Date and time patterns of the locale in the system's picture letters
// (d, dd, M, MM, MMM, MMMM, yy, yyyy, h, hh, H, HH, m, mm, s, ss, tt).
std::string LocaleShortDateFormat(uint16_t langId = 0);
std::string LocaleLongDateFormat(uint16_t langId = 0);
std::string LocaleTimeFormat(uint16_t langId = 0);

} // namespace platform
