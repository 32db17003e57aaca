/*
 * Shows built-in help pages in a single window that is made on demand and forgotten when it
 * closes. A page name becomes a help: URL, the browser asks loadResource for that URL, and the
 * bytes come from the program's resources under help/. Clicked links take the same route, while
 * web and mail links go to the desktop. The functions share one static state, which ShowHelpPage
 * fills.
 */
#include "platform/ui/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/Resources.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

constexpr char kScheme[] = "help";

// A browser whose documents and pictures come from the built-in pages.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
        // The browser must not follow clicks itself, or web links and missing pages would bypass
        // the checks in Follow.
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { Follow(url); });
    }

    // The link is resolved against the page shown: with help:/a.htm open, b.htm#x becomes
    // help:/b.htm#x and the resource help/b.htm is looked for. Links with any other scheme are
    // ignored.
    void Follow(const QUrl& link) {
        QUrl url = source().resolved(link);
        if (url.scheme() == kScheme) {
            // A page that is not built in stays where the reader is.
            if (ResourceExists(ResourceName(url))) setSource(url);
        } else if (url.scheme() == "https" || url.scheme() == "http" || url.scheme() == "mailto") {
            QDesktopServices::openUrl(url);
        }
    }

    static std::string ResourceName(const QUrl& url) {
        std::string path = url.path().toStdString();
        while (!path.empty() && path.front() == '/') path.erase(0, 1);
        return "help/" + path;
    }

    // The base class is not asked when a lookup fails, so a page cannot pull in pictures from disk
    // or the network.
    QVariant loadResource(int type, const QUrl& name) override {
        QUrl url = source().resolved(name);
        if (url.scheme() != kScheme) return {};
        std::string_view data;
        if (!FindResource(ResourceName(url), data)) return {};
        QByteArray bytes(data.data(), qsizetype(data.size()));
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }
};

// The browser is a child of the window and dies with it; QPointer clears itself, but the plain
// pointer must be reset by hand.
struct HelpWindowState {
    QPointer<QWidget> window;
    HelpBrowser* browser = nullptr;
};

HelpWindowState& State() {
    static HelpWindowState state;
    return state;
}

QUrl PageUrl(const std::string& page) {
    const size_t hash = page.find('#');
    QUrl url;
    url.setScheme(kScheme);
    // The leading slash makes the path absolute, which relative links resolve against;
    // ResourceName and HelpWindowPage strip it again.
    url.setPath("/" + QString::fromStdString(page.substr(0, hash)));
    if (hash != std::string::npos) url.setFragment(QString::fromStdString(page.substr(hash + 1)));
    return url;
}

}  // namespace

bool ShowHelpPage(const std::string& page, const std::string& title, const HelpPlacement& placement) {
    const size_t hash = page.find('#');
    if (!ResourceExists("help/" + page.substr(0, hash))) return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    HelpWindowState& s = State();
    if (!s.window) {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName("HelpWindow");
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        s.browser = new HelpBrowser(w);
        layout->addWidget(s.browser);
        s.window = w;
        QObject::connect(w, &QObject::destroyed, [] { State().browser = nullptr; });
        // The window opens whole inside a work area, its title bar included:
        // where it was last, when that is on a screen still there, else
        // centred on the program's screen.
        QScreen* home = nullptr;
        QRect wanted(0, 0, 760, 600);
        // A placement of 100 pixels or less either way gives way to the default size. One that
        // touches no screen still lends its size to the centring below.
        if (placement.valid && placement.width > 100 && placement.height > 100) {
            wanted = QRect(placement.x, placement.y, placement.width, placement.height);
            for (QScreen* screen : QGuiApplication::screens())
                if (!home && screen->availableGeometry().intersects(wanted)) home = screen;
        }
        if (!home) {
            home = ProgramScreen();
            if (home) wanted.moveCenter(home->availableGeometry().center());
        }
        if (home) {
            const int title = QGuiApplication::platformName() == QLatin1String("offscreen")
                                  ? 0
                                  : w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
            // setGeometry takes the area without the frame, so the title bar's height is added on
            // top for the fitting and taken off afterwards: with a 30 pixel bar, a height of 600
            // is fitted as 630.
            const QRect outer = FitInside(wanted.adjusted(0, -title, 0, 0), home->availableGeometry());
            wanted = outer.adjusted(0, title, 0, 0);
        }
        w->setGeometry(wanted);
        if (placement.valid && placement.maximized) w->showMaximized();
        else w->show();
    } else {
        s.window->show();
    }
    s.window->setWindowTitle(QString::fromStdString(title));
    s.browser->setSource(PageUrl(page));
    s.window->raise();
    s.window->activateWindow();
    return true;
}

// A closed window is deleted later by the event loop, so the pointer alone does not prove it is
// open.
bool HelpWindowOpen() { return State().window && State().window->isVisible(); }

HelpPlacement HelpWindowPlacement() {
    HelpPlacement p;
    QWidget* w = State().window;
    if (!w || !w->isVisible()) return p;
    // A maximized window reports its restored bounds plus the flag, so showing it again with this
    // placement keeps a normal size to go back to.
    const QRect r = w->isMaximized() ? w->normalGeometry() : w->geometry();
    p = {r.x(), r.y(), r.width(), r.height(), w->isMaximized(), true};
    return p;
}

std::string HelpWindowPage() {
    HelpWindowState& s = State();
    if (!s.window || !s.browser) return {};
    QUrl url = s.browser->source();
    std::string page = url.path().toStdString();
    while (!page.empty() && page.front() == '/') page.erase(0, 1);
    if (url.hasFragment()) page += "#" + url.fragment().toStdString();
    return page;
}

void FollowHelpLink(const std::string& href) {
    HelpWindowState& s = State();
    if (s.browser) s.browser->Follow(QUrl(QString::fromStdString(href)));
}

bool SaveHelpWindowImage(const std::string& fileName) {
    QWidget* w = State().window;
    return w && w->grab().save(QString::fromStdString(fileName));
}

void CloseHelpWindow() {
    HelpWindowState& s = State();
    if (s.window) {
        // With WA_DeleteOnClose, close() only schedules the deletion; the delete that follows
        // makes the window gone on return.
        s.window->close();
        delete s.window.data();
    }
    s.browser = nullptr;
}

}  // namespace platform::ui
