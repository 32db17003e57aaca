#pragma once
// What lies under a point of the document window: the page, the zone of the
// page, the caret position nearest the point and the character cell under
// it, the list label, the gap above a page. Every pointer action starts
// here; the hit test reads the layout and never changes the document (it
// only paginates further when the point lies below the last laid-out page).
#include <cstdint>
#include <vector>

#include "document/model/Positions.h"
#include "editing/operations/TextTools.h"
#include "platform/gdi/GdiTypes.h"

class TDoc;
class TDocObject;
class TField;
class TLine;

enum TDocHitZone : uint8_t {
    hzBody = 0,
    hzHeader = 1,      // a header band whose header is not being edited
    hzFooter = 2,
    hzAbove = 3,       // above the text area
    hzLeftOfLine = 4,  // the selection bar left of a line
    hzRightOfLine = 5,
    hzBelow = 6,       // below the text area
    hzNowhere = 7,     // outside every page, on the gap above a page, on a note separator
};

inline constexpr int32_t NoLine = int32_t(0x80000000);
inline constexpr int32_t NoCharOffset = int32_t(0x80000000);

struct TDocHitInfo {
    uint8_t Zone = hzNowhere;
    TDocPos Pos{0, 0, -1, NoLine};  // nearest caret position
    int32_t X = 0;                  // x from the line's text column, before clamping
    TDocPos CharPos{0, 0, -1, NoLine};  // the character left of the point (offset NoCharOffset: a space)
    uint8_t InSelection = 0;
    uint8_t OnLinkToken = 0;
    TDocSpan LinkToken{{0, 0, 0, 0}, 0};
    uint8_t OnObject = 0;  // over a picture or OLE object character
    uint8_t InLineVertically = 0;
    uint8_t InLineHorizontally = 0;
    TDocPos CellPos{0, 0, -1, NoLine};  // the character cell containing the point
    TDocObject* Object = nullptr;
    platform::Rect ObjectRect{};  // view pixels
    uint8_t Handle = 0;           // resize handle under the point (ResizeHandleAt), selected objects only
    uint8_t OnListLabel = 0;
    uint8_t OnNoteSeparator = 0;  // on the rule above a page's notes (zone 7)
    uint8_t OnPageGap = 0;
    TLine* Line = nullptr;  // the line hit (nullptr in zones 1, 2 and 7)
    TLine* SeparatorLine = nullptr;  // the note line whose separator room was hit (zone 7)
    // The fields under the point, innermost first: fields of any type but
    // TOC and HYPERLINK, HYPERLINK fields, TOC fields, note references,
    // note texts.
    std::vector<TField*> Fields, Hyperlinks, Tocs, NoteReferences, NoteTexts;
    TField* NoteReference = nullptr;  // the note reference at CharPos
    TField* NoteMark = nullptr;       // the note number mark there (note stories only)
    TClickAndTypeProposal ClickAndType{};
};

// The hit test at a point of the view (document view pixels).
void HitTestView(TDoc& doc, platform::Point p, TDocHitInfo& hit);

// The link a click under the point would follow: the HYPERLINK field, or
// a field of another type that asks to be followed (a PAGEREF or NOTEREF
// with \h), the inner one when both are there; nullptr when none.
TField* LinkFieldUnder(const TDocHitInfo& hit);

// Orders note texts by the position of their references (stable: equal
// positions keep their order).
void SortNoteTexts(std::vector<TField*>& notes);

// Resize handles of an object rectangle: 0 none, 1 top-left, 2 top-centre,
// 3 top-right, 4 middle-left, 5 middle-right, 6 bottom-left,
// 7 bottom-centre, 8 bottom-right. Of the 12 x 12 squares under the point
// the one whose centre is nearest wins; a tie goes to the later handle.
int32_t ResizeHandleAt(const platform::Rect& object, platform::Point p);
