// Pictures rendered from SVG sources with QtSvg.
#include "platform/gdi/ImageList.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <vector>

#include "platform/gdi/BitmapNative.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DeviceContextNative.h"
#include "platform/gdi/ImageListNative.h"

namespace platform {

namespace {

// The ratio is never below 1.0. A missing application object, or a QCoreApplication that has no
// screen, makes the cast give null and so counts as 1.0.
qreal DeviceRatio() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? std::max<qreal>(1.0, app->devicePixelRatio()) : 1.0;
}

// The greyed twin: luminance lifted towards the button face, half opaque.
QImage Greyed(const QImage& source) {
    // Plain ARGB32 keeps colour apart from alpha, so each can be changed alone. In premultiplied
    // form the lifted grey could exceed the pixel's alpha, which is not a valid pixel.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int grey = qGray(c);
            // Maps luminance 0..255 onto 96..224: black becomes 96, mid grey 128 becomes 160,
            // white 224. Alpha 255 becomes 153.
            const int lifted = 96 + grey * 128 / 255;
            line[x] = qRgba(lifted, lifted, lifted, qAlpha(c) * 3 / 5);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

struct ImageList::Impl {
    int size = 16;
    // Taken once in the constructor; pictures added later use the same ratio even if the screen's
    // has changed.
    qreal ratio = 1.0;
    struct Picture {
        QImage normal;  // device size, premultiplied ARGB; null when unreadable
        QImage grey;
    };
    std::vector<Picture> pictures;
    // Null for an index out of range as well as for an unreadable picture, so callers need one
    // test. The pointer leads into `pictures` and is good only until the next AddSvg or Clear.
    const QImage* Image(int index, bool disabled) const {
        if (index < 0 || index >= int(pictures.size())) return nullptr;
        const Picture& p = pictures[size_t(index)];
        const QImage& img = disabled ? p.grey : p.normal;
        return img.isNull() ? nullptr : &img;
    }
};

ImageList::ImageList(int size) : impl_(std::make_unique<Impl>()) {
    impl_->size = std::clamp(size, 1, 256);
    impl_->ratio = DeviceRatio();
}

ImageList::~ImageList() = default;

int ImageList::ImageSize() const { return impl_->size; }
int ImageList::Count() const { return int(impl_->pictures.size()); }
void ImageList::Clear() { impl_->pictures.clear(); }

bool ImageList::AddSvg(std::string_view svg, std::string_view themeName) {
    Impl& d = *impl_;
    // Device side rounded to nearest: size 16 at ratio 1.25 gives 20, size 15 gives 19 (18.75).
    const int px = int(d.size * d.ratio + 0.5);
    Impl::Picture picture;
    if (!themeName.empty()) {
        const QString name = QString::fromUtf8(themeName.data(), qsizetype(themeName.size()));
        if (QIcon::hasThemeIcon(name)) {
            const QIcon icon = QIcon::fromTheme(name);
            picture.normal = icon.pixmap(QSize(d.size, d.size), d.ratio).toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A theme may hold only other sizes, so the picture is forced to px by px like the
            // rendered ones. If the theme gave no pixels the image stays null and the SVG below is
            // used instead.
            if (picture.normal.size() != QSize(px, px))
                picture.normal = picture.normal.scaled(px, px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    bool ok = true;
    if (picture.normal.isNull()) {
        QSvgRenderer renderer(QByteArray(svg.data(), qsizetype(svg.size())));
        ok = renderer.isValid();
        if (ok) {
            picture.normal = QImage(px, px, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels; without the fill, whatever the SVG leaves bare
            // would show noise.
            picture.normal.fill(Qt::transparent);
            QPainter painter(&picture.normal);
            painter.setRenderHint(QPainter::Antialiasing, true);
            renderer.render(&painter, QRectF(0, 0, px, px));
        }
    }
    if (!picture.normal.isNull()) {
        // The ratio is set only after rendering. Set earlier, it would make the painter work in
        // logical units, and the px-wide target rectangle would run past the image.
        picture.grey = Greyed(picture.normal);
        picture.normal.setDevicePixelRatio(d.ratio);
        picture.grey.setDevicePixelRatio(d.ratio);
    }
    d.pictures.push_back(std::move(picture));
    return ok;
}

// Scans the whole picture on each call, so a valid SVG that draws nothing also counts as no
// picture.
bool ImageList::HasPicture(int index) const { return CoveredPixels(index, false) > 0; }

void ImageList::Draw(DeviceContext& dc, int32_t x, int32_t y, int index, bool disabled) const {
    const QImage* img = impl_->Image(index, disabled);
    if (!img) return;
    // The target is in logical pixels, so a 32-pixel image made at ratio 2 still covers 16 by 16
    // units.
    if (QPainter* p = NativePainter(dc))
        p->drawImage(QRectF(x, y, impl_->size, impl_->size), *img);
}

Bitmap ImageList::ToBitmap(int index, bool disabled, ColorRef background) const {
    Bitmap bitmap(impl_->size, impl_->size, 32);
    bitmap.Fill(background);
    // With no picture for the index, the result is the plain background. The painter lives only
    // inside this block and so has finished before the bitmap is returned.
    if (const QImage* img = impl_->Image(index, disabled)) {
        QPainter p(&PaintableImage(bitmap));
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, impl_->size, impl_->size), *img);
    }
    return bitmap;
}

int ImageList::CoveredPixels(int index, bool disabled) const {
    const QImage* img = impl_->Image(index, disabled);
    if (!img) return 0;
    int n = 0;
    for (int y = 0; y < img->height(); ++y) {
        // Both stored twins are 32-bit premultiplied ARGB, so each pixel reads as one QRgb with
        // its alpha intact.
        const auto* line = reinterpret_cast<const QRgb*>(img->constScanLine(y));
        for (int x = 0; x < img->width(); ++x) n += qAlpha(line[x]) != 0;
    }
    return n;
}

QIcon NativeIcon(const ImageList& list, int index) {
    QIcon icon;
    // The icon gets pixmaps of its own and does not depend on the list afterwards.
    if (const QImage* img = list.impl().Image(index, false)) icon.addPixmap(QPixmap::fromImage(*img), QIcon::Normal);
    if (const QImage* img = list.impl().Image(index, true)) icon.addPixmap(QPixmap::fromImage(*img), QIcon::Disabled);
    return icon;
}

} // namespace platform
