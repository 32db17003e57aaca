#pragma once
// What the clip pop-up makes of the text typed before the caret: "*name"
// offers clips whose names begin with name, "**name" clip folders,
// "***name" the clips of the current folder; and where the pop-up goes.
#include <cstdint>
#include <string>

#include "platform/gdi/GdiTypes.h"

// Only this much text before the caret is looked at.
inline constexpr int32_t kClipPopupLookBack = 260;

struct TClipPopupRequest {
    int Mode = 0;            // 0: no pop-up; else cmClipsAnywhere, cmFolders or cmClipsOfCurrentFolder
    std::u16string Prefix;   // the text after the asterisks
    int32_t Start = 0;       // offset of the first asterisk (the replaced text runs to the caret)
};

// Looks at the paragraph's text before the caret: the last run of one to
// three asterisks within kClipPopupLookBack characters picks the mode;
// four or more, none at all, or a prefix of two characters or fewer for
// clips anywhere and folders give no pop-up.
TClipPopupRequest ParseClipPopupRequest(std::u16string_view paragraph, int32_t caret);

// Rows the list shows: as many as fit into two fifths of the screen.
int32_t ClipPopupRows(int32_t screenHeight, int32_t itemHeight, int32_t items);

// Where the pop-up's top-left corner goes: below the caret's line at the
// caret's x; a pop-up that was hidden keeps its right edge inside the
// work area; one that would reach below the work area opens above the line.
platform::Point ClipPopupPlace(int32_t caretX, int32_t lineTop, int32_t lineBottom, platform::Size popup,
                               const platform::Rect& workArea, bool wasHidden);
