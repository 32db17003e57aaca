// The left mouse button of the document window: placing the caret,
// selecting by dragging in units of characters, words, sentences, lines and
// paragraphs, extending with Shift, adding ranges with Ctrl. Every handler
// starts from the hit test.
#include <algorithm>
#include <cstdlib>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/toolbars/FloatingToolbar.h"
#include "app/board/FormatPalette.h"
#include "editing/lists/ListNumbering.h"
#include "document/model/AutoList.h"
#include "editing/structure/FieldMarks.h"
#include "editing/structure/Hyperlinks.h"
#include "foundation/ui/ProgramControls.h"
#include "foundation/ui/UiServices.h"
#include "docwindow/DocForm.h"
#include "docwindow/HitTest.h"
#include "document/layout/Caret.h"
#include "document/headerfooter/HeaderFooter.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/Sentences.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/TextTools.h"
#include "foundation/text/CharTables.h"
#include "foundation/storage/Options.h"
#include "platform/ui/Idle.h"

using platform::Point;
using namespace platform::ui;

namespace {

bool IsTextZone(uint8_t zone) {
    return zone == hzBody || zone == hzAbove || zone == hzRightOfLine || zone == hzBelow;
}

TDocPos Pos(int32_t par, int32_t offset) { return TDocPos{par, offset, NotSet, 0}; }

int32_t Compare(const TDocPos& a, const TDocPos& b) {
    if (a.Par != b.Par) return a.Par < b.Par ? -1 : 1;
    return a.Offset < b.Offset ? -1 : a.Offset > b.Offset ? 1 : 0;
}

int32_t ParTextSize(const TDoc& doc, int32_t par) {
    const TPar* p = doc.Par(par);
    return p ? p->Text.Size : 0;
}

void SelectRange(TDoc& doc, const TDocPos& start, const TDocPos& end, bool add) {
    Select(doc, start.Par, start.Offset, add ? sfAddFragment : 0, end.Offset, end.Par);
}

// The line of a paragraph by index, or nullptr while it is not laid out.
const TLine* LineOf(const TDoc& doc, int32_t par, int32_t index) {
    const TPar* p = doc.Par(par);
    if (!p || !p->Lines || index < 0 || index >= int32_t(p->Lines->size())) return nullptr;
    return (*p->Lines)[size_t(index)].get();
}

int32_t PointerModeNow() {
    TPointerModeState state;
    const TSelectionHooks hooks = SetSelectionHooks({});
    SetSelectionHooks(hooks);
    if (hooks.PointerMode && hooks.PointerMode(state)) return state.Mode;
    return pmNormal;
}

// The header (zone 1) or footer (zone 2) of the page hit, or nullptr.
TField* HeaderFooterHit(const TDoc& doc, const TDocHitInfo& hit) {
    const int32_t page = hit.Pos.Page;
    if (page < 0 || page >= int32_t(doc.Pages.size()) || !doc.Pages[size_t(page)]) return nullptr;
    const TPage& p = *doc.Pages[size_t(page)];
    return hit.Zone == hzHeader ? p.Header : hit.Zone == hzFooter ? p.Footer : nullptr;
}

// The text cursor of the pointer tool at a position: plain or italic.
int32_t TextCursor(const TDoc& doc, int32_t mode, const TDocPos& pos) {
    const int32_t base = mode == pmFormatBrush ? 13 : mode == pmHighlight ? 21 : mode == pmFontColor ? 25 : 9;
    return base + (ItalicAt(doc, pos.Par, pos.Offset) ? 1 : 0);
}

// The cursor of a resize handle of a picture (none: the arrow).
int32_t HandleCursor(uint8_t handle) {
    switch (handle) {
    case 1: case 8: return 4;
    case 2: case 7: return 3;
    case 3: case 6: return 2;
    case 4: case 5: return 5;
    default: return 1;
    }
}

} // namespace

int32_t TDocForm::HoverCursor(const TDocHitInfo& hit, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (PointerToolNow() == dptEasyHand) return 17;
    if (PointerToolNow() == dptMagnifyingGlass) return 19;
    const int32_t mode = PointerModeNow();
    const bool ctrl = keys & MK_CONTROL;
    const bool selected = HasSelection(doc);
    if (hit.ClickAndType.Active && mode == pmNormal) return hit.ClickAndType.Cursor;
    if (IsTextZone(hit.Zone)) {
        if (LinkFieldUnder(hit)) {
            const bool finger = Options.Edit.CtrlClkToFollowHLink ? ctrl : !(selected && ctrl);
            if (finger) return 20;
        }
        if (hit.NoteReference || hit.NoteMark) return 47;
        if (hit.InSelection) return hit.OnObject ? HandleCursor(hit.Handle) : 1;
        if (hit.OnObject) return 1;
        if (hit.OnLinkToken && ctrl && !selected) return 20;
        return TextCursor(doc, mode, hit.Pos);
    }
    if (hit.Zone == hzLeftOfLine) {
        if (mode == pmFormatBrush) return 16;
        if (mode == pmHighlight) return 24;
        if (mode == pmFontColor) return 28;
        return hit.OnListLabel ? 46 : 11;
    }
    if ((hit.Zone == hzHeader || hit.Zone == hzFooter) && doc.EditedHeaderFooter) return 9;
    if (hit.OnPageGap) return Options.View.HideWhiteSpace ? 49 : 48;
    return 1;
}

void TDocForm::SelectListLabels(const TDocHitInfo& hit, int32_t clicks, int32_t par) {
    TDoc& doc = *doc_;
    std::vector<int32_t>& items = doc.SelectedListItems;
    auto listed = [&](int32_t p) { return std::find(items.begin(), items.end(), p) != items.end(); };
    auto isItem = [&](int32_t p) {
        const TPar* q = doc.Par(p);
        return q && q->Format[paList] != 0 && q->Format[paList] != NotSet;
    };
    auto add = [&](int32_t p) {
        if (isItem(p) && !listed(p)) items.push_back(p);
    };
    const bool fresh = par == NoListItem;
    if (fresh) {
        const int32_t clicked = hit.Pos.Par;
        // A click on a label inside a selection takes every item it covers.
        bool inSelection = false;
        const TCompoundFragment& sel = *doc.Selection;
        if (clicks == 1 && HasSelection(doc) && !doc.Flag(dfListItemsSelected))
            for (int32_t f = 0; f < sel.Count(); ++f)
                if (sel.Items(f).Start.Par <= clicked && clicked <= sel.Items(f).End.Par) inSelection = true;
        if (inSelection) {
            for (int32_t f = 0; f < sel.Count(); ++f)
                for (int32_t p = sel.Items(f).Start.Par; p <= sel.Items(f).End.Par; ++p) add(p);
        }
        SetCaret(doc, hit.Pos, inSelection ? scfCollapse : 0);
        if (!inSelection && clicks <= 1) {
            add(clicked);
        } else if (!inSelection && isItem(clicked)) {
            // The list's items at this level, or all of them, through the story.
            const TParFormat& f = doc.Par(clicked)->Format;
            const int32_t list = f[paList], level = f[paListLevel];
            const TAutoList* definition = ListOfHandle(doc, list);
            const bool wholeList = clicks >= 3 || (definition && definition->SingleLevel);
            TFragment story{};
            CurrentStoryRange(doc, story);
            for (int32_t p = story.Start.Par; p <= story.End.Par; ++p) {
                const TPar* q = doc.Par(p);
                if (q && q->Format[paList] == list && (wholeList || q->Format[paListLevel] == level)) add(p);
            }
        }
    } else if (listed(par)) {
        items.erase(std::find(items.begin(), items.end(), par));
    } else {
        add(par);
    }
    if (items.empty()) {
        EndListLabelMode();
        return;
    }
    TFloatingToolbar* bar = FloatingToolbar(ftkBullets, true);
    bool first = true;
    for (int32_t p : items) {
        Select(doc, p, 0, first ? 0 : sfAddFragment, ParTextSize(doc, p), p);
        first = false;
    }
    doc.SetFlag(dfListItemsSelected, true);
    doc.Repaint();
    UpdateSelectionFormat(doc);
    if (auto* bullets = dynamic_cast<TBulletModeForm*>(bar)) {
        bullets->PlaceNearCaret(false);
        if (!bullets->Visible() || (fresh && items.size() == 1)) bullets->Show();
        bullets->UpdateButtons();
    }
}

void TDocForm::EndListLabelMode() {
    TDoc& doc = *doc_;
    if (!doc.Flag(dfListItemsSelected) && doc.SelectedListItems.empty()) return;
    if (TFloatingToolbar* bar = FloatingToolbar(ftkBullets, false); bar && bar->Visible()) bar->Hide();
    doc.SetFlag(dfListItemsSelected, false);
    doc.SelectedListItems.clear();
    SetCaret(doc, doc.Caret, scfCollapse);
    doc.Repaint();
}

void TDocForm::SetAnchor(const TDocPos& pos) {
    TSelectionState& state = SelectionStateOf(*doc_);
    state.AnchorPar = pos.Par;
    state.AnchorOffset = pos.Offset;
}

void TDocForm::MoveCaretTo(TDocPos pos) {
    TDoc& doc = *doc_;
    EnsureLaidOut(doc, pos, false);
    doc.PushFlag(dfNoCaretScroll);
    SetCaret(doc, pos, 0);
    doc.PopFlags(1);
}

void TDocForm::ApplyPointerTool() {
    // A selection made with a pen is painted at once and leaves only the caret.
    const int32_t mode = PointerModeNow();
    if (mode == pmNormal) return;
    TCommandManager& commands = GetCommandManager();
    if (mode == pmFormatBrush) {
        commands.Execute(15550);
        return;
    }
    commands.Execute(mode == pmHighlight ? 12500 : 12520);
    SetCaret(*doc_, doc_->Caret, scfCollapse);
}

void TDocForm::ExtendSelectionTo(TDocPos pos, bool add) {
    TDoc& doc = *doc_;
    const TSelectionState& state = SelectionStateOf(doc);
    const TDocPos anchor = Pos(state.AnchorPar, state.AnchorOffset);
    if (!Options.Edit.SelWholeWords && SelUnit != suWord) {
        SelectRange(doc, anchor, pos, add);
        MoveCaretTo(HasSelection(doc) ? pos : anchor);
        return;
    }
    const TDocPos first = FirstWordStart;
    TDocPos s = Compare(first, pos) <= 0 ? first : pos;
    TDocPos e = Compare(first, pos) <= 0 ? pos : first;
    if (SelUnit == suWord) {
        if (Compare(FirstWordStart, s) < 0) s = FirstWordStart;
        if (Compare(FirstWordEnd, e) > 0) e = FirstWordEnd;
    }
    if (Compare(s, e) != 0) {
        // Ends on paragraph boundaries belong to the text they close.
        if (e.Offset == 0 && e.Par > s.Par) e = Pos(e.Par - 1, std::max(ParTextSize(doc, e.Par - 1) - 1, 0));
        if (s.Offset >= ParTextSize(doc, s.Par) - 1 && s.Par < e.Par) s = Pos(s.Par + 1, 0);
    }
    if (Compare(s, e) < 0) {
        const TDocSpan ws = WordAt(doc, s), we = WordAt(doc, e);
        const bool sameWord = ws.Pos.Par == we.Pos.Par && ws.Pos.Offset == we.Pos.Offset && ws.Length == we.Length;
        if (!sameWord) {
            if (ws.Length > 0 && s.Offset != ws.Pos.Offset + ws.Length) s.Offset = ws.Pos.Offset;
            const TPar* p = doc.Par(e.Par);
            const bool afterSeparator =
                p && e.Offset > 0 && e.Offset <= p->Text.Size &&
                CharClassTables[ccWordSeparators][p->Text.Data[e.Offset - 1]];
            if (we.Length > 0 && !afterSeparator && e.Offset != we.Pos.Offset) e.Offset = we.Pos.Offset + we.Length;
        }
    }
    const TCompoundFragment& sel = *doc.Selection;
    if (!add && sel.Count() == 1 && Compare(sel.Items(0).Start, s) == 0 && Compare(sel.Items(0).End, e) == 0) return;
    SelectRange(doc, s, e, add);
    const bool forward = Compare(pos, first) > 0;
    SetAnchor(forward ? s : e);
    MoveCaretTo(forward ? e : s);
}

void TDocForm::SelectUnitAt(const TDocHitInfo& hit, bool add) {
    TDoc& doc = *doc_;
    const TDocPos pos = hit.Pos;
    switch (SelUnit) {
    case suSentence: {
        const TFragment now = SentenceAt(doc, pos);
        if (Compare(FirstSentence.Start, now.Start) < 0) {
            SelectRange(doc, FirstSentence.Start, now.End, add);
            SetAnchor(FirstSentence.Start);
            MoveCaretTo(now.End);
        } else {
            SelectRange(doc, now.Start, FirstSentence.End, add);
            SetAnchor(FirstSentence.End);
            MoveCaretTo(now.Start);
        }
        break;
    }
    case suCharacter: {
        const TSelectionState& state = SelectionStateOf(doc);
        const TDocPos anchor = Pos(state.AnchorPar, state.AnchorOffset);
        if (Compare(pos, DownPos) == 0 && Compare(anchor, DownPos) <= 0) {
            // Back where the drag began: nothing selected any more, and the
            // caret where the button went down (not at a word start the drag
            // snapped to on the way).
            if (!add) Deselect(doc, 0);
            SetAnchor(DownPos);
            MoveCaretTo(DownPos);
        } else {
            ExtendSelectionTo(pos, add);
        }
        break;
    }
    case suWord:
        ExtendSelectionTo(pos, add);
        break;
    case suLine: {
        const TLine* firstLine = LineOf(doc, FirstLinePar, FirstLineIndex);
        const TLine* line = hit.Line;
        if (!firstLine || !line) break;
        const int32_t index = line->Index;
        const bool after = pos.Par > FirstLinePar || (pos.Par == FirstLinePar && index > FirstLineIndex);
        if (after) {
            const TDocPos start = Pos(FirstLinePar, firstLine->Start), end = Pos(pos.Par, line->Start + line->Count);
            SelectRange(doc, start, end, add);
            SetAnchor(start);
            MoveCaretTo(end);
        } else {
            const TDocPos start = Pos(pos.Par, line->Start), end = Pos(FirstLinePar, firstLine->Start + firstLine->Count);
            SelectRange(doc, start, end, add);
            SetAnchor(end);
            MoveCaretTo(start);
        }
        break;
    }
    case suParagraph: {
        if (pos.Par > AnchorParagraph) {
            SelectRange(doc, Pos(AnchorParagraph, 0), Pos(pos.Par, ParTextSize(doc, pos.Par)), add);
            SetAnchor(Pos(AnchorParagraph, 0));
            MoveCaretTo(Pos(pos.Par, ParTextSize(doc, pos.Par)));
        } else {
            const TDocPos end = Pos(AnchorParagraph, ParTextSize(doc, AnchorParagraph));
            SelectRange(doc, Pos(pos.Par, 0), end, add);
            SetAnchor(end);
            MoveCaretTo(Pos(pos.Par, 0));
        }
        break;
    }
    default:
        break;
    }
}

void TDocForm::WMLButtonDown(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (!textArea_.Contains(client)) return;
    // Taking the focus must not scroll the view to the caret. While list
    // items are picked by their labels, a further label click leaves the
    // focus where it is, with the bullets bar.
    auto onListLabel = [](const TDocHitInfo& h) {
        return h.Zone == hzLeftOfLine && h.OnListLabel && PointerModeNow() == pmNormal;
    };
    doc.PushFlag(dfNoCaretScroll);
    TDocHitInfo before;
    if (doc.Flag(dfListItemsSelected)) HitTest(client, before);
    if (!doc.Flag(dfListItemsSelected) || !onListLabel(before)) SetFocus();
    // Click and Type formatting that nothing was typed into goes again.
    if (doc.Flag(dfClickAndType)) {
        GetCommandManager().Execute(cmEditUndo);
        doc.SetFlag(dfClickAndType, false);
    }
    doc.PopFlags(1);
    // The Easy Hand drags the view, the Magnifying Glass zooms in.
    if (PointerToolNow() == dptEasyHand) {
        StartPan(client);
        return;
    }
    if (PointerToolNow() == dptMagnifyingGlass) {
        ZoomAtPoint(client, true, keys);
        return;
    }
    // The format picker adds the character format under the pointer to the
    // Format Palette and hands back the normal pointer.
    if (PointerToolNow() == dptFormatPicker) {
        TDocHitInfo hit;
        HitTest(client, hit);
        if (hit.Zone != hzHeader && hit.Zone != hzFooter && hit.Zone != hzNowhere &&
            !doc.IsOutsideEditScope(hit.Pos.Par)) {
            TCharFormat picked = DefaultCharFormat;
            CharFormatAt(doc, hit.Pos, picked);
            AddFormatPaletteItem(&picked);
            GetCommandManager().Execute(700);
        }
        return;
    }
    const int64_t now = TickCountMs();
    const bool third = LastDoubleClickTick >= 0 && now - LastDoubleClickTick <= DoubleClickTimeMs();
    LastDoubleClickTick = -1;
    TDocHitInfo hit;
    HitTest(client, hit);
    if (hit.Zone == hzHeader || hit.Zone == hzFooter || hit.Zone == hzNowhere ||
        doc.IsOutsideEditScope(hit.Pos.Par)) {
        // While a header or footer is edited, one of another page (or the
        // footer of this one) becomes the edited one, and the press goes on there.
        TField* hf = doc.EditedHeaderFooter ? HeaderFooterHit(doc, hit) : nullptr;
        if (!hf) return;
        SelectHeaderFooter(doc, hf, hit.Pos.Page);
        HitTest(client, hit);
        if (hit.Zone == hzHeader || hit.Zone == hzFooter || hit.Zone == hzNowhere ||
            doc.IsOutsideEditScope(hit.Pos.Par))
            return;
    }
    const bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
    const bool onLabel = onListLabel(hit);
    // Items picked by their labels stay picked only while labels are clicked.
    if (!onLabel) EndListLabelMode();
    const bool selected = HasSelection(doc);
    // The click sound, except while a pen or the brush paints.
    if (PointerModeNow() == pmNormal && !(keys & MK_ALT)) PlayEvent(13000);
    const bool text = IsTextZone(hit.Zone);
    AddFragments = false;
    DownPoint = client;
    DownPos = hit.Pos;
    if ((keys & MK_ALT) && !ctrl && !shift && !doc.EditedHeaderFooter && text && hit.Line) {
        // Alt: a column block, from this corner to wherever the pointer goes.
        MoveCaret(doc, hit.Pos, true, 0);
        BlockAnchor = BlockCorner = TBlockCorner{hit.Pos, hit.Line->Index, hit.X};
        State |= dwsBlockSelecting;
    } else if (ctrl && !shift && !hit.InSelection && !hit.OnListLabel && !LinkFieldUnder(hit)) {
        if (text && !selected && hit.OnLinkToken) {
            // Ctrl+click on an address written as plain text opens it.
            MoveCaretTo(hit.Pos);
            const TPar* p = doc.Par(hit.LinkToken.Pos.Par);
            std::string address;
            if (p && hit.LinkToken.Length > 0 && hit.LinkToken.Pos.Offset + hit.LinkToken.Length <= p->Text.Size)
                address.assign(reinterpret_cast<const char*>(p->Text.Data) + hit.LinkToken.Pos.Offset,
                               size_t(hit.LinkToken.Length));
            PlayEvent(10140);
            GetCommandManager().ExecuteWithParam(cmParamOpenAddress, &address);
        } else if (text && !selected) {
            // Ctrl+click: the sentence, and a drag goes on by sentences.
            FirstSentence = SentenceAt(doc, hit.Pos);
            SelectRange(doc, FirstSentence.Start, FirstSentence.End, false);
            SetAnchor(FirstSentence.Start);
            MoveCaretTo(FirstSentence.Start);
            SelUnit = suSentence;
            State |= dwsMouseSelecting;
        } else if (text && hit.OnObject) {
            // A picture joins the selection as a range of its own.
            const TDocPos cell = hit.CellPos;
            SelectRange(doc, Pos(cell.Par, cell.Offset), Pos(cell.Par, cell.Offset + 1), true);
            const TSelectionState& state = SelectionStateOf(doc);
            MoveCaretTo(Pos(state.AnchorPar, state.AnchorOffset));
        } else if (text) {
            // A further range begins here.
            MoveCaretTo(hit.Pos);
            SetAnchor(hit.Pos);
            FirstWordStart = FirstWordEnd = hit.Pos;
            SelUnit = suCharacter;
            AddFragments = true;
            State |= dwsMouseSelecting;
        } else if (hit.Zone == hzLeftOfLine && selected && hit.Line) {
            FirstLinePar = hit.Pos.Par;
            FirstLineIndex = hit.Line->Index;
            const TDocPos start = Pos(hit.Pos.Par, hit.Line->Start);
            SelectRange(doc, start, Pos(hit.Pos.Par, hit.Line->Start + hit.Line->Count), true);
            SetAnchor(start);
            SelUnit = suLine;
            AddFragments = true;
            State |= dwsMouseSelecting;
        } else if (hit.Zone == hzLeftOfLine) {
            SelectStory(doc);
            CaretToSelectionStart(doc);
            ApplyPointerTool();
            Perform(WM_CANCELMODE);
        }
    } else if (ctrl && hit.InSelection && third) {
        AnchorParagraph = hit.Pos.Par;
        SelectRange(doc, Pos(hit.Pos.Par, 0), Pos(hit.Pos.Par, ParTextSize(doc, hit.Pos.Par)), true);
        SetAnchor(Pos(hit.Pos.Par, 0));
        SelUnit = suParagraph;
        AddFragments = true;
        State |= dwsMouseSelecting;
    } else if (shift) {
        if (!selected) SetAnchor(doc.Caret);
        const TSelectionState& state = SelectionStateOf(doc);
        FirstWordStart = FirstWordEnd = Pos(state.AnchorPar, state.AnchorOffset);
        SelUnit = suCharacter;
        ExtendSelectionTo(hit.Pos, ctrl);
        ApplyPointerTool();
    } else if (text || (hit.Zone == hzLeftOfLine && hit.ClickAndType.Active)) {
        // A press on a link follows it at the release, when the pointer stayed
        // put; the caret goes there all the same, so the link's text can be edited.
        if (text && !selected && LinkFieldUnder(hit)) State |= dwsLinkClickPending;
        if (hit.InSelection && third) {
            AnchorParagraph = hit.Pos.Par;
            SelectRange(doc, Pos(hit.Pos.Par, 0), Pos(hit.Pos.Par, ParTextSize(doc, hit.Pos.Par)), false);
            SetAnchor(Pos(hit.Pos.Par, 0));
            SelUnit = suParagraph;
            State |= dwsMouseSelecting;
        } else if (hit.InSelection && !Options.Edit.DragDrop && HasSingleSelection(doc)) {
            SetCaret(doc, hit.Pos, scfCollapse);
        } else if (hit.InSelection && hit.OnObject && hit.Handle) {
            StartPictureResize(hit, client);
        } else if (hit.InSelection) {
            // The button-up collapses the selection unless the pointer moves;
            // a move drags the selection (a copy with Ctrl), a block excepted.
            if (!doc.Selection->Block) {
                State = (State & ~dwsDragAnnounced) | dwsDragPending | (ctrl ? dwsCopyDrag : 0);
            }
            if (!ctrl || doc.Selection->Block) State |= dwsClickInSelection;
            MoveCaretTo(hit.Pos);
        } else if (text && hit.OnObject) {
            // A click on a picture selects it.
            const TDocPos cell = hit.CellPos;
            SelectRange(doc, Pos(cell.Par, cell.Offset), Pos(cell.Par, cell.Offset + 1), false);
            SetAnchor(Pos(cell.Par, cell.Offset));
            MoveCaretTo(Pos(cell.Par, cell.Offset));
        } else {
            MoveCaret(doc, hit.Pos, true, 0);
            SetAnchor(doc.Caret);
            FirstWordStart = FirstWordEnd = doc.Caret;
            DownPos = doc.Caret;
            SelUnit = suCharacter;
            State |= dwsMouseSelecting;
        }
    } else if (onLabel) {
        // A label picks its list item; Ctrl+click adds or drops one more.
        if (!third && ctrl && doc.Flag(dfListItemsSelected)) {
            SelectListLabels(hit, 1, hit.Pos.Par);
        } else {
            if (doc.Flag(dfListItemsSelected)) {
                doc.SelectedListItems.clear();
                doc.Repaint();
            }
            SelectListLabels(hit, third ? 3 : 1, NoListItem);
        }
    } else if (hit.Zone == hzLeftOfLine) {
        if (third) {
            SelectStory(doc);
            CaretToSelectionStart(doc);
            SetAnchor(doc.Caret);
            ApplyPointerTool();
        } else if (hit.Line) {
            FirstLinePar = hit.Pos.Par;
            FirstLineIndex = hit.Line->Index;
            const TDocPos start = Pos(hit.Pos.Par, hit.Line->Start);
            SelectRange(doc, start, Pos(hit.Pos.Par, hit.Line->Start + hit.Line->Count), false);
            SetAnchor(start);
            MoveCaretTo(start);
            SelUnit = suLine;
            State |= dwsMouseSelecting;
        }
    }
    CaretXMemory = NoCaretX;
    PagingCaretRect = {};
}

void TDocForm::WMLButtonDblClk(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (!textArea_.Contains(client)) return;
    if (PointerToolNow() == dptMagnifyingGlass) {
        ZoomAtPoint(client, true, keys);
        return;
    }
    TDocHitInfo hit;
    HitTest(client, hit);
    if (hit.Zone == hzHeader || hit.Zone == hzFooter) {
        // A double click on a page's header or footer band edits it.
        if (doc.EditedHeaderFooter) return;
        if (TField* hf = HeaderFooterHit(doc, hit)) {
            const TDocPos origin{0, 0, 0, 0};
            EditHeaderFooter(doc, hf, hit.Pos.Page, &origin);
        }
        return;
    }
    if (hit.Zone == hzNowhere) {
        if (doc.ViewMode != vmPrintLayout) return;
        if (hit.OnNoteSeparator && hit.SeparatorLine && hit.SeparatorLine->Par) {
            // The notes' separator: the caret to the first note line, and
            // the notes' settings, unless a header or footer was being
            // edited (leaving it is the step asked for then).
            const int32_t par = hit.SeparatorLine->Par->Index, offset = hit.SeparatorLine->Start;
            const int32_t lineIndex = hit.SeparatorLine->Index;
            const bool leaving = doc.EditedHeaderFooter != nullptr;
            if (leaving) EditHeaderFooter(doc, nullptr, 0, nullptr);
            GoTo(doc, par, offset, 0, lineIndex);
            if (!leaving) GetCommandManager().Execute(5050);
            return;
        }
        GetCommandManager().Execute(hit.OnPageGap ? 8110 : 260);
        return;
    }
    if (doc.IsOutsideEditScope(hit.Pos.Par)) {
        // The main text while a header or footer is edited: back to it, the
        // caret where the pointer is.
        EditHeaderFooter(doc, nullptr, 0, &hit.Pos);
        return;
    }
    if (hit.ClickAndType.Active) {
        // The proposal formats the text (and makes paragraphs) for a caret
        // at the point; the caret is where the operation leaves it. The hit
        // was taken before the document changed, so nothing more uses it.
        Deselect(doc, 0);
        TClickAndTypeProposal proposal = hit.ClickAndType;
        void* args[] = {&proposal};
        ExecuteOperation(doc, okClickAndType, args);
        CaretXMemory = NoCaretX;
        PagingCaretRect = {};
        return;
    }
    const bool ctrl = keys & MK_CONTROL;
    DownPoint = client;
    AddFragments = ctrl;
    if (PointerModeNow() == pmNormal) PlayEvent(13100);
    if (IsTextZone(hit.Zone) && hit.OnObject) {
        // A picture: selected, and its format dialog opens.
        const TDocPos cell = hit.CellPos;
        const TCompoundFragment& sel = *doc.Selection;
        const bool already = sel.Count() == 1 && sel.Items(0).Start.Par == cell.Par &&
                             sel.Items(0).Start.Offset == cell.Offset && sel.Items(0).End.Offset == cell.Offset + 1;
        if (!already) {
            SelectRange(doc, Pos(cell.Par, cell.Offset), Pos(cell.Par, cell.Offset + 1), false);
            SetAnchor(Pos(cell.Par, cell.Offset));
            MoveCaretTo(Pos(cell.Par, cell.Offset));
        }
        GetCommandManager().Execute(15000);
        return;
    }
    if (IsTextZone(hit.Zone) && !ctrl) {
        // A note's reference leads to the note's text, the note's own number back to it.
        TFragment range{};
        TField* reference = hit.NoteReference;
        if (reference && reference->NoteText && FindFieldRange(doc, *reference->NoteText, range)) {
            SetCaret(doc, range.Start, scfCollapse);
            ScrollCaretIntoView(doc, 1);
            CaretXMemory = NoCaretX;
            PagingCaretRect = {};
            return;
        }
        TField* note = hit.NoteTexts.empty() ? nullptr : hit.NoteTexts.front();
        if (hit.NoteMark && note && note->Reference && FindFieldRange(doc, *note->Reference, range)) {
            SetCaret(doc, range.Start, scfCollapse);
            CaretXMemory = NoCaretX;
            PagingCaretRect = {};
            return;
        }
    }
    if (IsTextZone(hit.Zone)) {
        TDocSpan word = WordAt(doc, hit.Pos);
        const TDocPos c = hit.CharPos;
        // The character under the pointer wins when the word lies beside it.
        if (c.Offset != NoCharOffset && c.Par == word.Pos.Par &&
            (c.Offset < word.Pos.Offset || c.Offset >= word.Pos.Offset + word.Length) && c.Offset < ParTextSize(doc, c.Par) - 1)
            word = TDocSpan{Pos(c.Par, c.Offset), 1};
        const TDocPos start = Pos(word.Pos.Par, word.Pos.Offset), end = Pos(word.Pos.Par, word.Pos.Offset + word.Length);
        SelectRange(doc, start, end, ctrl);
        SetAnchor(start);
        FirstWordStart = start;
        FirstWordEnd = end;
        MoveCaretTo(start);
        SelUnit = suWord;
    } else if (hit.Zone == hzLeftOfLine && hit.OnListLabel && PointerModeNow() == pmNormal) {
        // The items of the label's list at its level; a third click takes the whole list.
        if (doc.Flag(dfListItemsSelected)) {
            doc.SelectedListItems.clear();
            doc.Repaint();
        }
        SelectListLabels(hit, 2, NoListItem);
        LastDoubleClickTick = TickCountMs();
        TripleClickMoves = 3;
        CaretXMemory = NoCaretX;
        PagingCaretRect = {};
        return;
    } else if (hit.Zone == hzLeftOfLine) {
        AnchorParagraph = hit.Pos.Par;
        SelectRange(doc, Pos(hit.Pos.Par, 0), Pos(hit.Pos.Par, ParTextSize(doc, hit.Pos.Par)), ctrl);
        SetAnchor(Pos(hit.Pos.Par, 0));
        SelUnit = suParagraph;
    } else {
        return;
    }
    State |= dwsMouseSelecting;
    LastDoubleClickTick = TickCountMs();
    TripleClickMoves = 3;
    CaretXMemory = NoCaretX;
    PagingCaretRect = {};
}

void TDocForm::WMMouseMove(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if (State & dwsDragOut) return;
    UpdateDragAutoScroll(client, keys);
    // A few moves after a double click and the next press is no third click.
    if (LastDoubleClickTick >= 0 && --TripleClickMoves <= 0) LastDoubleClickTick = -1;
    if (std::abs(client.x - DownPoint.x) >= 2 || std::abs(client.y - DownPoint.y) >= 2) State &= ~dwsClickInSelection;
    if ((State & dwsDragPending) && (keys & MK_LBUTTON)) {
        DragSelectionTo(client, keys);
        return;
    }
    if (State & dwsPictureResizing) {
        ShowPictureResizeFeedback(client);
        return;
    }
    if (State & dwsPanning) {
        PanTo(client);
        return;
    }
    if (State & dwsWheelAutoScroll) {
        WheelAutoScrollMove(client);
        return;
    }
    TDocHitInfo hit;
    HitTest(client, hit);
    if ((State & dwsBlockSelecting) && (keys & MK_LBUTTON)) {
        if (IsTextZone(hit.Zone) && hit.Line && !doc.IsOutsideEditScope(hit.Pos.Par))
            SetBlockSelection(TBlockCorner{hit.Pos, hit.Line->Index, hit.X});
        const int32_t mode = PointerModeNow();
        SetControlCursor(*this, mode == pmFormatBrush ? 15 : mode == pmHighlight ? 23 : mode == pmFontColor ? 27 : 1);
        return;
    }
    const bool selecting = (State & dwsMouseSelecting) && (keys & MK_LBUTTON);
    if (!selecting) {
        if (!(State & (dwsDragPending | dwsPictureResizing | dwsBlockSelecting)))
            SetControlCursor(*this, HoverCursor(hit, keys));
        return;
    }
    const bool textZone = IsTextZone(hit.Zone) || hit.Zone == hzLeftOfLine;
    if (!textZone || doc.IsOutsideEditScope(hit.Pos.Par)) return;
    doc.SetFlag(dfNoCaretScroll, true);
    SelectUnitAt(hit, AddFragments || (keys & MK_CONTROL && (SelUnit == suLine || SelUnit == suParagraph)));
    doc.SetFlag(dfNoCaretScroll, false);
    CaretXMemory = NoCaretX;
    SetControlCursor(*this, TextCursor(doc, PointerModeNow(), hit.Pos));
}

void TDocForm::WMLButtonUp(Point client, uintptr_t keys) {
    TDoc& doc = *doc_;
    if ((State & dwsLinkClickPending) && client.x == DownPoint.x && client.y == DownPoint.y &&
        (!Options.Edit.CtrlClkToFollowHLink || (keys & MK_CONTROL))) {
        TDocHitInfo hit;
        HitTest(client, hit);
        Perform(WM_CANCELMODE);
        // A link to a page or a note goes there; one to an address opens it.
        if (TField* link = LinkFieldUnder(hit)) FollowLinkField(doc, *link, 1);
        return;
    }
    State &= ~dwsLinkClickPending;
    if (State & dwsPictureResizing) {
        EndPictureResize();
        Perform(WM_CANCELMODE);
        return;
    }
    if (State & dwsDragPending) {
        State &= ~dwsClickInSelection;
        DropSelection(client, keys);
        Perform(WM_CANCELMODE);
        return;
    }
    if (State & dwsPanning) {
        Perform(WM_CANCELMODE);
        return;
    }
    if (State & dwsClickInSelection) {
        State &= ~dwsClickInSelection;
        Deselect(doc, 0);
    }
    const bool selecting = State & (dwsMouseSelecting | dwsBlockSelecting);
    if (doc.MouseTracking() || selecting) Perform(WM_CANCELMODE);
    State &= ~(dwsMouseSelecting | dwsBlockSelecting);
    if (selecting) ApplyPointerTool();
}

void TDocForm::SetBlockSelection(const TBlockCorner& corner) {
    TDoc& doc = *doc_;
    if (Compare(corner.Pos, BlockCorner.Pos) == 0 && corner.LineIndex == BlockCorner.LineIndex && corner.X == BlockCorner.X &&
        HasSelection(doc))
        return;
    BlockCorner = corner;
    const bool anchorFirst = BlockAnchor.Pos.Par < corner.Pos.Par ||
                             (BlockAnchor.Pos.Par == corner.Pos.Par && BlockAnchor.LineIndex <= corner.LineIndex);
    const TBlockCorner& top = anchorFirst ? BlockAnchor : corner;
    const TBlockCorner& bottom = anchorFirst ? corner : BlockAnchor;
    const int32_t x1 = std::min(top.X, bottom.X), x2 = std::max(top.X, bottom.X);
    // One range per laid-out line between the corners: the characters within
    // the block's x range. A line that ends left of the block gives none.
    bool first = true;
    for (int32_t par = top.Pos.Par; par <= bottom.Pos.Par; ++par) {
        const TPar* p = doc.Par(par);
        if (!p || !p->Lines) continue;
        const int32_t from = par == top.Pos.Par ? top.LineIndex : 0;
        const int32_t to = par == bottom.Pos.Par ? bottom.LineIndex : int32_t(p->Lines->size()) - 1;
        for (int32_t i = std::max(from, 0); i <= to && i < int32_t(p->Lines->size()); ++i) {
            TLine* line = (*p->Lines)[size_t(i)].get();
            if (!line) continue;
            int32_t a = 0, b = 0;
            line->CharRangeOfXRange(x1, x2, a, b);
            if (a >= b) continue;
            SelectRange(doc, Pos(par, line->Start + a), Pos(par, line->Start + b), !first);
            first = false;
        }
    }
    if (first) {
        Deselect(doc, 0);
        return;
    }
    if (doc.Selection->Count() > 1) doc.Selection->Block = 1;
}

// ---- The wheel ----------------------------------------------------------------------

void TDocForm::WMMouseWheel(Point, uintptr_t wparam) {
    TDoc& doc = *doc_;
    const uintptr_t keys = WheelKeys(wparam);
    const int delta = WheelDelta(wparam);
    if (delta == 0) return;
    const bool shift = keys & MK_SHIFT, ctrl = keys & MK_CONTROL;
    const bool button = keys & (MK_LBUTTON | MK_RBUTTON);
    if (ctrl && !shift && !button) {
        // Ctrl turns the wheel into the zoom, 10 % a notch either way,
        // around the text area's centre.
        ZoomAtPoint(Point{NoCaretX, 0}, delta > 0, MK_CONTROL);
    } else if (!ctrl && !button) {
        const int32_t small = std::max(1, VerScrlBar95->SmallChange);
        const int32_t large = std::max(1, VerScrlBar95->LargeChange);
        const int direction = delta > 0 ? -1 : 1;  // a turn away from the user shows what is above
        auto scrollBy = [&](int32_t dy) {
            // A wheel step is not passed on to a synchronously scrolled partner.
            doc.Flags[dfSyncScrolling] = 1;
            doc.ScrollTo(Point{doc.ScrollOrigin[0], doc.ScrollOrigin[1] + dy});
            // Without a partner nothing takes the mark back; left standing it
            // would swallow the next scroll that should reach one.
            doc.Flags[dfSyncScrolling] = 0;
        };
        if (keys & MK_WHEELPIXELS) {
            // A touchpad gives the distance itself.
            scrollBy(-delta);
        } else {
            const int32_t lines = WheelScrollLines();
            const bool byPage = shift || int64_t(lines) * small >= large;
            // Every started notch is a step: a half notch counts as one.
            const int steps = (std::abs(delta) + WHEEL_DELTA - 1) / WHEEL_DELTA;
            for (int i = 0; i < steps; ++i) scrollBy(direction * (byPage ? large : lines * small));
        }
    } else {
        return;  // Ctrl with Shift, or a button held: nothing
    }
    if (const auto& hide = CommandHooks().HideCaretPopups) hide();
    MarkInput();
}
