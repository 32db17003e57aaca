#include "foundation/ui/UiServices.h"

#include <utility>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "foundation/Seams.h"

namespace {
TPlayEventSink g_play;
THelpTopicSink g_help;
TPlaceFormSink g_place;
TClipboardMessageSink g_clipboard;
TEntropySink g_entropy;
TCommandPictureSink g_pictures;

template <class T>
T Swap(T& slot, T value) {
    T old = std::move(slot);
    slot = std::move(value);
    return old;
}
} // namespace

void PlayEvent(int32_t eventId) {
    if (g_play) g_play(eventId);
}
TPlayEventSink SetPlayEventSink(TPlayEventSink sink) { return Swap(g_play, std::move(sink)); }

void ShowHelpTopic(int32_t topic) {
    if (g_help) g_help(topic);
}
THelpTopicSink SetHelpTopicSink(THelpTopicSink sink) { return Swap(g_help, std::move(sink)); }

void PlaceFormAtBottom(platform::ui::Form& form, bool aboveStatusBar) {
    if (g_place) {
        g_place(form, aboveStatusBar);
        return;
    }
    platform::ui::Form* main = platform::ui::MainForm();
    if (!main || main == &form || !main->Showing()) {
        const platform::Rect area = platform::ui::ScreenWorkArea();
        form.SetBounds(area.left + (area.Width() - form.Width()) / 2, area.top + (area.Height() - form.Height()) / 2,
                       form.Width(), form.Height());
        return;
    }
    // Centred over the main window, its bottom on the main window's bottom
    // (or on the top of its status bar).
    const platform::Rect r = main->BoundsRect();
    int bottom = r.bottom;
    if (aboveStatusBar) {
        for (int i = 0; i < main->ControlCount(); ++i)
            if (auto* bar = dynamic_cast<platform::ui::StatusBar*>(main->Controls(i)); bar && bar->Visible())
                bottom -= bar->Height();
    }
    form.SetBounds(r.left + (r.Width() - form.Width()) / 2, bottom - form.Height(), form.Width(), form.Height());
}
TPlaceFormSink SetPlaceFormSink(TPlaceFormSink sink) { return Swap(g_place, std::move(sink)); }

bool DrawCommandPicture(int32_t command, platform::Bitmap& picture) {
    return g_pictures ? g_pictures(command, picture) : false;
}
TCommandPictureSink SetCommandPictureSink(TCommandPictureSink sink) { return Swap(g_pictures, std::move(sink)); }

bool HandleClipboardMessage(platform::ui::Message& m) { return g_clipboard ? g_clipboard(m) : false; }
TClipboardMessageSink SetClipboardMessageSink(TClipboardMessageSink sink) { return Swap(g_clipboard, std::move(sink)); }

void MixEntropy(uint8_t value) {
    if (g_entropy) g_entropy(value);
}
TEntropySink SetEntropySink(TEntropySink sink) { return Swap(g_entropy, std::move(sink)); }

// What the program's start fills here.
DECLARE_SEAM("SetEntropySink", g_entropy);
