#pragma once
// The vocabulary of event sounds: every event id with the name a sound
// scheme knows it by, and the display name of the events the user can
// configure (empty for those that share another event's settings).
#include <cstdint>
#include <string>
#include <vector>

struct TEventName {
    int32_t Id;
    std::string Name;
    std::string DisplayName;
};

// The events whose settings the keystroke and mouse events share.
constexpr int32_t kEventTypeDefaultKey = 12000;
constexpr int32_t kEventTypeLastGrouped = 12450;
constexpr int32_t kEventMouseClick = 13000;
constexpr int32_t kEventMouseDoubleClick = 13100;
constexpr int32_t kEventAutoSave = 2065;

// All 108 rows, in increasing byte order of their names.
const std::vector<TEventName>& SoundEventTable();
// The id of a scheme's event name (case-sensitive), or -1.
int32_t FindSoundEventId(const std::string& name);
// The id whose settings an event uses: 12000..12450 share 12000, 13100 shares 13000.
int32_t SoundEventGroup(int32_t eventId);
