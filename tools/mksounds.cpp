// Writes the program's own sound scheme: a made sound for every event.
// Usage: mksounds OUTPUT.vsn
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "services/SoundEvents.h"
#include "services/SoundSynth.h"

// Synthesizes one wave per entry of the event table, packs the name and wave pairs into a single
// scheme in memory, and puts it on disk through a temporary file and a rename. Exits with 2 on
// wrong usage and 1 when writing or renaming fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksounds OUTPUT.vsn\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sounds;
    for (const TEventName& e : SoundEventTable()) sounds.emplace_back(e.Name, SynthesizeEventWave(e.Id));
    const std::vector<uint8_t> scheme = BuildSoundScheme(sounds);
    // Sits beside the output, so the rename stays within one directory.
    const std::string temp = std::string(argv[1]) + ".tmp";
    {
        // The stream lives only in this block: its destructor flushes and closes the file before
        // the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(scheme.data()), std::streamsize(scheme.size()));
        if (!out) {
            std::fprintf(stderr, "mksounds: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "mksounds: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
