#include "platform/fonts/FontNative.h"

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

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

QRawFont NativeEmbeddableRawFont(const Font& font) {
    static auto& cache = *new std::map<std::pair<std::string, int>, QRawFont>;
    const auto key = std::make_pair(font.FilePath() + '\n' + std::to_string(font.FaceIndex()), font.PixelSize());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const QRawFont measured = NativeRawFont(font);
    QRawFont raw = measured;
    if (measured.isValid()) {
        const QRawFont known = QRawFont::fromFont(NativeQFont(font));
        // the very same file: the glyph indexes of the layout hold for it
        if (known.isValid() && known.fontTable("head") == measured.fontTable("head") &&
            known.fontTable("maxp") == measured.fontTable("maxp"))
            raw = known;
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
