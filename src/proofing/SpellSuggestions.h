#pragma once
// Tables the suggestion steps use.
#include <cstdint>

// A word prefix that joins its word with a hyphen (or a space) when the
// two were run together.
struct TPrefix {
    const char* Prefix;   // upper case
    uint8_t SpaceForm;    // 1: "half done" is also offered
    uint8_t HyphenRule;   // 2: always a hyphen; 1: by language; 0: only between equal vowels
};

// In ascending order of their first letters, longer ones before the
// shorter ones they begin with.
extern const TPrefix kPrefixes[41];
