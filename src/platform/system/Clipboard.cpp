#include "platform/system/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace platform {

namespace {

QClipboard* SystemClipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard();
}

// The formats of the last change, kept so that quick checks never make a
// round trip to the clipboard's owner.
struct ChangeWatch {
    bool Connected = false;
    bool Known = false;
    uint32_t Changes = 0;
    std::vector<std::string> Formats;
    const QMimeData* Ours = nullptr;  // the last content we put (not to be dereferenced)
    bool Putting = false;
};
ChangeWatch& Watch() {
    static ChangeWatch watch;
    return watch;
}

std::vector<std::string> CurrentFormats(QClipboard* clipboard) {
    std::vector<std::string> formats;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data) return formats;
    for (const QString& format : data->formats()) formats.push_back(format.toStdString());
    return formats;
}

void Connect(QClipboard* clipboard) {
    ChangeWatch& watch = Watch();
    if (watch.Connected) return;
    watch.Connected = true;
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard] {
        ChangeWatch& w = Watch();
        ++w.Changes;
        // Any change we did not make ends our ownership, so that a later
        // block at the freed block's address is never taken for ours.
        if (!w.Putting) w.Ours = nullptr;
        w.Formats = CurrentFormats(clipboard);
        w.Known = true;
    });
}

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The MIME type under which the program hands out its plain text.
constexpr char kUtf8TextFormat[] = "text/plain;charset=utf-8";

// Text the primary selection hands out, rendered only when another program
// asks for it: a selection that grows under the pointer costs nothing.
class LazyText : public QMimeData {
public:
    LazyText(const void* source, std::function<std::string()> render)
        : source_(source), render_(std::move(render)) {}
    const void* Source() const { return source_; }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return format == QStringLiteral("text/plain"); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (format != QStringLiteral("text/plain") || !render_) return {};
        return QString::fromStdString(render_());
    }

private:
    const void* source_;
    std::function<std::string()> render_;
};

void SetOurs(QClipboard* clipboard, QMimeData* data) {
    ChangeWatch& watch = Watch();
    watch.Putting = true;
    clipboard->setMimeData(data, QClipboard::Clipboard);
    watch.Putting = false;
    watch.Ours = data;
}

}  // namespace

bool PutClipboardItems(const std::vector<ClipboardItem>& items) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    Connect(clipboard);
    auto* data = new QMimeData;  // the clipboard takes ownership
    for (const ClipboardItem& item : items) {
        // Other programs ask for plain text by the toolkit's text names
        // (UTF8_STRING, text/plain, STRING, TEXT): the text goes in as text
        // too, which offers it under all of them.
        if (item.Format == kUtf8TextFormat) data->setText(ToQString(item.Data));
        data->setData(ToQString(item.Format), QByteArray(item.Data.data(), qsizetype(item.Data.size())));
    }
    SetOurs(clipboard, data);
    return true;
}

bool PutClipboardText(std::string_view utf8, const std::vector<std::string>& markerFormats) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    Connect(clipboard);
    auto* data = new QMimeData;  // the clipboard takes ownership
    // setText stores text/plain as UTF-8, the encoding other programs read.
    data->setText(ToQString(utf8));
    for (const std::string& format : markerFormats) data->setData(ToQString(format), QByteArray(1, '\0'));
    SetOurs(clipboard, data);
    return true;
}

bool OfferPrimarySelection(const void* source, std::function<std::string()> render) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard || !clipboard->supportsSelection()) return false;
    // A selection that changes keeps the offer already made for its source:
    // the text is rendered from the selection as it is when asked for.
    const auto* current = dynamic_cast<const LazyText*>(clipboard->mimeData(QClipboard::Selection));
    if (current && current->Source() == source && clipboard->ownsSelection()) return true;
    clipboard->setMimeData(new LazyText(source, std::move(render)), QClipboard::Selection);
    return true;
}

void ClearClipboard() {
    if (QClipboard* clipboard = SystemClipboard()) clipboard->clear(QClipboard::Clipboard);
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
    return data && data->hasFormat(ToQString(format));
}

std::vector<std::string> ClipboardFormats(bool quick) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return {};
    Connect(clipboard);
    ChangeWatch& watch = Watch();
    if (!quick || !watch.Known) {
        watch.Formats = CurrentFormats(clipboard);
        watch.Known = true;
    }
    return watch.Formats;
}

bool ClipboardData(std::string_view format, std::string& out) {
    out.clear();
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    const QString name = ToQString(format);
    if (!data || !data->hasFormat(name)) return false;
    const QByteArray bytes = data->data(name);
    out.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

bool ClipboardOwnedByUs() {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard) return false;
    // The in-process clipboard of the headless platform claims no owner;
    // its content is then ours when it is still the block we put.
    const QMimeData* current = clipboard->mimeData(QClipboard::Clipboard);
    return clipboard->ownsClipboard() || (current && current == Watch().Ours);
}

uint32_t ClipboardChangeCount() {
    if (QClipboard* clipboard = SystemClipboard()) Connect(clipboard);
    return Watch().Changes;
}

}  // namespace platform
