#pragma once
// Built-in style names as other programs write them: in English whatever
// the document's own language, or in French from French versions.
#include <string>

// The English built-in name of a French built-in style name (letter case
// ignored); empty when the name is none of them.
std::string EnglishStyleName(const std::string& name);
// The built-in type an English built-in name (any letter case) stands for; -1 none.
int BuiltInTypeOfEnglishName(const std::string& name);
