#pragma once
// What language typed text is in: the keyboard the user types on decides,
// unless the document names a default language for typing.
#include <cstdint>

#include "foundation/styles/Formats.h"

class TDoc;

// Sets the language of a typing format, and its font to the same family in
// that language's character set. Nothing while dfKeyboardLanguageOff is set.
void ApplyKeyboardLanguage(TDoc& doc, TCharFormat& format);
// The font of the same family as `font` in `charset`; `font` itself when
// it already is in that set or the table has no such entry.
int32_t FontInCharset(int32_t font, int32_t charset);
// Makes typing formats take the keyboard's language.
void InstallKeyboardLanguage();
