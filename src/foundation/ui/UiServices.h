#pragma once
// What the forms and the message box need of the subsystems above them:
// event sounds, help topics, the main window's placement of tool windows,
// the commands' toolbar pictures,
// the command manager's clipboard commands and the random pool. Each service
// is a replaceable sink: the subsystem that owns it installs its own at
// start-up; until then sounds stay silent, help does nothing, tool windows
// are placed over the main window's bottom by what the window classes know of
// it, and clipboard messages pass on unhandled.
#include <cstdint>
#include <functional>

namespace platform {
class Bitmap;
}
namespace platform::ui {
class Form;
struct Message;
} // namespace platform::ui

// Plays the user-interface sound of an event (1000 + message kind, ...).
void PlayEvent(int32_t eventId);
using TPlayEventSink = std::function<void(int32_t eventId)>;
TPlayEventSink SetPlayEventSink(TPlayEventSink sink);  // returns the previous sink

// Opens the help page of a topic id.
void ShowHelpTopic(int32_t topic);
using THelpTopicSink = std::function<void(int32_t topic)>;
THelpTopicSink SetHelpTopicSink(THelpTopicSink sink);

// Centres the form over the main window with its bottom on the main window's
// bottom (raised by the status bar when asked); without a shown main window
// it is centred on the work area.
void PlaceFormAtBottom(platform::ui::Form& form, bool aboveStatusBar);
using TPlaceFormSink = std::function<void(platform::ui::Form& form, bool aboveStatusBar)>;
TPlaceFormSink SetPlaceFormSink(TPlaceFormSink sink);

// Cut, copy, paste and clear messages of command windows become commands;
// true when the message was handled (its result is then set).
bool HandleClipboardMessage(platform::ui::Message& m);
using TClipboardMessageSink = std::function<bool(platform::ui::Message& m)>;
TClipboardMessageSink SetClipboardMessageSink(TClipboardMessageSink sink);

// Draws the toolbar picture of a command into the bitmap; false when the
// command has none or no toolbar pictures are there (controls that would
// show it keep their caption).
bool DrawCommandPicture(int32_t command, platform::Bitmap& picture);
using TCommandPictureSink = std::function<bool(int32_t command, platform::Bitmap& picture)>;
TCommandPictureSink SetCommandPictureSink(TCommandPictureSink sink);

// Mixes a byte into the encryption manager's random pool.
void MixEntropy(uint8_t value);
using TEntropySink = std::function<void(uint8_t value)>;
TEntropySink SetEntropySink(TEntropySink sink);
