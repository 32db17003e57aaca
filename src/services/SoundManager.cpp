/*
 * Decides for each event whether it sounds, finds the wave and keeps it in memory while the output
 * plays it. PlayEvent marks exclusive events and passes on to PlaySoundEventId, which picks an
 * override file, the scheme's sound or a message beep. PlaySample applies the exclusive and count
 * limits and starts the wave. Playing_ holds the started sounds; finished ones are removed when
 * the next sample is tried or the count is asked for, not at the moment they end. The scheme is
 * loaded on first need.
 */
#include "services/SoundManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/storage/OptionsHolder.h"
#include "foundation/storage/SettingsStorage.h"
#include "foundation/ui/MessageBox.h"
#include "platform/system/Desktop.h"
#include "services/SoundEvents.h"

namespace {

TSoundManager* g_manager = nullptr;

// Events heard even when the playing list is full.
bool AlwaysHeard(int32_t id) {
    // Besides autosave these are the possible misspelling, the word suggestion, AutoCorrect and
    // the end-of-line warning.
    return id == kEventAutoSave || id == 2180 || id == 2190 || id == 2200 || id == 12500;
}

// Events that do not start again while a held key repeats them.
bool RepeatsWhileHeld(int32_t id) { return id == 2300 || id == 2320 || id == 2340 || id == 12400; }

std::string SoundsRoot() { return std::string(kSettingsRootPath) + "Sounds\\"; }

constexpr int32_t kMaxStoredInteger = 0x7FFFFFFF;

} // namespace

void TNoSoundOutput::MessageBeep(int) { platform::SystemBeep(); }

std::string TSoundSettings::GetOverride(int32_t eventId) const {
    // Overrides are stored under the group's id, so letter key 12102 finds the file set for 12000.
    // The first match wins.
    int32_t group = SoundEventGroup(eventId);
    for (const auto& [file, id] : Overrides)
        if (id == group) return file;
    return std::string();
}

bool TSoundSettings::IsDisabled(int32_t eventId) const {
    return std::find(DisabledEvents.begin(), DisabledEvents.end(), eventId) != DisabledEvents.end();
}

void TSoundSettings::Load(TSettingsStorage& store) {
    const std::string previous = store.RootPath;
    store.RootPath = SoundsRoot();
    store.OpenKey("General Settings");
    SchemeFile = store.ReadString("SoundScheme", "");
    DisabledEvents.clear();
    store.OpenKey("Disabled Events");
    int32_t count = store.ReadInteger("Count", 0, kMaxStoredInteger, 0);
    for (int32_t i = 0; i < count; ++i) {
        // A count far beyond the entries stored stops at the first missing one.
        int32_t id = store.ReadInteger(std::to_string(i), 0, kMaxStoredInteger, -1);
        if (id == -1) break;
        DisabledEvents.push_back(id);
    }
    Overrides.clear();
    store.OpenKey("Overrides");
    count = store.ReadInteger("Count", 0, kMaxStoredInteger, 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = store.ReadInteger(std::to_string(i), 0, kMaxStoredInteger, -1);
        std::string file = store.ReadString("Wav" + std::to_string(i), "");
        // Only a slot with neither id nor file ends the list. A slot with an id but no file is
        // passed over and the next one is still read.
        if (id == -1 && file.empty()) break;
        if (file.empty()) continue;
        Overrides.emplace_back(file, id);
    }
    store.RootPath = previous;
}

void TSoundSettings::Save(TSettingsStorage& store) const {
    const std::string previous = store.RootPath;
    store.RootPath = SoundsRoot();
    store.OpenKey("General Settings");
    store.WriteString("SoundScheme", SchemeFile);
    store.OpenKey("Disabled Events");
    store.WriteInteger("Count", int32_t(DisabledEvents.size()));
    for (size_t i = 0; i < DisabledEvents.size(); ++i) store.WriteInteger(std::to_string(i), DisabledEvents[i]);
    store.OpenKey("Overrides");
    // Load reads no further than Count, so higher-numbered entries left from a longer list do no
    // harm.
    store.WriteInteger("Count", int32_t(Overrides.size()));
    for (size_t i = 0; i < Overrides.size(); ++i) {
        store.WriteInteger(std::to_string(i), Overrides[i].second);
        store.WriteString("Wav" + std::to_string(i), Overrides[i].first);
    }
    store.RootPath = previous;
}

// A null output is replaced by the silent one, so the other methods use Output_ without checking
// it.
TSoundManager::TSoundManager(std::unique_ptr<TSoundOutput> output)
    : Output_(output ? std::move(output) : std::make_unique<TNoSoundOutput>()) {}

TSoundManager::~TSoundManager() {
    // The output may still be reading the waves held in Playing_, so every sound is stopped before
    // its memory is released.
    for (auto& p : Playing_) Output_->Stop(p->Handle);
    Playing_.clear();
    UnloadScheme();
    if (g_manager == this) g_manager = nullptr;
}

void TSoundManager::PlayEvent(int32_t eventId) {
    if (eventId == kEventAutoSave) ExclusiveEvent = kEventAutoSave;
    // A count of 1 is the first press and plays normally; from 2 on the key is repeating, and the
    // event waits for its earlier sound to end.
    if (RepeatsWhileHeld(eventId) && HeldKeyCount && HeldKeyCount() >= 2) ExclusiveEvent = eventId;
    PlaySoundEventId(eventId);
}

void TSoundManager::PlaySoundEventId(int32_t eventId) {
    if (SuspendCount != 0 || Settings.IsDisabled(eventId) || ShutDownRun) return;
    if (!SchemeLoaded_) LoadSoundScheme();
    if (!SchemeLoaded_) return;
    // An override comes before the scheme, and the beep is left for message events that have
    // neither. An override that fails to play does not fall through to the scheme.
    std::string file = Settings.GetOverride(eventId);
    if (!file.empty()) {
        PlaySample(file, nullptr, eventId);
        return;
    }
    if (Scheme_ && Scheme_->HasEvent(eventId)) {
        PlaySample(std::string(), Scheme_->GetEventData(eventId), eventId);
        return;
    }
    // Ids 1000 to 1003 are the message kinds 0 to 3 in order, so a confirmation, 1003, beeps as
    // kind 3.
    if (eventId >= 1000 && eventId <= 1003) Output_->MessageBeep(eventId - 1000);
}

bool TSoundManager::HasSchemeSound(int32_t eventId) {
    if (!SchemeLoaded_) LoadSoundScheme();
    return Scheme_ && Scheme_->HasEvent(eventId);
}

void TSoundManager::LoadSoundScheme() {
    UnloadScheme();
    // An event raised while the question below is open would find no scheme loaded and start
    // loading again; the suspension makes PlaySoundEventId return first.
    SuspendSounds();
    Scheme_ = std::make_unique<TSoundScheme>(Settings.SchemeFile);
    if (!Scheme_->Valid()) {
        std::string text = "File \"" + Settings.SchemeFile +
                           "\" is corrupted, or is not a valid data plugin.\rDo you wish to retain this data "
                           "plugin and make another attempt later?";
        // Any answer but No keeps the file name, so a later load tries the file again. Until then
        // the scheme made from an empty name serves.
        if (ShowMessageBox(text, mkWarning, mbYes | mbNo) == mrNo) Settings.SchemeFile.clear();
        Scheme_ = std::make_unique<TSoundScheme>(std::string());
    }
    ResumeSounds();
    SchemeLoaded_ = true;
}

void TSoundManager::UnloadScheme() {
    // The scheme's sounds play from its memory: they end before it goes.
    for (auto it = Playing_.begin(); it != Playing_.end();) {
        if ((*it)->FromScheme) {
            Output_->Stop((*it)->Handle);
            it = Playing_.erase(it);
        } else {
            ++it;
        }
    }
    Scheme_.reset();
    SchemeLoaded_ = false;
}

void TSoundManager::SweepFinished() {
    Playing_.erase(std::remove_if(Playing_.begin(), Playing_.end(),
                                  [&](const std::unique_ptr<TPlaying>& p) { return !Output_->IsPlaying(p->Handle); }),
                   Playing_.end());
}

size_t TSoundManager::PlayingCount() {
    SweepFinished();
    return Playing_.size();
}

// A file name takes precedence over the block. True means the sound started, or that the exclusive
// event is already sounding.
bool TSoundManager::PlaySample(const std::string& fileName, const std::vector<uint8_t>* block, int32_t eventId) {
    std::error_code ec;
    if (!fileName.empty() && !std::filesystem::is_regular_file(fileName, ec)) return false;
    // Finished sounds go first, since they would count towards the limit and hold back an
    // exclusive event.
    SweepFinished();
    if (ExclusiveEvent != 0) {
        for (const auto& p : Playing_) {
            if (p->EventId == ExclusiveEvent) {
                // Cleared here as well, so other events are not held back
                // while that sound plays on.
                ExclusiveEvent = 0;
                return true;
            }
        }
    }
    // With six sounds playing, a deletion (2300) is refused while a misspelling (2180) starts as
    // the seventh.
    if (Playing_.size() >= kMaxPlayingSounds && !AlwaysHeard(eventId)) {
        ExclusiveEvent = 0;
        return false;
    }
    auto p = std::make_unique<TPlaying>();
    p->EventId = eventId;
    if (!fileName.empty()) {
        // The size is tested before memory is set aside; a file of exactly 64 MiB is still
        // accepted.
        uintmax_t size = std::filesystem::file_size(fileName, ec);
        if (ec || size > kMaxWaveFile) {
            ExclusiveEvent = 0;
            return false;
        }
        std::ifstream in(fileName, std::ios::binary);
        p->OwnData.resize(size_t(size));
        in.read(reinterpret_cast<char*>(p->OwnData.data()), std::streamsize(size));
        // Trims the buffer to the bytes really read, in case the file shrank or the read failed.
        p->OwnData.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
        p->Wave.Parse(p->OwnData.data(), p->OwnData.size());
    } else if (block) {
        p->FromScheme = true;
        p->Wave.Parse(block->data(), block->size());
    }
    ExclusiveEvent = 0;
    if (p->Wave.DataSize() == 0) return false;
    auto before = std::chrono::steady_clock::now();
    p->Handle = Output_->Start(p->Wave, !Async);
    // Timed only when not waiting, because a waiting start lasts as long as the sound itself.
    PlayWasSlow = Async && std::chrono::steady_clock::now() - before >= std::chrono::milliseconds(100);
    if (p->Handle == 0) return false;
    DontInterrupt = false;
    // Only started sounds are listed. The list holds pointers, so a wave stays at its address when
    // the vector grows.
    Playing_.push_back(std::move(p));
    return true;
}

TSoundManager* SoundManager() { return g_manager; }
// The pointer is borrowed, not owned; the manager's destructor clears it if it is still the
// registered one.
void SetSoundManager(TSoundManager* manager) { g_manager = manager; }
