/*
 * Turns the text before the caret into a pop-up request and works out the row count and position
 * from plain numbers, with no state kept between calls.
 */
#include "services/ClipPopup.h"

#include <algorithm>

#include "services/ClipLib.h"

TClipPopupRequest ParseClipPopupRequest(std::u16string_view paragraph, int32_t caret) {
    TClipPopupRequest request;
    caret = std::clamp<int32_t>(caret, 0, int32_t(paragraph.size()));
    const int32_t from = std::max<int32_t>(0, caret - kClipPopupLookBack);
    const std::u16string_view text = paragraph.substr(size_t(from), size_t(caret - from));
    const size_t last = text.rfind(u'*');
    if (last == std::u16string_view::npos) return request;
    size_t first = last;
    while (first > 0 && text[first - 1] == u'*') --first;
    // With "ab **sig" and the caret at 8, last is 4 and first is 3, so two asterisks ask for
    // folders with prefix "sig" and Start 3.
    const size_t stars = last - first + 1;
    if (stars > 3) return request;
    const std::u16string_view prefix = text.substr(last + 1);
    const int mode = stars == 1 ? cmClipsAnywhere : stars == 2 ? cmFolders : cmClipsOfCurrentFolder;
    // Three asterisks need no prefix: an empty one lists the whole current folder.
    if (mode != cmClipsOfCurrentFolder && prefix.size() <= 2) return request;
    request.Mode = mode;
    request.Prefix = std::u16string(prefix);
    request.Start = from + int32_t(first);
    return request;
}

int32_t ClipPopupRows(int32_t screenHeight, int32_t itemHeight, int32_t items) {
    if (itemHeight <= 0) return 0;
    return std::max(0, std::min(screenHeight * 2 / 5 / itemHeight, items));
}

platform::Point ClipPopupPlace(int32_t caretX, int32_t lineTop, int32_t lineBottom, platform::Size popup,
                               const platform::Rect& workArea, bool wasHidden) {
    platform::Point at{caretX, lineBottom};
    // A visible pop-up stays at the caret's x. One wider than the work area starts at its left
    // edge.
    if (wasHidden && at.x + popup.cx > workArea.right) at.x = std::max(workArea.left, workArea.right - popup.cx);
    if (at.y + popup.cy > workArea.bottom) at.y = lineTop - popup.cy;
    return at;
}
