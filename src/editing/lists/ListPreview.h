#pragma once
// The picture of a list format that every list dialog, gallery and list
// drop-down shows: per level a label (number text, bullet or picture)
// followed by grey bars standing for text, indented at one fifth of the
// level's indents, optionally with the names of the styles using the
// level. The same call measures how large a full preview would have to be.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/styles/Formats.h"
#include "platform/gdi/GdiTypes.h"

namespace platform {
class DeviceContext;
}
class TAutoList;
class TDoc;
class TDocPicture;
class TStyle;
struct TListLevel;

// What a preview tells its host; the host writes ItemIndex.
struct TListPreviewInfo {
    uint8_t FullPreviewOffered = 0;
    platform::Rect FullBounds;  // left and top 0; right and bottom the full size
    int32_t TopOffset = 0;      // pixels from the full preview's top to the first level shown
    int32_t ItemIndex = 0;
};

struct TGenerateListPreviewOptions {
    // The list whose paragraphs give the sample formats; nullptr: the selection.
    const TAutoList* List = nullptr;
    TStyle* Style = nullptr;  // the style being edited, or nullptr
    int32_t StyleIndex = -1;
    // Display names of styles and the level (0..8) each uses.
    std::vector<std::pair<std::string, int32_t>> StyleNames;
    uint8_t HideStyleNames = 0;
    uint8_t UseInitialLevel = 0;
    const TAutoList* AssociatedList = nullptr;
};

enum : uint32_t {
    lpfDefaultMark = 1,  // the "D" of a gallery kind's default entry
    lpfBulletBox = 2,    // only the current level's label, centred
};

// The "not set" list (a selection with several lists or mixed text):
// previews "(None)"; nullptr previews "(No list)".
const TAutoList* MixedListPreview();

// Draws into an off-screen bitmap of the rectangle's size and copies it to
// the canvas in one step. currentLevel 0..8 or NotSet; levelCount NotSet
// for automatic.
void DrawListPreview(const TAutoList* list, int32_t currentLevel, TDoc& doc, TListPreviewInfo* info,
                     const TGenerateListPreviewOptions* options, uint32_t flags, int32_t levelCount,
                     const platform::Rect& rect, platform::DeviceContext& canvas);

// The rows of a preview: how many levels show, the first one, and the
// gaps around each line. levelCount NotSet picks as many as fit (2..9);
// a preview with room for one level or none is cramped and starts at the
// current level.
struct TListPreviewRows {
    int32_t Count = 0;
    int32_t First = 0;
    int32_t GapAbove = 0;
    int32_t GapBelow = 0;
    int32_t RowHeight = 0;
    bool Cramped = false;
};
TListPreviewRows ListPreviewRows(int32_t height, int32_t lineHeight, int32_t levelCount, bool singleLevel,
                                 int32_t currentLevel);

// The character format a level's sample paragraphs give.
void GetListPreviewBaseFormat(TDoc& doc, const TAutoList& list, int32_t level, TCharFormat& format,
                              const TGenerateListPreviewOptions* options);
// The label's own format with its unset words filled: a bulleted level
// drops bold, italic, strikes, capitals, vertical position, spacing and
// kerning; everything else comes from the base format.
void GetListLabelFormat(const TListLevel& level, const TCharFormat& base, TCharFormat& format);
// The drawn size of a picture bullet for a label size (half-points): 85 %
// of that font's pixel height, the picture's proportions, fitted into a
// 60 x 60 box (90 % of the target in bullet-box mode), at least 2 x 2. A
// picture without height draws at the minimum.
void FitPictureBulletSize(const TDoc& doc, const TDocPicture& picture, int32_t labelSize, bool bulletBox,
                          const platform::Rect& target, int32_t& width, int32_t& height);
