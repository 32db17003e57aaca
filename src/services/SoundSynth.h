#pragma once
// The program's own sounds, made rather than recorded: a short tone or
// click per event (the "Velmoria" scheme the build ships) and the four
// message tones. Each is a whole RIFF WAVE file, 16-bit mono PCM.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kSynthRate = 22050;

// The sound made for an event id.
std::vector<uint8_t> SynthesizeEventWave(int32_t eventId);
// The tone of a message kind (0 warning, 1 error, 2 information, 3 question).
std::vector<uint8_t> MessageToneWave(int kind);

// A sound scheme container of (event name, whole WAVE file) pairs, each
// wave deflated as the scheme reader expects.
std::vector<uint8_t> BuildSoundScheme(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& sounds);
