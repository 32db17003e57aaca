// Fuzz target: the hyphenation data file (Hyphenation.dat). The directory
// and every block are read within the limits, in memory and through the
// manager over a file; every division the data gives lies inside the word
// and ascends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ui/MessageBox.h"
#include "proofing/Hyphenation.h"

namespace {

void CheckWords(const TLangHyphData& data) {
    static const char* const words[] = {"hyphenation", "abcdefgh", "water", "a", "underline",
                                        "Stra\xDF" "e", "\xE9t\xE9", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
    std::vector<int32_t> list;
    for (const char* w : words) {
        const std::string word(w);
        HyphenateWord(data, word, list);
        int32_t last = 0;
        for (int32_t p : list) {
            if (p <= last || p >= int32_t(word.size())) std::abort();
            last = p;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetMessagesSuppressed(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<THyphDirEntry> directory;
    std::vector<THyphBlock> blocks;
    std::vector<bool> ok;
    ReadHyphFileInMemory(bytes, directory, blocks, ok, 4u << 20);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!ok[i]) continue;
        TLangHyphData lang(directory[i].Language & 0x3FF);
        lang.TakeBlock(std::move(blocks[i]));
        CheckWords(lang);
    }

    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vel-fuzz-hyph-" + std::to_string(::getpid()) + ".dat")).string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    THyphModuleSetup setup;
    setup.Path = path;
    setup.ReadUserWords = false;
    ResetHyphManager(setup);
    for (const THyphDirEntry& e : directory) CheckWords(*GetLangHyphData(e.Language));
    CheckWords(*GetLangHyphData(9));
    std::remove(path.c_str());
    // The manager holds what it read until it is replaced; one without data
    // gives it back, so nothing outlives the input and libFuzzer's leak
    // search runs only where something really leaked.
    THyphModuleSetup idle;
    idle.Path = path;
    idle.ReadUserWords = false;
    idle.Disabled = true;
    ResetHyphManager(idle);
    // What the manager queued for the user is shown (to no one) as the
    // main window's idle pass would.
    while (ShowNextQueuedMessage()) {
    }
    return 0;
}
