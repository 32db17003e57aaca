/*
 * Checks and converts a parsed wave's format before handing its samples to the PulseAudio player,
 * whose handles callers then use to query or stop the sound.
 */
#include "services/DesktopSoundOutput.h"

#include "platform/audio/PulsePlayer.h"
#include "platform/system/Desktop.h"
#include "services/SoundSynth.h"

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

void TDesktopSoundOutput::MessageBeep(int kind) {
    // Kinds outside 0 to 3 become 2, the information tone, so the index stays inside the
    // four-element arrays: -1 and 4 both give 2.
    const size_t i = kind >= 0 && kind < 4 ? size_t(kind) : 2;
    if (Tones_[i].empty()) {
        Tones_[i] = MessageToneWave(int(i));
        ToneWaves_[i].Parse(Tones_[i].data(), Tones_[i].size());
    }
    // Handle 0 means the tone did not start, so the desktop's beep stands in.
    if (Start(ToneWaves_[i], false) == 0) platform::SystemBeep();
}
