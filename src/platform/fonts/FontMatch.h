#pragma once
// Platform-internal: which installed face file serves a face name, weight and
// slant, and the list of installed families (fontconfig behind it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/Font.h"

namespace platform::fontmatch {

struct FaceFile {
    std::string Path;
    int Index = 0;
    std::string Family;   // the family name the face was chosen under
    int Weight = 400;     // the face's own weight (OpenType scale)
    bool Italic = false;  // the face's own slant
};

// The face file for a request. Never fails while any font is installed;
// Path is empty only on a system without fonts.
FaceFile MatchFace(std::string_view face, int weight, bool italic, uint8_t pitchAndFamily);

// Installed family with that name (case-insensitive); its canonical spelling
// in `canonical` when found.
bool FindFamily(std::string_view face, std::string* canonical = nullptr);

const std::vector<FontFamilyInfo>& Families();
std::vector<std::string> Files();

// Installed families that have the character, best first, for text in
// `family` of `kind` (kFamilyRoman, kFamilySwiss, kFamilyModern...):
// fontconfig's sorted list for the family, the character and the language
// (may be empty) of its script, faces of the same kind first. At most a
// few; cached per family, kind, Unicode block and language, so `ch` stands
// for its block: a family listed may still lack another character of it.
const std::vector<std::string>& FallbackFamilies(std::string_view family, uint8_t kind, char32_t ch,
                                                 std::string_view lang);
// The same list for this very character (one the block's faces lack),
// cached per family, kind, character and language.
const std::vector<std::string>& FallbackFamiliesForChar(std::string_view family, uint8_t kind, char32_t ch,
                                                        std::string_view lang);

// The face fontconfig's rules put in place of a face that is not installed
// (a metric twin, a common Windows face's look-alike, a face of its kind
// for a monospaced one), when its rules name one for that face rather
// than their default for any unknown name; "" otherwise.
std::string ConfiguredSubstitute(std::string_view face);

// The installed metric twin of a face that is not installed ("" if none).
std::string TwinOf(std::string_view face);

// Private font files: added to and removed from fontconfig's application
// fonts of this process. Both drop the family and face lists.
bool AddAppFont(const std::string& path);
bool RemoveAppFont(const std::string& path);

// Drops the family and face lists (fonts were added or removed).
void Invalidate();

// Reloads fontconfig's configuration when its font folders changed, the
// private files added again; true when it did.
bool BringUpToDate();

} // namespace platform::fontmatch
