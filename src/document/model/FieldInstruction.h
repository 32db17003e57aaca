#pragma once
// Field instructions: the type's name, then words separated by blanks. A
// word in double quotes may hold blanks; inside it \" is a double quote and
// \\ a backslash. Switches are words that begin with a backslash. Here are
// the routines that split instructions into words, and read and build the
// instructions of the fields this program evaluates itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TGenerateTOC_Options;
class TStyleList;

// The words after the type's name, quotes and escapes removed; empty
// words are dropped.
std::vector<std::string> SplitFieldInstruction(std::string_view instruction);

// A backslash before every double quote and every backslash.
std::string EscapeFieldArgument(std::string_view text);

// HYPERLINK: the first plain word is the target, \l the location, \o the tooltip.
void ParseHyperlinkField(std::string_view instruction, std::string& target, std::string& location,
                         std::string& tooltip);
std::string BuildHyperlinkField(std::string_view target, std::string_view location, std::string_view tooltip);

// TOC: \o "1-n" levels, \n no page numbers, \rN right-aligned with leader
// N - 1, \p separator (ignored), \e title. Only the fields the instruction
// carries are changed in options; the rest take the reading defaults.
void ParseTocField(std::string_view instruction, TGenerateTOC_Options& options);
std::string BuildTocField(const TGenerateTOC_Options& options);

// SYMBOL: the decimal code after the first blank, \f "font", \u Unicode.
// 63 ("?") when the instruction has no blank or the code does not fit in
// 32 bits.
void ParseSymbolField(std::string_view instruction, int32_t& code, std::string& fontName);
std::string BuildSymbolField(int32_t code, std::string_view fontName);

// STYLEREF: the style (index or -1), \n (number switch) and the style's
// name; the result tells whether \l (search from the page's bottom) is set.
bool ParseStyleRefField(const TStyleList& styles, std::string_view instruction, int32_t& styleIndex,
                        bool& numberSwitch, std::string& styleName);

// PAGEREF and REF: \h hyperlink, \p relative; the first other word is the bookmark.
void ParseRefField(std::string_view instruction, bool& hyperlink, bool& relative, std::string& bookmark);
// NOTEREF: \h hyperlink, \f formatted as a note mark; the bookmark.
void ParseNoteRefField(std::string_view instruction, bool& hyperlink, bool& noteFormat, std::string& bookmark);

// The word after the last \@ that has one; empty when none.
std::string GetDatePicture(std::string_view instruction);

// 1 "alphabetic", 2 "ALPHABETIC", 3 "roman", 4 "ROMAN" (case-sensitive,
// tested in that order); otherwise the default, 255 meaning 0.
int32_t FieldNumberStyle(std::string_view instruction, int32_t defaultStyle);

// French built-in style names map to their English names (STYLEREF fields
// written by French versions name them so, and documents written there
// name their own styles so); the engine's start-up installs the mapping,
// until then no name maps.
using TEnglishStyleNameFn = std::string (*)(const std::string& name);
void SetFieldEnglishStyleName(TEnglishStyleNameFn fn);
