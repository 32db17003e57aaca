#pragma once
// The container readers open files: each input is written to one private
// file first, and every message is answered at once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "foundation/ui/MessageBox.h"

inline std::string FuzzInputFile(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        SetMessagePresenter([](const TMessageRequest&) -> uint16_t { return mrCancel; });
        return "/tmp/velmoria-fuzz-" + std::to_string(getpid()) + ".bin";
    }();
    static const bool cleanUp = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
    (void)cleanUp;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
