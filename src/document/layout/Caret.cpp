#include "document/layout/Caret.h"

#include <algorithm>
#include <map>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/PagePainter.h"
#include "document/layout/Pagination.h"
#include "document/model/Doc.h"
#include "document/model/DocHost.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/SystemUtils.h"

namespace {

std::map<const TDoc*, std::unique_ptr<TCaretState>>& CaretStates() {
    static std::map<const TDoc*, std::unique_ptr<TCaretState>> states;
    return states;
}

int32_t CeilDiv(int32_t a, int32_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// The caret's line, or nullptr while the caret's paragraph is not laid out.
TLine* CaretLine(const TDoc& doc) {
    const TPar* par = doc.Par(doc.Caret.Par);
    if (!par || !par->Lines || par->Lines->empty()) return nullptr;
    const int32_t i = std::clamp(doc.Caret.Line, 0, int32_t(par->Lines->size()) - 1);
    return (*par->Lines)[size_t(i)].get();
}

}  // namespace

TCaretState& CaretStateOf(const TDoc& doc) {
    auto& slot = CaretStates()[&doc];
    if (!slot) slot = std::make_unique<TCaretState>();
    return *slot;
}

void ForgetCaretState(const TDoc& doc) { CaretStates().erase(&doc); }

void UpdateCaretShape(TDoc& doc) {
    TCaretState& caret = CaretStateOf(doc);
    if (HasSelection(doc) || (doc.Flag(dfRefreshing) && !doc.Flag(dfKeepPendingFormat)))
        CharFormatAt(doc, doc.Caret, caret.Format);
    else
        caret.Format = SelectionStateOf(doc).SelCharFormat;
    SelectDisplayFont(doc, caret.Format, sdfZoomed | sdfVertPos | sdfSmallCaps);
    if (CurrentFont) {
        caret.FontAscent = CurrentFont->Metrics.Ascent;
        caret.FontDescent = CurrentFont->Metrics.Descent;
        caret.FontOverhang = CurrentFont->Metrics.Overhang;
    }
    caret.FontItalic = caret.Format[caItalic] != 0;
    int32_t h = caret.FontAscent + caret.FontDescent;
    if (caret.Format[caSmallCaps]) h = h * 100 / 80;
    h = std::max(h, 1);
    const int32_t stem = h < 16 ? 1 : 2;
    if (!caret.FontItalic) {
        caret.Width = stem;
        caret.SlantOffset = 1;
        caret.Bitmap.reset();
    } else {
        const int32_t steps = CeilDiv(h, 4);
        caret.Width = steps + 1;
        caret.SlantOffset = CeilDiv(caret.FontOverhang, 4) + 1;
        // a line rising to the right, one pixel across per four up
        if (!caret.Bitmap || caret.Bitmap->Width() != caret.Width || caret.Bitmap->Height() != h)
            caret.Bitmap = std::make_unique<platform::Bitmap>(caret.Width, h, 32);
        platform::DeviceContext dc(*caret.Bitmap);
        dc.FillRect(platform::Rect{0, 0, caret.Width, h}, platform::SolidBrush(0x000000));
        const platform::Brush white = platform::SolidBrush(0xFFFFFF);
        for (int32_t c = 0; c < steps; ++c) {
            const int32_t y = h - 4 * c - 4;
            dc.FillRect(platform::Rect{c, std::max(y, 0), c + stem, std::max(y + 4, 0)}, white);
        }
    }
    caret.Height = h;
}

void ComputeCaretXY(TDoc& doc) {
    TCaretState& caret = CaretStateOf(doc);
    TLine* line = CaretLine(doc);
    if (!line || !line->Page) return;
    const TPage& page = *line->Page;
    const TPar& par = *line->Par;
    const int32_t k = std::clamp(doc.Caret.Offset - line->Start, 0, line->Count);
    caret.X = page.Rect.left + LineTextLeftOnPage(doc, page, *line) + LineDisplayX(*line, k) - caret.SlantOffset;

    const int32_t spacing = par.Format[paLineSpacing];
    const bool multiple = par.Format[paLineSpacingMultiple] != 0;
    int32_t y = 0;
    if (multiple || spacing >= 0) {
        y = doc.ApplyZoom(line->Top + line->SpaceAbove() + line->Ascent) + page.Rect.top;
        // closer than single spacing cuts the line's top: the caret keeps to what shows
        if (multiple && spacing < 240)
            y += int32_t(int64_t(doc.ApplyZoom(line->TextAscent)) * (240 - spacing) / 240);
    } else {
        y = doc.ApplyZoom(line->Top + line->SpaceAbove()) + page.Rect.top + doc.TwipsToPixelsY(-spacing * 8 / 10);
    }
    int32_t a = caret.FontAscent, d = caret.FontDescent;
    if (caret.Format[caSmallCaps]) {
        a = a * 100 / 80;
        d = d * 100 / 80;
    }
    const int32_t position = caret.Format[caVertPos];
    if (position == 1)
        y -= a * 100 / 65;
    else if (position == 2)
        y += d * 100 / 65 - a - d;
    else
        y -= a;
    y -= doc.TwipsToPixelsY(caret.Format[caPosition] * 20);
    caret.Y = y;
}

platform::Rect CaretRect(const TDoc& doc) {
    const TCaretState& c = CaretStateOf(doc);
    return platform::Rect{c.X - 14, c.Y - 2, c.X + c.Width + 14, c.Y + c.Height + 2};
}

bool IsCaretVisible(const TDoc& doc) {
    const platform::Rect area = PaintTextArea(doc, nullptr);
    const platform::Rect view = VisibleViewRect(doc, area);
    const platform::Rect r = CaretRect(doc);
    return r.left >= view.left && r.top >= view.top && r.right <= view.right && r.bottom <= view.bottom;
}

void DrawCaret(TDoc& doc, platform::DeviceContext& dc) {
    const TCaretState& c = CaretStateOf(doc);
    const platform::Rect area = PaintTextArea(doc, &dc);
    const int32_t x = area.left + c.X - doc.ScrollOrigin[0];
    const int32_t y = area.top + c.Y - doc.ScrollOrigin[1];
    if (c.FontItalic && c.Bitmap)
        dc.DrawBitmap(x, y, *c.Bitmap, platform::ropSrcInvert);
    else
        dc.InvertRect(platform::Rect{x, y, x + c.Width, y + c.Height});
}

platform::Point ScrollToRect(const TDoc& doc, const platform::Rect& rect, int32_t mode) {
    const platform::Rect area = PaintTextArea(doc, nullptr);
    const platform::Rect v = VisibleViewRect(doc, area);
    const int32_t cw = area.Width(), ch = area.Height();
    const bool sideMargin = mode == 3 && doc.ZoomMode != zmTextWidth;
    int32_t x = v.left, y = v.top;
    if (rect.left < v.left) {
        x = rect.left - (sideMargin ? cw / 5 : 0);
    } else if (rect.right > v.right) {
        if (rect.Width() < cw)
            x += rect.right - v.right + (sideMargin ? cw / 5 : 0);
        else
            x = rect.left;
    }
    if (rect.top < v.top) {
        y = rect.top;
    } else if (mode == 1 || mode == 2) {
        int32_t b = mode == 1 ? ch / 2 : ch / 20;
        if (mode == 2) b = std::max(b, rect.Height());
        if (v.top + b < rect.bottom) y += rect.bottom - b - v.top;
        y = std::max(y, v.top);
    } else if (rect.bottom > v.bottom) {
        if (rect.Height() < ch)
            y += rect.bottom - v.bottom;
        else
            y = rect.top;
    }
    if (doc.Flag(dfKeepScrollContext)) {
        if (y < v.top && rect.Height() < ch) y -= (ch - rect.Height()) / 3;
        if (rect.bottom >= v.top + ch) y += (ch - rect.Height()) / 3;
    }
    x = std::min(x, doc.ViewExtent.Width() - cw);
    y = std::min(y, doc.ViewExtent.Height() - ch);
    return platform::Point{std::max(x, 0), std::max(y, 0)};
}

void ScrollCaretIntoView(TDoc& doc, int32_t mode) {
    // a document without a window has no view to scroll
    if (doc.Flag(dfNoCaretScroll) || !doc.Form) return;
    const platform::Rect area = PaintTextArea(doc, nullptr);
    const int32_t ch = area.Height();
    platform::Rect r = CaretRect(doc);
    const int32_t t = r.top, b = r.bottom;
    if (mode == 4) {
        r.top = 3 * t - 2 * b;
        r.bottom = 3 * b - 2 * t;
    } else if (mode == 5) {
        r.top = t - std::min(ch + t - b, 6 * (b - t));
    } else if (mode == 6) {
        r.bottom = b + std::min(ch + t - b, 6 * (b - t));
    } else {
        r.bottom = b + GetThemedPaddedBorder() + 4;
    }
    if (const TLine* line = CaretLine(doc))
        r.top = std::min(r.top, r.bottom - std::min(ch * 9 / 10, doc.ApplyZoom(line->Ascent) * 11 / 10));
    const platform::Rect v = VisibleViewRect(doc, area);
    const bool inside = r.left >= v.left && r.top >= v.top && r.right <= v.right && r.bottom <= v.bottom;
    if (mode == 1 || mode == 2 || !inside) doc.ScrollTo(ScrollToRect(doc, r, mode));
}

void EnsureLaidOut(TDoc& doc, TDocPos& position, bool atLineEnd) {
    TPar* par = doc.Par(position.Par);
    if (!par) return;
    doc.PushFlagOff(dfScreenUpdates);
    int32_t step = 1;
    const bool mainText = doc.StoryOf(position.Par) == stMain;
    while (mainText && !doc.Flag(dfPaginated) &&
           (!(par->Flags & pfLaidOut) || !par->Lines || par->Lines->empty() || !par->Lines->back()->Page)) {
        const int32_t count = int32_t(doc.Pages.size());
        Paginate(doc, count, count + step, count);
        if (int32_t(doc.Pages.size()) <= count && !doc.Flag(dfPaginated)) break;  // no progress
        step = std::min(step * 2, 1 << 20);
    }
    doc.PopFlag();
    if (!par->Lines || par->Lines->empty()) return;
    position.Line = par->LineAtOffset(position.Offset, std::max(position.Line, 0), atLineEnd);
    position.Line = std::clamp(position.Line, 0, int32_t(par->Lines->size()) - 1);
    const TLine& line = *(*par->Lines)[size_t(position.Line)];
    position.Page = line.Page ? doc.PageIndexOf(line.Page) : NotSet;
}

void SetCaret(TDoc& doc, const TDocPos& position, int32_t flags) {
    const TDocPos old = doc.Caret;
    doc.Caret = position;
    if (!HasSelection(doc)) flags &= ~scfCollapse;
    // The old selection is kept for the repaint: its highlight must leave the screen.
    if (flags & scfCollapse) Deselect(doc, 0);
    if (!(flags & scfKeepBreaks) && !HasSelection(doc)) {
        // a caret after a line, column or page break stays before it, on the line the break ends
        TPar* par = doc.Par(doc.Caret.Par);
        TLine* line = CaretLine(doc);
        if (par && line) {
            int32_t offset = doc.Caret.Offset;
            while (offset > line->Start && offset <= par->Text.Size) {
                const uint8_t c = par->Text.Data[offset - 1];
                if (c < 2 || c > 8) break;
                --offset;
            }
            if (offset != doc.Caret.Offset) {
                doc.Caret.Offset = offset;
                EnsureLaidOut(doc, doc.Caret, false);
            }
        }
    }
    if ((flags & scfIfMoved) && !(flags & scfCollapse) && old.Par == doc.Caret.Par &&
        old.Offset == doc.Caret.Offset && old.Line == doc.Caret.Line && !doc.Flag(dfPendingCaretFormat)) {
        ComputeCaretXY(doc);
        if (IsCaretVisible(doc)) return;
    }
    if (!HasSelection(doc)) {
        // What the toolbar and the menus show is the caret's paragraph.
        if (const TPar* par = doc.Par(doc.Caret.Par)) SelectionStateOf(doc).SelParFormat = par->Format;
        if (!doc.Flag(dfKeepPendingFormat)) {
            CharFormatAt(doc, doc.Caret, SelectionStateOf(doc).SelCharFormat);
            doc.SetFlag(dfPendingCaretFormat, false);
        }
    }
    TDocFormInterface* form = doc.Form;
    if (form) form->HideCaret();
    if (!doc.Flag(dfKeepCaretShape)) UpdateCaretShape(doc);
    if (form) form->RecreateCaret();
    ComputeCaretXY(doc);
    ScrollCaretIntoView(doc, doc.Flag(dfTypingAlone) ? 3 : 0);
    if (form) {
        form->UpdateCaret();
        form->RequestShowCaret();
    }
    doc.SetFlag(dfPristine, false);
    // The status bar shows where the caret is.
    GetDocHost().RequestUpdateUI();
}

void MoveCaret(TDoc& doc, TDocPos position, bool moveOnly, int32_t key) {
    // End, Home and the arrows scroll by whole steps when the option asks for it
    const bool discrete = Options.Edit.DiscrVerScroll && key >= 35 && key <= 40;
    if (discrete) doc.SetFlag(dfKeepScrollContext, true);
    EnsureLaidOut(doc, position, false);
    if (moveOnly) {
        SetCaret(doc, position, scfIfMoved | scfCollapse);
    } else {
        TSelectionState& state = SelectionStateOf(doc);
        const bool had = HasSelection(doc);
        if (!had) {
            state.AnchorPar = doc.Caret.Par;
            state.AnchorOffset = doc.Caret.Offset;
        }
        // Compared with the old selection, so that what it gained or lost repaints.
        Select(doc, state.AnchorPar, state.AnchorOffset, 0, position.Offset, position.Par);
        const bool vanished = had && !HasSelection(doc);
        if (vanished) {
            position = TDocPos{state.AnchorPar, state.AnchorOffset, NotSet, 0};
            EnsureLaidOut(doc, position, false);
        }
        SetCaret(doc, position, vanished ? 0 : scfIfMoved);
    }
    if (discrete) doc.SetFlag(dfKeepScrollContext, false);
}

bool StepBack(const TDoc& doc, TDocPos& position) {
    const TPar* par = doc.Par(position.Par);
    if (!par) return false;
    if (position.Offset > 0) {
        position.Offset = std::min(position.Offset - 1, std::max(par->Text.Size - 1, 0));
        return true;
    }
    const TPar* previous = doc.Par(position.Par - 1);
    if (!previous) return false;
    position = TDocPos{position.Par - 1, std::max(previous->Text.Size - 1, 0), NotSet, 0};
    return true;
}

bool StepForward(const TDoc& doc, TDocPos& position) {
    const TPar* par = doc.Par(position.Par);
    if (!par) return false;
    if (position.Offset < par->Text.Size - 1) {
        ++position.Offset;
        return true;
    }
    if (doc.StoryOf(position.Par) == stMain && position.Par >= doc.StoryEnd(stMain)) return false;
    if (!doc.Par(position.Par + 1)) return false;
    position = TDocPos{position.Par + 1, 0, NotSet, 0};
    return true;
}

void GoTo(TDoc& doc, int32_t par, int32_t offset, int32_t flags, int32_t lineHint) {
    const TPar* p = doc.Par(par);
    if (!p) return;
    TDocPos pos{par, std::clamp(offset, 0, p->Text.Size), NotSet, std::max(lineHint, 0)};
    EnsureLaidOut(doc, pos, false);
    SetCaret(doc, pos, flags);
}
