#include "platform/audio/PulsePlayer.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>

namespace platform::audio {

bool PcmFormatOfWave(uint16_t formatTag, uint16_t subFormatTag, uint16_t channels, uint32_t rate,
                     uint16_t bitsPerSample, uint16_t blockAlign, TPcmFormat& out) {
    if (formatTag == 0xFFFE) formatTag = subFormatTag;
    if (channels == 0 || channels > PA_CHANNELS_MAX || rate == 0 || rate > PA_RATE_MAX) return false;
    TPcmSample sample;
    if (formatTag == 1) {
        switch (bitsPerSample) {
            case 8: sample = TPcmSample::U8; break;
            case 16: sample = TPcmSample::S16LE; break;
            case 24: sample = TPcmSample::S24LE; break;
            case 32: sample = TPcmSample::S32LE; break;
            default: return false;
        }
    } else if (formatTag == 3 && bitsPerSample == 32) {
        sample = TPcmSample::F32LE;
    } else {
        return false;
    }
    // Frames must be packed as the server expects them.
    if (blockAlign != channels * (bitsPerSample / 8)) return false;
    out = {sample, static_cast<uint8_t>(channels), rate};
    return true;
}

namespace {

pa_sample_format_t ToPulse(TPcmSample s) {
    switch (s) {
        case TPcmSample::U8: return PA_SAMPLE_U8;
        case TPcmSample::S16LE: return PA_SAMPLE_S16LE;
        case TPcmSample::S24LE: return PA_SAMPLE_S24LE;
        case TPcmSample::S32LE: return PA_SAMPLE_S32LE;
        case TPcmSample::F32LE: return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

// After a refused connection the server is asked again only this much later,
// so a desktop without sound costs one attempt, not one per key press.
constexpr auto kRetryAfter = std::chrono::seconds(10);

TSoundStartObserver& StartObserver() {
    static TSoundStartObserver observer;
    return observer;
}

}  // namespace

TSoundStartObserver SetSoundStartObserver(TSoundStartObserver observer) {
    return std::exchange(StartObserver(), std::move(observer));
}

struct TPulsePlayer::TImpl {
    struct TSound {
        TPulsePlayer::TImpl* Owner = nullptr;
        pa_stream* Stream = nullptr;
        const uint8_t* Data = nullptr;
        size_t Size = 0;
        size_t Written = 0;
        bool Draining = false;
        bool Done = false;
    };

    std::string Name;
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    bool Ready = false;
    std::chrono::steady_clock::time_point LastFailure{};
    bool Failed = false;
    uint32_t NextHandle = 1;
    std::map<uint32_t, std::unique_ptr<TSound>> Sounds;

    ~TImpl() {
        if (!Loop) return;
        pa_threaded_mainloop_lock(Loop);
        for (auto& [handle, sound] : Sounds) DropStream(*sound);
        Sounds.clear();
        DropContext();
        pa_threaded_mainloop_unlock(Loop);
        pa_threaded_mainloop_stop(Loop);
        pa_threaded_mainloop_free(Loop);
    }

    static void OnContextState(pa_context* c, void* self) {
        auto* impl = static_cast<TImpl*>(self);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED: pa_threaded_mainloop_signal(impl->Loop, 0); break;
            default: break;
        }
    }

    // Called with the loop locked.
    void DropContext() {
        if (!Context) return;
        pa_context_set_state_callback(Context, nullptr, nullptr);
        pa_context_disconnect(Context);
        pa_context_unref(Context);
        Context = nullptr;
        Ready = false;
    }

    // Called with the loop locked; true once the server is there.
    bool EnsureConnected() {
        if (Ready && Context && pa_context_get_state(Context) == PA_CONTEXT_READY) return true;
        if (Context) {
            // The server went away: forget its streams, try again later.
            for (auto& [handle, sound] : Sounds) {
                DropStream(*sound);
                sound->Done = true;
            }
            DropContext();
            Failed = true;
            LastFailure = std::chrono::steady_clock::now();
        }
        if (Failed && std::chrono::steady_clock::now() - LastFailure < kRetryAfter) return false;
        Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), Name.c_str());
        if (!Context) return Fail();
        pa_context_set_state_callback(Context, &TImpl::OnContextState, this);
        if (pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return Fail();
        for (;;) {
            pa_context_state_t state = pa_context_get_state(Context);
            if (state == PA_CONTEXT_READY) break;
            if (!PA_CONTEXT_IS_GOOD(state)) return Fail();
            pa_threaded_mainloop_wait(Loop);
        }
        Ready = true;
        Failed = false;
        return true;
    }

    bool Fail() {
        DropContext();
        Failed = true;
        LastFailure = std::chrono::steady_clock::now();
        return false;
    }

    static void DropStream(TSound& sound) {
        if (!sound.Stream) return;
        pa_stream_set_state_callback(sound.Stream, nullptr, nullptr);
        pa_stream_set_write_callback(sound.Stream, nullptr, nullptr);
        pa_stream_disconnect(sound.Stream);
        pa_stream_unref(sound.Stream);
        sound.Stream = nullptr;
    }

    static void OnDrained(pa_stream*, int, void* userdata) {
        auto* sound = static_cast<TSound*>(userdata);
        sound->Done = true;
        pa_threaded_mainloop_signal(sound->Owner->Loop, 0);
    }

    static void OnWrite(pa_stream* s, size_t wanted, void* userdata) {
        auto* sound = static_cast<TSound*>(userdata);
        size_t left = sound->Size - sound->Written;
        size_t n = std::min(wanted, left);
        if (n > 0) {
            // Copied by the library: a stopped sound's memory may go at once.
            if (pa_stream_write(s, sound->Data + sound->Written, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                sound->Done = true;
                pa_threaded_mainloop_signal(sound->Owner->Loop, 0);
                return;
            }
            sound->Written += n;
        }
        if (sound->Written == sound->Size && !sound->Draining) {
            sound->Draining = true;
            pa_operation* op = pa_stream_drain(s, &TImpl::OnDrained, sound);
            if (op) pa_operation_unref(op);
            else OnDrained(s, 0, sound);
        }
    }

    static void OnStreamState(pa_stream* s, void* userdata) {
        auto* sound = static_cast<TSound*>(userdata);
        pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            sound->Done = true;
            pa_threaded_mainloop_signal(sound->Owner->Loop, 0);
        }
    }
};

TPulsePlayer::TPulsePlayer(const char* applicationName) : Impl_(std::make_unique<TImpl>()) {
    Impl_->Name = applicationName ? applicationName : "";
}

TPulsePlayer::~TPulsePlayer() = default;

uint32_t TPulsePlayer::Start(const TPcmFormat& format, const uint8_t* data, size_t size, bool wait) {
    if (const TSoundStartObserver& observer = StartObserver()) observer(format, size);
    TImpl& impl = *Impl_;
    pa_sample_spec spec{ToPulse(format.Sample), format.Rate, format.Channels};
    if (!data || size == 0 || !pa_sample_spec_valid(&spec)) return 0;
    size_t frame = pa_frame_size(&spec);
    size -= size % frame;
    if (size == 0) return 0;
    if (!impl.Loop) {
        impl.Loop = pa_threaded_mainloop_new();
        if (!impl.Loop) return 0;
        if (pa_threaded_mainloop_start(impl.Loop) < 0) {
            pa_threaded_mainloop_free(impl.Loop);
            impl.Loop = nullptr;
            return 0;
        }
    }
    pa_threaded_mainloop_lock(impl.Loop);
    uint32_t handle = 0;
    if (impl.EnsureConnected()) {
        auto sound = std::make_unique<TImpl::TSound>();
        sound->Owner = &impl;
        sound->Data = data;
        sound->Size = size;
        sound->Stream = pa_stream_new(impl.Context, "event", &spec, nullptr);
        if (sound->Stream) {
            pa_stream_set_state_callback(sound->Stream, &TImpl::OnStreamState, sound.get());
            pa_stream_set_write_callback(sound->Stream, &TImpl::OnWrite, sound.get());
            if (pa_stream_connect_playback(sound->Stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) ==
                0) {
                handle = impl.NextHandle++;
                if (impl.NextHandle == 0) impl.NextHandle = 1;
                TImpl::TSound* playing = sound.get();
                impl.Sounds.emplace(handle, std::move(sound));
                if (wait) {
                    // A stalled server must not hold the caller for ever: wait
                    // for the sound's length and a margin, then give up on it.
                    double seconds = double(size / frame) / double(format.Rate);
                    auto deadline = std::chrono::steady_clock::now() +
                                    std::chrono::milliseconds(int64_t(seconds * 1000.0) + 2000);
                    while (!playing->Done && std::chrono::steady_clock::now() < deadline) {
                        pa_threaded_mainloop_unlock(impl.Loop);
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        pa_threaded_mainloop_lock(impl.Loop);
                    }
                    TImpl::DropStream(*playing);
                    impl.Sounds.erase(handle);
                }
            } else {
                TImpl::DropStream(*sound);
            }
        }
    }
    pa_threaded_mainloop_unlock(impl.Loop);
    return handle;
}

bool TPulsePlayer::IsPlaying(uint32_t handle) {
    TImpl& impl = *Impl_;
    if (!impl.Loop) return false;
    pa_threaded_mainloop_lock(impl.Loop);
    auto it = impl.Sounds.find(handle);
    bool playing = it != impl.Sounds.end() && !it->second->Done;
    if (it != impl.Sounds.end() && !playing) {
        TImpl::DropStream(*it->second);
        impl.Sounds.erase(it);
    }
    pa_threaded_mainloop_unlock(impl.Loop);
    return playing;
}

void TPulsePlayer::Stop(uint32_t handle) {
    TImpl& impl = *Impl_;
    if (!impl.Loop) return;
    pa_threaded_mainloop_lock(impl.Loop);
    auto it = impl.Sounds.find(handle);
    if (it != impl.Sounds.end()) {
        TImpl::DropStream(*it->second);
        impl.Sounds.erase(it);
    }
    pa_threaded_mainloop_unlock(impl.Loop);
}

}  // namespace platform::audio
