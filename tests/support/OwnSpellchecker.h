#pragma once
// A spellchecker of the test's own, so that what a test sees of spelling
// does not hang on the dictionaries some user folder holds.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// While alive, the spellchecker the program finds is one for `lcid` that
// knows only `words` (lower case also allows the capitalised and upper-case
// forms).
class OwnSpellchecker {
public:
    explicit OwnSpellchecker(const std::vector<std::string>& words, int32_t lcid = 1033);
    ~OwnSpellchecker();
    OwnSpellchecker(const OwnSpellchecker&) = delete;
    OwnSpellchecker& operator=(const OwnSpellchecker&) = delete;
private:
    TempDir dir_;
    std::string savedFolder_;
};

} // namespace testing_support
