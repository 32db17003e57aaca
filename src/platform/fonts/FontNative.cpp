#include "platform/fonts/FontNative.h"

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace platform {

QRawFont NativeRawFont(const Font& font) {
    // One raw font per file, face and pixel size; painting asks per run.
    // Deliberately never destroyed: Qt's font engines may already be gone
    // when static destructors run.
    static auto& cache = *new std::map<std::pair<std::string, int>, QRawFont>;
    const auto key = std::make_pair(font.FilePath() + '\n' + std::to_string(font.FaceIndex()), font.PixelSize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QRawFont raw;
    if (!font.FilePath().empty()) {
        // QRawFont reads the first face of a file; a collection's later faces
        // come from the face's own bytes instead.
        if (font.FaceIndex() == 0) {
            raw.loadFromFile(QString::fromStdString(font.FilePath()), font.PixelSize(), QFont::PreferFullHinting);
        } else {
            const std::string bytes = font.FontData(0);
            raw.loadFromData(QByteArray(bytes.data(), qsizetype(bytes.size())), font.PixelSize(),
                             QFont::PreferFullHinting);
        }
    }
    if (cache.size() > 512) cache.clear();
    cache.emplace(key, raw);
    return raw;
}

struct Font::PaintCache {
    QRawFont raw;
    // Ink boxes come from outlines: faces of bitmaps (coloured emoji and
    // the like) are not trusted to report theirs.
    bool outlines = false;
    struct Ink {
        int16_t left, top, right, bottom;
        uint8_t state;  // 0 not yet asked, 1 known, 2 unknown, 3 an empty outline
    };
    std::vector<Ink> ink;  // by glyph index
    std::vector<int32_t> byteInkTop;  // by byte of 8-bit text, ByteInkTops
};

Font::PaintCache& Font::Painting() const {
    if (!painting_) {
        auto cache = std::make_shared<PaintCache>();
        cache->raw = NativeRawFont(*this);
        if (cache->raw.isValid()) {
            const bool outlined = !cache->raw.fontTable("glyf").isEmpty() || !cache->raw.fontTable("CFF ").isEmpty() ||
                                  !cache->raw.fontTable("CFF2").isEmpty();
            const bool bitmaps = !cache->raw.fontTable("CBDT").isEmpty() || !cache->raw.fontTable("sbix").isEmpty() ||
                                 !cache->raw.fontTable("COLR").isEmpty() || !cache->raw.fontTable("EBDT").isEmpty();
            cache->outlines = outlined && !bitmaps;
        }
        painting_ = std::move(cache);
    }
    return *painting_;
}

const QRawFont& PaintRawFont(const Font& font) { return font.Painting().raw; }

bool GlyphInk(const Font& font, quint32 glyph, QRect& ink) {
    return GlyphInkOf(font, glyph, ink) == GlyphInkKind::Box;
}

GlyphInkKind GlyphInkOf(const Font& font, quint32 glyph, QRect& ink) {
    // Glyph indexes stay below 65,536 in every face; the table grows only as
    // far as the glyphs painted.
    Font::PaintCache& cache = font.Painting();
    if (!cache.outlines || glyph > 0xFFFF) return GlyphInkKind::Unknown;
    if (glyph >= cache.ink.size()) cache.ink.resize(size_t(glyph) + 1, Font::PaintCache::Ink{0, 0, 0, 0, 0});
    Font::PaintCache::Ink& e = cache.ink[glyph];
    if (e.state == 0) {
        const QRectF box = cache.raw.boundingRect(glyph);
        const auto fits = [](double v) { return v > -30000.0 && v < 30000.0; };
        if (box.isValid() && fits(box.left()) && fits(box.top()) && fits(box.right()) && fits(box.bottom())) {
            // smoothing may colour the pixel just past the outline, and
            // the filter of subpixel smoothing one more to either side
            e.left = int16_t(std::floor(box.left()) - 2);
            e.top = int16_t(std::floor(box.top()) - 1);
            e.right = int16_t(std::ceil(box.right()) + 2);
            e.bottom = int16_t(std::ceil(box.bottom()) + 1);
            e.state = 1;
        } else {
            e.state = box.isNull() ? 3 : 2;  // a blank's outline is empty
        }
    }
    if (e.state == 3) return GlyphInkKind::None;
    if (e.state != 1) return GlyphInkKind::Unknown;
    ink = QRect(QPoint(e.left, e.top), QPoint(e.right, e.bottom));
    return GlyphInkKind::Box;
}

std::vector<int32_t>& ByteInkTops(const Font& font, int32_t unset) {
    Font::PaintCache& cache = font.Painting();
    if (cache.byteInkTop.empty()) cache.byteInkTop.assign(256, unset);
    return cache.byteInkTop;
}

QRawFont NativeEmbeddableRawFont(const Font& font) {
    static auto& cache = *new std::map<std::pair<std::string, int>, QRawFont>;
    const auto key = std::make_pair(font.FilePath() + '\n' + std::to_string(font.FaceIndex()), font.PixelSize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const QRawFont measured = NativeRawFont(font);
    QRawFont raw = measured;
    if (measured.isValid()) {
        // the very same file: the glyph indexes of the layout hold for it
        const auto sameFile = [&](const QRawFont& known) {
            return known.isValid() && known.fontTable("head") == measured.fontTable("head") &&
                   known.fontTable("maxp") == measured.fontTable("maxp");
        };
        QRawFont known = QRawFont::fromFont(NativeQFont(font));
        // A family installed twice (two releases of one font package) lets
        // the database pick the other copy. Registering the measured file
        // makes it the one the family's style resolves to, so the output
        // embeds the face the layout measured rather than drawing outlines.
        static std::set<std::string> registered;
        if (!sameFile(known) && !font.FilePath().empty() && registered.insert(font.FilePath()).second &&
            QFontDatabase::addApplicationFont(QString::fromStdString(font.FilePath())) >= 0)
            known = QRawFont::fromFont(NativeQFont(font));
        if (sameFile(known)) raw = known;
    }
    if (cache.size() > 512) cache.clear();
    cache.emplace(key, raw);
    return raw;
}

QFont NativeQFont(const Font& font) {
    // Private font files are known to Qt's own database only once added.
    static std::set<std::string> added;
    const std::string& path = font.FilePath();
    if (!path.empty() && !added.count(path)) {
        added.insert(path);
        if (!QFontDatabase::hasFamily(QString::fromStdString(font.FaceName())))
            QFontDatabase::addApplicationFont(QString::fromStdString(path));
    }
    QFont f(QString::fromStdString(font.FaceName()));
    f.setPixelSize(font.PixelSize());
    const int weight = font.Metrics().Weight;
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    f.setItalic(font.Request().Italic != 0);
    f.setUnderline(font.Request().Underline != 0);
    f.setStrikeOut(font.Request().StrikeOut != 0);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false); // the layout kerns by itself
    if (font.HorizontalScale() != 1.0) f.setStretch(std::clamp(int(font.HorizontalScale() * 100 + 0.5), 1, 4000));
    return f;
}

} // namespace platform
