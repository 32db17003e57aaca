// Dragging the selection inside the document window: a press inside the
// selection arms the drag, a move of two pixels or more shows where the text
// would go (the caret, drawn as the drop marker), and the release moves the
// text there, or copies it with Ctrl, as one undoable operation.
#include <algorithm>
#include <cstdlib>

#include "app/MainForm.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/ComCtrls.h"

using platform::Point;
using platform::Rect;
using namespace platform::ui;

namespace {

bool IsTextZone(uint8_t zone) {
    return zone == hzBody || zone == hzAbove || zone == hzRightOfLine || zone == hzBelow;
}

bool SamePos(const TDocPos& a, const TDocPos& b) { return a.Par == b.Par && a.Offset == b.Offset; }

// A fragment that holds a section, column or page break, or a note
// reference: none of these may go into a note.
bool FragmentBarredFromNotes(const TDoc& doc, const TFragment& f) {
    for (int32_t par = f.Start.Par; par <= f.End.Par; ++par) {
        const TPar* p = doc.Par(par);
        if (!p) continue;
        const int32_t from = par == f.Start.Par ? std::max(f.Start.Offset, 0) : 0;
        const int32_t to = par == f.End.Par ? std::min(f.End.Offset, p->Text.Size) : p->Text.Size;
        for (int32_t i = from; i < to; ++i) {
            const uint8_t ch = p->Text.Data[i];
            if (ch == scSectionBreak || ch == scColumnBreak || ch == scPageBreak) return true;
            if (IsNoteReferenceAt(doc, TDocPos{par, i, NotSet, 0})) return true;
        }
    }
    return false;
}

} // namespace

const char* const kDragMoveStatus = "Move to where?   Hold the Ctrl key down to copy";
const char* const kDragCopyStatus = "Copy to where?";

void TDocForm::ShowStatusText(const std::string& text) {
    StatusText = text;
    if (TMainForm* main = GetMainForm(); main && main->StatusBar) {
        main->StatusBar->SetSimplePanel(true);
        main->StatusBar->SetSimpleText(text);
    }
}

void TDocForm::EndStatusText() {
    if (StatusText.empty()) return;
    StatusText.clear();
    if (TMainForm* main = GetMainForm(); main && main->StatusBar) main->StatusBar->SetSimplePanel(false);
}

void TDocForm::UpdateDragStatus() {
    if (!(State & dwsDragAnnounced)) {
        // The sound marks a drag the user started here, not one arriving from elsewhere.
        if (!(State & dwsDropTargetDrag)) PlayEvent(10000);
        State |= dwsDragAnnounced;
    }
    ShowStatusText((State & dwsCopyDrag) ? kDragCopyStatus : kDragMoveStatus);
}

void TDocForm::ShowDropMarker() {
    TDoc& doc = *doc_;
    ComputeCaretXY(doc);
    UpdateCaret();
    State |= dwsDropMarker;
    InvalidateRect(drawnCaret_);
}

void TDocForm::HideDropMarker() {
    if (!(State & dwsDropMarker)) return;
    State &= ~dwsDropMarker;
    InvalidateRect(drawnCaret_);
}

void TDocForm::DragSelectionTo(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (!Options.Edit.DragDrop) return;
    if (!(State & dwsDropMarker) && std::abs(client.x - DownPoint.x) < 2 && std::abs(client.y - DownPoint.y) < 2)
        return;
    Rect r = ClientRect();
    r.left -= 3;
    r.top -= 3;
    r.right += 3;
    r.bottom += 3;
    if (!r.Contains(client)) {
        if (!(State & dwsDropTargetDrag)) DragOut();
        return;
    }
    // Ctrl makes the drag a copy while the marker shows, and its release a move again.
    if ((State & dwsDropMarker) && !(State & dwsDropTargetDrag)) {
        if (keys & MK_CONTROL) State |= dwsCopyDrag;
        else State &= ~dwsCopyDrag;
    }
    UpdateDragStatus();
    TDocHitInfo hit;
    HitTest(client, hit);
    TDocPos drop = doc.Caret;
    if (IsTextZone(hit.Zone) && !doc.IsOutsideEditScope(hit.Pos.Par)) drop = hit.Pos;
    const bool moved = !SamePos(drop, doc.Caret) || drop.Line != doc.Caret.Line;
    if (moved || !(State & dwsDropMarker)) {
        if (moved) {
            // Whole words go between words: a drop inside a word goes to its nearer edge.
            if (Options.Edit.SelWholeWords && AllWholeWordRanges(doc, *doc.Selection) && !IsObjectSelected(doc)) {
                const TDocSpan word = WordAt(doc, drop);
                if (word.Length > 0 && word.Pos.Par == drop.Par && drop.Offset > word.Pos.Offset &&
                    drop.Offset < word.Pos.Offset + word.Length) {
                    const int32_t toStart = drop.Offset - word.Pos.Offset;
                    const int32_t toEnd = word.Pos.Offset + word.Length - drop.Offset;
                    drop.Offset = toStart < toEnd ? word.Pos.Offset : word.Pos.Offset + word.Length;
                }
            }
            HideDropMarker();
            MoveCaretTo(drop);
        }
        ScrollCaretIntoView(doc, 0);
        ShowDropMarker();
        CaretXMemory = NoCaretX;
    }
    SetControlCursor(*this, (State & dwsCopyDrag) ? 12 : 8);
}

void TDocForm::DropSelection(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (!HasSelection(doc)) return;
    const TCompoundFragment& sel = *doc.Selection;
    const TDocPos drop = doc.Caret;
    if ((State & dwsDropMarker) && !(State & dwsDropTargetDrag)) {
        if (keys & MK_CONTROL) State |= dwsCopyDrag;
        else State &= ~dwsCopyDrag;
    }
    const bool copy = State & dwsCopyDrag;
    if (sel.Count() == 1) {
        // Dropped onto itself: nothing moves, and the selection goes. A copy
        // at either end of the range is a copy all the same.
        const TFragment& f = sel.Items(0);
        const int32_t s = CompareDocPos(drop, f.Start), e = CompareDocPos(drop, f.End);
        if (copy ? (s > 0 && e < 0) : (s >= 0 && e <= 0)) {
            Deselect(doc, 0);
            return;
        }
    }
    if (State & dwsDropMarker) {
        if (SelectionCoversNoteEnd(doc)) {
            ShowInfo("Sorry, but this action is not possible when the selection includes the last paragraph mark of a "
                     "footnote/endnote.");
            return;
        }
        const int32_t story = doc.StoryOf(drop.Par);
        if (story == stFootnotes || story == stEndnotes) {
            for (int32_t i = 0; i < sel.Count(); ++i)
                if (FragmentBarredFromNotes(doc, sel.Items(i))) {
                    ShowInfo("Sorry, but this action is not possible in footnotes/endnotes.");
                    return;
                }
        }
        TCompoundFragment fragments;
        fragments.Assign(sel);
        TDocPos start = sel.Items(0).Start, end = sel.Items(sel.Count() - 1).End, destination = drop;
        uint16_t flags = ifSelectInserted | ifBackward;
        if (Options.Edit.WiseCutPaste) {
            if (sel.Count() > 1) flags |= ifSmartSpacesWholeWords;
            else if (AllWholeWordRanges(doc, sel)) flags |= ifSmartSpaces;
        }
        HideDropMarker();
        void* args[] = {&fragments, &start, &end, &destination, &flags};
        ExecuteOperation(doc, copy ? okDuplicateText : okMoveText, args);
        if (State & dwsDragAnnounced) PlayEvent(10020);
        return;
    }
    // Never moved far enough to show a marker: a release inside the
    // selection takes away the range it lies in.
    TDocHitInfo hit;
    HitTest(client, hit);
    if (!hit.InSelection) return;
    if (sel.Count() == 1) {
        Deselect(doc, 0);
        return;
    }
    for (int32_t i = sel.Count() - 1; i >= 0; --i) {
        const TFragment& f = sel.Items(i);
        if (CompareDocPos(hit.Pos, f.Start) >= 0 && CompareDocPos(hit.Pos, f.End) <= 0) {
            doc.Selection->Delete(i);
            doc.Repaint();
            break;
        }
    }
}

void TDocForm::DragOut() {
    // Leaving the window ends the marker here; the text goes out through
    // the desktop's drag and drop.
    HideDropMarker();
}
