// The command pictures: the id map, aliases, loading and the colour bar.
#include "app/toolbars/ToolbarImages.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/commands/CommandFormat.h"
#include "app/toolbars/ToolbarSettings.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Options.h"
#include "platform/Resources.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// One row of kAliases: a request for Id shows the picture of PictureOf. The table is searched by
// halves on Id, so a new row must go in at its sorted place or it may not be found. The swap is
// made once, so PictureOf must be an id of the map and not another alias.
struct TAlias {
    int32_t Id;
    int32_t PictureOf;
};

// Commands that borrow another id's picture, sorted by id.
constexpr TAlias kAliases[] = {
    {4230, 3640},   {4231, 150200}, {4232, 6580},   {4233, 150235},  {4234, 100},    {4235, 3630},
    {4236, 4540},   {4237, 150231}, {4238, 5051},   {4239, 5052},    {4534, 3930},   {4541, 4540},
    {4900, 5000},   {9001, 9000},   {9002, 9000},   {9301, 9300},    {9302, 9300},   {9500, 1000010001},
    {9501, 1000010000}, {9502, 9332}, {9503, 9334}, {9504, 9335},    {9505, 6582},   {9506, 6583},
    {9530, 3580},   {9531, 150200}, {9534, 9334},   {9535, 9335},    {9609, 9310},   {12001, 12000},
    {12002, 12000}, {12441, 12440}, {12442, 12440}, {15811, 12000},  {15812, 9000},  {15825, 9508},
    {15830, 702},   {90402, 90020}, {90403, 90040},
};

// Commands whose picture the desktop theme may give (freedesktop names).
constexpr std::pair<int32_t, const char*> kThemeNames[] = {
    {100, "document-new"},        {120, "document-open"},         {140, "document-close"},
    {180, "document-save"},       {200, "document-save-as"},      {220, "document-save-all"},
    {240, "document-properties"}, {260, "document-page-setup"},   {280, "document-print"},
    {290, "document-print-preview"}, {300, "mail-send"},          {640, "preferences-system"},
    {800, "tools-check-spelling"}, {1260, "bookmark-new"},        {3200, "edit-delete"},
    {3340, "edit-copy"},          {3360, "edit-paste"},           {3420, "edit-cut"},
    {3540, "x-office-calendar"},  {3580, "insert-text"},          {3600, "insert-image"},
    {3640, "edit-find"},          {3641, "edit-find-replace"},    {3840, "edit-undo"},
    {3860, "edit-redo"},          {3930, "view-sort-ascending"},  {3931, "view-sort-descending"},
    {4500, "go-jump"},            {4540, "insert-link"},          {4546, "go-previous"},
    {4547, "go-next"},            {7000, "view-fullscreen"},      {7400, "go-up"},
    {7401, "go-down"},            {9080, "format-justify-left"},  {9081, "format-justify-center"},
    {9082, "format-justify-right"}, {9083, "format-justify-fill"}, {9100, "format-indent-more"},
    {9120, "format-indent-less"}, {12120, "format-text-bold"},    {12140, "format-text-italic"},
    {12160, "format-text-underline"}, {12170, "format-text-strikethrough"},
    {12180, "format-text-superscript"}, {12200, "format-text-subscript"},
    {12220, "zoom-out"},          {12240, "zoom-in"},             {6172, "zoom-fit-best"},
    {6174, "zoom-original"},      {9320, "format-list-unordered"}, {9321, "format-list-ordered"},
    {100000, "help-contents"},    {101120, "internet-web-browser"}, {90000, "window-new"},
    {703, "zoom-in"},             {705, "format-text-color"},     {704, "format-text-highlight"},
};

std::vector<int32_t> ReadIdMap() {
    std::vector<int32_t> ids;
    std::string_view text = platform::ResourceData("toolbar/ids.txt");
    while (!text.empty()) {
        // The last line may lack a newline; find then gives npos, which is cut to the text's
        // length.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Cut to the size, because removing more than the view holds is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        int64_t v = 0;
        const auto r = std::from_chars(line.data(), line.data() + line.size(), v);
        // The search below needs the map ascending; anything else is dropped.
        if (r.ec == std::errc() && v >= 0 && v <= INT32_MAX && (ids.empty() || v > ids.back()))
            ids.push_back(int32_t(v));
    }
    return ids;
}

// InstallToolbarHooks names this same value as the transparent colour, so the two must change
// together.
constexpr uint32_t kOlive = 0x00008080;  // 0x00BBGGRR

// The slot isn't range-checked; ColorBarColor passes 0 or 2.
uint32_t PaletteSlot(int slot) {
    if (TColorManager* colors = GetColorManager()) return colors->CurrentPalette()[slot].Color;
    return kDefaultSlotColors[size_t(slot)];
}

} // namespace

// The table isn't sorted, hence the plain scan. Aliases aren't followed: 4230 gives an empty name
// although it shows the picture of 3640.
std::string CommandThemeIconName(int32_t id) {
    for (const auto& [command, name] : kThemeNames)
        if (command == id) return name;
    return {};
}

std::string CommandPictureSource(int32_t id) {
    return std::string(platform::ResourceData("toolbar/" + std::to_string(id) + ".svg"));
}

TToolbarButtonImages::TToolbarButtonImages() : CommandIds(ReadIdMap()) {}

// Adds one entry per id in map order, even for an empty source, because GetCommandImageIndex
// returns a position in CommandIds as the image index. Leaving one out would shift the pictures
// after it.
void TToolbarButtonImages::Fill(platform::ImageList& list) {
    for (int32_t id : CommandIds) list.AddSvg(CommandPictureSource(id), CommandThemeIconName(id));
}

// The 16-pixel list is filled whatever the button size, since menus and DrawCommandImage draw from
// it. Turning large buttons off again keeps the 32-pixel list.
void TToolbarButtonImages::LoadImages(const TToolbarSettings& settings) {
    if (Normal16.Empty()) {
        Fill(Normal16);
        ++Loads16;
    }
    if (settings.LargeButtons && Normal32.Empty()) {
        Fill(Normal32);
        ++Loads32;
    }
}

int TToolbarButtonImages::GetCommandImageIndex(int32_t id) const {
    const auto alias = std::lower_bound(std::begin(kAliases), std::end(kAliases), id,
                                        [](const TAlias& a, int32_t v) { return a.Id < v; });
    if (alias != std::end(kAliases) && alias->Id == id) id = alias->PictureOf;
    // The alias is already resolved here: 4231 is looked up as 150200, and its position in the map
    // is returned.
    const auto it = std::lower_bound(CommandIds.begin(), CommandIds.end(), id);
    if (it == CommandIds.end() || *it != id) return -1;
    return int(it - CommandIds.begin());
}

// The caller's bitmap is replaced before the lookup, so its old content is gone even when the
// command has no picture. LoadImages must have filled Normal16 first.
void TToolbarButtonImages::DrawCommandImage(int32_t id, platform::Bitmap& bitmap) const {
    bitmap = platform::Bitmap(16, 16, 32);
    bitmap.Fill(kOlive);
    const int index = GetCommandImageIndex(id);
    if (index < 0) return;
    platform::DeviceContext dc(bitmap);
    Normal16.Draw(dc, 0, 0, index);
}

// While the Format Brush is the tool the bar shows the brush's colour, otherwise the one kept in
// Options. 0xFF000000 is no colour itself but is swapped for a palette slot: 2 for highlight, 0
// for font colour.
uint32_t ColorBarColor(int32_t id) {
    if (id != 704 && id != 705) return 0x80000000u;
    uint32_t color;
    if (FormatBrush().Tool == ptFormatBrush)
        color = uint32_t(FormatBrush().CharFormat[id == 704 ? caHighlight : caColor]);
    else
        color = uint32_t(id == 704 ? Options.Internal.HiliteCol : Options.Internal.FontCol);
    if (color == 0x80000000u) return color;
    if (color == 0xFF000000u) return PaletteSlot(id == 704 ? 2 : 0);
    return color;
}

void DrawColorBar(platform::DeviceContext& dc, const platform::Rect& rect, int32_t id) {
    const uint32_t color = ColorBarColor(id);
    if (color == 0x80000000u) return;
    const int32_t h = rect.Height();
    // Measured from the height alone, so on a wide button the bar stays under the picture at the
    // left. With a height of 22 it runs from left + 3 to left + 19 and from top + 14 to top + 18.
    const platform::Rect bar{rect.left + h / 7, rect.top + 2 * h / 3, rect.left + h - h / 7,
                             rect.top + 2 * h / 3 + h / 5};
    // The top byte isn't part of a 0x00BBGGRR colour and is masked off.
    dc.FillRect(bar, platform::SolidBrush(color & 0x00FFFFFFu));
}
