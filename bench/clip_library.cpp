// Rescanning a clip library of 10,000 clips in 100 folders when nothing
// changed, as the clip pop-up does on every key, and the look-up that
// follows, in milliseconds per rescan.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/ClipLib.h"

namespace fs = std::filesystem;

namespace {

struct TBenchLibrary {
    TBenchLibrary() {
        root = fs::temp_directory_path() / ("velmoria-clip-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int f = 0; f < 100; ++f) {
            const fs::path folder = root / ("Folder " + std::to_string(f));
            fs::create_directories(folder);
            for (int c = 0; c < 100; ++c) std::ofstream(folder / ("Clip " + std::to_string(c) + ".txt")) << c;
        }
    }
    ~TBenchLibrary() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string Path() const { return root.string() + "/"; }
    fs::path root;
};

TBenchLibrary& Library() {
    static TBenchLibrary library;
    return library;
}

void BM_RescanUnchangedLibrary(benchmark::State& state) {
    TClipLibrary library(Library().Path());
    library.Rescan();
    for (auto _ : state) benchmark::DoNotOptimize(library.Rescan());
    state.counters["clips"] = 10000;
}
BENCHMARK(BM_RescanUnchangedLibrary)->Unit(benchmark::kMillisecond);

void BM_RescanAndCollectClips(benchmark::State& state) {
    TClipLibrary library(Library().Path());
    library.Rescan();
    for (auto _ : state) {
        library.Rescan();
        std::vector<TClipMatch> found;
        CollectClips(*library.Root(), "clip 9", cmClipsAnywhere, found);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_RescanAndCollectClips)->Unit(benchmark::kMillisecond);

}  // namespace
