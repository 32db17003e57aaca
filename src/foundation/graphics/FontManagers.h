#pragma once
// The font side of the Foundation managers, made together before the main
// window and freed together after it: the two service bitmaps, the font
// manager and the kerning manager (in that order; freed in reverse).
#include <string>

// portableProgramFolder: the program's folder when it runs as a portable
// copy (its font files become private fonts), else empty.
void CreateFontManagers(const std::string& portableProgramFolder = {});
void FreeFontManagers();
