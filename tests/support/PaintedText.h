#pragma once
// What a painting sent to a recording device context, read back as the
// characters its glyphs show: 8-bit text through the code page of the font
// it was drawn in (a Cyrillic or symbol font reads its bytes its own way),
// wide text as it is.
#include <cstdint>
#include <string>
#include <vector>

#include "document/layout/Page.h"
#include "document/model/Doc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/text/CodePages.h"

namespace testing_support {

// One text call: the characters of its glyphs, the font they are drawn
// in, their advances and where the call drew.
struct PaintedRun {
    std::u16string Text;
    platform::FontHandle Font;
    std::vector<int32_t> Advances;
    int32_t X = 0, Y = 0;
};

inline std::vector<PaintedRun> PaintedRuns(const platform::Metafile& mf) {
    std::vector<PaintedRun> out;
    platform::FontHandle font;
    for (const platform::MetafileRecord& r : mf.Records()) {
        if (r.kind == platform::MetafileRecord::kFont) font = r.font;
        if (r.kind == platform::MetafileRecord::kTextW) out.push_back({r.text, font, r.dx, r.v[0], r.v[1]});
        if (r.kind == platform::MetafileRecord::kText) {
            PaintedRun run{{}, font, r.dx, r.v[0], r.v[1]};
            if (font)
                for (char b : r.bytes) run.Text.push_back(char16_t(font->ByteToChar(uint8_t(b))));
            else
                run.Text = platform::BytesToUtf16(r.bytes, 1252);
            out.push_back(std::move(run));
        }
    }
    return out;
}

// Every painted character in painting order.
inline std::u16string PaintedString(const platform::Metafile& mf) {
    std::u16string s;
    for (const PaintedRun& run : PaintedRuns(mf)) s += run.Text;
    return s;
}

// One laid-out page painted as for printing into a recording context.
inline platform::Metafile PaintPageAsPrinted(TDoc& doc, int32_t page) {
    platform::Metafile picture;
    {
        platform::DeviceContext dc(picture, platform::Size{2000, 2600});
        doc.PushFlag(dfRenderForOutput);
        doc.Pages[size_t(page)]->Paint(dc, 0, 0, PaintAllParagraphs);
        doc.PopFlag();
    }
    return picture;
}

}  // namespace testing_support
