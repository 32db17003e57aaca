/*
 * Draws small previews of list definitions for dialogs: labels at a fifth of their indents, with
 * bars standing in for text. DrawListPreview drives the work. It gathers a sample text format per
 * level, lays the level's own label format over it, measures the tallest label, asks
 * ListPreviewRows which levels fit, and paints them into an off-screen bitmap that is copied to
 * the canvas at the end. The order matters, since row geometry depends on the line height and that
 * depends on the finished label formats. Measuring and drawing share one device context, so a font
 * must be selected before its text is measured or drawn.
 */
#include "editing/lists/ListPreview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "document/model/DocObjects.h"
#include "document/model/DocSelection.h"
#include "document/model/Par.h"
#include "editing/lists/ListNumbering.h"
#include "foundation/Managers.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/SymbolFonts.h"
#include "foundation/styles/Styles.h"
#include "platform/gdi/DeviceContext.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr uint32_t kSilver = 0xC0C0C0;

// Rounds to the nearest integer with halves going away from zero, so 2.5 gives 3; it does no
// division itself.
int32_t RoundDiv(double v) { return int32_t(std::lround(v)); }

// An all-unset format is how GetListPreviewBaseFormat reports that it found no sample paragraph;
// DrawListPreview tests for that here.
bool AnyWordSet(const TCharFormat& f) {
    for (int a = 0; a < CharAttributeCount; ++a)
        if (f[a] != NotSet) return true;
    return false;
}

// The mask keeps the 24 colour bits and drops whatever the palette entry holds above them. The
// slot is used as an index without a check, so it must be a valid palette slot.
uint32_t PaletteColor(int slot, uint32_t fallback) {
    if (TColorManager* colors = GetColorManager()) return colors->CurrentPalette()[slot].Color & 0xFFFFFF;
    return fallback;
}

// A font for the preview: face, size in half-points, bold and italic.
struct TPreviewFont {
    platform::FontHandle Handle;
    bool Mapped = false;  // a symbol face drawn through the code table
    std::string Face;
};

TPreviewFont MakeFont(const TDoc& doc, const std::string& face, int32_t halfPoints, bool bold, bool italic,
                      int32_t charset = platform::kDefaultCharset) {
    TPreviewFont f;
    f.Face = face;
    f.Mapped = IsMappedSymbolFace(face);
    platform::LogicalFont lf;
    lf.FaceName = f.Mapped ? SymbolStandInFace() : face;
    lf.Height = doc.FontHeightForSize(std::max(1, halfPoints));
    lf.Weight = bold ? 700 : 400;
    lf.Italic = italic ? 1 : 0;
    lf.CharSet = f.Mapped ? uint8_t(platform::kDefaultCharset) : uint8_t(charset & 0xFF);
    f.Handle = platform::Font::Create(lf);
    return f;
}

// Falls back to Arial when there is no font manager, the index is unset or the name comes back
// empty, so MakeFont gets a non-empty face.
std::string FaceOf(int32_t fontIndex) {
    if (!FontManager || fontIndex == NotSet) return "Arial";
    const std::string face = FontManager->FaceNameOf(fontIndex);
    return face.empty() ? "Arial" : face;
}

int32_t CharsetOfFont(int32_t fontIndex) {
    const TRegFont* e = FontManager && fontIndex != NotSet ? FontManager->Entry(fontIndex) : nullptr;
    return e ? e->Charset : platform::kDefaultCharset;
}

// The label's font: its face (or the stand-in of a symbol face), at most
// 18 pt, bold and italic of the label format.
TPreviewFont LabelFont(const TDoc& doc, const TCharFormat& label) {
    // Sizes are in half-points: an unset size becomes 24 (12 pt), and a 48 is cut to 36 so that
    // one large label does not use up the preview's height.
    const int32_t size = label[caSize] == NotSet ? 24 : std::min(label[caSize], 36);
    return MakeFont(doc, FaceOf(label[caFont]), size, label[caBold] > 0, label[caItalic] > 0,
                    CharsetOfFont(label[caFont]));
}

// Measures with whatever font is selected in dc, so select the font first.
int32_t TextHeight(DeviceContext& dc) { return dc.TextExtentW(u"A").cy; }

// The result is meant for the font passed in: capitals are applied first, then symbol codes are
// translated. Measure and draw it with that same font selected.
std::u16string LabelText(const TDoc& doc, const TAutoList& list, int32_t level, const TCharFormat& label,
                         const TPreviewFont& font) {
    std::u16string text = ExpandListLevelText(doc, list, level);
    // Symbol faces are left out because their characters are glyph codes, and upper-casing one
    // would pick a different symbol. Characters from 0x80 up stay as they are.
    if ((label[caSmallCaps] > 0 || label[caAllCaps] > 0) && !font.Mapped)
        for (char16_t& c : text)
            if (c < 0x80) c = char16_t(std::toupper(int(c)));
    if (font.Mapped) text = SymbolTextToUnicode(font.Face, text);
    return text;
}

// Draws a picture into the rectangle: bitmaps of the right width as they
// are, others at their natural size and then resampled smoothly.
void DrawPicture(DeviceContext& dc, const TDocPicture& picture, const Rect& r) {
    if (r.IsEmpty() || !picture.Image) return;
    TDocObject& object = const_cast<TDocPicture&>(picture);
    platform::Size natural{};
    object.GetPixelSize(natural);
    // Without a usable size, or with more pixels than a display bitmap may have, there is no
    // intermediate bitmap and the object scales itself into the rectangle. The product is taken in
    // 64 bits so that large dimensions cannot overflow before the comparison.
    if (natural.cx <= 0 || natural.cy <= 0 || int64_t(natural.cx) * natural.cy > MaxDisplayBitmapPixels) {
        TObjectDrawContext c;
        c.DC = &dc;
        c.Rect = r;
        c.Flags = odDirect;
        object.Draw(c);
        return;
    }
    // Width alone decides here; a bitmap of equal width but another height is still drawn
    // directly. Metafiles need no resampling, as they can be played at the target size.
    if (natural.cx == r.Width() || picture.Image->Kind == TDocObjectImage::ikMetafile) {
        TObjectDrawContext c;
        c.DC = &dc;
        c.Rect = r;
        c.Flags = odDirect;
        object.Draw(c);
        return;
    }
    platform::Bitmap source(natural.cx, natural.cy, 24);
    // The intermediate bitmap starts with the colour found at the target's top left corner, so
    // parts the picture leaves unpainted blend into the preview. 0xFFFFFFFF is GetPixel's failure
    // value and is replaced by white.
    source.Fill(dc.GetPixel(r.left, r.top) == 0xFFFFFFFF ? 0xFFFFFF : dc.GetPixel(r.left, r.top));
    {
        // The inner scope ends this device context before the pixels of source are read.
        DeviceContext sdc(source);
        TObjectDrawContext c;
        c.DC = &sdc;
        c.Rect = Rect{0, 0, natural.cx, natural.cy};
        c.Flags = odDirect;
        object.Draw(c);
    }
    // Area averaging: each target pixel is the mean of the source pixels
    // it covers.
    const int32_t w = r.Width(), h = r.Height();
    platform::Bitmap target(w, h, 24);
    for (int32_t y = 0; y < h; ++y) {
        // Integer bounds make the bands meet without gaps: 10 source rows onto 4 target rows gives
        // 0-2, 2-5, 5-7 and 7-10, end excluded. When enlarging, the max keeps at least one source
        // row per band, so rows repeat instead of coming out empty.
        const int32_t y0 = int32_t(int64_t(y) * natural.cy / h);
        const int32_t y1 = std::max(y0 + 1, int32_t(int64_t(y + 1) * natural.cy / h));
        for (int32_t x = 0; x < w; ++x) {
            const int32_t x0 = int32_t(int64_t(x) * natural.cx / w);
            const int32_t x1 = std::max(x0 + 1, int32_t(int64_t(x + 1) * natural.cx / w));
            uint64_t rs = 0, gs = 0, bs = 0, n = 0;
            for (int32_t sy = y0; sy < y1 && sy < natural.cy; ++sy)
                for (int32_t sx = x0; sx < x1 && sx < natural.cx; ++sx) {
                    const uint32_t p = source.Pixel(sx, sy);
                    rs += p & 0xFF;
                    gs += (p >> 8) & 0xFF;
                    bs += (p >> 16) & 0xFF;
                    ++n;
                }
            // Channels are averaged separately and put back in the order they were taken out; the
            // test on n prevents a division by zero.
            if (n) target.SetPixel(x, y, uint32_t(rs / n) | uint32_t(gs / n) << 8 | uint32_t(bs / n) << 16);
        }
    }
    dc.DrawBitmap(r.left, r.top, target);
}

// Bars are three pixels high. A long label or style name can push left beyond right, and then
// nothing is drawn.
void FillBar(DeviceContext& dc, int32_t left, int32_t top, int32_t right, uint32_t color) {
    if (left < right) dc.FillRect(Rect{left, top, right, top + 3}, platform::SolidBrush(color));
}

// A single-level list takes everything from Levels[0], so the other levels are neither measured
// nor formatted.
int32_t UsedLevels(const TAutoList& list) { return list.SingleLevel ? 1 : ListLevelCount; }

}  // namespace

// A marker recognised by its address, not its contents: DrawListPreview compares the pointer and
// shows "(None)", while a null list shows "(No list)". A copy of this object would be drawn as an
// ordinary list.
const TAutoList* MixedListPreview() {
    static const TAutoList mixed;
    return &mixed;
}

// Every level takes two rows, one for the label and one for a second text line, and 14 pixels go
// to the top and bottom margins. Example: height 200, line height 16 and no fixed count give 186 /
// 32 = 5 levels, a spare of 26 / 10 = 2 pixels per row, gaps of 1 and 1, and a row height of 18.
// With current level 4 the view starts at level 2.
TListPreviewRows ListPreviewRows(int32_t height, int32_t lineHeight, int32_t levelCount, bool singleLevel,
                                 int32_t currentLevel) {
    TListPreviewRows r;
    lineHeight = std::max(lineHeight, 1);
    if (levelCount != NotSet) {
        r.Count = std::clamp(levelCount, 1, ListLevelCount);
    } else {
        // At least two levels are reported even if fewer fit. Height 60 with line height 20 gives
        // 46 / 40 = 1, so the view is cramped and Count becomes 2; the lower rows may then be cut
        // off.
        const int32_t m = (height - 14) / (2 * lineHeight);
        r.Cramped = m <= 1;
        r.Count = std::clamp(m, 2, ListLevelCount);
    }
    // A fixed level count can need more than the height offers; the gaps then stop at zero instead
    // of going negative.
    const int32_t s = std::max(0, (height - 2 * lineHeight * r.Count - 14) / (2 * r.Count));
    // An odd spare pixel goes above the line: 3 splits into 2 above and 1 below.
    r.GapAbove = s < 2 ? s : s - s / 2;
    r.GapBelow = s < 2 ? 0 : s / 2;
    r.RowHeight = r.GapAbove + lineHeight + r.GapBelow;
    const int32_t current = currentLevel == NotSet ? 0 : std::clamp(currentLevel, 0, ListLevelCount - 1);
    // Normally the current level sits near the middle, held back so the view does not run past the
    // last level. When cramped it goes to the top, where it is sure to be seen first.
    if (!singleLevel && current > 0)
        r.First = r.Cramped ? current : std::clamp(current - r.Count / 2, 0, ListLevelCount - r.Count);
    return r;
}

// Finds the text format that a level's label inherits from. With options->Style it starts from the
// default format, with options->List it samples the first paragraph of that list at the level, and
// otherwise it samples the selection or caret. A style linked to the level is then applied on top.
// Without a matching paragraph, the list case keeps the default format and the selection case
// stays unset, which lets DrawListPreview borrow from another level.
void GetListPreviewBaseFormat(TDoc& doc, const TAutoList& list, int32_t level, TCharFormat& format,
                              const TGenerateListPreviewOptions* options) {
    format = DefaultCharFormat;
    const bool single = list.SingleLevel != 0;
    if (!options || !options->Style) {
        const TAutoList* sample = options ? options->List : nullptr;
        if (sample) {
            for (int32_t p = 0; p < doc.ParCount(); ++p) {
                const TPar* par = doc.Par(p);
                if (!par || ListOfPar(doc, *par) != sample) continue;
                if (!sample->SingleLevel && par->Format[paListLevel] != level) continue;
                ParCharFormatAt(doc, p, par->Text.Size, format);
                break;
            }
        } else {
            format = UnsetCharFormat();
            // Reads the first eligible paragraph of the range: one outside any list, or one in a
            // list at this level. For a single-level list the paragraph's level is ignored.
            auto consider = [&](int32_t first, int32_t last) {
                for (int32_t p = std::max(0, first); p <= last && p < doc.ParCount(); ++p) {
                    const TPar* par = doc.Par(p);
                    if (!par) continue;
                    const bool inList = ListOfPar(doc, *par) != nullptr;
                    if (inList && !single && par->Format[paListLevel] != level) continue;
                    ParCharFormatAt(doc, p, par->Text.Size, format);
                    return;
                }
            };
            if (doc.Selection && !doc.Selection->IsCaret()) {
                for (int32_t i = 0; i < doc.Selection->Count(); ++i) {
                    const TFragment& f = doc.Selection->Items(i);
                    consider(f.Start.Par, f.End.Par);
                }
            } else {
                consider(doc.Caret.Par, doc.Caret.Par);
            }
        }
    }
    if (options && doc.Styles) {
        // Style names of a single-level list are filed under level 0, whatever level was asked
        // for.
        const int32_t wanted = single ? 0 : level;
        for (const auto& [name, styleLevel] : options->StyleNames) {
            if (styleLevel != wanted) continue;
            TStyle* style = nullptr;
            // While a style is being edited, names are looked up in the list that owns it rather
            // than in the document's styles. If that finds nothing, the edited style itself
            // supplies the format.
            if (options->Style) {
                TStyleList* owner = options->Style->Owner;
                const int i = owner ? owner->FindByDisplayName(name) : -1;
                style = owner ? owner->Style(i) : nullptr;
                if (!style) style = options->Style;
            } else {
                style = doc.Styles->Style(doc.Styles->FindByDisplayName(name));
            }
            if (style) GetEffectiveStyleFormat(*style, &format, nullptr, 0);
            // The first style name filed for the level decides; later ones are ignored.
            break;
        }
    }
}

// Attributes set on the level win, and the rest come from base. Bullets differ: the attributes in
// kBulletPlain become 0 when unset, so next to bold text a number turns bold while a bullet stays
// regular. Font, size and colour are not in that table and are still inherited by bullets.
void GetListLabelFormat(const TListLevel& level, const TCharFormat& base, TCharFormat& format) {
    format = level.CharFormat;
    const bool bullet = ListFormatIsBullet(level.NumberFormat);
    static constexpr int kBulletPlain[] = {caBold,      caItalic,  caStrike,  caDoubleStrike, caSmallCaps,
                                           caAllCaps,   caVertPos, caSpacing, caKerning};
    for (int a = 0; a < CharAttributeCount; ++a) {
        if (format[a] != NotSet) continue;
        if (bullet && std::find(std::begin(kBulletPlain), std::end(kBulletPlain), a) != std::end(kBulletPlain))
            format[a] = 0;
        else
            format[a] = base[a];
    }
}

// Makes the picture 0.85 of the label's font height and keeps its proportions, then shrinks it to
// 90% of the target in a bullet box or to 60 by 60 pixels elsewhere. Example outside a box: font
// height 20 gives h = 17, a 600 by 100 picture gives w = 102, the scale is 1.7 and the result is
// 60 by 10.
void FitPictureBulletSize(const TDoc& doc, const TDocPicture& picture, int32_t labelSize, bool bulletBox,
                          const Rect& target, int32_t& width, int32_t& height) {
    const int32_t size = labelSize == NotSet || labelSize <= 0 ? 24 : labelSize;
    // Font heights can be negative by the GDI convention for character height, hence the absolute
    // value.
    double h = std::lround(0.85 * std::abs(doc.FontHeightForSize(size)));
    // A picture without height (a damaged file) has no proportions to
    // keep: it draws at the minimum size.
    if (picture.Height <= 0 || picture.Width <= 0) {
        width = height = 2;
        return;
    }
    double w = std::lround(double(picture.Width) * h / double(picture.Height));
    const double bw = bulletBox ? std::lround(target.Width() * 0.9) : 60;
    const double bh = bulletBox ? std::lround(target.Height() * 0.9) : 60;
    const double sx = bw > 0 && w > bw ? w / bw : 1;
    const double sy = bh > 0 && h > bh ? h / bh : 1;
    // Dividing both sides by the larger excess keeps the proportions; since neither factor is
    // below 1, a picture is never enlarged here. The minimum of 2 pixels keeps very flat or narrow
    // ones visible.
    const double scale = std::max(sx, sy);
    width = std::max<int32_t>(2, RoundDiv(w / scale));
    height = std::max<int32_t>(2, RoundDiv(h / scale));
}

// The info block is optional and describes how large a full preview would have to be. currentLevel
// may be NotSet, which counts as level 0. A bullet box shows just the label of the current level,
// centred and without bars.
void DrawListPreview(const TAutoList* list, int32_t currentLevel, TDoc& doc, TListPreviewInfo* info,
                     const TGenerateListPreviewOptions* options, uint32_t flags, int32_t levelCount,
                     const Rect& rect, DeviceContext& canvas) {
    // Cleared before the early returns, so an empty rectangle or a missing list does not leave old
    // values with the caller.
    if (info) *info = TListPreviewInfo{};
    const int32_t width = rect.Width(), height = rect.Height();
    if (width <= 0 || height <= 0) return;
    platform::Bitmap bitmap(width, height, 24);
    bitmap.Fill(PaletteColor(csPageBackground, 0xFFFFFF));
    DeviceContext dc(bitmap);
    dc.SetBkMode(platform::BkMode::Transparent);
    const uint32_t autoText = PaletteColor(csAutoText, 0);
    const bool bulletBox = (flags & lpfBulletBox) != 0;

    if (!list || list == MixedListPreview()) {
        const char16_t* text = list ? u"(None)" : u"(No list)";
        const TPreviewFont font = MakeFont(doc, "Arial", 16, false, false);
        dc.SelectFont(font.Handle);
        dc.SetTextColor(autoText);
        const platform::Size s = dc.TextExtentW(text);
        dc.TextOutW((width - s.cx) / 2, (height - s.cy) / 2, text);
        canvas.DrawBitmap(rect.left, rect.top, bitmap);
        return;
    }

    const int32_t used = UsedLevels(*list);
    TCharFormat base[ListLevelCount];
    TCharFormat label[ListLevelCount];
    for (int32_t l = 0; l < used; ++l) GetListPreviewBaseFormat(doc, *list, l, base[l], options);
    // Levels without a sample borrow from the lowest level that has one, or take the default
    // format if none has. If just level 2 was sampled, all levels look like level 2's text.
    if (used > 1) {
        int32_t firstSet = -1;
        for (int32_t l = 0; l < used && firstSet < 0; ++l)
            if (AnyWordSet(base[l])) firstSet = l;
        for (int32_t l = 0; l < used; ++l)
            if (!AnyWordSet(base[l])) base[l] = firstSet >= 0 ? base[firstSet] : DefaultCharFormat;
    }
    for (int32_t l = 0; l < used; ++l) {
        // A sample that gives no size leaves the default format's.
        for (int a = 0; a < CharAttributeCount; ++a)
            if (base[l][a] == NotSet) base[l][a] = DefaultCharFormat[a];
        // Must come after the gaps in base are filled, because unset label attributes are copied
        // from it.
        GetListLabelFormat(list->Levels[l], base[l], label[l]);
    }

    // Line height: Arial 10 pt, raised to every label font and picture.
    const TPreviewFont arial10 = MakeFont(doc, "Arial", 20, false, false);
    dc.SelectFont(arial10.Handle);
    int32_t lineHeight = TextHeight(dc);
    for (int32_t l = 0; l < used; ++l) {
        const TListLevel& lv = list->Levels[l];
        if (lv.PictureBullet) {
            int32_t w = 0, h = 0;
            FitPictureBulletSize(doc, *lv.PictureBullet, label[l][caSize], bulletBox, rect, w, h);
            lineHeight = std::max(lineHeight, h);
        } else {
            const TPreviewFont f = LabelFont(doc, label[l]);
            dc.SelectFont(f.Handle);
            lineHeight = std::max(lineHeight, TextHeight(dc));
        }
    }
    lineHeight = std::max(lineHeight, 1);

    const TListPreviewRows rows = ListPreviewRows(height, lineHeight, levelCount, list->SingleLevel != 0, currentLevel);
    const bool cramped = rows.Cramped;
    const int32_t count = rows.Count, first = rows.First;
    const int32_t gapAbove = rows.GapAbove, rowHeight = rows.RowHeight;
    const int32_t current = currentLevel == NotSet ? 0 : std::clamp(currentLevel, 0, ListLevelCount - 1);

    // Returns the label's x position and sets textIndent to where wrapped lines start, both at a
    // fifth of real size and before the 7 pixel margin. The first-line indent counts from the left
    // indent: 50 and -25 pixels give a textIndent of 10 and a label at 5.
    auto labelPosition = [&](int32_t l, int32_t& textIndent) {
        const TParFormat& pf = list->Levels[l].ParFormat;
        const int32_t li = pf[paLeftIndent], fi = pf[paFirstIndent];
        textIndent = li == NotSet ? 0 : doc.TwipsToBasePixels(li) / 5;
        return textIndent + (fi == NotSet ? 0 : doc.TwipsToBasePixels(fi) / 5);
    };
    auto stylesOf = [&](int32_t l) {
        std::u16string names;
        if (!options || options->HideStyleNames) return names;
        const int32_t wanted = list->SingleLevel ? 0 : l;
        for (const auto& [name, styleLevel] : options->StyleNames) {
            if (styleLevel != wanted) continue;
            if (!names.empty()) names += u", ";
            for (unsigned char c : name) names += char16_t(c);  // display names are ASCII in practice
        }
        return names;
    };
    const TPreviewFont arial8 = MakeFont(doc, "Arial", 16, false, false);

    if (info) {
        int32_t required = width;
        for (int32_t l = 0; l < used; ++l) {
            int32_t indent = 0;
            const int32_t pos = labelPosition(l, indent);
            int32_t labelWidth = 0;
            if (const TDocPicture* pic = list->Levels[l].PictureBullet) {
                int32_t w = 0, h = 0;
                FitPictureBulletSize(doc, *pic, list->Levels[l].CharFormat[caSize], false, rect, w, h);
                labelWidth = w;
            } else {
                const TPreviewFont f = LabelFont(doc, label[l]);
                dc.SelectFont(f.Handle);
                labelWidth = dc.TextExtentW(LabelText(doc, *list, l, label[l], f)).cx;
            }
            // Adds up to where the first bar starts when drawn: the 7 pixel margin, the label, a 7
            // pixel gap, and for style names 5 pixels before and 3 after.
            int32_t need = pos + 14 + labelWidth;
            const std::u16string names = stylesOf(l);
            if (!names.empty()) {
                dc.SelectFont(arial8.Handle);
                need += dc.TextExtentW(names).cx + 8;
            }
            required = std::max(required, need);
        }
        const int32_t shownLevels = list->SingleLevel ? std::max(2, count) : ListLevelCount;
        const int32_t requiredHeight = std::max(height, shownLevels * 2 * rowHeight + 14);
        // The distance from the first level to the first one shown here, in pixels of the full
        // preview: First 2 with row height 18 gives 72.
        info->TopOffset = 2 * rowHeight * first;
        const bool offered = width < required || cramped || (!list->SingleLevel && count < ListLevelCount);
        // Widened after the comparison above, so the extra pixels cannot themselves cause a full
        // preview to be offered.
        if (offered) required += 20;
        info->FullPreviewOffered = offered ? 1 : 0;
        info->FullBounds = Rect{0, 0, required, requiredHeight};
    }

    // In a cramped view First can be the last level while Count is 2; the cap keeps the loop
    // inside Levels.
    const int32_t last = std::min(ListLevelCount - 1, first + count - 1);
    for (int32_t i = first; i <= last; ++i) {
        // A single-level list repeats level 0 in each row.
        const int32_t l = list->SingleLevel ? 0 : i;
        if (bulletBox && l != (list->SingleLevel ? 0 : current)) continue;
        const TListLevel& lv = list->Levels[l];
        const TCharFormat& lf = label[l];
        const TPreviewFont font = LabelFont(doc, lf);
        const int32_t color = lf[caColor];
        dc.SetTextColor(color == NotSet || uint32_t(color) == clAutoColor ? autoText
                                                                          : ApplySmartColor(uint32_t(color)));
        int32_t textIndent = 0;
        const int32_t pos = labelPosition(l, textIndent);
        // Two rows per level below the 7 pixel margin: with row height 18 the second level shown
        // starts at 7 + 36 = 43.
        const int32_t rowTop = bulletBox ? 0 : 7 + 2 * rowHeight * (i - first);
        int32_t labelWidth = 0;
        if (lv.PictureBullet) {
            int32_t w = 0, h = 0;
            FitPictureBulletSize(doc, *lv.PictureBullet, lf[caSize], bulletBox, rect, w, h);
            const int32_t x = bulletBox ? (width - w) / 2 : pos + 7;
            // Centred in the line but measured from its bottom, so an odd pixel falls above the
            // picture: line height 16 and h 11 leave 3 above and 2 below.
            const int32_t y = bulletBox ? (height - h) / 2 : rowTop + gapAbove + lineHeight - (lineHeight - h) / 2 - h;
            DrawPicture(dc, *lv.PictureBullet, Rect{x, y, x + w, y + h});
            labelWidth = w;
        } else {
            dc.SelectFont(font.Handle);
            const std::u16string text = LabelText(doc, *list, l, lf, font);
            const platform::Size ts = dc.TextExtentW(text);
            const int32_t th = TextHeight(dc);
            if (bulletBox) dc.TextOutW((width - ts.cx) / 2, (height - th) / 2, text);
            else dc.TextOutW(pos + 7, rowTop + gapAbove + (lineHeight - th) / 2, text);
            labelWidth = ts.cx;
        }
        if (bulletBox) break;
        const uint32_t bar = !list->SingleLevel && i == current ? ApplySmartColor(0) : ApplySmartColor(kSilver);
        // The bar stands for the text after the label, so it moves 7 pixels closer when nothing
        // follows the number.
        int32_t barLeft = pos + labelWidth + 7 + (lv.Follow == lfNothing ? 0 : 7);
        const int32_t barTop = rowTop + (rowHeight - 3) / 2;
        const std::u16string names = stylesOf(l);
        if (!names.empty()) {
            dc.SelectFont(arial8.Handle);
            dc.SetTextColor(ApplySmartColor(kSilver));
            const platform::Size ns = dc.TextExtentW(names);
            // barTop + 1 is the middle of the three pixel bar, so the names are centred on it and
            // the bar resumes after them.
            dc.TextOutW(barLeft + 5, barTop + 1 - ns.cy / 2, names);
            barLeft += 5 + ns.cx + 3;
        }
        FillBar(dc, barLeft, barTop, width - 7, bar);
        // The second bar stands for a wrapped line and therefore starts at the text indent instead
        // of after the label.
        FillBar(dc, textIndent + 7, rowTop + rowHeight + (rowHeight - 3) / 2, width - 7, bar);
    }

    if (flags & lpfDefaultMark) {
        const TPreviewFont mark = MakeFont(doc, "Times New Roman", height < 120 ? 14 : 16, true, false);
        dc.SelectFont(mark.Handle);
        const int32_t kind = list->Kind();
        // The low byte is red, so kind 0 gets a red mark, kind 1 a green one and other kinds a
        // blue one.
        const uint32_t c = kind == 0 ? 0x0000FF : kind == 1 ? 0x008000 : 0xFF0000;
        dc.SetTextColor(ApplySmartColor(c));
        const platform::Size ms = dc.TextExtentW(u"D");
        dc.TextOutW(width - ms.cx - 3, 1, u"D");
    }
    // Copying the finished bitmap at once avoids flicker and cuts off rows or labels that reach
    // beyond the rectangle.
    canvas.DrawBitmap(rect.left, rect.top, bitmap);
}
