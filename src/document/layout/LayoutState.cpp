#include "document/layout/LayoutState.h"

#include <unordered_map>
#include <vector>

#include "document/model/Doc.h"
#include "foundation/graphics/Fonts.h"
#include "foundation/graphics/Kerning.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/text/SystemUtils.h"
#include "foundation/text/Units.h"

int32_t CurrentAscent = 0;
int32_t CurrentDescent = 0;
TLayoutWorkState LayoutWorkState;

namespace {

TLineLayoutLinks gLinks;

struct TFormatHash {
    size_t operator()(const TCharFormat& f) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : f.Values) h = (h ^ uint32_t(v)) * 1099511628211ull;
        return size_t(h);
    }
};

struct TFormatTable {
    std::vector<TCharFormat> Records;
    std::unordered_map<TCharFormat, int32_t, TFormatHash> Index;
};

TFormatTable& Table() {
    static TFormatTable table;
    return table;
}

}  // namespace

TDocObject* DocumentObjectOfTag(const TPar& par, uint8_t, int32_t value) {
    if (!par.Doc || value < 1 || size_t(value) > par.Doc->Objects.size()) return nullptr;
    return par.Doc->Objects[size_t(value - 1)].get();
}

void SetLineLayoutLinks(const TLineLayoutLinks& links) { gLinks = links; }
const TLineLayoutLinks& GetLineLayoutLinks() { return gLinks; }

int32_t ToMeasureScaleX(const TDoc& doc, int32_t v) {
    return doc.Flag(dfZoomedMeasure) ? ToMeasureScaleZoomed(v, doc.Zoom) : ToMeasureScale(v);
}
int32_t ToMeasureScaleY(const TDoc& doc, int32_t v) { return ToMeasureScaleX(doc, v); }
int32_t FromMeasureScaleX(const TDoc& doc, int32_t v) {
    return doc.Flag(dfZoomedMeasure) ? FromMeasureScaleZoomed(v, doc.Zoom) : FromMeasureScale(v);
}
int32_t FromMeasureScaleY(const TDoc& doc, int32_t v) { return FromMeasureScaleX(doc, v); }

void SelectDisplayFont(TDoc& doc, const TCharFormat& f, int flags) {
    if (!FontManager) return;
    const bool smallCaps = (flags & sdfSmallCaps) && f[caSmallCaps] > 0;
    const int32_t s = smallCaps ? MulDiv(f[caSize], 80, 100) : f[caSize];
    const int32_t height = (flags & sdfZoomed) ? doc.ZoomedFontHeight(s) : doc.FontHeightForSize(s);
    platform::DeviceContext* dc = DrawingDC();
    FontManager->SelectFont(f, height, dc);
    if (!CurrentFont) return;
    CurrentAscent = CurrentFont->Metrics.Ascent;
    CurrentDescent = CurrentFont->Metrics.Descent;
    if ((flags & sdfVertPos) && f[caVertPos] > 0 && f[caVertPos] != NotSet) {
        const int32_t s2 = smallCaps ? MulDiv(f[caSize], 5200, 10000) : MulDiv(f[caSize], 65, 100);
        const int32_t h2 = (flags & sdfZoomed) ? doc.ZoomedFontHeight(s2) : doc.FontHeightForSize(s2);
        FontManager->SelectFont(f, h2, dc);
    }
    if ((flags & sdfKerning) && KerningManager && f[caKerning] > 0 && f[caSize] >= f[caKerning] && CurrentFont) {
        // the pairs are read from the font the DC holds, so the current one
        // goes in for the call and the DC gets its own font back afterwards
        platform::FontHandle previous;
        const bool lend = !(flags & sdfSelectInDC) && dc;
        if (lend) previous = dc->SelectFont(CurrentFont->Handle);
        KerningManager->SelectPairs(CurrentFont->Format, CurrentFont->Format[caSize], dc);
        if (lend && previous) dc->SelectFont(previous);
    } else if (flags & sdfKerning) {
        CurrentKerningPairs = nullptr;
    }
}

int32_t FormatTableIndex(const TCharFormat& format) {
    TFormatTable& t = Table();
    auto it = t.Index.find(format);
    if (it != t.Index.end()) return it->second;
    int32_t index = int32_t(t.Records.size());
    t.Records.push_back(format);
    t.Index.emplace(format, index);
    return index;
}

void FormatTableRecord(int32_t index, TCharFormat& format) {
    const TFormatTable& t = Table();
    if (index < 0 || size_t(index) >= t.Records.size()) {
        format = DefaultCharFormat;
        return;
    }
    format = t.Records[size_t(index)];
    format[caSize] = FromMeasureScale(format[caSize]);
    if (format[caKerning] > 0) format[caKerning] = FromMeasureScale(format[caKerning]);
}

int32_t FormatTableCount() { return int32_t(Table().Records.size()); }
