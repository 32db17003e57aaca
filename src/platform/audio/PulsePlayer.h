#pragma once
// Plays in-memory PCM sounds through the desktop's sound server (PulseAudio,
// or PipeWire through its PulseAudio service). One stream per sound, in the
// sound's own format: the server mixes and resamples.
//
// The connection is made on the first sound and never spawns a server; with
// no server or no device every call quietly plays nothing. Streams are fed
// from the client library's own thread; callers only see handles.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::audio {

enum class TPcmSample : uint8_t { U8, S16LE, S24LE, S32LE, F32LE };

struct TPcmFormat {
    TPcmSample Sample = TPcmSample::S16LE;
    uint8_t Channels = 0;
    uint32_t Rate = 0;
};

// The sample layout of a WAVE format block's fields (tag 1 integer PCM,
// 3 IEEE float, 0xFFFE extensible with its sub-format tag), false for
// anything the server cannot take as it stands (compressed waves, odd sizes).
bool PcmFormatOfWave(uint16_t formatTag, uint16_t subFormatTag, uint16_t channels, uint32_t rate,
                     uint16_t bitsPerSample, uint16_t blockAlign, TPcmFormat& out);

// Sees every sound asked to start, whether a server plays it or not (the
// tests' ear: they run without a sound server). Returns the observer it
// replaces.
using TSoundStartObserver = std::function<void(const TPcmFormat& format, size_t bytes)>;
TSoundStartObserver SetSoundStartObserver(TSoundStartObserver observer);

class TPulsePlayer {
public:
    explicit TPulsePlayer(const char* applicationName);
    ~TPulsePlayer();
    TPulsePlayer(const TPulsePlayer&) = delete;
    TPulsePlayer& operator=(const TPulsePlayer&) = delete;

    // Starts `size` bytes of samples; they must stay valid until the sound
    // is stopped or has played out. With `wait` it returns once played.
    // 0 when nothing plays (no server, a refused format, an empty sound).
    uint32_t Start(const TPcmFormat& format, const uint8_t* data, size_t size, bool wait);
    bool IsPlaying(uint32_t handle);
    void Stop(uint32_t handle);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl_;
};

}  // namespace platform::audio
