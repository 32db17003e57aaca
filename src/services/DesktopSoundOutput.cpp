#include "services/DesktopSoundOutput.h"

#include "platform/audio/PulsePlayer.h"
#include "platform/system/Desktop.h"

TDesktopSoundOutput::TDesktopSoundOutput()
    : Player_(std::make_unique<platform::audio::TPulsePlayer>("Velmoria")) {}

TDesktopSoundOutput::~TDesktopSoundOutput() = default;

uint32_t TDesktopSoundOutput::Start(const TWaveStream& wave, bool wait) {
    platform::audio::TPcmFormat format;
    if (!wave.Data() || !platform::audio::PcmFormatOfWave(wave.FormatTag(), wave.SubFormatTag(), wave.Channels(),
                                                         wave.SamplesPerSec(), wave.BitsPerSample(),
                                                         wave.BlockAlign(), format))
        return 0;
    return Player_->Start(format, wave.Data(), static_cast<size_t>(wave.DataSize()), wait);
}

bool TDesktopSoundOutput::IsPlaying(uint32_t handle) { return Player_->IsPlaying(handle); }

void TDesktopSoundOutput::Stop(uint32_t handle) { Player_->Stop(handle); }

void TDesktopSoundOutput::MessageBeep(int) { platform::SystemBeep(); }
