#include <gtest/gtest.h>

#include "foundation/text/Ellipsize.h"

// One unit per byte: a cut never splits a character, and "..." counts.
TEST(TextUtils, EllipsizeToWidthCutsWholeCharacters) {
    const auto bytes = [](const std::string& t) { return int(t.size()); };
    struct {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"Serif", 5, "Serif"},
        {"Serif", 4, "S..."},
        {"Caf\xC3\xA9 Sans", 8, "Caf\xC3\xA9..."},
        {"Caf\xC3\xA9 Sans", 7, "Caf..."},     // not half of the \xC3\xA9
        {"Serif", 2, ""},                     // not even the dots
    };
    for (const auto& c : cases) EXPECT_EQ(EllipsizeToWidth(c.text, c.room, bytes), c.shown) << c.text << " " << c.room;
}
