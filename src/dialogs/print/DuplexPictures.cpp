#include "dialogs/print/DuplexPictures.h"

#include <string>

#include "platform/gdi/ImageList.h"

namespace {

// A printer seen from the side and above: its body and the input tray at
// the back, where the sheets lie.
constexpr const char* kPrinter =
    R"(<polygon points="20,32 28,8 56,8 62,32" fill="#f4f4f4" stroke="#777"/>)"
    R"(<rect x="8" y="32" width="64" height="26" rx="3" fill="#d8d8d8" stroke="#555"/>)"
    R"(<rect x="16" y="38" width="30" height="4" fill="#9a9a9a"/>)"
    R"(<circle cx="62" cy="40" r="2.5" fill="#40a040"/>)";
// The same printer with the tray its output lands in.
constexpr const char* kOutputTray = R"(<polygon points="14,58 66,58 70,70 10,70" fill="#c4c4c4" stroke="#555"/>)";

constexpr const char* kLayers[7] = {
    // the upper side of the sheet in the input tray printed
    R"(<g stroke="#202020" stroke-width="1.5"><line x1="31" y1="14" x2="53" y2="14"/>)"
    R"(<line x1="30" y1="19" x2="55" y2="19"/><line x1="29" y1="24" x2="50" y2="24"/></g>)",
    // its lower side printed: the print shows through, faint
    R"(<g stroke="#a0a0a0" stroke-width="1.5" stroke-dasharray="3,2"><line x1="31" y1="14" x2="53" y2="14"/>)"
    R"(<line x1="30" y1="19" x2="55" y2="19"/><line x1="29" y1="24" x2="50" y2="24"/></g>)",
    // the blank side goes up
    R"(<path d="M74 30 V10 M69 16 L74 9 L79 16" stroke="#2060c0" stroke-width="2.5" fill="none"/>)",
    // the blank side goes down
    R"(<path d="M74 8 V28 M69 22 L74 29 L79 22" stroke="#2060c0" stroke-width="2.5" fill="none"/>)",
    // a stack of sheets in the input tray
    R"(<g fill="#ffffff" stroke="#888"><polygon points="25,30 31,12 55,12 59,30"/>)"
    R"(<polygon points="24,28 30,10 54,10 58,28"/></g>)",
    // the sheet in the output tray shows its print
    R"(<g stroke="#202020" stroke-width="1.5"><line x1="22" y1="63" x2="58" y2="63"/>)"
    R"(<line x1="20" y1="67" x2="52" y2="67"/></g>)",
    // a sheet in the output tray
    R"(<polygon points="18,60 62,60 64,69 16,69" fill="#ffffff" stroke="#888"/>)",
};

}  // namespace

platform::Bitmap ComposeDuplexPicture(uint8_t code) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">)";
    svg += kPrinter;
    if (code & (dpOutputPrinted | dpOutputSheet)) svg += kOutputTray;
    // The stack and the output sheet lie under the print drawn on them.
    for (int bit : {4, 6, 0, 1, 5, 2, 3})
        if (code & (1u << bit)) svg += kLayers[bit];
    svg += "</svg>";
    platform::ImageList list(kDuplexPictureSize);
    list.AddSvg(svg);
    return list.ToBitmap(0, false, 0xFFFFFF);
}
