#pragma once
// The one sound manager: decides whether and what an event sounds like
// (the user's settings, overrides and scheme), keeps the list of playing
// sounds and hands waves to a sound output. Everything runs on the
// user-interface thread.
//
// Rules kept here, whatever the output: no sound while suspended (the
// suspensions nest); at most six sounds at a time, save the few events that
// must always be heard; an exclusive event does not start again while an
// earlier sound of it still plays; a scheme's sounds are stopped before the
// scheme goes, since they play from its memory.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/Sounds.h"

class TSettingsStorage;

// Where waves play. A handle names one started sound; 0 is none.
class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // Starts a wave; its data stays valid until the sound is stopped or
    // has played out. With `wait` the call returns when it has played.
    // 0 when it cannot play (no device, a format the device refuses).
    virtual uint32_t Start(const TWaveStream& wave, bool wait) = 0;
    virtual bool IsPlaying(uint32_t handle) = 0;
    virtual void Stop(uint32_t handle) = 0;
    // The desktop's sound of a message kind (0 warning, 1 error,
    // 2 information, 3 question).
    virtual void MessageBeep(int kind) = 0;
};

// An output with no device: nothing plays, messages beep through the desktop.
class TNoSoundOutput : public TSoundOutput {
public:
    uint32_t Start(const TWaveStream&, bool) override { return 0; }
    bool IsPlaying(uint32_t) override { return false; }
    void Stop(uint32_t) override {}
    void MessageBeep(int kind) override;
};

// The user's choices.
struct TSoundSettings {
    std::string SchemeFile;
    std::vector<int32_t> DisabledEvents;                 // group ids
    std::vector<std::pair<std::string, int32_t>> Overrides;  // wave file, event id

    // The override of an event's group, or empty.
    std::string GetOverride(int32_t eventId) const;
    void Assign(const TSoundSettings& other) { *this = other; }
    bool IsDisabled(int32_t eventId) const;
    // Below "Sounds\" of the program's root; the store's root is put back.
    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;
};

// The largest override file read into memory to play.
constexpr uintmax_t kMaxWaveFile = 64u * 1024u * 1024u;
// Sounds that may play at one time, save the events that must be heard.
constexpr size_t kMaxPlayingSounds = 6;

class TSoundManager {
public:
    explicit TSoundManager(std::unique_ptr<TSoundOutput> output);
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    void SuspendSounds() { ++SuspendCount; }
    void ResumeSounds() { if (SuspendCount > 0) --SuspendCount; }

    // The entry of every caller: marks the exclusive events, then plays.
    void PlayEvent(int32_t eventId);
    void PlaySoundEventId(int32_t eventId);
    bool HasSchemeSound(int32_t eventId);
    bool TypingSoundsEnabled() const { return !Settings.IsDisabled(12000); }
    void LoadSoundScheme();
    void UnloadScheme();
    // Plays a wave file, or a whole RIFF WAVE file held in `block`; event
    // id 0 auditions a sound.
    bool PlaySample(const std::string& fileName, const std::vector<uint8_t>* block, int32_t eventId);

    size_t PlayingCount();
    TSoundScheme* Scheme() const { return Scheme_.get(); }
    bool SchemeLoaded() const { return SchemeLoaded_; }
    TSoundOutput& Output() { return *Output_; }

    int SuspendCount = 0;
    TSoundSettings Settings;
    bool Async = true;
    bool DontInterrupt = false;
    bool PlayWasSlow = false;
    int32_t ExclusiveEvent = 0;
    // Key presses the active document has counted since the last release
    // (a held key repeats); 0 when nobody tells.
    std::function<int()> HeldKeyCount;
    // Whether this run only shuts another copy down (and stays quiet).
    bool ShutDownRun = false;

private:
    struct TPlaying {
        std::vector<uint8_t> OwnData;  // a file's wave; empty for scheme data
        bool FromScheme = false;
        TWaveStream Wave;
        uint32_t Handle = 0;
        int32_t EventId = 0;
    };
    void SweepFinished();

    std::unique_ptr<TSoundOutput> Output_;
    std::vector<std::unique_ptr<TPlaying>> Playing_;
    std::unique_ptr<TSoundScheme> Scheme_;
    bool SchemeLoaded_ = false;
};

// The process's manager, or none (before start-up and after shutdown).
TSoundManager* SoundManager();
void SetSoundManager(TSoundManager* manager);
