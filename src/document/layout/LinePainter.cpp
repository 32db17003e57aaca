/*
 * Paints one laid-out text line onto a device context. PaintLine builds a TPainter for a single
 * call; Setup turns the line's character widths into pixel boundaries and a display copy of its
 * text, WalkTags reads the paragraph bytes and draws run by run, and underlines, marks and
 * selection follow on top. On screen the band is composed on an off-screen surface and only the
 * visible pieces are copied out, while output rendering draws straight on the target.
 * TLinePaintState carries position, colours and the ink record between the painter and the mark
 * functions, so Setup must fill it before they run. The free functions at the end hold the
 * geometry that painter, marks and callers share, so that they agree to the pixel.
 */
#include "document/layout/LinePainter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "document/layout/LayoutState.h"
#include "document/layout/Line.h"
#include "document/layout/LineMarks.h"
#include "document/layout/Page.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "document/model/ParObjectLink.h"
#include "document/model/ParTags.h"
#include "document/model/Positions.h"
#include "document/model/Section.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/DrawingHelpers.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/styles/Styles.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/storage/Options.h"
#include "foundation/storage/OptionsHolder.h"
#include "foundation/text/TextUtils.h"
#include "foundation/text/Units.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Region.h"
#include "platform/text/CodePages.h"
#include "platform/text/Unicode.h"

using platform::ColorRef;
using platform::Rect;

namespace {

// Installed by SetLineInkAbove. While it is null, ReportInkAbove returns before it looks at the
// target.
TLineInkAbove gLineInkAbove = nullptr;

// Ink tops come relative to the text cell, so the DC row is top + inkTop, and the smallest row
// wins. With cells at 40 and 38 and ink tops of 3 and 2, the rows are 43 and 40 and InkTop becomes
// 40. A blank piece changes nothing; one unmeasurable piece spoils the record for the whole line.
void NoteInkTop(TLinePaintState& s, int32_t top, int32_t inkTop) {
    if (inkTop == platform::DeviceContext::kInkUnknown) s.InkKnown = false;
    else if (inkTop != platform::DeviceContext::kNoInk) s.InkTop = std::min(s.InkTop, top + inkTop);
}

// The baseline a line's ink was measured against, as stored with it.
int16_t InkBaselineKey(const TDoc& doc, const TLine& line) {
    // Clamped before narrowing to 16 bits, so an extreme baseline saturates instead of wrapping.
    // RecordInkAbove stores this key and LineInkAbove compares against it; both must get it from
    // here or stored measures would never match.
    return int16_t(std::clamp(LineBaselineInBand(doc, line, 0), -32768, 32767));
}

constexpr ColorRef kSilver = 0xC0C0C0;
constexpr ColorRef kGrey = 0x808080;
constexpr ColorRef kWhite = 0xFFFFFF;

// A finer scale than whole percent, for underline parts that are small fractions of the ascent:
// Pct(20, 155) is 20 * 155 / 1000, about 3 pixels.
int32_t Pct(int32_t a, int32_t tenthsOfPercent) { return MulDiv32(a, tenthsOfPercent, 1000); }

// The surface lines are composed on when the service bitmap is not made
// (tests, documents drawn before the managers exist). Reachable for the
// whole run on purpose: it is shared by every paint.
struct TOwnSurface {
    // Must stay declared before DC: members are built in declaration order, and DC is constructed
    // on this bitmap.
    platform::Bitmap Bitmap;
    platform::DeviceContext DC;
    TOwnSurface() : Bitmap(16, 16, 32), DC(Bitmap) {}
};
TOwnSurface& OwnSurface() {
    static TOwnSurface* surface = new TOwnSurface;
    return *surface;
}

// Everything the underline pass needs of one stretch of underlined text.
struct TUnderlineRecord {
    int32_t First = 0;
    int32_t Last = 0;     // inclusive
    // DC y of the text cell's top; TextTop + Ascent is the baseline that DrawUnderline measures
    // from.
    int32_t TextTop = 0;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    TCharFormat Format{};
};

// Whether the user's colour scheme names a Special Symbol colour. Parsed
// once per stored text: lines are painted far more often than it changes.
bool SchemeSetsSpecialSymbol() {
    static std::string parsedText;
    static bool parsed = false, sets = false;
    const std::string& text = OptionsHolder().ColorSchemeText;
    // The separate flag makes the first call parse even when the stored text equals the
    // default-constructed parsedText. After that a parse happens only when the text differs from
    // the one last seen.
    if (!parsed || text != parsedText) {
        TColorScheme scheme;
        scheme.LoadFromHex(text);
        sets = scheme.Colors[csSpecialSymbol] != -1;
        parsedText = text;
        parsed = true;
    }
    return sets;
}

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Attributes whose change means another device font. WalkTags sets reselect_ for these; a change
// of colour or underline ends the run but keeps the selected font.
bool IsFontAttribute(int kind) {
    return kind == caSize || kind == caBold || kind == caItalic || kind == caSmallCaps || kind == caAllCaps ||
           kind == caVertPos || kind == caCharScale || kind == caFont;
}

// Capitals of painted bytes: in the font's own code page when its text is
// of another script (casePage, from CaseCodePage), else by the language.
std::string UpperForPainting(std::string_view text, int32_t language, int32_t casePage) {
    if (casePage > 0) return platform::UpperBytes(text, uint32_t(casePage));
    return UpperCaseForLanguage(uint16_t(language), text);
}

// A byte counts as lower case when its capital is exactly one byte and differs from it. Digits,
// capitals and letters whose capital takes more than one byte therefore count as not lower, and
// small caps draw them at full size.
bool IsLowerInLanguage(uint8_t c, int32_t language, int32_t casePage) {
    const char ch = char(c);
    const std::string up = UpperForPainting(std::string_view(&ch, 1), language, casePage);
    return up.size() == 1 && uint8_t(up[0]) != c;
}

// Paints one line once: underlines_ is only ever appended to, so an object is not meant to be
// reused. The pending run is the runCount_ characters from runStart_, all drawn with f_ as it
// stands when FlushRun is called. Any change of f_ that affects the drawing must therefore come
// after the flush.
class TPainter {
public:
    TPainter(TLine& line, const TLinePaintView& view) : line_(line), doc_(*line.Par->Doc) { s_.View = view; }

    void Paint(platform::DeviceContext& target, int32_t x, int32_t y, const TLineBand& band);
    // Draws the line into another line's surface, band top-left at
    // (bandLeft, bandTop): no background, no selection, no neighbours.
    void PaintAsNeighbour(platform::DeviceContext& dc, int32_t bandLeft, int32_t bandTop, const TLineBand& band);

private:
    void Setup(const TLineBand& band);
    void WalkTags();
    void FlushRun();
    void SelectRunFont(bool smallPiece);
    int32_t TextTopForCurrentFont(int32_t baseline) const;
    void DrawRunText(int32_t dx, int32_t dy, ColorRef color);
    void DrawPiece(int32_t first, int32_t count, int32_t dx, int32_t dy);
    void DrawMarkChar(int32_t k, uint8_t shown);
    bool IsSymbolFont() const;
    void RecordUnderline(int32_t first, int32_t last, int32_t textTop);
    void PaintUnderlines();
    void DrawUnderline(const TUnderlineRecord& r, int32_t x1, int32_t x2, int32_t dx, int32_t dy);
    void UpdateTextColor();
    void PaintSelection();
    void EnsureFont();
    void PaintNeighbours(const TLineBand& band);
    // The measure of how high the line's glyphs stand, kept with the line,
    // and the rows above the band a paint leaves out, told to the window.
    void RecordInkAbove();
    void ReportInkAbove(platform::DeviceContext& target, int32_t x, int32_t y);
    void PaintListLabel(const TLineBand& band);
    int32_t ParagraphIconsTextLeft();
    // The line's character that is the selected single object, or -1.
    int32_t SelectedObjectOffset() const;
    void PaintContent();
    void PaintNoteSeparator();

    TLine& line_;
    TDoc& doc_;
    TLinePaintState s_;
    // The character format at the point the walk has reached, indexed by attribute tag kind.
    TCharFormat f_{};
    // True when the font selected into the DC may no longer match f_. Whoever selects another font
    // there, or lets other code draw on the DC, sets it; EnsureFont clears it.
    bool reselect_ = true;
    int32_t runStart_ = 0;
    int32_t runCount_ = 0;
    // The pending run consists of tkUnicodeChar tags. wideText_ then holds exactly one UTF-16 unit
    // per character of the run, which DrawPiece relies on when it cuts out a piece by its offset
    // from runStart_.
    bool wide_ = false;
    std::u16string wideText_;
    std::vector<TUnderlineRecord> underlines_;
    std::vector<uint8_t> italic_;   // per character, for the selection's slanted edges
    std::vector<int32_t> baselineOf_;
};

void TPainter::Setup(const TLineBand& band) {
    TPar& par = *line_.Par;
    // Comes first because the boundaries below are summed from CharWidths and StartX.
    line_.CalcCharPositions();
    s_.Doc = &doc_;
    s_.Line = &line_;
    s_.Printing = doc_.Flag(dfRenderForOutput) || doc_.Flag(dfOutputRendering);
    // Changes only this painter's copy of the view. Neighbour and label painters are built from
    // s_.View, so they inherit the switched-off marks.
    if (s_.Printing || doc_.PrintPreview) s_.View.ShowMarks = false;
    s_.Dimmed = !s_.Printing && doc_.IsDimmedParagraph(par.Index);
    if (TColorManager* colors = GetColorManager()) {
        TColorPalette& palette = s_.Printing ? colors->DefaultPalette() : colors->CurrentPalette();
        s_.PageBackground = palette[csPageBackground].Color & 0xFFFFFF;
        s_.AutoText = palette[csAutoText].Color & 0xFFFFFF;
        if (!s_.Dimmed && SchemeSetsSpecialSymbol()) {
            s_.SymbolColorForDrawn = true;
            s_.SymbolColorDrawn = palette[csSpecialSymbol].Color & 0xFFFFFF;
            s_.SymbolColorForChars = !s_.Printing && colors->UsingUserPalette();
            s_.SymbolColorChars = colors->UserPalette()[csSpecialSymbol].Color & 0xFFFFFF;
        }
    } else {
        s_.PageBackground = kWhite;
        s_.AutoText = 0;
    }
    s_.PaintHeight = LinePaintHeight(line_);
    const int32_t count = std::max(0, line_.Count);
    // One more entry than characters: X[k] is the left edge of character k and X[count] the right
    // edge of the last. With TextLeft 10, a zoomed StartX of 5 and widths 7 and 6, X is 15, 22,
    // 28. Characters beyond the stored widths get width 0, so the table never has a hole.
    s_.X.resize(size_t(count) + 1);
    s_.TextLeft = s_.BandLeft + band.TextLeft;
    s_.X[0] = s_.TextLeft + doc_.ApplyZoomX(line_.StartX);
    const auto* widths = reinterpret_cast<const int32_t*>(line_.CharWidths.Data);
    const int32_t available = line_.CharWidths.Size / int32_t(sizeof(int32_t));
    for (int32_t k = 0; k < count; ++k)
        s_.X[size_t(k) + 1] = s_.X[size_t(k)] + (k < available && widths ? widths[k] : 0);
    // Without a given width the band ends past the text by the same margin it has on the left,
    // plus 2 pixels. With BandLeft 0, a margin of 4 and the text ending at 104, the width is 104 +
    // 4 + 2 = 110.
    s_.BandWidth = band.Width > 0 ? band.Width : s_.X[size_t(count)] - s_.BandLeft + band.TextLeft + 2;

    // the display copy: what each character shows as text
    s_.Chars.assign(size_t(count), ' ');
    const bool spaces = MarkShown(s_.View, lmSpaces);
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t c = line_.CharAt(k);
        uint8_t shown = c;
        switch (c) {
            case ' ': shown = spaces ? 183 : ' '; break;
            case scNonBreakingSpace:
            case scEnSpace:
            case scEmSpace:
            case scQuarterEmSpace: shown = ' '; break;
            case scNonBreakingHyphen:
            case scOptionalHyphen: shown = '-'; break;
            case scEmDash: shown = 151; break;
            case scEnDash: shown = 150; break;
            default: break;
        }
        s_.Chars[size_t(k)] = char(shown);
    }
}

void TPainter::Paint(platform::DeviceContext& target, int32_t x, int32_t y, const TLineBand& band) {
    // Set for the duration of the paint. Each early return below resets it to 0 as the normal end
    // does, and a new exit must do the same.
    line_.Painted = 1;
    // CurrentFormat is global; it is put back at the end so that painting leaves the caller's
    // value untouched.
    const TCharFormat savedCurrent = CurrentFormat;
    const bool direct = doc_.Flag(dfRenderForOutput) || doc_.Flag(dfOutputRendering) || doc_.Flag(dfPaintDirect);
    // where the band's visible part starts when it begins left of or above the target
    const int32_t sx = direct ? 0 : std::max(0, -x), sy = direct ? 0 : std::max(0, -y);
    // On the surface the band is shifted left and up by its hidden part, so surface pixel 0 is the
    // first visible one. For x = -30, sx is 30 and BandLeft is -30: column 30 of the band lands in
    // surface column 0, which is later copied to target column 0.
    s_.BandLeft = direct ? x : -sx;
    s_.BandTop = direct ? y : -sy;
    Setup(band);

    platform::DeviceContext* dc = &target;
    int32_t copyW = 0, copyH = 0;
    // The part of the band the target lets through, in band pixels: a
    // repaint of the line above or below shows only a strip of this one,
    // and only that strip is painted and copied.
    Rect shown{};
    // What a paint lets through can be several pieces (a strip that a
    // pixel move uncovered, a caret's old place): when they leave out much
    // of their bounds, only they are painted and copied.
    std::vector<Rect> pieces;
    if (!direct) {
        const platform::Size targetSize = target.TargetSize();
        // The extent worth composing: what remains of the band after its hidden start, limited by
        // the room left on the target. A band 500 wide at x = -30 on a target 400 wide gives
        // min(470, 400) = 400.
        copyW = std::min(s_.BandWidth - sx, targetSize.cx - std::max(0, x));
        copyH = std::min(s_.PaintHeight - sy, targetSize.cy - std::max(0, y));
        const int32_t tx = std::max(0, x), ty = std::max(0, y);
        if (copyW > 0 && copyH > 0) {
            // The clip box is in target coordinates; subtracting tx and ty turns it into surface
            // pixels. With the band at y = 100, a clip from 110 to 130 and a copy height of 40,
            // the shown rows are 10 to 30.
            const Rect clip = target.ClipBox();
            shown = Rect{std::max(clip.left, tx) - tx, std::max(clip.top, ty) - ty,
                         std::min(clip.right, tx + copyW) - tx, std::min(clip.bottom, ty + copyH) - ty};
        }
        if (copyW <= 0 || copyH <= 0 || shown.right <= shown.left || shown.bottom <= shown.top) {
            line_.Painted = 0;
            return;
        }
        if (ServiceBitmap && ServiceBitmap->DC) {
            ServiceBitmap->EnsureSize(copyW, copyH);
            // The surface may turn out smaller than asked for, so the copy is cut to what it
            // really has. The shown rectangle is cut to match further down, and may become empty
            // by that.
            copyW = std::min(copyW, ServiceBitmap->Width);
            copyH = std::min(copyH, ServiceBitmap->Height);
            dc = ServiceBitmap->DC.get();
        } else {
            TOwnSurface& own = OwnSurface();
            if (own.Bitmap.Width() < copyW || own.Bitmap.Height() < copyH) {
                // The bitmap is taken out of its DC while it is resized and put back afterwards.
                // Each dimension only grows, so alternating wide and tall lines do not resize it
                // every time.
                own.DC.SelectBitmap(nullptr);
                own.Bitmap.SetSize(std::max(copyW, own.Bitmap.Width()), std::max(copyH, own.Bitmap.Height()));
                own.DC.SelectBitmap(&own.Bitmap);
            }
            copyW = std::min(copyW, own.Bitmap.Width());
            copyH = std::min(copyH, own.Bitmap.Height());
            dc = &own.DC;
        }
        shown.right = std::min(shown.right, copyW);
        shown.bottom = std::min(shown.bottom, copyH);
        if (shown.right <= shown.left || shown.bottom <= shown.top) {
            line_.Painted = 0;
            return;
        }
        // Asked in target coordinates, then moved back to surface coordinates piece by piece in
        // the loop below, which also gathers their total area and common bounds.
        pieces = target.VisibleParts(Rect{tx + shown.left, ty + shown.top, tx + shown.right, ty + shown.bottom});
        if (pieces.empty()) {
            line_.Painted = 0;
            return;
        }
        int64_t area = 0;
        Rect bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (Rect& piece : pieces) {
            piece = Rect{piece.left - tx, piece.top - ty, piece.right - tx, piece.bottom - ty};
            area += int64_t(piece.Width()) * piece.Height();
            bounds = Rect{std::min(bounds.left, piece.left), std::min(bounds.top, piece.top),
                          std::max(bounds.right, piece.right), std::max(bounds.bottom, piece.bottom)};
        }
        shown = bounds;
        constexpr size_t kMostPieces = 6;
        // Pieces are worth keeping apart only while they cover at most three quarters of their
        // bounds. Two strips of 100 by 10 in bounds of 100 by 40 give 2000 * 4 = 8000 against 4000
        // * 3 = 12000 and stay separate; strips 16 high give 12800 and are merged into the bounds.
        // The 64-bit products cannot overflow on large surfaces.
        if (pieces.size() > kMostPieces || area * 4 > int64_t(shown.Width()) * shown.Height() * 3)
            pieces.assign(1, shown);
    } else {
        pieces.assign(1, shown);
    }
    s_.DC = dc;
    // Everything from here to RestoreDC may change clip, font, colours and modes. The surface is
    // shared by all paints, and in direct mode this is the caller's own DC, so the state has to be
    // put back.
    const int savedState = dc->SaveDC();
    dc->SetBkMode(platform::BkMode::Transparent);
    dc->SetTextAlign(platform::kAlignLeft | platform::kAlignTop);
    if (!direct) {
        // Any clip still on the surface is dropped first, because IntersectClipRect can only
        // narrow the existing one. The fill is needed too: the surface still holds the pixels of
        // whatever was composed on it before.
        dc->SelectClipRegion(nullptr);
        dc->FillRect(shown, platform::SolidBrush(s_.PageBackground));
        // Only the shown part of the band is copied out: the lines painted
        // around this one, and this one's own ink beyond it, need not be
        // drawn further.
        if (pieces.size() > 1) {
            platform::Region parts;
            for (const Rect& piece : pieces) parts.Unite(piece);
            dc->SelectClipRegion(&parts);
        } else {
            dc->IntersectClipRect(shown);
        }
    }
    // The main text hidden while a header or footer is edited: its band
    // stays blank on screen.
    const bool textHidden = doc_.HideMainText && doc_.EditedHeaderFooter && !s_.Printing &&
                            doc_.StoryOf(line_.Par->Index) != stHeadersFooters;
    if (!textHidden) {
        // Backgrounds go first, since they are filled areas. Neighbour ink drawn before them would
        // be painted over; after them it stays visible, with this line's own text on top.
        PaintFieldShading(s_);
        PaintHighlight(s_);
        if (!direct) PaintNeighbours(band);
        PaintListLabel(band);
        if (s_.View.ShowMarks && line_.IsFirstLine()) PaintParagraphIcons(s_, std::min(s_.TextLeft, ParagraphIconsTextLeft()));
    }
    // How high the line's glyphs stand is measured once for what it holds:
    // the lines around it ask whether its ink reaches into theirs.
    const bool measure = !direct && !textHidden && LineInkAbove(doc_, line_) < 0 && !line_.ShowsListLabel() &&
                         !s_.View.ShowMarks;
    // Recording is on only around PaintContent. Labels and visible marks rule a measurement out,
    // and so does a stored value that still holds. Neighbours keep states of their own in which
    // RecordInk stays false, so their ink never counts as this line's.
    s_.RecordInk = measure;
    s_.InkKnown = true;
    s_.InkTop = INT32_MAX;
    if (!textHidden) PaintContent();
    s_.RecordInk = false;
    if (measure) RecordInkAbove();
    if (!textHidden) PaintNoteSeparator();
    // Comes last on the surface because it inverts pixels already drawn; text painted after it
    // would appear uninverted.
    if (!s_.Printing) PaintSelection();
    dc->RestoreDC(savedState);
    if (!direct) ReportInkAbove(target, x, y);
    if (!direct)
        for (const Rect& piece : pieces)
            target.BitBlt(std::max(0, x) + piece.left, std::max(0, y) + piece.top, piece.Width(), piece.Height(), dc,
                          piece.left, piece.top, platform::ropSrcCopy);

    CurrentFormat = savedCurrent;
    line_.Painted = 0;
}

void TPainter::RecordInkAbove() {
    // Zoom 0 marks the measure as unknown and stays if the function returns early: something was
    // not measured, the reach does not fit a byte, or the zoom does not fit 16 bits. With BandTop
    // 0, an InkTop of -3 stores 3 rows, and an InkTop of 5 stores 0, since ink inside the band
    // does not reach above it.
    line_.InkZoom = 0;
    const int64_t reach = s_.InkTop == INT32_MAX ? 0 : std::max<int64_t>(0, int64_t(s_.BandTop) - s_.InkTop);
    if (!s_.InkKnown || reach > 255 || doc_.Zoom <= 0 || doc_.Zoom > 32767) return;
    line_.InkAbove = uint8_t(reach);
    line_.InkZoom = int16_t(doc_.Zoom);
    line_.InkBaseline = InkBaselineKey(doc_, line_);
}

// Glyphs reaching above the band are drawn there by the line above, which
// paints this one's ink into its own band; where the part being painted
// leaves out the rows above, they are asked of the window.
void TPainter::ReportInkAbove(platform::DeviceContext& target, int32_t x, int32_t y) {
    // Both -1 (not known) and 0 (nothing sticks out) end here. The strip is the rows just above
    // the band cut to the target: y = 50 with 3 rows gives rows 47 to 50, and a band at or above
    // the target's top gives an empty strip.
    const int32_t rows = LineInkAbove(doc_, line_);
    if (rows <= 0 || !gLineInkAbove) return;
    const platform::Size size = target.TargetSize();
    const Rect strip{std::max(0, x), std::max(0, y - rows), std::min(size.cx, x + s_.BandWidth), std::min(size.cy, y)};
    if (strip.right <= strip.left || strip.bottom <= strip.top) return;
    int64_t covered = 0;
    for (const Rect& piece : target.VisibleParts(strip)) {
        const Rect part = platform::IntersectRects(piece, strip);
        if (!part.IsEmpty()) covered += int64_t(part.Width()) * part.Height();
    }
    // The callback fires as soon as a single pixel of the strip is outside the visible parts,
    // because the glyph tops there would otherwise be left as they were.
    if (covered < int64_t(strip.Width()) * strip.Height()) gLineInkAbove(doc_, line_, rows);
}

// The order matters: the walk collects the records PaintUnderlines needs, and the spelling check
// runs before the zigzags so that they are drawn from its results. Label paragraphs get neither
// check nor zigzags.
void TPainter::PaintContent() {
    line_.ShowedMarks = 0;
    WalkTags();
    PaintUnderlines();
    PaintBarTabs(s_);
    if (!(line_.Par->Flags & pfLabel)) {
        CheckLineSpelling(s_);
        PaintMisspellings(s_);
    }
}

// Leaves its font and text colour selected in the shared DC, so the caller must set reselect_
// afterwards. It also counts on Paint having set transparent background, top-left alignment and
// the clip. Since it never calls PaintNeighbours, neighbours do not paint each other endlessly.
void TPainter::PaintAsNeighbour(platform::DeviceContext& dc, int32_t bandLeft, int32_t bandTop,
                                const TLineBand& band) {
    line_.Painted = 1;
    s_.BandLeft = bandLeft;
    s_.BandTop = bandTop;
    Setup(band);
    s_.DC = &dc;
    PaintFieldShading(s_);
    PaintHighlight(s_);
    PaintContent();
    line_.Painted = 0;
}

// Where the line's text begins, or its label when it shows one.
int32_t TPainter::ParagraphIconsTextLeft() {
    int32_t left = StateX(s_, 0);
    if (line_.ShowsListLabel() && line_.Par->LabelPar->Lines && !line_.Par->LabelPar->Lines->empty()) {
        TLine& label = *(*line_.Par->LabelPar->Lines)[0];
        left -= LineDisplayX(label, label.Count) - LineDisplayX(label, 0);
    }
    return left;
}

// A numbered paragraph's first line shows its label in front of the text:
// the label paragraph's line is drawn into the same band with this line's
// vertical metrics, so both share one baseline, ending where the text starts.
void TPainter::PaintListLabel(const TLineBand& band) {
    if (!line_.ShowsListLabel()) return;
    TPar& labelPar = *line_.Par->LabelPar;
    if (!labelPar.Lines || labelPar.Lines->empty()) return;
    TLine& label = *(*labelPar.Lines)[0];
    // The label line and its paragraph's format are borrowed: each field overwritten below is kept
    // here and written back at the end. A field added to one of these lists must go into all
    // three.
    struct {
        int32_t Column, Ascent, Descent, TextAscent, AscentMeasured, Height, PageLineIndex;
        TPage* Page;
        TParFormat Format;
    } saved{label.Column, label.Ascent, label.Descent, label.TextAscent, label.AscentMeasured, label.Height,
            label.PageLineIndex, label.Page, labelPar.Format};
    label.Column = line_.Column;
    label.Ascent = line_.Ascent;
    label.Descent = line_.Descent;
    label.TextAscent = line_.TextAscent;
    label.AscentMeasured = line_.AscentMeasured;
    label.Height = line_.Height;
    label.Page = nullptr;  // its own neighbours are this line's
    label.PageLineIndex = -1;
    labelPar.Format = line_.Par->Format;
    labelPar.Format[paAlignment] = 0;
    // Taken under the borrowed format, as the label will be painted. It places the label's band so
    // that the label's last boundary falls on the text start: with text at 60, labelEnd 25 and the
    // label beginning at 5, it runs from 40 to 60.
    const int32_t labelEnd = LineDisplayX(label, label.Count);
    TPainter painter(label, s_.View);
    painter.PaintAsNeighbour(*s_.DC, StateX(s_, 0) - band.TextLeft - labelEnd, s_.BandTop, band);
    // List items selected by their labels show it by the label alone.
    const std::vector<int32_t>& picked = doc_.SelectedListItems;
    // PaintSelection returns at once while dfListItemsSelected is set, so this inversion is the
    // item's only sign of selection and is not undone by a second one.
    if (doc_.Flag(dfListItemsSelected) && !s_.Printing &&
        std::find(picked.begin(), picked.end(), line_.Par->Index) != picked.end()) {
        const int32_t right = StateX(s_, 0), left = right - labelEnd + LineDisplayX(label, 0);
        s_.DC->InvertRect(Rect{left, s_.BandTop, right, s_.BandTop + LinePaintHeight(line_)});
    }
    labelPar.Format = saved.Format;
    label.Column = saved.Column;
    label.Ascent = saved.Ascent;
    label.Descent = saved.Descent;
    label.TextAscent = saved.TextAscent;
    label.AscentMeasured = saved.AscentMeasured;
    label.Height = saved.Height;
    label.PageLineIndex = saved.PageLineIndex;
    label.Page = saved.Page;
    reselect_ = true;
}

// Ink of the lines around this one may reach into its band: descenders and
// zigzags of the line above, tall letters of exactly spaced lines below.
// They are drawn into this line's surface before its own text so that the
// copy to the window does not cut them off.
void TPainter::PaintNeighbours(const TLineBand& band) {
    // The stored index is trusted only if the page really has this line at that place. A line with
    // no page or with index -1, such as a borrowed label, has no neighbours to draw.
    TPage* page = line_.Page;
    if (!page || line_.PageLineIndex < 0) return;
    const auto& lines = page->Lines;
    const size_t index = size_t(line_.PageLineIndex);
    if (index >= lines.size() || lines[index] != &line_) return;
    const int32_t story = doc_.StoryOf(line_.Par->Index);
    auto sameBand = [&](const TLine* other) {
        return other && other->Par && other->Column == line_.Column && doc_.StoryOf(other->Par->Index) == story;
    };
    auto paint = [&](TLine& other) {
        // Both tops are zoomed before subtracting, as LinePaintHeight does, so a neighbour's ink
        // falls on the same pixel rows here as in its own band.
        const int32_t dy = doc_.ApplyZoom(other.Top) - doc_.ApplyZoom(line_.Top);
        TPainter neighbour(other, s_.View);
        neighbour.PaintAsNeighbour(*s_.DC, s_.BandLeft, s_.BandTop + dy, band);
    };
    if (index > 0) {
        TLine* previous = lines[index - 1];
        // Its text stays inside its own band unless it overhangs; a zigzag
        // under it may reach down into this one.
        if (sameBand(previous) &&
            (previous->Overhangs || (ShowsMisspellings(s_, *previous) && MarksReachBelow(doc_, *previous) > 0)))
            paint(*previous);
    }
    // The next line is drawn unless it is known to stay clear; an unknown reach of -1 counts as
    // may reach. The one after it is tried only when exactly spaced (multiple 0 and a negative
    // spacing), where tall letters may pass over a whole line. The first line of another column or
    // story ends the search.
    for (size_t j = 1; j <= 2 && index + j < lines.size(); ++j) {
        TLine* next = lines[index + j];
        if (!sameBand(next)) break;
        if (j == 2) {
            const TParFormat& pf = next->Par->Format;
            if (!(pf[paLineSpacingMultiple] == 0 && pf[paLineSpacing] < 0 && pf[paLineSpacing] != NotSet)) break;
        }
        // The line below, known to keep its glyphs below its band's top,
        // where this band ends, has nothing to draw here.
        if (j == 1 && LineInkAbove(doc_, *next) == 0 &&
            doc_.ApplyZoom(next->Top) - doc_.ApplyZoom(line_.Top) >= s_.PaintHeight)
            continue;
        paint(*next);
    }
    reselect_ = true;
}

// Gives the offset within the line, while the selection stores offsets within the paragraph. An
// object at offset 25 in a line starting at 20 gives 5. WalkTags uses it to flag the object as
// selected, and PaintSelection to leave the line uninverted.
int32_t TPainter::SelectedObjectOffset() const {
    if (!IsObjectSelected(doc_)) return -1;
    const TDocPos& start = doc_.Selection->Items(0).Start;
    if (start.Par != line_.Par->Index || start.Offset < line_.Start || start.Offset >= line_.Start + line_.Count)
        return -1;
    return start.Offset - line_.Start;
}

// --- Text colour and fonts ------------------------------------------------------------

void TPainter::UpdateTextColor() {
    // Dimmed text ignores its own colour and turns silver; on a silver highlight it would vanish,
    // so it takes grey there.
    if (s_.Dimmed)
        s_.TextColor = ApplySmartColor(uint32_t(f_[caHighlight]) == kSilver ? kGrey : kSilver);
    else
        s_.TextColor = PaintColor(s_, uint32_t(f_[caColor]));
    s_.DC->SetTextColor(s_.TextColor);
}

void TPainter::SelectRunFont(bool smallPiece) {
    TCharFormat f = f_;
    // A missing or non-positive size is replaced in a local copy, so f_ keeps what the tags said.
    // The choice ends up in the global CurrentFont, whose metrics the placing functions read next.
    if (f[caSize] == NotSet || f[caSize] <= 0) f[caSize] = DefaultCharFormat[caSize];
    int flags = sdfZoomed | sdfVertPos;
    if (smallPiece) flags |= sdfSmallCaps;
    SelectDisplayFont(doc_, f, flags);
    if (CurrentFont) s_.DC->SelectFont(CurrentFont->Handle);
}

void TPainter::EnsureFont() {
    if (!reselect_) return;
    SelectRunFont(false);
    reselect_ = false;
}

// For positions 1 and 2 the selected font is a reduced one, and 100/65 scales its metrics back up.
// Position 1 aligns the cell's top with full-size text: ascent 13 gives baseline - 20. Position 2
// aligns the bottom: ascent 26 and descent 13 give a top of baseline + 20 - 39, so the cell ends
// 20 below the baseline. Must be called with the run's font selected.
int32_t TPainter::TextTopForCurrentFont(int32_t baseline) const {
    if (!CurrentFont) return baseline;
    const int32_t a = CurrentFont->Metrics.Ascent, d = CurrentFont->Metrics.Descent;
    if (f_[caVertPos] == 1) return baseline - MulDiv32(a, 100, 65);
    if (f_[caVertPos] == 2) return baseline + MulDiv32(d, 100, 65) - a - d;
    return baseline - a;
}

// --- Runs -----------------------------------------------------------------------------

void TPainter::DrawPiece(int32_t first, int32_t count, int32_t dx, int32_t dy) {
    const int32_t baseline = LineBaseline(s_, f_);
    const int32_t top = TextTopForCurrentFont(baseline) + dy;
    const int32_t x = StateX(s_, first) + dx;
    const auto* widths = reinterpret_cast<const int32_t*>(line_.CharWidths.Data);
    std::vector<int32_t> spacing(size_t(count), 0);
    const int32_t available = line_.CharWidths.Size / int32_t(sizeof(int32_t));
    for (int32_t i = 0; i < count; ++i)
        if (first + i < available && widths) spacing[size_t(i)] = widths[first + i];
    if (wide_) {
        const std::u16string_view wide = std::u16string_view(wideText_).substr(size_t(first - runStart_), size_t(count));
        NoteTextInkW(s_, top, wide);
        s_.DC->ExtTextOutW(x, top, 0, nullptr, wide, spacing.data());
        return;
    }
    std::string text = s_.Chars.substr(size_t(first), size_t(count));
    int32_t codePage = 1252;
    const bool wideText = FontUsesWideText(f_[caFont], codePage);
    // Small caps and all caps both turn the whole piece into capitals here; the smaller size of
    // small caps comes from the font DrawRunText selected before the call.
    if (f_[caSmallCaps] > 0 || f_[caAllCaps] > 0)
        text = UpperForPainting(text, f_[caLanguage], CaseCodePage(wideText, codePage));
    // Advances are counted per byte. If the capitals came out with another length, the text is
    // taken as written so that each byte keeps its own advance.
    if (text.size() != size_t(count)) text = s_.Chars.substr(size_t(first), size_t(count));
    if (wideText && IsDoubleByteCodePage(codePage)) {
        // a lead and a trail byte are one character, drawn where the lead
        // stands with the advance of both; a piece that begins on a trail
        // leaves it to the piece of its lead
        std::u16string wide;
        std::vector<int32_t> advances;
        const std::string_view chars(s_.Chars);
        int32_t skip = 0;
        for (int32_t i = 0; i < count; ++i) {
            const size_t at = size_t(first + i);
            // the run begins where its font does, on a character's first byte
            const size_t run = size_t(std::clamp(runStart_, 0, first));
            if (i == 0 && IsTrailByteAt(chars.substr(run), at - run, codePage)) {
                skip += spacing[0];
                continue;
            }
            const uint8_t b = uint8_t(chars[at]);
            // Lead and trail widths of 8 and 8 become one advance of 16. If the piece ends on the
            // lead, the trail byte is still read from the line, but only the lead's width is used;
            // the piece that starts with the trail then skips its width.
            if (platform::IsLeadByte(uint32_t(codePage), b) && at + 1 < chars.size()) {
                wide.push_back(DoubleByteChar(b, uint8_t(chars[at + 1]), codePage));
                advances.push_back(spacing[size_t(i)] + (i + 1 < count ? spacing[size_t(i + 1)] : 0));
                ++i;
                continue;
            }
            wide += WideTextOfBytes(std::string_view(&chars[at], 1), codePage);
            advances.push_back(spacing[size_t(i)]);
        }
        NoteTextInkW(s_, top, wide);
        s_.DC->ExtTextOutW(x + skip, top, 0, nullptr, wide, advances.data());
        return;
    }
    if (wideText) {
        // bytes of another script are the characters of their font's code
        // page, as they were measured, whatever the device font reads them as
        const std::u16string wide = WideTextOfBytes(text, codePage);
        NoteTextInkW(s_, top, wide);
        s_.DC->ExtTextOutW(x, top, 0, nullptr, wide, spacing.data());
        return;
    }
    NoteTextInk(s_, top, text);
    s_.DC->ExtTextOut(x, top, 0, nullptr, text, spacing.data());
}

// Small caps are cut into stretches of equal case: "Word" is drawn as "W" in the full font and
// "ORD" in the reduced one. The full font is selected again at the end, because FlushRun may call
// this several times for one run and the next pass starts from it. Runs of Unicode tags are not
// cut.
void TPainter::DrawRunText(int32_t dx, int32_t dy, ColorRef color) {
    s_.DC->SetTextColor(color);
    if (f_[caSmallCaps] > 0 && !wide_) {
        // lower-case letters take the reduced font, the others the full one
        int32_t codePage = 1252;
        const bool wideText = FontUsesWideText(f_[caFont], codePage);
        const int32_t casePage = CaseCodePage(wideText, codePage);
        int32_t i = runStart_;
        const int32_t end = runStart_ + runCount_;
        while (i < end) {
            const bool lower = IsLowerInLanguage(uint8_t(s_.Chars[size_t(i)]), f_[caLanguage], casePage);
            int32_t j = i + 1;
            while (j < end && IsLowerInLanguage(uint8_t(s_.Chars[size_t(j)]), f_[caLanguage], casePage) == lower) ++j;
            SelectRunFont(lower);
            DrawPiece(i, j - i, dx, dy);
            i = j;
        }
        SelectRunFont(false);
    } else {
        DrawPiece(runStart_, runCount_, dx, dy);
    }
    s_.DC->SetTextColor(s_.TextColor);
}

// Draws the pending run with f_ as it is now, then starts an empty run after it. Calling it with
// nothing pending is harmless and only clears the wide state. If no font could be selected the run
// is still consumed, so the walk keeps its place.
void TPainter::FlushRun() {
    if (runCount_ <= 0) {
        runCount_ = 0;
        wide_ = false;
        wideText_.clear();
        return;
    }
    EnsureFont();
    if (CurrentFont) {
        const int32_t a = CurrentFont->Metrics.Ascent, d = CurrentFont->Metrics.Descent;
        const int32_t top = TextTopForCurrentFont(LineBaseline(s_, f_));
        // Only noted here. The drawing waits until the whole line is walked, so that adjoining
        // stretches can be joined first.
        if (f_[caUnderline] > 0) RecordUnderline(runStart_, runStart_ + runCount_ - 1, top);
        const int32_t outline = f_[caOutline] > 0 ? 1 : 0;
        if (f_[caShadow] > 0) {
            // The offset is 4 percent of the cell height, at least 1 pixel, plus 1 for an outline
            // so that the shadow shows beyond its rim: a cell of 50 gives 2, or 3 when outlined.
            // It is drawn first because the text must cover it.
            const int32_t sh = std::max(1, MulDiv32(a + d, 4, 100)) + outline;
            DrawRunText(sh, sh, ApplySmartColor(kSilver));
        }
        if (outline) {
            // Eight copies, each shifted by one pixel, form the rim in the text colour; the
            // unshifted copy in the page colour then hollows out the letters. The centre must come
            // last.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) DrawRunText(dx, dy, s_.TextColor);
            DrawRunText(0, 0, s_.PageBackground);
        } else if (f_[caEmboss] > 0 || f_[caEngrave] > 0) {
            const int32_t e = std::max(1, MulDiv32(a + d, 2, 100));
            // The grey copy stays in place and the coloured one is shifted over it: up and left
            // for emboss, down and right for engrave.
            const int32_t off = f_[caEmboss] > 0 ? -e : e;
            DrawRunText(0, 0, ApplySmartColor(kGrey));
            DrawRunText(off, off, s_.TextColor);
        } else {
            DrawRunText(0, 0, s_.TextColor);
        }
        if (f_[caStrike] > 0 || f_[caDoubleStrike] > 0) {
            ColorRef bar = s_.TextColor;
            // white text over its grey copy would give an invisible bar
            if ((f_[caEmboss] > 0 || f_[caEngrave] > 0) && (uint32_t(f_[caColor]) & 0xFFFFFF) == kWhite &&
                uint32_t(f_[caColor]) != platform::kAutoColor)
                bar = s_.AutoText;
            const int32_t t = std::max(1, MulDiv32(a, 7, 100));
            const int32_t x1 = StateX(s_, runStart_), x2 = StateX(s_, runStart_ + runCount_);
            const platform::Brush brush = platform::SolidBrush(bar);
            if (f_[caDoubleStrike] > 0) {
                // With an ascent of 20 the bars are 1 pixel thick and lie 12 and 14 rows below the
                // cell's top, leaving a gap as thick as a bar. A single strike lies at 14.
                const int32_t y1 = top + MulDiv32(a, 60, 100);
                s_.DC->FillRect(Rect{x1, y1, x2, y1 + t}, brush);
                s_.DC->FillRect(Rect{x1, y1 + 2 * t, x2, y1 + 3 * t}, brush);
            } else {
                const int32_t y1 = top + MulDiv32(a, 70, 100);
                s_.DC->FillRect(Rect{x1, y1, x2, y1 + t}, brush);
            }
        }
    }
    runStart_ += runCount_;
    runCount_ = 0;
    wide_ = false;
    wideText_.clear();
}

// The Unicode character a mark byte shows (the marks are Windows-1252 bytes).
char16_t MarkUnicode(uint8_t shown) {
    switch (shown) {
        case 149: return u'\u2022';
        case 150: return u'\u2013';
        case 151: return u'\u2014';
        default: return char16_t(shown);
    }
}

bool TPainter::IsSymbolFont() const {
    const TRegFont* entry = FontManager ? FontManager->Entry(f_[caFont]) : nullptr;
    // Only the low byte of the stored charset is compared. A font without an entry counts as an
    // ordinary one.
    return entry && (entry->Charset & 0xFF) == platform::kSymbolCharset;
}

void TPainter::DrawMarkChar(int32_t k, uint8_t shown) {
    EnsureFont();
    if (!CurrentFont) return;
    const int32_t baseline = LineBaseline(s_, f_);
    // A symbol font or a face without the mark's character would show some
    // other glyph; the mark then takes the format of the document's first style.
    bool own = !IsSymbolFont();
    if (own && FontManager) {
        const std::vector<uint16_t>& codes = FontManager->CoveredCharsOf(f_[caFont]);
        // An empty list gives no ground to reject the face, so the mark stays in the run's own
        // font.
        own = codes.empty() || std::find(codes.begin(), codes.end(), uint16_t(MarkUnicode(shown))) != codes.end();
    }
    int32_t top = TextTopForCurrentFont(baseline);
    if (!own) {
        TCharFormat markFormat = DefaultCharFormat;
        if (doc_.Styles && doc_.Styles->Count() > 0) GetEffectiveStyleFormat((*doc_.Styles)[0], &markFormat, nullptr, 0);
        SelectDisplayFont(doc_, markFormat, sdfZoomed);
        if (!CurrentFont) return;
        s_.DC->SelectFont(CurrentFont->Handle);
        // The substitute font is selected without the vertical-position flag, so its cell is
        // placed directly by its ascent. reselect_ is set because the DC now holds a font that
        // does not belong to f_.
        top = baseline - CurrentFont->Metrics.Ascent;
        reselect_ = true;
    }
    const char c = char(shown);
    s_.DC->SetTextColor(CharMarkColor(s_));
    NoteTextInk(s_, top, std::string_view(&c, 1));
    s_.DC->TextOut(StateX(s_, k), top, std::string_view(&c, 1));
    s_.DC->SetTextColor(s_.TextColor);
}

void TPainter::WalkTags() {
    TPar& par = *line_.Par;
    const TMemory& content = par.Content;
    FormatTableRecord(line_.StartFormat, f_);
    UpdateTextColor();
    reselect_ = true;
    runStart_ = 0;
    runCount_ = 0;
    italic_.assign(size_t(std::max(0, line_.Count)), 0);
    // The line's byte range is cut to the paragraph's present content, so the walk cannot read
    // past its end.
    const int32_t begin = std::clamp(line_.StartByte, 0, content.Size);
    const int32_t end = std::clamp(line_.StartByte + line_.ByteCount, begin, content.Size);
    int32_t k = 0;
    const int32_t count = line_.Count;
    // For a character that is drawn on its own or not at all: what is pending goes out first, then
    // the run start moves behind the character. Without that the next run would begin on its cell.
    auto skipChar = [&]() {
        FlushRun();
        ++k;
        runStart_ = k;
    };
    auto cellOf = [&](int32_t& top, int32_t& ascent, int32_t& descent) {
        EnsureFont();
        ascent = CurrentFont ? CurrentFont->Metrics.Ascent : 0;
        descent = CurrentFont ? CurrentFont->Metrics.Descent : 0;
        top = TextTopForCurrentFont(LineBaseline(s_, f_));
    };
    for (int32_t i = begin; i < end && k < count;) {
        const uint8_t* p = content.Data + i;
        if (*p != 0) {
            if (*p == ' ' && MarkShown(s_.View, lmSpaces) && (s_.SymbolColorForChars || IsSymbolFont())) {
                // the space dot takes the marks' colour; in a symbol font it
                // would be one of its symbols
                FlushRun();
                DrawMarkChar(k, 183);
                ++i;
                skipChar();
                continue;
            }
            // A plain byte cannot join a run of Unicode tags, whose text comes from wideText_ and
            // not from the display copy.
            if (wide_) FlushRun();
            if (k < count) italic_[size_t(k)] = f_[caItalic] > 0;
            ++runCount_;
            ++k;
            ++i;
            continue;
        }
        if (i + ParTagSize > end) break;  // a cut tag ends the walk
        const uint8_t kind = TagKindAt(p);
        const int32_t value = TagValueAt(p);
        const uint8_t byte2 = p[2];
        i += ParTagSize;
        if (IsAttributeKind(kind)) {
            if (kind == caHighlight) {
                f_[kind] = value;
                if (s_.Dimmed) UpdateTextColor();
                continue;
            }
            // A change of spacing or kerning needs no new run, since DrawPiece places glyphs by
            // the advances that layout already computed.
            if (kind == caCharStyle || kind == caSpacing || kind == caKerning || kind == caLanguage) {
                f_[kind] = value;
                continue;
            }
            // The flush must come before the new value is stored, or the pending text would be
            // drawn in the format that follows it.
            FlushRun();
            f_[kind] = value;
            if (IsFontAttribute(kind)) reselect_ = true;
            if (kind == caColor) UpdateTextColor();
            continue;
        }
        if (kind == tkFieldStart || kind == tkFieldEnd) {
            if (MarkShown(s_.View, lmBookmarkBrackets)) {
                TTagFieldFacts facts;
                const TParObjectView* objects = GetParObjectView();
                if (objects && objects->FieldFacts(par, value, facts) && facts.Kind == fkBookmark) {
                    FlushRun();
                    PaintBookmarkBracket(s_, k, kind == tkFieldStart);
                }
            }
            continue;
        }
        if (k < count) italic_[size_t(k)] = f_[caItalic] > 0;
        if (kind == tkUnicodeChar) {
            // Mirrors the plain-byte case: a pending plain run is drawn before a wide one starts.
            // Each tag carries one UTF-16 unit in its low 16 bits and counts as one character.
            if (!wide_) FlushRun();
            wide_ = true;
            char16_t c = char16_t(uint32_t(value) & 0xFFFF);
            if (c == u' ' && MarkShown(s_.View, lmSpaces)) c = char16_t(183);
            wideText_.push_back(c);
            ++runCount_;
            ++k;
            continue;
        }
        if (kind == tkPicture || kind == tkOleObject) {
            FlushRun();
            s_.InkKnown = false;  // what an object draws is not measured
            const TLineLayoutLinks& links = GetLineLayoutLinks();
            TDocObject* object = links.ObjectOfTag ? links.ObjectOfTag(par, kind, value) : nullptr;
            if (object) {
                // A picture bullet is shown at the label's scale, as the
                // label was laid out; the object keeps its own afterwards.
                const bool label = (par.Flags & pfLabel) != 0;
                const int32_t ownScaleX = object->ScaleX, ownScaleY = object->ScaleY;
                if (label) {
                    object->ScaleX = par.BulletScaleX > 0 ? par.BulletScaleX : 100;
                    object->ScaleY = par.BulletScaleY > 0 ? par.BulletScaleY : 100;
                }
                int32_t scaleX = 100, scaleY = 100;
                object->GetScale(scaleX, scaleY);
                TObjectDrawContext ctx;
                ctx.DC = s_.DC;
                const int32_t w = doc_.ScaledTwipsToPixelsX(object->Width, scaleX);
                const int32_t h = doc_.ScaledTwipsToPixelsY(object->Height, scaleY);
                const int32_t bottom = LineBaseline(s_, f_);
                // The object stands on the baseline and grows upwards: with the baseline at 80 and
                // a height of 30 it fills rows 50 to 80.
                ctx.Rect = Rect{StateX(s_, k), bottom - h, StateX(s_, k) + w, bottom};
                ctx.Par = par.Index;
                ctx.Flags = s_.Printing ? 2u : 0u;
                if (!s_.Printing && SelectedObjectOffset() == k) ctx.Flags |= 1u;
                // On screen an object wholly outside the band is not drawn at all, which matters
                // when this line is painted as a neighbour. For output it is drawn in any case.
                if (s_.Printing || !platform::IntersectRects(ctx.Rect, Rect{s_.BandLeft, s_.BandTop,
                                                                            s_.BandLeft + s_.BandWidth,
                                                                            s_.BandTop + s_.PaintHeight})
                                        .IsEmpty()) {
                    // an object may leave clipping or modes behind in the context
                    const int saved = s_.DC->SaveDC();
                    object->Draw(ctx);
                    s_.DC->RestoreDC(saved);
                    reselect_ = true;
                    s_.DC->SetTextColor(s_.TextColor);
                }
                if (label) {
                    object->ScaleX = ownScaleX;
                    object->ScaleY = ownScaleY;
                }
            }
            skipChar();
            continue;
        }
        if (kind == tkSectionBreak) {
            FlushRun();
            if (s_.View.ShowMarks) {
                int32_t breakKind = 2;
                // Maps the section's break kind 0..3 to label kinds 2..5. A handle that finds no
                // section keeps 2.
                if (const TSection* section = doc_.SectionByHandle(value))
                    breakKind = 2 + std::clamp(section->Format.BreakKind, 0, 3);
                int32_t top, a, d;
                cellOf(top, a, d);
                PaintBreakMark(s_, k, breakKind, top, a);
                reselect_ = true;
            }
            skipChar();
            continue;
        }
        // Other tags still occupy one character of the line, so k moves on although nothing is
        // drawn.
        if (kind != tkSpecialChar) {
            skipChar();
            continue;
        }
        const uint8_t code = uint8_t(value);
        switch (code) {
            case scParagraphEnd:
            case 4:
            case 5:
                FlushRun();
                if (MarkShown(s_.View, lmParagraphMarks)) DrawMarkChar(k, MarkDisplayChar(code));
                skipChar();
                break;
            case scColumnBreak:
            case scPageBreak:
            case scLineBreak:
                FlushRun();
                if (s_.View.ShowMarks) {
                    int32_t top, a, d;
                    cellOf(top, a, d);
                    if (code == scLineBreak)
                        PaintLineBreakMark(s_, k, top, a);
                    else {
                        PaintBreakMark(s_, k, code == scPageBreak ? 0 : 1, top, a);
                        reselect_ = true;
                    }
                }
                skipChar();
                break;
            case scTab: {
                FlushRun();
                int32_t top, a, d;
                cellOf(top, a, d);
                if (f_[caUnderline] > 0) RecordUnderline(k, k, top);
                PaintTab(s_, k, byte2, top, a);
                skipChar();
                break;
            }
            case scNonBreakingSpace:
            case scNonBreakingHyphen:
            case scEmDash:
            case scEnDash:
            case scEnSpace:
            case scEmSpace:
            case scQuarterEmSpace:
                if (s_.View.ShowMarks) {
                    FlushRun();
                    uint8_t shown = MarkDisplayChar(code);
                    if (code >= scEnSpace && !MarkShown(s_.View, lmSpaces)) shown = ' ';
                    DrawMarkChar(k, shown);
                    skipChar();
                } else {
                    // With marks hidden these are ordinary text: the display copy already holds a
                    // space, hyphen or dash for them, so they extend the plain run.
                    if (wide_) FlushRun();
                    ++runCount_;
                    ++k;
                }
                break;
            case scOptionalHyphen: {
                // An optional hyphen normally has no width. Where layout gave it one and its mark
                // is hidden, it joins the run and is drawn as the "-" of the display copy; without
                // width and mark it is passed over.
                const bool atEnd = StateX(s_, k + 1) > StateX(s_, k);
                const bool shown = MarkShown(s_.View, lmOptionalHyphens);
                if (atEnd && !shown) {
                    if (wide_) FlushRun();
                    ++runCount_;
                    ++k;
                    break;
                }
                FlushRun();
                if (shown) {
                    int32_t top, a, d;
                    cellOf(top, a, d);
                    PaintOptionalHyphenMark(s_, k, top, a, d);
                }
                skipChar();
                break;
            }
            case scNoteMark: {
                FlushRun();
                std::string text;
                const TLineLayoutLinks& links = GetLineLayoutLinks();
                // i already stands behind the tag, so the tag's own offset is i - ParTagSize. A
                // missing link, a failed call or an empty result all show "?" rather than nothing.
                if (!links.NoteMarkText || !links.NoteMarkText(par, i - ParTagSize, text) || text.empty()) text = "?";
                int32_t top, a, d;
                cellOf(top, a, d);
                // the mark's characters one after another, each at its own width
                int32_t x = StateX(s_, k);
                NoteTextInk(s_, top, text);
                for (char ch : text) {
                    s_.DC->TextOut(x, top, std::string_view(&ch, 1));
                    x += s_.DC->TextExtent(std::string_view(&ch, 1)).cx;
                }
                if (MarkShown(s_.View, lmNoteFrames)) {
                    const Rect cell{StateX(s_, k), std::max(top, s_.BandTop), StateX(s_, k + 1), top + a + d};
                    if (!cell.IsEmpty()) s_.DC->DrawFocusRect(cell);
                }
                skipChar();
                break;
            }
            default:
                skipChar();
                break;
        }
    }
    // Draws the run still open at the line's end; the hyphen added below comes after it.
    FlushRun();
    // a line broken at a hyphenation point shows the hyphen the text lacks,
    // in the width the breaker reserved at the line's end
    if (line_.EndsHyphenated) {
        EnsureFont();
        if (CurrentFont) {
            const int32_t top = TextTopForCurrentFont(LineBaseline(s_, f_));
            const int32_t hw = s_.DC->TextExtent("-").cx;
            NoteTextInk(s_, top, "-");
            // The hyphen ends on the line's last boundary: with the end at 300 and a hyphen 6 wide
            // it starts at 294.
            s_.DC->TextOut(StateX(s_, line_.Count) - hw, top, "-");
        }
    }
}

// --- Underlines ------------------------------------------------------------------------

void TPainter::RecordUnderline(int32_t first, int32_t last, int32_t textTop) {
    // Takes its metrics from CurrentFont, so the font of f_ must be selected by then. The whole
    // format is copied because f_ goes on changing before the underline is drawn.
    TUnderlineRecord r;
    r.First = first;
    r.Last = last;
    r.TextTop = textTop;
    r.Ascent = CurrentFont ? CurrentFont->Metrics.Ascent : 0;
    r.Descent = CurrentFont ? CurrentFont->Metrics.Descent : 0;
    r.Format = f_;
    underlines_.push_back(r);
}

void TPainter::PaintUnderlines() {
    if (underlines_.empty()) return;
    // neighbouring records of one style join so that patterns and waves run on
    std::vector<TUnderlineRecord> merged;
    for (const TUnderlineRecord& r : underlines_) {
        if (!merged.empty()) {
            TUnderlineRecord& m = merged.back();
            // Joining needs adjacent characters, the same underline kind, colour and vertical
            // position, and a raise in the same direction, though not of the same amount. Records
            // 0 to 4 and 5 to 9 become one from 0 to 9. The taller ascent brings its own TextTop
            // along, so the two still describe one baseline.
            if (m.Last + 1 == r.First && m.Format[caUnderline] == r.Format[caUnderline] &&
                m.Format[caUnderlineColor] == r.Format[caUnderlineColor] &&
                m.Format[caVertPos] == r.Format[caVertPos] &&
                Sign(m.Format[caPosition]) == Sign(r.Format[caPosition])) {
                m.Last = r.Last;
                if (r.Ascent > m.Ascent) {
                    m.Ascent = r.Ascent;
                    m.TextTop = r.TextTop;
                }
                m.Descent = std::max(m.Descent, r.Descent);
                continue;
            }
        }
        merged.push_back(r);
    }
    // The spaces a line wraps after stand past its text, unseen: they are
    // not underlined. Those before a paragraph mark or a break are kept, as
    // a line of underlined blanks to write on is.
    int32_t textEnd = line_.Count;
    // For a wrapped line "one two " of 8 characters textEnd becomes 7, and stretches are cut there
    // when drawn.
    if (!line_.IsLastLine() && !line_.EndsWithBreak())
        while (textEnd > 0 && line_.CharAt(textEnd - 1) == ' ') --textEnd;
    platform::DeviceContext& dc = *s_.DC;
    for (const TUnderlineRecord& r : merged) {
        const TCharFormat& f = r.Format;
        // words-only underlines leave the blanks out
        std::vector<std::pair<int32_t, int32_t>> stretches;
        // Splits the record into half-open stretches: for "ab cd" at 0 to 4 they are [0, 2) and
        // [3, 5). Character codes below 13 count as blanks like the space does.
        if (f[caUnderline] == ulWords) {
            int32_t k = r.First;
            while (k <= r.Last) {
                auto blank = [&](int32_t i) {
                    const uint8_t c = line_.CharAt(i);
                    return c == ' ' || c < 13;
                };
                while (k <= r.Last && blank(k)) ++k;
                const int32_t from = k;
                while (k <= r.Last && !blank(k)) ++k;
                if (k > from) stretches.emplace_back(from, k);
            }
        } else {
            stretches.emplace_back(r.First, r.Last + 1);
        }
        const int32_t a = r.Ascent + r.Descent > 0 ? r.Ascent : 0;
        const ColorRef color = uint32_t(f[caUnderlineColor]) == platform::kAutoColor ||
                                       f[caUnderlineColor] == NotSet
                                   ? s_.TextColor
                                   : PaintColor(s_, uint32_t(f[caUnderlineColor]));
        for (const auto& [from, end] : stretches) {
            const int32_t to = std::min(end, textEnd);
            if (to <= from) continue;
            const int32_t x1 = StateX(s_, from), x2 = StateX(s_, to);
            if (x2 <= x1) continue;
            if (f[caShadow] > 0) {
                const int32_t sh = std::max(1, MulDiv32(a + r.Descent, 4, 100)) + (f[caOutline] > 0 ? 1 : 0);
                dc.SetTextColor(ApplySmartColor(kSilver));
                DrawUnderline(r, x1, x2, sh, sh);
            }
            if (f[caEmboss] > 0 || f[caEngrave] > 0) {
                dc.SetTextColor(ApplySmartColor(kGrey));
                DrawUnderline(r, x1, x2, 0, 0);
                // The factor is -1 for emboss and +1 for engrave, the same directions FlushRun
                // uses, so the line moves with its text.
                const int32_t e = (1 - 2 * (f[caEmboss] > 0 ? 1 : 0)) * std::max(1, MulDiv32(a + r.Descent, 2, 100));
                dc.SetTextColor(color);
                DrawUnderline(r, x1, x2, e, e);
            } else {
                dc.SetTextColor(color);
                DrawUnderline(r, x1, x2, 0, 0);
            }
        }
    }
    dc.SetTextColor(s_.TextColor);
}

// Draws one pass of an underline between x1 and x2 in the DC's current text colour, so
// PaintUnderlines sets that colour before each pass. Positions and thicknesses are shares of the
// ascent with lower limits, which keep lines visible in small type.
void TPainter::DrawUnderline(const TUnderlineRecord& r, int32_t x1, int32_t x2, int32_t dx, int32_t dy) {
    platform::DeviceContext& dc = *s_.DC;
    const TCharFormat& f = r.Format;
    const int32_t a = r.Ascent;
    const bool bold = f[caBold] > 0;
    const ColorRef color = dc.TextColor();
    int32_t y = r.TextTop + a + dy;  // the baseline
    if (f[caOutline] > 0)
        y += 1;
    else if (f[caShadow] > 0)
        y += MulDiv32(a, 4, 100);
    else if (f[caEmboss] > 0 || f[caEngrave] > 0)
        y += MulDiv32(a, 2, 100);
    x1 += dx;
    x2 += dx;
    const platform::Brush brush = platform::SolidBrush(color);
    auto bar = [&](int32_t top, int32_t thick) { dc.FillRect(Rect{x1, top, x2, top + thick}, brush); };
    // a repeating pattern of on/off lengths, phased by the band's text start
    auto pattern = [&](int32_t top, int32_t thick, const std::vector<int32_t>& pieces) {
        int32_t period = 0;
        for (int32_t len : pieces) period += len;
        // An empty or zero-length pattern would never move x forward, and the loop below would not
        // end.
        if (period <= 0) return;
        const int32_t rel = x1 - s_.TextLeft;
        // Moves back to the start of the period x1 lies in, so separate stretches share one
        // rhythm. With TextLeft 10, x1 25 and a period of 9, the offset 15 leaves 6, so drawing
        // starts at 19 and the first piece is cut at 25. The second modulo keeps the remainder
        // positive when x1 lies left of the text start.
        int32_t x = x1 - (((rel % period) + period) % period);
        while (x < x2) {
            for (size_t i = 0; i < pieces.size() && x < x2; ++i) {
                if (i % 2 == 0) {
                    const int32_t l = std::max(x, x1), rr = std::min(x + pieces[i], x2);
                    if (rr > l) dc.FillRect(Rect{l, top, rr, top + thick}, brush);
                }
                x += pieces[i];
            }
        }
    };
    auto wave = [&](int32_t centre, int32_t pen, int32_t amplitude, int32_t period) {
        period = std::max(4, period);
        // An odd period is raised to the next even one, 7 to 8, so that both halves of a wave are
        // equally long.
        if (period & 1) ++period;
        DrawWaveLine(dc, x1, x2, centre, s_.TextLeft, period, amplitude, pen, color);
    };
    // For an ascent of 20: dash 12, gap 3, long dash 26, long gap 7, dot 2, and 2 for the dots and
    // gaps of the mixed patterns.
    const int32_t dash = std::max(7, MulDiv32(a, 60, 100)), dashGap = std::max(2, MulDiv32(a, 15, 100));
    const int32_t longDash = std::max(18, MulDiv32(a, 130, 100)), longGap = std::max(5, MulDiv32(a, 35, 100));
    const int32_t dotU = std::max(2, MulDiv32(a, 4, 100)), dashDotU = std::max(2, MulDiv32(a, 12, 100));
    auto patternOf = [&](int32_t kind) -> std::vector<int32_t> {
        switch (kind) {
            case ulDotted:
            case ulDottedHeavy: return {dotU, dotU};
            case ulDash:
            case ulDashedHeavy: return {dash, dashGap};
            case ulLongDash:
            case ulLongDashHeavy: return {longDash, longGap};
            case ulDotDash:
            case ulDotDashHeavy: return {dash, dashDotU, dashDotU, dashDotU};
            default: return {dash, dashDotU, dashDotU, dashDotU, dashDotU, dashDotU};
        }
    };
    switch (f[caUnderline]) {
        case ulSingle:
        case ulWords:
            // With an ascent of 20 the bar starts 2 rows below the baseline and is 1 row thick, or
            // 2 rows in bold.
            bar(y + std::max(1, MulDiv32(a, 12, 100)), std::max(1, MulDiv32(a, bold ? 11 : 7, 100)));
            break;
        case ulDouble: {
            const int32_t t = std::max(1, Pct(a, bold ? 53 : 33));
            // With an ascent of 20 the first bar is 1 row thick and starts 1 row below the
            // baseline; the second starts 3 rows after it. The lower limit of 2 on that distance
            // keeps the two from merging when they are 1 row thick.
            const int32_t first = y + std::max(1, Pct(a, 68));
            bar(first, t);
            bar(first + std::max(2, Pct(a, bold ? 163 : 155)), t);
            break;
        }
        case ulThick:
            bar(y + std::max(1, MulDiv32(a, 7, 100)), std::max(2, MulDiv32(a, 12, 100)));
            break;
        case ulDotted:
        case ulDash:
        case ulLongDash:
        case ulDotDash:
        case ulDotDotDash:
            pattern(y + std::max(1, MulDiv32(a, 12, 100)), std::max(1, MulDiv32(a, bold ? 9 : 7, 100)),
                    patternOf(f[caUnderline]));
            break;
        case ulDottedHeavy:
        case ulDashedHeavy:
        case ulLongDashHeavy:
        case ulDotDashHeavy:
        case ulDotDotDashHeavy:
            pattern(y + std::max(1, MulDiv32(a, 8, 100)), std::max(2, MulDiv32(a, bold ? 13 : 11, 100)),
                    patternOf(f[caUnderline]));
            break;
        case ulWave:
            wave(y + MulDiv32(a, 12, 100), std::max(1, MulDiv32(a, bold ? 4 : 3, 100)), std::max(1, MulDiv32(a, 6, 100)),
                 std::max(4, MulDiv32(a, 18, 100)));
            break;
        case ulWavyHeavy:
            wave(y + MulDiv32(a, 12, 100), std::max(2, MulDiv32(a, bold ? 6 : 5, 100)), std::max(1, MulDiv32(a, 6, 100)),
                 std::max(4, MulDiv32(a, 18, 100)));
            break;
        case ulDoubleWave: {
            const int32_t pen = std::max(1, MulDiv32(a, bold ? 4 : 3, 100));
            const int32_t amp = std::max(1, MulDiv32(a, 4, 100)), period = std::max(4, MulDiv32(a, 20, 100));
            const int32_t c1 = y + MulDiv32(a, 10, 100);
            wave(c1, pen, amp, period);
            wave(c1 + std::max(2, MulDiv32(a, 10, 100)), pen, amp, period);
            break;
        }
        default:
            // kinds the table does not know draw as a single line rather than not at all
            bar(y + std::max(1, MulDiv32(a, 12, 100)), std::max(1, MulDiv32(a, 7, 100)));
            break;
    }
}

// --- Note separator ----------------------------------------------------------------------

// The short line above the first note line of a page, in the space that
// line keeps above its text; a note continued from the page before gets
// one across the whole text width.
void TPainter::PaintNoteSeparator() {
    TNoteSeparatorSpan span;
    if (!NoteSeparatorSpan(doc_, line_, span)) return;
    const TSection* section = doc_.SectionOf(line_.Par->Index);
    if (!section) return;
    int32_t widthTwips = section->PageParams.TextWidth;
    // A line that belongs to a column uses that column's width; a negative column means the
    // section's whole text width.
    if (line_.Column >= 0) {
        TColumnRect r{};
        section->ColumnGeometry(line_.Column, r);
        widthTwips = r.Width;
    }
    // Index 0 is the first line of the note's paragraph and gets the short rule, at most 2880
    // twips or two inches. A line further into the paragraph keeps the full width.
    if (line_.Index == 0) widthTwips = std::min(widthTwips, 2880);
    const int32_t width = doc_.TwipsToPixelsX(widthTwips);
    const int32_t top = s_.BandTop + doc_.ApplyZoom(span.Rule);
    const int32_t height = std::max(1, doc_.ApplyZoom(1));
    const ColorRef color = s_.Printing || doc_.PrintPreview ? s_.AutoText : ApplySmartColor(kSilver);
    s_.DC->FillRect(Rect{s_.TextLeft, top, s_.TextLeft + width, top + height}, platform::SolidBrush(color));
}

// --- Selection ---------------------------------------------------------------------------

void TPainter::PaintSelection() {
    // Labels and dimmed paragraphs never show a selection, and selected list items are already
    // inverted at their labels by PaintListLabel.
    if ((line_.Par->Flags & pfLabel) || s_.Dimmed || doc_.Flag(dfListItemsSelected)) return;
    // a selected picture or object shows its own frame and handles instead
    if (SelectedObjectOffset() >= 0) return;
    const std::vector<TLineCharRange> ranges = LineSelectionRanges(line_);
    if (ranges.empty()) return;
    const int32_t extra = line_.ExtraTop1 + line_.ExtraTop2;
    const int32_t zExtra = doc_.ApplyZoom(extra + (extra ? line_.SpaceOverlap : 0));
    const int32_t top = s_.BandTop + zExtra;
    const int32_t bottom = s_.BandTop + s_.PaintHeight - doc_.ApplyZoom(extra);
    if (bottom <= top) return;
    TCharFormat plain = DefaultCharFormat;
    plain[caPosition] = 0;
    const int32_t baseline = LineBaseline(s_, plain) - s_.Doc->ApplyZoom(extra);
    // A quarter of the height above the baseline and a quarter of the depth below it give the
    // horizontal shift of slanted edges, about the lean of italic letters.
    const int32_t up = std::max(0, (baseline - top) / 4), down = std::max(0, (bottom - baseline) / 4);
    platform::Region region;
    for (const TLineCharRange& r : ranges) {
        const int32_t x1 = StateX(s_, r.First), x2 = StateX(s_, r.Last);
        auto isItalic = [&](int32_t k) {
            if (k < 0 || k >= int32_t(italic_.size()) || !italic_[size_t(k)]) return false;
            const uint8_t c = line_.CharAt(k);
            return c != scPicture && c != scOleObject;
        };
        // Last is exclusive, so the right edge follows the character before it. One range can be
        // slanted on one side and straight on the other.
        const bool slantLeft = isItalic(r.First), slantRight = isItalic(r.Last - 1);
        if (!slantLeft && !slantRight) {
            region.Unite(Rect{x1, top, x2, bottom});
            continue;
        }
        // a slanted edge runs from +up at the top to -down at the bottom
        const int32_t h = bottom - top;
        for (int32_t row = 0; row < h; ++row) {
            // With up 4, down 1 and a height of 11, the top row is shifted by 4 and the bottom row
            // by 4 - 5 = -1. The divisor is held at 1 or more for a band a single row high.
            const int32_t shift = up - MulDiv32(up + down, row, std::max(1, h - 1));
            const int32_t l = slantLeft ? x1 + shift : x1;
            const int32_t rr = slantRight ? x2 + shift : x2;
            if (rr > l) region.Unite(Rect{l, top + row, rr, top + row + 1});
        }
    }
    // Ranges are united in a region before anything is inverted: where two of them overlap,
    // inverting each in turn would restore the original pixels.
    for (const Rect& r : region.Rects()) s_.DC->InvertRect(r);
}

}  // namespace

// --- Shared geometry ----------------------------------------------------------------------

Rect RunRect(const TLinePaintState& s, int32_t first, int32_t last) {
    const TLine& line = *s.Line;
    const TDoc& doc = *s.Doc;
    const TParFormat& pf = line.Par->Format;
    int32_t top = s.BandTop;
    const int32_t ls = pf[paLineSpacing], multiple = pf[paLineSpacingMultiple];
    const bool exact = multiple == 0 && ls < 0 && ls != NotSet;
    if (exact) {
        const int32_t exactPx = doc.TwipsToBasePixels(-ls);
        const int32_t natural = line.TextAscent + line.Descent;
        if (natural < exactPx) top += doc.ApplyZoom(exactPx - natural);
    }
    const int32_t spaceAbove = line.SpaceAbove();
    const bool single = (multiple == 1 && ls == 240) || ls == 0;
    int32_t height = s.PaintHeight;
    // A singly spaced line with no space above that is not the paragraph's last keeps the full
    // band height, so backgrounds on consecutive lines meet. Other lines stop at the bottom of
    // their text.
    if (!(single && spaceAbove == 0 && !line.IsLastLine()))
        height = std::min(doc.ApplyZoom(line.TextBottom()), s.PaintHeight) - doc.ApplyZoom(spaceAbove);
    top += doc.ApplyZoom(spaceAbove);
    height = std::max(1, height);
    return Rect{StateX(s, first), top, StateX(s, last + 1), top + height};
}

int32_t LineBaselineInBand(const TDoc& doc, const TLine& line, int32_t position) {
    const TParFormat& pf = line.Par->Format;
    // caPosition is in points; the raise in measure units (eighths of a base pixel)
    const int32_t raiseMeasure = MulDiv32(position * 20, doc.BasePixelsPerInch * 8, 1440);
    const int32_t ls = pf[paLineSpacing], multiple = pf[paLineSpacingMultiple];
    if (multiple == 0 && ls < 0 && ls != NotSet) {
        const int32_t exactPx = doc.ApplyZoom(doc.TwipsToBasePixels(-ls));
        // With exact spacing the baseline sits at 80 percent of the fixed height whatever the
        // fonts measure: 20 pixels put it 16 below the space above.
        return doc.ApplyZoom(line.SpaceAbove()) + MulDiv32(exactPx, 80, 100) - MulDiv32(raiseMeasure, doc.Zoom, 800);
    }
    // Summed in eighths and rounded once, to avoid adding up rounding errors. Space above 2, a
    // measured ascent of 100 and zoom 200 give (16 + 100) * 200 / 800 = 29.
    int32_t b = MulDiv32(line.SpaceAbove() * 8 + line.AscentMeasured - raiseMeasure, doc.Zoom, 800);
    // Spacing under single (240) takes its share off above the text: at 180, a quarter of the
    // ascent, so an ascent of 16 raises the baseline by 4 before zoom.
    if (multiple == 1 && ls > 0 && ls < 240) b -= doc.ApplyZoom(MulDiv32(line.TextAscent, 240 - ls, 240));
    return b;
}

int32_t LineBaseline(const TLinePaintState& s, const TCharFormat& format) {
    return s.BandTop +
           LineBaselineInBand(*s.Doc, *s.Line, format[caPosition] == NotSet ? 0 : format[caPosition]);
}

void NoteTextInk(TLinePaintState& s, int32_t top, std::string_view text) {
    // Measuring happens only while Paint records, and stops for good once something unmeasured was
    // drawn, since the result would be discarded anyway.
    if (s.RecordInk && s.InkKnown && s.DC) NoteInkTop(s, top, s.DC->TextInkTop(text));
}

void NoteTextInkW(TLinePaintState& s, int32_t top, std::u16string_view text) {
    if (s.RecordInk && s.InkKnown && s.DC) NoteInkTop(s, top, s.DC->TextInkTopW(text));
}

void SetLineInkAbove(TLineInkAbove told) { gLineInkAbove = told; }

// A stored measure holds only for the zoom and baseline it was taken at. The Par test must stand
// before the baseline test, which reads the paragraph's format.
int32_t LineInkAbove(const TDoc& doc, const TLine& line) {
    if (line.InkZoom == 0 || line.InkZoom != doc.Zoom || !line.Par || line.InkBaseline != InkBaselineKey(doc, line))
        return -1;
    return line.InkAbove;
}

TLinePaintView TLinePaintView::FromOptions() {
    TLinePaintView v;
    v.ShowMarks = Options.View.SpecSymbols;
    v.MarkTypes = Options.View.SpecSymbTypesEx;
    v.FieldShading = Options.View.FldShading;
    v.MarkMisspellings = true;
    return v;
}

// The band runs to the next line's top when that lies further down than the line's own height: a
// zoomed height of 20 with tops at 100 and 125 gives 25. Subtracting zoomed tops makes adjoining
// bands meet without a rounding gap. The result is at least 1, so callers never get an empty band.
int32_t LinePaintHeight(const TLine& line) {
    const TDoc& doc = *line.Par->Doc;
    int32_t h = doc.ApplyZoom(line.Height);
    // reach down to the next line of the same column and story, so that no
    // gap between them is left unpainted
    if (const TPage* page = line.Page; page && line.PageLineIndex >= 0 &&
                                       size_t(line.PageLineIndex) + 1 < page->Lines.size()) {
        const TLine* next = page->Lines[size_t(line.PageLineIndex) + 1];
        if (next && next->Par) {
            const bool sameColumn = next->Column == line.Column || (line.Column < 0 && next->Column == 0);
            const bool hf = doc.StoryOf(line.Par->Index) == stHeadersFooters;
            const bool nextHf = doc.StoryOf(next->Par->Index) == stHeadersFooters;
            if (sameColumn && hf == nextHf) h = std::max(h, doc.ApplyZoom(next->Top) - doc.ApplyZoom(line.Top));
        }
    }
    // the enlarged page-last line of previews
    if (doc.Flag(dfEnlargedLastLine)) h = MulDiv32(h, 115, 100);
    return std::max(1, h);
}

// The same sum of widths as in Setup, but measured from where the band's text starts instead of on
// a DC. n is clamped to the line, and LineDisplayX(line, 0) gives the zoomed start, not 0.
int32_t LineDisplayX(TLine& line, int32_t n) {
    line.CalcCharPositions();
    const TDoc& doc = *line.Par->Doc;
    n = std::clamp(n, 0, line.Count);
    const auto* widths = reinterpret_cast<const int32_t*>(line.CharWidths.Data);
    const int32_t available = line.CharWidths.Size / int32_t(sizeof(int32_t));
    int64_t x = doc.ApplyZoomX(line.StartX);
    for (int32_t k = 0; k < n && k < available && widths; ++k) x += widths[k];
    return int32_t(x);
}

std::vector<TLineCharRange> LineSelectionRanges(TLine& line) {
    std::vector<TLineCharRange> out;
    const TDoc& doc = *line.Par->Doc;
    if (!doc.Selection || doc.Selection->IsCaret()) return out;
    const TCompoundFragment& sel = *doc.Selection;
    const int32_t par = line.Par->Index;
    const int32_t ls = line.Start, le = line.Start + line.Count;
    for (int32_t i = 0; i < sel.Count(); ++i) {
        const TFragment& f = sel.Items(i);
        if (f.Start.Par > par || f.End.Par < par) continue;
        // A fragment that starts in an earlier paragraph or ends in a later one is open on that
        // side, and the line's own limits then cut it. For a line of 20 characters starting at 10
        // and a selection from 25 into the next paragraph, the result is the half-open range 15 to
        // 20. Empty overlaps are dropped.
        const int32_t from = f.Start.Par < par ? INT32_MIN : f.Start.Offset;
        const int32_t to = f.End.Par > par ? INT32_MAX : f.End.Offset;
        const int32_t a = std::max(from, ls), b = std::min(to, le);
        if (a < b) out.push_back({a - ls, b - ls});
    }
    return out;
}

void PaintLine(TLine& line, platform::DeviceContext& dc, int32_t x, int32_t y, const TLineBand& band,
               const TLinePaintView& view) {
    // Checked before the painter exists, because its constructor already dereferences both.
    if (!line.Par || !line.Par->Doc) return;
    TPainter painter(line, view);
    painter.Paint(dc, x, y, band);
}

void PaintLine(TLine& line, platform::DeviceContext& dc, int32_t x, int32_t y, const TLineBand& band) {
    PaintLine(line, dc, x, y, band, TLinePaintView::FromOptions());
}

// Tells whether a note line carries a separator and where, in unzoomed pixels below the band's
// top. Only footnote and endnote lines with a positive ExtraTop1 have one; otherwise span is left
// untouched. ExtraTop1 18, ExtraTop2 4 and no overlap give TextTop 22, Start 4 and Rule 13. A
// negative overlap counts as 0.
bool NoteSeparatorSpan(const TDoc& doc, const TLine& line, TNoteSeparatorSpan& span) {
    if (line.ExtraTop1 <= 0 || !line.Par) return false;
    const int32_t story = doc.StoryOf(line.Par->Index);
    if (story != stFootnotes && story != stEndnotes) return false;
    span.TextTop = line.ExtraTop1 + line.ExtraTop2 + std::max(0, line.SpaceOverlap);
    span.Start = span.TextTop - line.ExtraTop1;
    // The rule sits halfway down the room pagination leaves for it.
    span.Rule = span.TextTop - 9;
    return true;
}
