/*
 * Draws the sample by building a temporary document, laying it out and painting its first line
 * into a bitmap. RenderFontPreview sends page setup, text, alignment and character format through
 * ExecuteOperation in that order, because the later steps address ranges that exist only once the
 * text is in. The document then passes to a TDocPreviewer, which must lay out the page before the
 * line's metrics can be read to place it.
 */
#include "dialogs/FontPreview.h"

#include <algorithm>
#include <memory>

#include "dialogs/files/FilePreview.h"
#include "document/layout/Line.h"
#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "document/model/DocSelection.h"
#include "document/model/Section.h"
#include "document/undo/ExecuteOperation.h"
#include "editing/operations/Formatting.h"
#include "editing/operations/Typing.h"
#include "foundation/graphics/Colors.h"
#include "foundation/storage/Memory.h"
#include "foundation/styles/Styles.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Offset of the sample in the line. It must match the prefix built in FontPreviewLine, or the
// format would land on the wrong characters.
constexpr int32_t kFrameChars = 10;  // "_______   "

}  // namespace

std::u16string FontPreviewLine(const std::u16string& sample) {
    std::u16string line = u"_______   " + sample + u"   _______";
    // One character replaces one, so the sample's offset and length stay as they were.
    std::replace(line.begin(), line.end(), u' ', u'\u00A0');
    return line;
}

platform::Bitmap RenderFontPreview(const TCharFormat& format, const std::u16string& sample, int32_t width,
                                   int32_t height) {
    width = std::max(1, width);
    height = std::max(1, height);
    platform::Bitmap bitmap(width, height);
    platform::DeviceContext dc(bitmap);
    dc.FillRect({0, 0, width, height}, platform::SolidBrush(SchemeColor(csPageBackground)));

    auto doc = std::make_unique<TDoc>(true);
    doc->FinishInit();
    // One line on a page wide enough for any sample, without margins.
    TPageParams page{};
    SetDefaultPageParams(page);
    doc->GetCaretPageParams(page);
    page.Width = 31680;
    page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
    TFragment whole{};
    MainTextRange(*doc, whole);
    void* pageArgs[] = {&page, &whole};
    ExecuteOperation(*doc, okChangePageSettings, pageArgs);

    const std::u16string line = FontPreviewLine(sample);
    TMemory text;
    text.Append(line.data(), int32_t(line.size() * sizeof(char16_t)));
    uint16_t insertFlags = ifWideText;
    void* insertArgs[] = {&text, &insertFlags};
    ExecuteOperation(*doc, okInsertChar, insertArgs);

    // The range is taken again because the insertion made the text longer.
    MainTextRange(*doc, whole);
    TParFormat centred = UnsetParFormat();
    centred[paAlignment] = 1;
    void* parArgs[] = {nullptr, &whole, &centred};
    ExecuteOperation(*doc, okFormatParagraphs, parArgs);

    // The frames keep the document's own format.
    TCharFormat shown = format;
    if (uint32_t(shown[caHighlight]) == 0xFE000000u) shown[caHighlight] = int32_t(0xFF000000u);
    TFragment sampleRange = whole;
    sampleRange.Start.Offset = kFrameChars;
    // For "Preview" the range runs from offset 10 to 17, which leaves both frames out.
    sampleRange.End = sampleRange.Start;
    sampleRange.End.Offset = kFrameChars + int32_t(sample.size());
    uint8_t fontFlags = 0;
    void* fontArgs[] = {nullptr, &sampleRange, &shown, &fontFlags};
    if (!sample.empty()) ExecuteOperation(*doc, okFormatFont, fontArgs);

    TDocPreviewer previewer;
    previewer.Adopt(std::move(doc));
    if (previewer.LayOutFirstPage()) {
        TDoc& laid = *previewer.Document();
        const TPage& first = *laid.Pages.front();
        const TLine* l = first.FirstBodyLine();
        if (l) {
            const int32_t lineHeight = l->Height;
            const int32_t aboveBase = l->SpaceAbove() + l->Ascent;
            const int32_t underlined = format[caUnderline] != 0;
            int32_t top = (height - lineHeight) / 2;
            // With a height of 50 and 40 pixels down to the baseline, 56 exceeds 50, so top
            // becomes -6 and 16 pixels remain under the baseline.
            if (underlined && aboveBase * 14 / 10 > height) top = height - aboveBase * 14 / 10;
            const int32_t pageWidth = int32_t(int64_t(first.PageWidth) * laid.PixelsPerInchX / 1440);
            // At 96 pixels per inch the page is 2112 pixels wide; on a 300 pixel bitmap left is
            // -906, which puts the page's middle, and so the centred text, on the bitmap's middle.
            const int32_t left = (width - pageWidth) / 2;
            previewer.PaintFirstPage(dc, left, top - l->Top);
        }
    }
    dc.FrameRect({0, 0, width, height}, platform::SolidBrush(SchemeColor(csPageBorderShadow)));
    return bitmap;
}
