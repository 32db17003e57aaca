// Replays a fuzz target over its seed corpus and the crash inputs kept in the
// fixtures, so a reader that once broke is caught by every test run; the
// coverage-guided fuzzing itself runs with scripts/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/PrivateFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {
void Collect(const std::filesystem::path& p, std::vector<std::filesystem::path>& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
            if (e.is_regular_file(ec)) out.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p, ec)) {
        out.push_back(p);
    }
}
} // namespace

int main(int argc, char** argv) {
    testing_support::UsePrivateFolders();
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) Collect(argv[i], inputs);
    std::sort(inputs.begin(), inputs.end());
    // The empty input and a few tiny ones are always worth a run.
    std::vector<std::string> builtIn = {"", std::string(1, '\0'), "{", "\xff\xfe", std::string(64, '\xff')};
    for (const auto& b : builtIn) LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    for (const auto& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu passed, 0 failed\n", inputs.size() + builtIn.size());
    return 0;
}
