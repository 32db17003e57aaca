#include "platform/system/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace platform {

namespace {

QClipboard* SystemClipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

}  // namespace

bool PutClipboardText(std::string_view utf8, const std::vector<std::string>& markerFormats) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;  // the clipboard takes ownership
    // setText stores text/plain as UTF-8, the encoding other programs read.
    data->setText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    for (const std::string& format : markerFormats)
        data->setData(QString::fromStdString(format), QByteArray(1, '\0'));
    clipboard->setMimeData(data, QClipboard::Clipboard);
    return true;
}

std::string ClipboardText() {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return {};
    return clipboard->text(QClipboard::Clipboard).toStdString();
}

bool ClipboardHasFormat(std::string_view format) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(QString::fromUtf8(format.data(), qsizetype(format.size())));
}

}  // namespace platform
