#pragma once
// The pictures of the commands: one built-in picture per id of the picture
// map (resources/toolbar/ids.txt, ascending, image 0 first, one SVG file per
// id), drawn at 16 pixels and, once large buttons are chosen, at 32 pixels.
// Toolbar buttons, menus and the command lists of the dialogs find a
// command's picture here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/ImageList.h"

namespace platform {
class Bitmap;
class DeviceContext;
}
class TToolbarSettings;

// Pictures of the map that are no user commands.
inline constexpr int32_t kFirstGenericPictureId = 151000;  // six, handed out in turn
inline constexpr int32_t kGenericPictureCount = 6;
inline constexpr int32_t kParameterCommandPictureId = 1000000000;
// The built-in pictures outside the map.
inline constexpr const char* kMoreCommandsPicture = "toolbar/MORECMDS.svg";
inline constexpr const char* kDocBarClosePicture = "toolbar/DOCBARCLOSE.svg";

class TToolbarButtonImages {
public:
    // Reads the id map; the pictures wait for LoadImages.
    TToolbarButtonImages();
    std::vector<int32_t> CommandIds;
    platform::ImageList Normal16{16};
    platform::ImageList Normal32{32};  // filled once large buttons are in force; disabled pictures are each list's greyed twins

    // Fills the 16-pixel list, and the 32-pixel one when large buttons are
    // on; lists already filled are left alone.
    void LoadImages(const TToolbarSettings& settings);
    // The picture index of a command (after its alias), or -1.
    int GetCommandImageIndex(int32_t id) const;
    // Fills the bitmap (made 16 x 16) with olive and draws the command's
    // picture on it (nothing more when the command has none).
    void DrawCommandImage(int32_t id, platform::Bitmap& bitmap) const;
    // How often each list was filled (a list is filled once per run).
    int Loads16 = 0;
    int Loads32 = 0;

private:
    void Fill(platform::ImageList& list);
};

// The freedesktop theme name of a command's picture, or empty.
std::string CommandThemeIconName(int32_t id);
// The built-in picture source of a map id (empty when there is none).
std::string CommandPictureSource(int32_t id);

// Over a highlight (704) or font-colour (705) picture: the colour they
// apply now as a bar in the lower part of rect; nothing for other ids.
void DrawColorBar(platform::DeviceContext& dc, const platform::Rect& rect, int32_t id);
// The colour that bar shows, or 0x80000000 for none.
uint32_t ColorBarColor(int32_t id);
