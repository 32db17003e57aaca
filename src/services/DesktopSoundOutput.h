#pragma once
// Plays waves through the desktop's sound server; without one it stays
// silent, and message sounds still beep through the desktop.
#include <memory>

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
};
