// Keyboard input of the document window: the keys it handles itself before
// the hot-key manager (Backspace and Tab at a list item's start), caret
// navigation with Shift extending the selection, typed characters as
// undoable operations with their sounds, and the cancelling Esc.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/core/Command.h"
#include "app/core/CommandIds.h"
#include "app/menus/HotKeys.h"
#include "docwindow/CharCodes.h"
#include "docwindow/CompletionPopup.h"
#include "docwindow/DocForm.h"
#include "editing/operations/DocumentSpellcheck.h"
#include "docwindow/ViewLines.h"
#include "document/layout/Caret.h"
#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/DocStatistics.h"
#include "document/model/Par.h"
#include "document/model/TextAccess.h"
#include "document/model/Words.h"
#include "document/undo/ExecuteOperation.h"
#include "document/undo/Operation.h"
#include "foundation/storage/Memory.h"
#include "foundation/storage/Options.h"
#include "formats/read/Encryption.h"
#include "editing/fields/FieldTable.h"
#include "editing/lists/ListOperations.h"
#include "editing/operations/Typing.h"
#include "foundation/ui/MessageBox.h"
#include "foundation/ui/UiServices.h"
#include "platform/text/CodePages.h"
#include "services/SoundEvents.h"
#include "services/SoundManager.h"

using namespace platform;
using namespace platform::ui;

namespace {

// Sound events.
constexpr int32_t EventKeystroke = 12000;
constexpr int32_t EventCapsLock = 12420;
constexpr int32_t EventNumLock = 12430;
constexpr int32_t EventLockWarning = 12470;
constexpr int32_t EventEndOfLine = 12500;
constexpr int32_t EventAutoCorrect = 2200;
constexpr int32_t EventDeletion = 2300;
constexpr uint8_t kSlowSoundsMessage = 46;
constexpr const char* kSlowSoundsQuestion =
    "It seems that your sound card driver does not allow playing sounds in the so called asynchronous mode. "
    "Since you have sounds enabled for keystrokes in Velmoria, typed characters might appear on the screen with "
    "a delay.\r\rYou will have to disable part or all of the Velmoria background sounds.\r\rClick \"Yes\" to "
    "disable some of the keystroke sounds of Velmoria.\r\rClick \"Yes to All\" to disable all of the Velmoria "
    "background sounds.\r\rClick \"No\" if you do not want to disable any sounds in Velmoria.\r\rNote that "
    "you can always re-enable any sound in Velmoria through the \"Tools | Sounds...\" menu command of Velmoria.";

constexpr int32_t CmdPromoteListItem = 9340;
constexpr int32_t CmdDemoteListItem = 9341;
constexpr int32_t CmdNormalPointer = 700;
constexpr int32_t EndOfLineDistance = 200;  // measure units before the line's right limit

// Character classes of the ANSI code page, as 256-bit sets.
struct TCharSet {
    uint64_t Bits[4] = {};
    constexpr void Add(int from, int to) {
        for (int c = from; c <= to; ++c) Bits[c >> 6] |= uint64_t(1) << (c & 63);
    }
    constexpr bool Has(uint8_t c) const { return (Bits[c >> 6] >> (c & 63)) & 1; }
};

constexpr TCharSet MakeWordDelimiters() {
    TCharSet s;
    for (auto [a, b] : {std::pair{2, 15}, {17, 17}, {19, 21}, {32, 37}, {40, 47}, {58, 64}, {91, 95}, {123, 126},
                        {128, 128}, {130, 130}, {132, 133}, {147, 148}, {153, 153}, {169, 169}, {171, 171},
                        {174, 174}, {187, 187}})
        s.Add(a, b);
    return s;
}
constexpr TCharSet MakeNonLetters() {
    TCharSet s;
    for (auto [a, b] : {std::pair{32, 64}, {91, 96}, {123, 127}, {132, 132}, {145, 148}, {171, 171}, {187, 187}})
        s.Add(a, b);
    return s;
}
constexpr TCharSet MakeQuotes() {
    TCharSet s;
    for (int c : {34, 39, 96, 132, 145, 146, 147, 148, 171, 187}) s.Add(c, c);
    return s;
}
constexpr TCharSet kWordDelimiters = MakeWordDelimiters();
constexpr TCharSet kNonLetters = MakeNonLetters();
constexpr TCharSet kQuotes = MakeQuotes();

bool IsNavigationKey(uint16_t key) { return key >= VK_PRIOR && key <= VK_DOWN; }
bool IsModifierKey(uint16_t key) { return key >= VK_SHIFT && key <= VK_MENU; }

int32_t TickCount() {
    using namespace std::chrono;
    return int32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TLine* LineOf(const TDoc& doc, const TDocPos& pos) {
    const TPar* par = doc.Par(pos.Par);
    if (!par || !par->Lines || par->Lines->empty()) return nullptr;
    return (*par->Lines)[size_t(std::clamp(pos.Line, 0, int32_t(par->Lines->size()) - 1))].get();
}

// The keystroke sound of a typed character.
int32_t KeystrokeEvent(char16_t ch) {
    if (ch == ' ') return 12300;
    if (ch >= '0' && ch <= '9') return 12152 + ch;
    if (ch >= 'A' && ch <= 'Z') return 12100 + (ch - 'A');
    if (ch >= 'a' && ch <= 'z') return 12100 + (ch - 'a');
    return EventKeystroke;
}

// A move without selection change scroll: the caret goes to pos, the
// selection stays (the key that follows settles it).
void PutCaret(TDoc& doc, TDocPos pos) {
    EnsureLaidOut(doc, pos, false);
    doc.PushFlag(dfNoCaretScroll);
    SetCaret(doc, pos, scfKeepBreaks);
    doc.PopFlag();
}

// One character back or forward inside the story: back before the previous
// paragraph's mark at a paragraph's start; forward over a paragraph's mark
// only when extending (the selection then takes the mark, and the next step
// the first character of the next paragraph). False at the story's ends.
bool CharacterStepOnce(const TDoc& doc, TDocPos& p, bool back, bool move, int32_t storyFirst, int32_t storyLast) {
    const int32_t length = ParLength(doc, p.Par);
    if (back) {
        if (p.Offset > 0) {
            p.Offset = std::min(p.Offset - 1, std::max(0, length - (move ? 1 : 0)));
        } else if (p.Par > storyFirst) {
            p = TDocPos{p.Par - 1, std::max(0, ParLength(doc, p.Par - 1) - 1), NotSet, LineHintFromEnd};
        } else {
            return false;
        }
    } else if (move ? p.Offset + 1 < length : p.Offset + 1 <= length) {
        ++p.Offset;
    } else if (p.Par < storyLast) {
        p = TDocPos{p.Par + 1, (!move && p.Offset >= length) ? std::min(1, ParLength(doc, p.Par + 1)) : 0, NotSet, 0};
    } else {
        return false;
    }
    return true;
}

bool CharacterStep(const TDoc& doc, TDocPos& p, bool back, bool move, int32_t storyFirst, int32_t storyLast) {
    const int32_t par = p.Par;
    if (!CharacterStepOnce(doc, p, back, move, storyFirst, storyLast)) return false;
    if (p.Par == par && InsideDoubleByteChar(doc, p.Par, p.Offset)) {
        TDocPos further = p;
        if (CharacterStepOnce(doc, further, back, move, storyFirst, storyLast) && further.Par == par) p = further;
    }
    return true;
}

}  // namespace

// --- Key-down -----------------------------------------------------------------------------

bool TDocForm::CNKeyDown(uint16_t key, ShiftState shift) {
    if (!IsViewReady()) return false;
    TDoc& doc = *doc_;
    if (!IsModifierKey(key)) ++KeyRepeatCount;
    // Key timing is a good source for the random pool of the encryption.
    TEncryptionManager& pool = EncryptionManager();
    pool.AddEntropy(uint8_t(key));
    doc.ClearSearchOrigin();
    const int32_t tick = TickCount();
    if (tick != LastEntropyTick) {
        const uint32_t diff = uint32_t(tick - LastEntropyTick) & 0xFFFF;
        pool.AddEntropy(uint8_t(diff));
        pool.AddEntropy(uint8_t(diff >> 8));
        LastEntropyTick = tick;
    }
    shift &= ssShift | ssAlt | ssCtrl;
    LastKey = key;
    // A key lets go of list items picked by their labels (Ctrl goes on picking them).
    if (doc.Flag(dfListItemsSelected) && !IsModifierKey(key)) EndListLabelMode();
    if (CompletionPopupKey(*this, key)) return true;
    // Enter and Esc belong to a caret pop-up while one shows.
    if (!(shift & (ssShift | ssAlt | ssCtrl)) && (key == VK_RETURN || key == VK_ESCAPE))
        if (const auto& popupKey = CommandHooks().CaretPopupKey; popupKey && popupKey(key)) return true;

    const bool plain = !(shift & (ssShift | ssAlt | ssCtrl));
    if ((key == VK_APPS && plain) || (key == VK_F10 && shift == ssShift)) {
        WMContextMenu();
        return true;
    }
    if ((key == VK_BACK || key == VK_TAB) && plain && !HasSelection(doc) && doc.Caret.Offset == 0) {
        const TPar* par = doc.Par(doc.Caret.Par);
        const bool listItem = par && par->Format[paList] != 0 && par->Format[paList] != NotSet;
        if (listItem && Options.Edit.TabLstLvl) {
            TCommandManager& commands = GetCommandManager();
            if (key == VK_BACK && commands.IsEnabled(CmdPromoteListItem)) {
                commands.Execute(CmdPromoteListItem);
                return true;
            }
            if (key == VK_TAB && (commands.IsEnabled(CmdPromoteListItem) || commands.IsEnabled(CmdDemoteListItem))) {
                commands.Execute(CmdDemoteListItem);
                return true;
            }
        }
        if (key == VK_BACK && listItem && HasOperationWorker(okRemoveListFormatting)) {
            // At the start of a list item Backspace takes the numbering away,
            // not the text; a list that comes from the style is only explained.
            if (CheckListNotStyleControlled(doc)) ExecuteOperation(doc, okRemoveListFormatting);
            return true;
        }
    }

    if (GetHotKeyManager().ProcessKey(key, shift)) return true;
    if (!IsViewReady()) return true;  // the key's command closed the window
    bool handled = false;
    Navigate(key, shift, handled);
    return handled;
}

void TDocForm::RememberCaretX() {
    TDoc& doc = *doc_;
    TLine* line = LineOf(doc, doc.Caret);
    if (!line || !line->Page) {
        CaretXMemory = NoCaretX;
        return;
    }
    ComputeCaretXY(doc);
    const int32_t k = std::clamp(doc.Caret.Offset - line->Start, 0, line->Count);
    CaretXMemory = LineViewX(doc, *line, k) - line->Page->Rect.left;
}

void TDocForm::Navigate(uint16_t key, ShiftState shift, bool& handled) {
    TDoc& doc = *doc_;
    doc.SetFlag(dfClickAndType, false);
    const bool nav = IsNavigationKey(key);
    const bool ctrl = (shift & ssCtrl) != 0, alt = (shift & ssAlt) != 0;
    const bool extend = nav && (shift & ssShift);
    if (extend)
        State |= dwsShiftNavigation;
    else
        State &= ~dwsShiftNavigation;
    const bool vertical = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    // A caret that moved since the last vertical key (a click, a command)
    // starts a new column.
    if (CaretXMemory != NoCaretX && (doc.Caret.Par != memoryCaret_.Par || doc.Caret.Offset != memoryCaret_.Offset)) {
        CaretXMemory = NoCaretX;
        PagingCaretRect = {};
    }
    if (!alt && vertical) {
        if (CaretXMemory == NoCaretX) RememberCaretX();
    } else if (!IsModifierKey(key)) {
        CaretXMemory = NoCaretX;
        PagingCaretRect = {};
    }

    // With a selection the key starts from one of its ends.
    const bool hadSelection = HasSelection(doc);
    if (hadSelection && !alt && nav) {
        const TFragment& first = doc.Selection->Items(0);
        TDocPos from;
        if (!extend) {
            const bool backwards = key == VK_PRIOR || key == VK_HOME || key == VK_LEFT || key == VK_UP;
            from = backwards ? first.Start : first.End;
        } else {
            const TSelectionState& s = SelectionStateOf(doc);
            const bool startIsAnchor = first.Start.Par == s.AnchorPar && first.Start.Offset == s.AnchorOffset;
            from = startIsAnchor ? first.End : first.Start;
        }
        from.Offset = std::clamp(from.Offset, 0, ParLength(doc, from.Par));
        const bool same = from.Par == doc.Caret.Par && from.Offset == doc.Caret.Offset;
        // The end of the paragraph before and the start of the next are one place.
        const bool adjacent = (from.Par + 1 == doc.Caret.Par && doc.Caret.Offset == 0 &&
                               from.Offset >= ParLength(doc, from.Par)) ||
                              (doc.Caret.Par + 1 == from.Par && from.Offset == 0 &&
                               doc.Caret.Offset >= ParLength(doc, doc.Caret.Par));
        if (!same && !adjacent) {
            from.Line = 0;
            PutCaret(doc, from);
            if (!extend) {
                CaretXMemory = NoCaretX;
                if (vertical && !alt) RememberCaretX();
            }
        }
    }

    const bool move = !extend;
    TFragment story{};
    CurrentStoryRange(doc, story);
    const int32_t storyFirst = story.Start.Par, storyLast = story.End.Par;
    const TDocPos caret = doc.Caret;
    auto go = [&](TDocPos pos) {
        MoveCaret(doc, pos, move, key);
        handled = true;
    };

    switch (key) {
    case VK_CAPITAL:
    case VK_NUMLOCK:
        if (KeyRepeatCount <= 1) PlayEvent(key == VK_CAPITAL ? EventCapsLock : EventNumLock);
        State |= key == VK_CAPITAL ? dwsCapsLockPressed : dwsNumLockPressed;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl) {
            GetCommandManager().Execute(key == VK_PRIOR ? cmEditPreviousBrowseObject : cmEditNextBrowseObject);
            handled = true;
        } else {
            PageUpDown(key == VK_NEXT, extend);
            handled = true;
        }
        break;
    case VK_END:
    case VK_HOME: {
        const bool end = key == VK_END;
        if (!ctrl) {
            if (hadSelection && move) {
                const TFragment& f = end ? doc.Selection->Items(doc.Selection->Count() - 1) : doc.Selection->Items(0);
                TDocPos p = end ? f.End : f.Start;
                p.Offset = std::clamp(p.Offset, 0, std::max(0, ParLength(doc, p.Par) - 1));
                p.Line = 0;
                PutCaret(doc, p);
            }
            TLine* line = LineOf(doc, doc.Caret);
            if (!line) break;
            TDocPos p{doc.Caret.Par, line->Start, NotSet, line->Index};
            if (end) {
                p.Offset = line->Start + line->Count - (line->EndsWithBreak() ? 1 : 0);
                // The caret never goes behind the paragraph mark, only a selection does.
                p.Offset = std::min(p.Offset, ParLength(doc, p.Par) - (move ? 1 : 0));
            }
            go(p);
            break;
        }
        TDocPos p{end ? storyLast : storyFirst, 0, NotSet, 0};
        if (end) {
            p.Offset = std::max(0, ParLength(doc, storyLast) - (move ? 1 : 0));
            p.Line = LineHintFromEnd;
        }
        if (p.Par == caret.Par && p.Offset == caret.Offset && !(hadSelection && move)) {
            handled = true;
            break;
        }
        EnsureLaidOut(doc, p, false);
        if (doc.StoryOf(p.Par) != stMain || PositionInView(doc, p)) {
            go(p);
            break;
        }
        // Far away in the main text: the view jumps to that end first, so the
        // caret lands with the text before (after) it in view.
        doc.PushFlag(dfNoViewUpdate);
        doc.PushFlag(dfNoSelectionRepaint);
        go(p);
        doc.ScrollTo(Point{doc.ScrollOrigin[0], end ? doc.ViewExtent.Height() : 0});
        ScrollCaretIntoView(doc, end ? 5 : 6);
        doc.PopFlags(2);
        doc.Repaint();
        break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        if (alt) break;
        const bool back = key == VK_LEFT;
        if (ctrl) {
            go(back ? PrevWordStart(doc, caret) : NextWordStart(doc, caret));
        } else if (hadSelection && move) {
            go(doc.Caret);  // the selection collapses at the end the key points to
        } else {
            TDocPos p = caret;
            if (!CharacterStep(doc, p, back, move, storyFirst, storyLast)) {
                handled = true;
                break;
            }
            doc.PushFlag(dfTypingAlone);
            go(p);
            doc.PopFlag();
        }
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (alt) break;
        if (!ctrl) {
            LineUpDown(key == VK_DOWN, extend);
            handled = true;
        } else if (key == VK_UP) {
            if (caret.Offset > 0)
                go(TDocPos{caret.Par, 0, NotSet, 0});
            else if (caret.Par > storyFirst)
                go(TDocPos{caret.Par - 1, 0, NotSet, 0});
            else
                handled = true;
        } else {
            if (caret.Par < storyLast)
                go(TDocPos{caret.Par + 1, 0, NotSet, 0});
            else
                go(TDocPos{caret.Par, std::max(0, ParLength(doc, caret.Par) - (move ? 1 : 0)), NotSet,
                           LineHintFromEnd});
        }
        break;
    default:
        break;
    }

    if (key != VK_PRIOR && key != VK_NEXT) PagingCaretRect = {};
    memoryCaret_ = doc.Caret;
    State &= ~dwsShiftNavigation;
    if (nav)
        if (const auto& hide = CommandHooks().HideCaretPopups) hide();
}

// --- Page Up and Page Down ------------------------------------------------------------------

void TDocForm::PageUpDown(bool down, bool extend) {
    TDoc& doc = *doc_;
    const uint16_t key = down ? VK_NEXT : VK_PRIOR;
    TFragment story{};
    CurrentStoryRange(doc, story);
    const int32_t areaHeight = textArea_.Height();
    const int32_t bottom = std::max(0, doc.ViewExtent.Height() - areaHeight);
    if ((!down && doc.ScrollOrigin[1] <= 0) || (down && doc.ScrollOrigin[1] >= bottom)) {
        // Nothing more to page through: to the story's start or end.
        TDocPos p{down ? story.End.Par : story.Start.Par, 0, NotSet, 0};
        if (down) {
            p.Offset = std::max(0, ParLength(doc, p.Par) - (extend ? 0 : 1));
            p.Line = LineHintFromEnd;
        }
        doc.PushFlag(dfNoCaretScroll);
        MoveCaret(doc, p, !extend, key);
        doc.PopFlag();
        return;
    }
    if (doc.ViewMode == vmPrintLayout && (doc.ZoomMode == zmWholePage || doc.ZoomMode == zmTwoPages)) {
        // A whole page (or two) shows: the key steps by pages.
        doc.PushFlag(dfNoViewUpdate);
        const uint8_t saved = Options.Internal.NavObjType;
        Options.Internal.NavObjType = 4;
        const int32_t command = down ? cmEditNextBrowseObject : cmEditPreviousBrowseObject;
        const int32_t pageBefore = doc.Caret.Page;
        GetCommandManager().Execute(command);
        if (doc.ZoomMode == zmTwoPages && std::abs(doc.Caret.Page - pageBefore) == 1)
            GetCommandManager().Execute(command);
        Options.Internal.NavObjType = saved;
        doc.PopFlag();
        doc.Repaint();
        return;
    }

    // The view moves by a step and the caret keeps its place on the screen.
    if (PagingCaretRect.IsEmpty()) {
        ComputeCaretXY(doc);
        const TCaretState& c = CaretStateOf(doc);
        const Point p = DocToClient(Point{c.X, c.Y});
        const Rect caretRect{p.x, p.y, p.x + c.Width, p.y + c.Height};
        if (IntersectRects(caretRect, textArea_) == caretRect && !caretRect.IsEmpty()) {
            PagingCaretRect = caretRect;
        } else {
            const int32_t y = textArea_.top + (down ? areaHeight - c.Height - 10 : 10);
            PagingCaretRect = Rect{p.x, y, p.x + c.Width, y + c.Height};
        }
    }
    int32_t step = areaHeight * 9 / 10;
    if (!down) step = std::min(step, doc.ScrollOrigin[1]);
    const Point mid{(PagingCaretRect.left + PagingCaretRect.right) / 2,
                    (PagingCaretRect.top + PagingCaretRect.bottom) / 2 + (down ? step : -step)};
    TDocPos hit{};
    // Pages below the view may not be made yet.
    PaginateForView(doc, VisibleViewRect(doc, OffsetRect(textArea_, 0, down ? step : 0)));
    if (PositionAtViewPoint(doc, ClientToDoc(mid), hit)) {
        doc.PushFlagOff(dfScreenUpdates);
        doc.PushFlag(dfNoSelectionRepaint);
        doc.PushFlag(dfNoCaretScroll);
        MoveCaret(doc, hit, !extend, key);
        doc.PopFlags(3);
    }
    doc.PushFlag(dfNoViewUpdate);
    doc.ScrollTo(Point{doc.ScrollOrigin[0], doc.ScrollOrigin[1] + (down ? step : -step)});
    doc.PopFlag();
    RefreshRulers();
    InvalidateView();
    UpdateCaret();
}

// --- Up and Down ----------------------------------------------------------------------------

void TDocForm::LineUpDown(bool down, bool extend) {
    TDoc& doc = *doc_;
    const uint16_t key = down ? VK_DOWN : VK_UP;
    TLine* current = LineOf(doc, doc.Caret);
    if (!current || !current->Page) return;
    const int32_t memory = CaretXMemory == NoCaretX ? 0 : CaretXMemory;
    TFragment story{};
    CurrentStoryRange(doc, story);

    if (extend || doc.EditedHeaderFooter) {
        // Lines in text order.
        TPar* par = current->Par;
        TLine* target = nullptr;
        const int32_t n = int32_t(par->Lines->size());
        if (!down && current->Index > 0) {
            target = (*par->Lines)[size_t(current->Index - 1)].get();
        } else if (down && current->Index + 1 < n) {
            target = (*par->Lines)[size_t(current->Index + 1)].get();
        } else {
            const int32_t next = par->Index + (down ? 1 : -1);
            if (next >= story.Start.Par && next <= story.End.Par) {
                TDocPos p{next, down ? 0 : std::max(0, ParLength(doc, next) - 1), NotSet, down ? 0 : LineHintFromEnd};
                EnsureLaidOut(doc, p, false);
                if (TPar* np = doc.Par(next); np && np->Lines && !np->Lines->empty())
                    target = (down ? np->Lines->front() : np->Lines->back()).get();
            }
        }
        if (target && target->Page) {
            TDocPos p = LinePosition(doc, *target, target->Page->Rect.left + memory);
            MoveCaret(doc, p, !extend, key);
        } else if (extend) {
            // Past the story's first or last line: to its very start or end.
            TDocPos p = down ? TDocPos{story.End.Par, ParLength(doc, story.End.Par), NotSet, LineHintFromEnd}
                             : TDocPos{story.Start.Par, 0, NotSet, 0};
            MoveCaret(doc, p, false, key);
        }
        return;
    }

    // Lines by layout: the nearest line visually above (below) whose extent
    // covers the remembered x, else the nearest in x; earlier (later) pages
    // when this one has none. The candidates are taken nearest first, so
    // that the widths of a line (measured again at the display's zoom when
    // the line was not shown yet) are needed for few lines, not the page's.
    const Rect cur = LineViewBand(doc, *current);
    int32_t pageIndex = doc.PageIndexOf(current->Page);
    struct TCandidate {
        TLine* Line;
        int32_t Y;  // larger is nearer
    };
    std::vector<TCandidate> candidates;
    for (int32_t guard = 0; pageIndex >= 0; ++guard) {
        if (pageIndex >= int32_t(doc.Pages.size())) {
            if (!down || doc.Flag(dfPaginated)) break;
            const int32_t count = int32_t(doc.Pages.size());
            Paginate(doc, count, count + 1, count);
            if (pageIndex >= int32_t(doc.Pages.size())) break;
        }
        TPage& page = *doc.Pages[size_t(pageIndex)];
        const int32_t x = page.Rect.left + memory;
        candidates.clear();
        for (TLine* line : page.Lines) {
            if (!line || line == current || line->Page != &page) continue;
            const Rect r = LineViewBand(doc, *line);
            if (&page == current->Page && (down ? r.top < cur.bottom : r.bottom > cur.top)) continue;
            // Nearest vertically first: the highest line below, the lowest above.
            candidates.push_back({line, down ? -r.top : r.bottom});
        }
        // Among lines as near, the first on the page goes first.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TCandidate& a, const TCandidate& b) { return a.Y > b.Y; });
        TLine* target = nullptr;
        TLine* nearest = nullptr;
        int32_t nearDx = INT32_MAX, nearY = 0;
        for (const TCandidate& c : candidates) {
            const Rect r = LineViewRect(doc, *c.Line);
            if (x >= r.left && x <= r.right) {
                target = c.Line;  // the nearest line that covers x
                break;
            }
            const int32_t dx = x < r.left ? r.left - x : x - r.right;
            if (!nearest || dx < nearDx || (dx == nearDx && c.Y > nearY)) {
                nearest = c.Line;
                nearDx = dx;
                nearY = c.Y;
            }
        }
        if (!target) target = nearest;
        if (target) {
            MoveCaret(doc, LinePosition(doc, *target, x), true, key);
            return;
        }
        pageIndex += down ? 1 : -1;
        if (guard > 100000) break;
    }
}

// --- Key-down after the navigation, key-up, system keys ----------------------------------------

void TDocForm::WMKeyDown(uint16_t key, ShiftState) {
    if (key < 32 && !IsModifierKey(key)) ++KeyRepeatCount;
    if (!IsViewReady()) return;
    if (key == VK_CONTROL) SetDragCopy(true);
    if (key != VK_ESCAPE) return;
    TDoc& doc = *doc_;
    if (doc.MouseTracking()) {
        Perform(WM_CANCELMODE);
    } else if (const auto& tool = CommandHooks().PointerTool; tool && tool() != 0) {
        GetCommandManager().Execute(CmdNormalPointer);
    } else if (doc.PrintPreview) {
        GetCommandManager().Execute(cmFilePrintPreview);
    }
    if (IsViewReady()) RequestShowCaret();
}

void TDocForm::WMKeyUp(uint16_t key, ShiftState) {
    KeyRepeatCount = 0;
    if (key == VK_CONTROL && IsViewReady()) SetDragCopy(false);
}

bool TDocForm::WMSysKeyDown(uint16_t key, ShiftState shift) {
    if (!IsViewReady()) return false;
    return GetHotKeyManager().WMSysKeyDown(key, shift & (ssShift | ssAlt | ssCtrl));
}

// --- Typing ---------------------------------------------------------------------------------

// The next sound must not cut off the one just started (a warning is
// heard out before the keystroke that follows it).
static void KeepSoundPlaying() {
    if (TSoundManager* sounds = SoundManager()) sounds->DontInterrupt = true;
}

void TDocForm::PlayKeystrokeSound(char16_t ch) {
    TSoundManager* sounds = SoundManager();
    if (sounds && sounds->TypingSoundsEnabled()) {
        int32_t event = KeystrokeEvent(ch);
        // A key without a sound of its own sounds as any keystroke.
        if (event != EventKeystroke && !sounds->HasSchemeSound(event)) event = EventKeystroke;
        // A held key repeats its sound without restarting one that plays.
        if (KeyRepeatCount > 1 && LastKey == LastSoundKey) sounds->ExclusiveEvent = event;
        sounds->PlayWasSlow = false;
        PlayEvent(event);
        if (sounds->PlayWasSlow && ++SlowKeystrokeSounds == 5) {
            uint16_t answer = ShowOptionalMessage(kSlowSoundsQuestion, mkConfirmation, kSlowSoundsMessage);
            if (answer == mrYes) {
                for (int32_t id : {EventKeystroke, EventDeletion})
                    if (!sounds->Settings.IsDisabled(id)) sounds->Settings.DisabledEvents.push_back(id);
            } else if (answer == mrYesToAll) {
                sounds->Settings.DisabledEvents.clear();
                for (const TEventName& e : SoundEventTable())
                    if (!e.DisplayName.empty()) sounds->Settings.DisabledEvents.push_back(e.Id);
            }
        }
    }
    LastSoundKey = LastKey;
}

bool EndsWordForAutoCorrect(uint8_t c) { return kQuotes.Has(c) || kWordDelimiters.Has(c); }

bool TDocForm::CNChar(char16_t ch) {
    if (!IsViewReady() || ch < 32 || ch == 127) return false;
    TDoc& doc = *doc_;
    if (LastKey < 32) LastKey = ch;

    uint8_t ansi = 0;
    const bool inCodePage = Utf16ToByte(SystemAnsiCodePage(), ch, ansi);
    const uint8_t c = inCodePage ? ansi : 0;

    // A typing warning: Caps or Num Lock was pressed since the last character,
    // or the caret nears the end of a left-aligned or justified line.
    const bool digit = ch >= '0' && ch <= '9';
    if ((State & dwsCapsLockPressed) || ((State & dwsNumLockPressed) && digit)) {
        PlayEvent(EventLockWarning);
        KeepSoundPlaying();
    } else if (!HasSelection(doc)) {
        const TPar* par = doc.Par(doc.Caret.Par);
        TLine* line = LineOf(doc, doc.Caret);
        const int32_t align = par ? par->Format[paAlignment] : 0;
        if (line && line->Positions && (align == 0 || align == 3 || align == NotSet)) {
            const int32_t k = std::clamp(doc.Caret.Offset - line->Start, 0, line->Count);
            if (line->AvailWidth - line->Positions[k] <= EndOfLineDistance) {
                PlayEvent(EventEndOfLine);
                KeepSoundPlaying();
            }
        }
    }
    State &= ~(dwsCapsLockPressed | dwsNumLockPressed);
    doc.SetFlag(dfWordCharTyped, inCodePage ? !kWordDelimiters.Has(c) : true);

    TypeCharacter(c, ch);

    PlayKeystrokeSound(ch);

    if (doc.Flag(dfCommitted) && Options.Autocorrect.AsYouType && inCodePage &&
        (kQuotes.Has(c) || kWordDelimiters.Has(c)) && HasOperationWorker(okAutoCorrectTyped)) {
        TMemory text;
        text.AppendByte(c);
        TDocPos at = doc.Caret;
        void* args[] = {&text, &at};
        ExecuteOperation(doc, okAutoCorrectTyped, args);
        if (doc.Flag(dfCommitted)) {
            if (TSoundManager* sounds = SoundManager()) sounds->ExclusiveEvent = EventAutoCorrect;
            PlayEvent(EventAutoCorrect);
            KeepSoundPlaying();
        }
    }
    doc.SetFlag(dfWordCharTyped, false);
    LastKey = 0;
    if (IsViewReady()) OfferCompletionAfterTyping(*this);
    if (const auto& typed = CommandHooks().CharTyped) typed(doc);
    return true;
}

void TDocForm::TypeCharacter(uint8_t ansi, char16_t ch) {
    TDoc& doc = *doc_;
    TMemory buffer;
    uint16_t flags = 0;
    if (ansi) {
        buffer.AppendByte(ansi);
    } else {
        // Outside the code page: the character goes in as UTF-16.
        buffer.AppendByte(uint8_t(ch & 0xFF));
        buffer.AppendByte(uint8_t(ch >> 8));
        flags = ifWideText;
    }
    doc.SetFlag(dfTypingAlone, true);
    const bool nonLetter = ansi && kNonLetters.Has(ansi);
    if (nonLetter) doc.PushFlag(dfNonLetterTyped);
    // A character typed at a caret inside one paragraph takes no field into
    // or out of the text: only that paragraph's field marks are read again,
    // now, rather than every paragraph at the next field look-up.
    const bool fieldsKnown = !doc.Flag(dfFieldTableDirty) && !HasSelection(doc);
    const int32_t typedPar = doc.Caret.Par, parCount = doc.ParCount();
    const size_t fieldCount = doc.FieldTable.size();
    void* args[] = {&buffer, &flags};
    ExecuteOperation(doc, okInsertChar, args);
    // A blank or a closing punctuation mark ends the word typed before it;
    // an apostrophe, hyphen or period may still be inside one.
    const bool endsWord = ansi == ' ' || ansi == '\t' || ansi == ',' || ansi == ';' || ansi == ':' || ansi == '!' ||
                          ansi == '?' || ansi == ')' || ansi == '"';
    if (doc.Flag(dfCommitted)) NoteTypedForSpelling(doc, endsWord);
    if (fieldsKnown && doc.Flag(dfCommitted) && doc.ParCount() == parCount && doc.FieldTable.size() == fieldCount) {
        SetFieldDirtyRange(doc, typedPar, typedPar);
        RebuildFieldTable(doc);
        ResetFieldDirtyRange(doc);
    }
    if (doc.Flag(dfCommitted) && doc.UndoIndex >= 0 && doc.UndoIndex < int32_t(doc.UndoList.size())) {
        // Typed operations group for undo.
        TOperation& op = *doc.UndoList[size_t(doc.UndoIndex)];
        if (ch == ' ')
            op.TypedSpace = 1;
        else
            op.TypedChar = 1;
        op.LinkedToPrevious = 0;
    }
    AccumulateEditingTime(doc);
    ++EditStatisticsOf(doc).TypedCharCount;
    if (nonLetter) doc.PopFlag();
    doc.SetFlag(dfTypingAlone, false);
}

// --- Characters by code -----------------------------------------------------------------------

bool TDocForm::InsertCharByCode(const std::string& code) {
    if (!IsViewReady()) return false;
    TCharCode c;
    if (!CharFromCodeText(code, c)) return false;  // refused quietly, as a mistyped code is
    TDoc& doc = *doc_;
    UpdateFormatState(doc, doc.Caret, false);
    uint8_t ansi = 0;
    if (!Utf16ToByte(SystemAnsiCodePage(), c.Char, ansi) || ansi == 0) ansi = 0;
    // The character goes in with the format at the caret, as one typed character.
    doc.SetFlag(dfTypingSymbol, true);
    TypeCharacter(ansi, c.Char);
    doc.SetFlag(dfTypingSymbol, false);
    return doc.Flag(dfCommitted) != 0;
}

// --- Input method ------------------------------------------------------------------------------

bool TDocForm::WMImeChar(char16_t unit, int32_t index) {
    if (!IsViewReady()) return false;
    if (index == 0) imeTyped_ = false;
    TDoc& doc = *doc_;
    if (InsertCharByCode("00" + std::to_string(unsigned(unit)))) {
        if (imeTyped_)
            if (TOperation* op = OperationAt(doc, doc.UndoIndex)) op->LinkedToPrevious = 1;
        imeTyped_ = true;
    }
    return true;
}

void TDocForm::AnswerInputMethod(InputMethodRequest& request) {
    if (!IsViewReady()) return;
    TDoc& doc = *doc_;
    ComputeCaretXY(doc);
    const TCaretState& c = CaretStateOf(doc);
    const Point p = DocToClient(Point{c.X, c.Y});
    request.Caret = Rect{p.x, p.y, p.x + std::max(c.Width, 1), p.y + c.Height};
    // The paragraph without its mark; the caret's place counted in the
    // UTF-16 units of the text before it.
    const int32_t length = std::max(0, ParLength(doc, doc.Caret.Par) - 1);
    TDocSpan span{};
    MakeDocPos(doc.Caret.Par, 0, span.Pos);
    span.Length = std::clamp(doc.Caret.Offset, 0, length);
    request.CursorPosition = int32_t(GetSpanWideText(doc, span, false).size());
    span.Length = length;
    request.SurroundingText = GetSpanWideText(doc, span, false);
    request.Answered = true;
}
