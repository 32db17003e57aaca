// Format samples: a one-paragraph private document laid out and painted.
#include "app/board/FormatSample.h"

#include <algorithm>
#include <memory>

#include "document/layout/Line.h"
#include "document/layout/LinePainter.h"
#include "document/layout/Page.h"
#include "document/layout/Pagination.h"
#include "document/model/AutoList.h"
#include "document/model/Doc.h"
#include "editing/lists/ListNumbering.h"
#include "editing/operations/FormatCharacter.h"
#include "editing/operations/FormatParagraph.h"
#include "formats/read/DocLoad.h"
#include "foundation/graphics/Colors.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/storage/Options.h"
#include "foundation/text/CodePages.h"

namespace {

constexpr int32_t kSymbolCharset = 2;

// The text as RTF: characters outside printable ASCII as \u escapes.
std::string RtfOfText(const std::string& utf8) {
    std::string out;
    for (char16_t c : Utf8ToWide(utf8)) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else if (c >= 32) {
            out += "\\u" + std::to_string(int16_t(c)) + "?";
        }
    }
    return out;
}

platform::ColorRef PageColour() {
    TColorManager* colors = GetColorManager();
    if (!colors) return 0xFFFFFF;
    const TColor c = colors->CurrentPalette()[csPageBackground].Color;
    // A value with anything in its top byte is not a plain RGB colour, so the page is painted
    // white then.
    return (c & 0xFF000000u) ? 0xFFFFFF : platform::ColorRef(c);
}

}  // namespace

TCharFormat SampleCharFormat(const TCharFormat& format) {
    TCharFormat chars = DefaultCharFormat;
    // Sizes count half points: 22 is 11 points.
    chars[caSize] = 22;
    for (int a = 0; a < CharAttributeCount; ++a)
        if (format[a] != NotSet) chars[a] = format[a];
    // Tested on the merged format, so the face checked is the one that would really be drawn.
    // Without a font manager the face stays as it is.
    if (FontManager)
        if (const TRegFont* face = FontManager->Entry(chars[caFont]); face && face->Charset == kSymbolCharset)
            chars[caFont] = DefaultCharFormat[caFont];
    // Clamped last, after the caller's size is in: 72 (36 points) becomes 28, while 20 stays.
    chars[caSize] = std::clamp(chars[caSize], 8, 28);
    return chars;
}

void SampleListOf(TFormatSampleLine& line, const TDoc& doc, const TParFormat& format) {
    const TAutoList* list = ListOfHandle(doc, format[paList]);
    if (!list) return;
    // Borrowed from doc, not copied, so doc has to outlive the line.
    line.List = list;
    line.ListLevel = format[paListLevel] == NotSet ? 0 : format[paListLevel];
    const TParFormat& level = list->Level(line.ListLevel).ParFormat;
    // An indent the level leaves unset keeps the value already in the line.
    if (level[paFirstIndent] != NotSet) line.FirstIndent = level[paFirstIndent];
    if (level[paLeftIndent] != NotSet) line.LeftIndent = level[paLeftIndent];
}

int32_t PaintFormatSample(platform::DeviceContext* dc, const platform::Rect& rect, const TFormatSampleLine& sample,
                          int32_t inset) {
    // A page wide enough that the name never wraps, without margins.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\paperw31680\\paperh4000"
                            "\\margl0\\margr0\\margt0\\margb0 \\pard\\plain " +
                            RtfOfText(sample.Text.empty() ? std::string(" ") : sample.Text) + "\\par}";
    // Built afresh for every call, measuring included, and freed on every return path.
    auto doc = std::make_unique<TDoc>(true);
    TDocOpeningOptions open;
    open.Mode = 1;
    open.Format = 0;
    open.Buffer = rtf.data();
    open.Length = int32_t(rtf.size());
    if (!LoadDocument(*doc, open) || !doc->Par(0)) return 0;
    doc->SetZoom(100);
    TFragment all{TDocPos{0, 0, 0, 0}, TDocPos{0, ParLength(*doc, 0), 0, 0}};
    FormatFont(*doc, nullptr, &all, sample.Chars, 0);
    TParFormat pars;
    // Starting from NotSet limits the change to the attributes filled in below.
    for (int a = 0; a < ParAttributeCount; ++a) pars[a] = NotSet;
    pars[paFirstIndent] = sample.FirstIndent;
    // Only the left indent is raised to zero. The first-line indent may stay negative, as a
    // hanging list label needs.
    pars[paLeftIndent] = std::max(0, sample.LeftIndent);
    if (sample.List) {
        auto copy = std::make_unique<TAutoList>();
        copy->AssignToDoc(*sample.List, *doc);
        // The document takes ownership of the copy, and the paragraph must carry the handle given
        // here, not the one from the list's own document.
        pars[paList] = AddDocList(*doc, std::move(copy)).Handle;
        pars[paListLevel] = sample.ListLevel;
    }
    FormatParagraphs(*doc, nullptr, &all, pars);
    // Numbering needs the paragraph already in its list, and has to come before pagination so that
    // the line is laid out with its label.
    if (sample.List) RenumberLists(*doc);
    Paginate(*doc, 0, PaginateToEnd, 0);
    TPar* par = doc->Par(0);
    if (doc->Pages.empty() || !par || !par->Lines || par->Lines->empty()) return 0;
    TLine& line = *(*par->Lines)[0];
    // A list label hangs left of the text, from the first-line indent on.
    int32_t left = LineDisplayX(line, 0);
    // With LeftIndent 720 and FirstIndent -360 the measured stretch begins at 360 twips, so the
    // label counts towards the width.
    if (sample.List) left = std::min(left, doc->TwipsToPixelsX(std::max(0, sample.LeftIndent + sample.FirstIndent)));
    const int32_t width = LineDisplayX(line, line.Count) - left + 10;
    if (!dc) return width;

    const platform::Rect inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    dc->FillRect(inner, platform::SolidBrush(PageColour()));
    const int32_t textStart = doc->TwipsToPixelsX(std::max(0, sample.LeftIndent + sample.FirstIndent));
    // In a rectangle 200 wide the limit is 160: text starting at 190 moves 30 to the left, text
    // starting at 100 does not move.
    const int32_t pushed = std::max(0, textStart - rect.Width() * 8 / 10);
    const int32_t x = rect.left + inset - pushed;
    // Paint is given the page's origin, so the line's own top is taken off to centre the line
    // rather than the page.
    const int32_t y = rect.top + (rect.Height() - LinePaintHeight(line)) / 2 - doc->ApplyZoom(line.Top);
    // Only what a printed page shows: no field shading, marks or margin lines.
    TViewOptions& view = Options.View;
    // These view options are shared by the whole program, so every path from here has to reach the
    // restore below; don't add an early return in between.
    const TViewOptions saved = view;
    view.FldShading = 0;
    view.SpecSymbols = false;
    view.MarginBorders = false;
    const int state = dc->SaveDC();
    dc->IntersectClipRect(inner);
    doc->Pages[0]->Paint(*dc, x, y, PaintAllParagraphs);
    dc->RestoreDC(state);
    view = saved;
    return width;
}
