#pragma once
// The built-in face substitutes: a face a document asks for and the face
// that traditionally stands in for it ("Helv" -> "Helvetica"). The table has
// cycles (Arial -> Helvetica -> Arial); resolving walks it until a face is
// installed and gives up on a repeat (TFontManager::ResolveSubstitute).
#include <string>
#include <string_view>

#include "foundation/Managers.h"

// The pairs as "face,substitute", in table order.
extern const char* const BuiltInFontSubstitutePairs[];
extern const int BuiltInFontSubstituteCount; // 71

// Fills a substitution list from the pairs: each text split at its first
// comma; names sorted case-insensitively, each carrying its pair's index;
// substitutes in table order.
void FillFontSubstitutes(TFontSubstitutes& list);

// The substitute of a face through a list (case-insensitive), empty when it
// has none.
std::string LookUpFontSubstitute(const TFontSubstitutes& list, std::string_view face);

// The list the font manager resolves through: the program's global one when
// the managers made it, else one built from the pairs above.
const TFontSubstitutes& ActiveFontSubstitutes();
