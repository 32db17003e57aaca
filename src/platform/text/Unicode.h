#pragma once
// Case mapping, comparison and character classes over Unicode, for UTF-16
// text, UTF-8 (interface text, paths) and document bytes in a code page.
// Language ids are the Windows numeric ones (1033 en-US, 1031 de-DE ...);
// 0 means the user's default locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Whole-string case mapping with the language's rules (Turkish dotted i,
// German sharp s to "SS" and so on). The result may differ in length.
std::u16string ToUpper(std::u16string_view text, uint16_t langId = 0);
std::u16string ToLower(std::u16string_view text, uint16_t langId = 0);
std::string ToUpperUtf8(std::string_view text, uint16_t langId = 0);
std::string ToLowerUtf8(std::string_view text, uint16_t langId = 0);

// Character-for-character mapping (the length never changes): each UTF-16
// unit is mapped alone by the simple case mapping; surrogates are kept.
char16_t CharToUpper(char16_t c);
char16_t CharToLower(char16_t c);
std::u16string MapUpperSimple(std::u16string_view text);
std::u16string MapLowerSimple(std::u16string_view text);

// Document bytes in a code page: every byte whose character has a simple
// upper/lower case counterpart in the same page is replaced by it; other
// bytes (and both bytes of double-byte characters) stay as they are, so
// the length never changes (UTF-8 text maps character by character and may
// change its length).
std::string UpperBytes(std::string_view bytes, uint32_t codePage);
std::string LowerBytes(std::string_view bytes, uint32_t codePage);

// Linguistic comparison by locale (as the system's string comparison):
// < 0, 0 or > 0. ignoreCase compares letters without their case (accents
// still count).
int CompareText(std::u16string_view a, std::u16string_view b, bool ignoreCase,
                uint16_t langId = 0);
int CompareTextUtf8(std::string_view a, std::string_view b, bool ignoreCase,
                    uint16_t langId = 0);
// Equality without case by simple case folding (paths, names, keys); no
// locale: exact, fast and the same everywhere.
bool SameTextNoCase(std::u16string_view a, std::u16string_view b);
bool SameTextNoCaseUtf8(std::string_view a, std::string_view b);

// Character classes of one code point (as the system's IsCharAlpha... calls).
bool IsCharAlpha(char32_t c);
bool IsCharAlphaNumeric(char32_t c);
bool IsCharUpper(char32_t c);
bool IsCharLower(char32_t c);
bool IsCharDigit(char32_t c);   // decimal digits of any script
bool IsCharSpace(char32_t c);   // white space, including no-break space

// The key under which a search without case and accents compares one
// UTF-16 unit: its base letter (non-spacing marks dropped) with the case
// folded, so that e, E and É share a key. Units without a base letter keep
// their own.
char16_t CharSearchKey(char16_t c);

} // namespace platform
