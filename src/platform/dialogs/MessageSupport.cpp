#include "platform/dialogs/MessageSupport.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdi/BitmapNative.h"
#include "platform/ui/UiNative.h"

namespace platform {

namespace {

QFont ToQFont(const ui::FontDesc& d) {
    // The same mapping the controls use for their fonts.
    QFont f(ui::ToQ(d.Name));
    if (d.Height != 0) f.setPixelSize(std::max(1, std::abs(d.Height)));
    else f.setPointSizeF(std::max(1, d.Size));
    f.setBold(d.Bold);
    f.setItalic(d.Italic);
    f.setUnderline(d.Underline);
    f.setStrikeOut(d.StrikeOut);
    return f;
}

} // namespace

Bitmap StockIconBitmap(StockIcon icon, int size, ColorRef background) {
    size = std::clamp(size, 1, 256);
    Bitmap bmp(size, size, 32);
    bmp.Fill(ui::ResolveColor(background));
    if (!qApp) return bmp;
    QStyle::StandardPixmap sp = QStyle::SP_MessageBoxWarning;
    switch (icon) {
    case siWarning: sp = QStyle::SP_MessageBoxWarning; break;
    case siError: sp = QStyle::SP_MessageBoxCritical; break;
    case siInformation: sp = QStyle::SP_MessageBoxInformation; break;
    case siQuestion: sp = QStyle::SP_MessageBoxQuestion; break;
    }
    const QPixmap pm = QApplication::style()->standardIcon(sp).pixmap(size, size);
    QImage& img = PaintableImage(bmp);
    QPainter p(&img);
    p.drawPixmap(QRect(0, 0, size, size), pm);
    return bmp;
}

Size MeasureWrappedText(const ui::FontDesc& font, const std::string& text, int maxWidth) {
    if (!qApp) return {0, 0};
    const QFontMetrics fm(ToQFont(font));
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, maxWidth), 100000),
                                    Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop,
                                    ui::ToQ(text));
    return {r.width(), r.height()};
}

bool DisplayIsHeadless() {
    if (!qApp) return true;
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

void ShowPlainMessage(const std::string& caption, const std::string& text) {
    if (DisplayIsHeadless()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ui::ToQ(caption), ui::ToQ(text), QMessageBox::Ok);
    box.exec();
}

} // namespace platform
