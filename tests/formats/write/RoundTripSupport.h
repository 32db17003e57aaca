#pragma once
// What the writers' round-trip tests share: the RTF fixtures they load and
// write again, and whether an outside tool that checks the written file is
// installed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace save_test {

// Every RTF fixture but the crash inputs, in a stable order.
inline std::vector<std::filesystem::path> RtfFixtures() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(testing_support::FixturePath("rtf")))
        if (e.is_regular_file() && e.path().extension() == ".rtf" && e.path().parent_path().filename() != "crash")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

inline bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace save_test
