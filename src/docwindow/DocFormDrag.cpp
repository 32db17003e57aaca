// Dragging the selection inside the document window: a press inside the
// selection arms the drag, a move of two pixels or more shows where the text
// would go (the caret, drawn as the drop marker), and the release moves the
// text there, or copies it with Ctrl, as one undoable operation.
#include <algorithm>
#include <cstdlib>

#include "app/clipboard/ClipboardManager.h"
#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/core/Shell.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParTags.h"
#include "document/model/FieldInstruction.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "editing/operations/Typing.h"
#include "foundation/storage/Options.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DragDrop.h"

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

// One drag at a time runs from a document window: its document, and the
// operation a drop into another document recorded there (the source links
// its deletion to it, so undoing either undoes both).
TDoc* gDragSourceDoc = nullptr;
TOperation* gDropOperation = nullptr;
TDoc* gDropTargetDoc = nullptr;  // the other document the drag went into

// The address of a URI list that names one web address and nothing else
// (comment lines aside); empty otherwise.
std::string SingleWebAddress(const std::string& list) {
    std::string found;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const bool web = line.rfind("http://", 0) == 0 || line.rfind("https://", 0) == 0 ||
                         line.rfind("ftp://", 0) == 0 || line.rfind("mailto:", 0) == 0;
        // Control characters never belong in an address.
        const bool clean = std::none_of(line.begin(), line.end(), [](char c) { return uint8_t(c) < 32; });
        if (!web || !clean || !found.empty()) return {};
        found = line;
    }
    return found;
}

// Ctrl without Shift.
bool CtrlAlone(ShiftState shift) { return (shift & ssCtrl) && !(shift & ssShift); }

uintptr_t KeysOf(ShiftState shift) {
    uintptr_t keys = MK_LBUTTON;
    if (shift & ssCtrl) keys |= MK_CONTROL;
    if (shift & ssShift) keys |= MK_SHIFT;
    return keys;
}

} // namespace

// The window's drop target: the desktop's drags become the window's own
// pointer moves, so the drop position is chosen and shown the same way.
class TDocFormDropTarget : public DropTarget {
public:
    explicit TDocFormDropTarget(TDocForm& form) : form_(form) {}
    uint32_t DragEnter(const DragInfo& info) override { return form_.DropTargetEnter(info); }
    uint32_t DragOver(const DragInfo& info) override { return form_.DropTargetOver(info); }
    void DragLeave() override { form_.DropTargetLeave(); }
    uint32_t Drop(const DragInfo& info) override { return form_.DropTargetDrop(info); }

private:
    TDocForm& form_;
};

const char* const kDragMoveStatus = "Move to where?   Hold the Ctrl key down to copy";
const char* const kDragCopyStatus = "Copy to where?";

void TDocForm::ShowStatusText(const std::string& text) {
    StatusText = text;
    Shell().ShowSimpleStatus(text);
}

void TDocForm::EndStatusText() {
    if (StatusText.empty()) return;
    StatusText.clear();
    Shell().EndSimpleStatus();
}

void TDocForm::UpdateDragStatus() {
    if (!(State & dwsDragAnnounced)) {
        // The sound marks a drag the user started here, not one arriving from elsewhere.
        if (!(State & dwsDropTargetDrag)) PlayEvent(10000);
        State |= dwsDragAnnounced;
    }
    ShowStatusText(drop_.Clip ? "Insert to where?" : (State & dwsCopyDrag) ? kDragCopyStatus : kDragMoveStatus);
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
    UpdateDragAutoScroll(client, keys);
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
        // Near the edges the auto-scroll brings the text in; scrolling to
        // the caret as well would fight it.
        if (!(State & dwsAutoScrollTimer)) ScrollCaretIntoView(doc, 0);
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


void TDocForm::RegisterDropTarget(bool on) {
    if (on && !dropTarget_) {
        dropTarget_ = std::make_unique<TDocFormDropTarget>(*this);
        SetDropTarget(*this, dropTarget_.get());
    } else if (!on && dropTarget_) {
        SetDropTarget(*this, nullptr);
        dropTarget_.reset();
    }
}

void TDocForm::DragOut() {
    TDoc& doc = *doc_;
    if ((State & dwsDragOut) || !HasSelection(doc)) return;
    RunAutoScrollTimer(false);
    HideDropMarker();
    EndStatusText();
    const std::vector<platform::ClipboardItem> items = SelectionClipItems(doc);
    if (items.empty()) return;
    State |= dwsDragOut;
    drop_.OnSelf = false;
    gDragSourceDoc = &doc;
    gDropOperation = nullptr;
    gDropTargetDoc = nullptr;
    const uint32_t effect = DoDragDrop(*this, items, deCopy | deMove);
    TOperation* const dropOperation = gDropOperation;
    TDoc* const target = gDropTargetDoc;
    gDragSourceDoc = nullptr;
    gDropOperation = nullptr;
    gDropTargetDoc = nullptr;
    State &= ~dwsDragOut;
    if (!doc_) return;
    if (effect == deMove && !drop_.OnSelf && HasSelection(doc)) {
        // Moved away: the text goes here, and the two changes undo together.
        TCommandManager& commands = GetCommandManager();
        TDoc* const saved = commands.FTargetDoc;
        commands.FTargetDoc = &doc;
        doc.SetFlag(dfCommitted, false);
        commands.Execute(cmEditDelete);
        commands.FTargetDoc = saved;
        TOperation* deletion = doc.Flag(dfCommitted) ? OperationAt(doc, doc.UndoIndex) : nullptr;
        if (deletion && dropOperation && dropOperation->Doc != &doc &&
            Shell().HasDoc(dropOperation->Doc)) {
            deletion->PairedOperation = dropOperation;
            dropOperation->PairedOperation = deletion;
        }
        // The text went into one of two documents side by side: the other
        // one keeps in step with where it went.
        if (target && Shell().HasDoc(target)) Shell().ScrollPartnerInStep(*target);
    }
    drop_.OnSelf = false;
    // The desktop's drag took the button's release: the gesture is over.
    Perform(WM_CANCELMODE);
}

uint32_t TDocForm::DropEffect(ShiftState shift) const {
    if (!drop_.Accepted) return deNone;
    // Files and clips are only read or linked: the source must never delete them.
    if (drop_.Files || drop_.Clip) return CtrlAlone(shift) && drop_.Files && (drop_.Allowed & deLink) ? deLink : deCopy;
    return (drop_.Allowed & deMove) && !CtrlAlone(shift) ? deMove : deCopy;
}

uint32_t TDocForm::DropTargetEnter(const DragInfo& info) {
    TDoc& doc = *doc_;
    drop_ = TDropState{};
    drop_.Allowed = info.Allowed;
    if (!Options.Edit.DragDrop || !IsViewReady()) return deNone;
    if (info.Source == this && (State & dwsDragOut)) {
        // Back over the window the drag came from: the window's own drag again.
        drop_.Accepted = drop_.Self = true;
        return DropEffect(info.Shift);
    }
    TClipboardManager* manager = ClipboardManager();
    if (!manager || !info.Items) return deNone;
    manager->SetDragData(info.Items);
    if (manager->OpenClipboardFormats(0)) {
        drop_.Clip = manager->Listed(cfClipLibrary);
        drop_.Files = manager->ContentKind() == ckFiles;
        drop_.Accepted = (manager->HasPasteableContent() || manager->Listed(cfHDrop) || drop_.Clip) &&
                         (info.Allowed & (deCopy | deMove));
        manager->CloseClipboardFormats();
    }
    manager->SetDragData(nullptr);
    if (!drop_.Accepted) return deNone;
    if (Shell().HasDoc(&doc)) Shell().ActivateDocument(&doc);
    HideCaret();
    State = (State & ~dwsDragAnnounced) | dwsDragPending | dwsDropTargetDrag;
    DownPoint = info.Client;
    if (!(State & dwsDropMarker)) ShowDropMarker();
    return DropEffect(info.Shift);
}

uint32_t TDocForm::DropTargetOver(const DragInfo& info) {
    if (!drop_.Accepted || !IsViewReady()) return deNone;
    const uint32_t effect = DropEffect(info.Shift);
    if (drop_.Self) {
        State &= ~dwsDropTargetDrag;
    } else {
        State |= dwsDropTargetDrag;
        if (effect == deCopy) State |= dwsCopyDrag;
        else State &= ~dwsCopyDrag;
    }
    DragSelectionTo(info.Client, KeysOf(info.Shift));
    return effect;
}

void TDocForm::DropTargetLeave() {
    if (!IsViewReady()) {
        drop_ = TDropState{};
        return;
    }
    if (drop_.Self) {
        HideDropMarker();
    } else if (drop_.Accepted) {
        Perform(WM_CANCELMODE);
    }
    drop_ = TDropState{};
}

uint32_t TDocForm::DropTargetDrop(const DragInfo& info) {
    const TDropState state = drop_;
    if (!state.Accepted || !IsViewReady()) {
        drop_ = TDropState{};
        return deNone;
    }
    TDoc& doc = *doc_;
    const uint32_t effect = DropEffect(info.Shift);
    if (state.Self) {
        // Dropped where it came from: moved or copied inside the document.
        DragSelectionTo(info.Client, KeysOf(info.Shift));
        DropSelection(info.Client, KeysOf(info.Shift));
        drop_ = TDropState{};
        drop_.OnSelf = true;
        return effect;
    }
    // Where the text goes: the point when the text there may take it, else
    // where the marker last stood.
    TDocHitInfo hit;
    HitTest(info.Client, hit);
    TDocPos at = doc.Caret;
    if ((hit.Zone == hzBody || hit.Zone == hzAbove || hit.Zone == hzRightOfLine || hit.Zone == hzBelow) &&
        !doc.IsOutsideEditScope(hit.Pos.Par))
        at = hit.Pos;
    Perform(WM_CANCELMODE);
    drop_ = TDropState{};
    TClipboardManager* manager = ClipboardManager();
    if (!manager || !info.Items) return deNone;
    struct DragData {
        TClipboardManager& m;
        ~DragData() {
            if (m.IsOpen()) m.CloseClipboardFormats();
            m.SetDragData(nullptr);
        }
    } guard{*manager};
    manager->SetDragData(info.Items);
    if (!manager->OpenClipboardFormats(0)) return deNone;
    const int32_t kind = manager->ContentKind();
    std::vector<std::string> files;
    std::string address;
    if (kind == ckFiles) {
        files = manager->DroppedFiles();
        std::string list;
        if (files.empty() && manager->GetFormatData(cfHDrop, list)) address = SingleWebAddress(list);
    }
    manager->CloseClipboardFormats();
    doc.PushFlag(dfNoCaretScroll);
    SetCaret(doc, at, scfCollapse);
    doc.PopFlags(1);
    TCommandManager& commands = GetCommandManager();
    TDoc* const saved = commands.FTargetDoc;
    commands.FTargetDoc = &doc;
    if (kind == ckFiles && !address.empty()) {
        // One web address dragged from a browser becomes a link to it.
        std::string instruction = BuildHyperlinkField(address, "", "");
        std::string display = address;
        void* args[] = {&instruction, &display};
        ExecuteOperation(doc, okMakeHyperlink, args);
    } else if (kind == ckFiles) {
        // Files are inserted (their content), or linked to with Ctrl.
        if (!files.empty()) Shell().HandleDroppedFiles(files, CtrlAlone(info.Shift) ? 2 : 1, &doc);
    } else if (kind != ckNothing) {
        doc.SetFlag(dfCommitted, false);
        commands.Flags |= cfPasteFromDrop;
        commands.Execute(cmEditPaste);
        commands.Flags &= ~uint32_t(cfPasteFromDrop);
        if (gDragSourceDoc && gDragSourceDoc != &doc && doc.Flag(dfCommitted))
            gDropOperation = OperationAt(doc, doc.UndoIndex);
        if (gDragSourceDoc && gDragSourceDoc != &doc) gDropTargetDoc = &doc;
    } else if (state.Clip) {
        commands.Execute(5200);
    }
    commands.FTargetDoc = saved;
    PlayEvent(10020);
    return effect;
}

void TDocForm::SetDragCopy(bool copy) {
    if (!(State & dwsDragPending) || !(State & dwsDropMarker) || (State & dwsDropTargetDrag)) return;
    if (copy == bool(State & dwsCopyDrag)) return;
    State = copy ? (State | dwsCopyDrag) : (State & ~dwsCopyDrag);
    SetControlCursor(*this, copy ? 12 : 8);
    UpdateDragStatus();
}
