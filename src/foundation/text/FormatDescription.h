#pragma once
// The readable description of a character and paragraph format that the
// style and find dialogs show ("font: Arial, bold, left indent: 1 cm").
// Every attribute that is set (not NotSet) gives one phrase, in attribute
// order, joined by a separator. Lengths are in the user's unit.
//
// Font names, colour names, tab tables and list kinds belong to managers of
// their own; the context asks them through callbacks, so the description
// works before those managers exist (and tests give their own answers).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/styles/Formats.h"

enum TListKindForDescription : uint8_t { lkdBulleted = 0, lkdNumbered = 1, lkdOutline = 2 };

struct TFormatDescriptionContext {
    // The family name of a font-table entry.
    std::function<std::string(int32_t fontIndex)> FontName;
    // The colour's display name ("Auto", "Light Blue", "RGB 1 2 3").
    std::function<std::string(uint32_t color)> ColorName;
    // The packed stops of an interned tab table.
    std::function<std::vector<int32_t>(int32_t tabTable)> TabStops;
    // What kind of list a list definition is.
    std::function<TListKindForDescription(int32_t list)> ListKind;
    // Descriptions of styles leave out "no caps".
    bool ForStyle = false;
};

// The description; with `defaultsForUnset` an unset font or size takes the
// default character format's value.
std::string DescribeFormat(const TCharFormat& cf, const TParFormat& pf, const std::string& separator,
                           bool defaultsForUnset, const TFormatDescriptionContext& context);
void DescribeFormat(const TCharFormat& cf, const TParFormat& pf, const std::string& separator,
                    std::string& text, bool defaultsForUnset, const TFormatDescriptionContext& context);

// A format with every attribute unset, to fill for a description.
TCharFormat UnsetCharFormat();
TParFormat UnsetParFormat();
