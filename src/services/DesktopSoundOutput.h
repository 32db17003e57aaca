#pragma once
// Plays waves through the desktop's sound server; without one it stays
// silent, and message sounds still beep through the desktop.
// Message kinds without a scheme sound play the program's own tones.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/SoundManager.h"

namespace platform::audio {
class TPulsePlayer;
}

class TDesktopSoundOutput : public TSoundOutput {
public:
    TDesktopSoundOutput();
    ~TDesktopSoundOutput() override;
    uint32_t Start(const TWaveStream& wave, bool wait) override;
    bool IsPlaying(uint32_t handle) override;
    void Stop(uint32_t handle) override;
    void MessageBeep(int kind) override;

private:
    std::unique_ptr<platform::audio::TPulsePlayer> Player_;
    // The message tones, made on first use and kept: a playing sound reads them.
    std::array<std::vector<uint8_t>, 4> Tones_;
    std::array<TWaveStream, 4> ToneWaves_;
};
