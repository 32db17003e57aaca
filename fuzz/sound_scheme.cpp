// Sound scheme reader: any file gives a valid or an invalid scheme, and
// every sound it holds inflates within the limit and parses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzMessages.h"
#include "services/SoundEvents.h"
#include "services/Sounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnswerMessagesAtOnce();
    TSoundScheme scheme(std::vector<uint8_t>(data, data + size), "fuzz");
    for (const auto& sample : scheme.Samples()) {
        if (sample->EventId == -1) continue;
        const std::vector<uint8_t>* wave = scheme.GetEventData(sample->EventId);
        if (!wave) std::abort();
        if (wave->size() > kMaxInflatedWave) std::abort();
        TWaveStream w(wave->data(), wave->size());
        if (w.DataOffset() + w.DataSize() > wave->size()) std::abort();
    }
    return 0;
}
