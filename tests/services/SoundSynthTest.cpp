// The program's own scheme: every event has a sound the reader takes back
// and the player can play; the message tones are playable waves.
#include "services/SoundSynth.h"

#include <gtest/gtest.h>

#include "services/SoundEvents.h"
#include "services/Sounds.h"

namespace {

TEST(SoundSynth, TheBuiltSchemeSoundsEveryEvent) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sounds;
    for (const TEventName& e : SoundEventTable()) sounds.emplace_back(e.Name, SynthesizeEventWave(e.Id));
    TSoundScheme scheme(BuildSoundScheme(sounds), "Velmoria.vsn");
    ASSERT_TRUE(scheme.Valid());
    for (const TEventName& e : SoundEventTable()) {
        SCOPED_TRACE(e.Name);
        ASSERT_TRUE(scheme.HasEvent(e.Id));
        const std::vector<uint8_t>* data = scheme.GetEventData(e.Id);
        ASSERT_NE(data, nullptr);
        TWaveStream wave(data->data(), data->size());
        EXPECT_EQ(wave.SamplesPerSec(), kSynthRate);
        EXPECT_EQ(wave.BitsPerSample(), 16);
        // Short enough for a keystroke, long enough to be heard.
        EXPECT_GT(wave.DataSize(), kSynthRate * 2 / 100);
        EXPECT_LT(wave.DataSize(), kSynthRate * 2);
    }
}

TEST(SoundSynth, MessageTonesAreDistinctPlayableWaves) {
    std::vector<std::vector<uint8_t>> tones;
    for (int kind = 0; kind < 4; ++kind) {
        tones.push_back(MessageToneWave(kind));
        TWaveStream wave(tones.back().data(), tones.back().size());
        EXPECT_GT(wave.DataSize(), 0u) << kind;
    }
    for (size_t a = 0; a < tones.size(); ++a)
        for (size_t b = a + 1; b < tones.size(); ++b) EXPECT_NE(tones[a], tones[b]) << a << " " << b;
}

}  // namespace
