#pragma once
// Fix-ups after a reader has filled a document: what any reader produced
// is brought into the shape the model expects (a Normal style, style
// formats as differences, heading outline levels, list words and list
// level indents that are set).
#include <cstdint>
#include <string_view>

class TDoc;

struct TPostLoadState {
    int32_t Format = 0;
    bool StyleFormatsAreDeltas = true;  // false: the reader stored complete style formats
    bool ListTableRead = false;
    int32_t CaretPar = 0;
    int32_t CaretOffset = 0;
};

// The caret a Word file keeps in a bookmark named "_CursorPos_<par>_<offset>":
// true for such a name (exact case); parts that are no number give 0.
bool ParseCaretBookmarkName(std::string_view name, int32_t& par, int32_t& offset);

void RunPostLoadFixUps(TDoc& doc, TPostLoadState& state);
