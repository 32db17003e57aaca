/*
 * Runs the open, save, folder and colour dialogs behind one request object. The public functions
 * fill a DialogRequest, pass it to RunDialog, and copy the answer back only when that returns
 * true, so a cancelled dialog leaves the caller's values alone. RunDialog hands the request to an
 * installed hook if there is one, otherwise to RunDesktop, which shows the desktop dialog. When a
 * file request carries Extras, RunDesktop embeds the extra controls into Qt's own file dialog and
 * lets the callbacks work on it through a QtFileSession, which lives only as long as that call.
 * Filter indexes count from 1 throughout.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/system/FolderDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

// Returns a reference to the one stored hook, so SetDialogHook can swap it in place. Being a local
// static, it is constructed on first use and does not depend on the start-up order of other
// globals.
DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

// True on the Qt platforms that show nothing on a screen, where a modal dialog would wait forever
// for an answer.
bool Headless() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// Always returns at least one part, and keeps empty ones: "a||b" gives "a", "", "b". Callers rely
// on that, since captions and patterns are paired by position.
std::vector<std::string> SplitBar(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = s.find('|', start);
        parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

// One type of the dialog's list: the caption with its patterns in
// brackets at the end, where the toolkit reads them, once: a caption that
// shows patterns already ("Rich Text Format (*.rtf)") shows the real ones
// there instead.
QString FilterEntry(const std::string& caption, const std::string& patterns) {
    QString pat = ToQ(patterns);
    // Qt separates patterns by blanks: "*.txt;*.log" becomes "*.txt *.log", and simplified()
    // removes the doubled blanks that "*.txt; *.log" would leave.
    pat.replace(';', ' ');
    pat = pat.simplified();
    QString text = ToQ(caption).trimmed();
    // Only brackets holding a wildcard are replaced. "Rich Text (*.rtf)" loses its own pair, while
    // "Backup (old)" with "*.bak" stays whole and becomes "Backup (old) (*.bak)".
    if (text.endsWith(')')) {
        const qsizetype open = text.lastIndexOf('(');
        if (open >= 0) {
            // Patterns of its own in the caption give way to the real ones.
            const QString shown = text.mid(open + 1, text.size() - open - 2);
            if (shown.contains('*') || shown.contains('?')) return text.left(open).trimmed() + " (" + pat + ")";
        }
    }
    return text + " (" + pat + ")";
}

// "Text files|*.txt|All|*.*" becomes "Text files (*.txt);;All (*.*)".
QString ToQtFilter(const std::string& filter, int index, QString* selected) {
    const auto parts = SplitBar(filter);
    QStringList out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const QString entry = FilterEntry(parts[i], parts[i + 1]);
        if (static_cast<int>(i / 2) + 1 == index && selected) *selected = entry;
        out << entry;
    }
    return out.join(";;");
}

// Maps the dialog's filter text back to its index by building each entry again, so both directions
// must go through FilterEntry or the comparison fails. Of two identical entries the first wins,
// and an unknown text counts as 1.
int FilterIndexOf(const std::string& filter, const QString& chosen) {
    const auto parts = SplitBar(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (FilterEntry(parts[i], parts[i + 1]) == chosen) return static_cast<int>(i / 2) + 1;
    return 1;
}

// The widget's place in the coordinates of `in`, which must be one of its ancestors for mapTo to
// work. A widget that was not found gives an empty rectangle.
Rect WidgetRect(const QWidget* w, const QWidget* in) {
    if (!w || !in) return {};
    const QPoint at = w->mapTo(in, QPoint(0, 0));
    return {at.x(), at.y(), at.x() + w->width(), at.y() + w->height()};
}

// The toolkit's own file dialog seen through the session interface.
class QtFileSession : public FileDialogSession {
public:
    // Keeps references only: the dialog and the request must both outlive the session.
    QtFileSession(QFileDialog& dlg, const DialogRequest& r) : dlg_(dlg), r_(r) {}
    // Finds the box by the object name Qt's own dialog gives it. The result can be null, so every
    // user of it checks first.
    QLineEdit* NameEdit() const { return dlg_.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    std::string FileNameText() const override {
        const QLineEdit* e = NameEdit();
        return e ? FromQ(e->text()) : std::string();
    }
    void SetFileNameText(const std::string& text) override {
        if (QLineEdit* e = NameEdit()) e->setText(ToQ(text));
    }
    std::string Folder() const override {
        std::string f = FromQ(dlg_.directory().absolutePath());
        // The folder always ends in one slash, root included, so a file name can be appended
        // directly and SelectFile can compare prefixes.
        if (f.empty() || f.back() != '/') f += '/';
        return f;
    }
    void SetFolder(const std::string& folder) override {
        dlg_.setDirectory(ToQ(folder));
        // The toolkit announces only the folders the user enters.
        if (r_.Extras && r_.Extras->FolderEntered) r_.Extras->FolderEntered(*this, Folder());
    }
    std::string CurrentFile() const override {
        const std::string text = FileNameText();
        if (text.empty()) return {};
        // An absolute path stands for itself; other text is taken as relative to the shown folder.
        if (text.front() == '/') return text;
        // Several quoted names: the first one counts.
        if (text.front() == '"') {
            // For "a.txt" "b.txt" the closing quote is at 6, so substr(1, 5) yields a.txt. While
            // the closing quote is still untyped, the rest of the text is taken.
            const size_t close = text.find('"', 1);
            return Folder() + text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        }
        return Folder() + text;
    }
    void SelectFile(const std::string& path) override {
        dlg_.selectFile(ToQ(path));
        // Before the folder's listing has arrived the toolkit leaves the
        // name box alone.
        if (CurrentFile() != path) {
            const std::string folder = Folder();
            // With folder "/data/", the path "/data/a.txt" is written as "a.txt". A path elsewhere
            // is written whole, and CurrentFile then returns it unchanged because of its leading
            // slash.
            SetFileNameText(path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path);
        }
        if (r_.Extras && r_.Extras->CurrentChanged) r_.Extras->CurrentChanged(*this, CurrentFile());
    }
    int FilterIndex() const override { return FilterIndexOf(r_.Filter, dlg_.selectedNameFilter()); }
    void SelectFilter(int index) override {
        QString chosen;
        // An index outside the list leaves `chosen` empty, and the selection then stays as it is.
        ToQtFilter(r_.Filter, index, &chosen);
        if (chosen.isEmpty()) return;
        dlg_.selectNameFilter(chosen);
        // Chosen by the program, the type still counts as the user's choice.
        emit dlg_.filterSelected(chosen);
    }
    Size DialogSize() const override { return {dlg_.width(), dlg_.height()}; }
    Rect FileNameBox() const override { return WidgetRect(NameEdit(), &dlg_); }
    Rect AcceptButton() const override {
        const auto* box = dlg_.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        const QPushButton* ok = box ? box->button(r_.Kind == DialogKind::Save ? QDialogButtonBox::Save
                                                                              : QDialogButtonBox::Open)
                                    : nullptr;
        return WidgetRect(ok, &dlg_);
    }
    // A dialog already closed keeps the answer it closed with.
    void Accept() override {
        // QFileDialog declares accept() protected, so the call goes through the public QDialog
        // one. It is virtual, so the file dialog's own checks still run.
        if (dlg_.isVisible()) static_cast<QDialog&>(dlg_).accept();
    }
    void Reject() override {
        if (dlg_.isVisible()) dlg_.reject();
    }
    bool SaveImage(const std::string& path) override { return dlg_.grab().save(ToQ(path), "PNG"); }
    std::vector<std::string> TypeCaptions() const override {
        std::vector<std::string> out;
        if (const auto* box = dlg_.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < box->count(); ++i) out.push_back(FromQ(box->itemText(i)));
        return out;
    }
    // Counts the rows directly under the shown folder, so subfolders count too. Qt fills this
    // model in the background, and the number can still grow shortly after a folder change.
    int ListedFiles() const override {
        const auto* tree = dlg_.findChild<QTreeView*>(QStringLiteral("treeView"));
        const QAbstractItemModel* model = tree ? tree->model() : nullptr;
        return model ? model->rowCount(tree->rootIndex()) : 0;
    }
    // Counts the columns, not the cells, whose widest text does not fit: a widest text of 90
    // pixels in an 80-pixel column adds one. Column 0, the name, is skipped because it takes
    // whatever width is left.
    int CutColumns() const override {
        const auto* tree = dlg_.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree) return 0;
        const QHeaderView* header = tree->header();
        const QAbstractItemModel* model = tree->model();
        if (!model) return 0;
        const QFontMetrics metrics(tree->font());
        int cut = 0;
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            int needed = 0;
            for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                const QString text = model->index(row, c, tree->rootIndex()).data(Qt::DisplayRole).toString();
                needed = std::max(needed, metrics.horizontalAdvance(text));
            }
            if (header->sectionSize(c) < needed) ++cut;
        }
        return cut;
    }
private:
    QFileDialog& dlg_;
    const DialogRequest& r_;
};

// The details view: the size, type and date take the room their texts
// need, the name what is left (the toolkit's fixed widths cut the others
// short while the name column has room to spare).
void FitDetailColumns(QFileDialog& dlg) {
    auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    // A stretched last section would ignore the resize mode set for it below and compete with the
    // name column for the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

// Places the additions in the room the dialog's layout leaves them.
class ExtrasPlacer : public QObject {
public:
    // As a child of the dialog, the placer is deleted along with it and needs no owner elsewhere.
    ExtrasPlacer(QFileDialog& dlg, FileDialogExtras& x, QtFileSession& session)
        : QObject(&dlg), dlg_(dlg), x_(x), session_(session) {}
    void Place() {
        const int w = dlg_.width(), h = dlg_.height();
        if (x_.BottomStrip) x_.BottomStrip->SetBounds(0, h - x_.BottomStripHeight, w, x_.BottomStripHeight);
        if (x_.SidePanel) {
            const QMargins m = dlg_.layout() ? dlg_.layout()->contentsMargins() : QMargins();
            const int top = 6;
            // The bottom margin already includes the strip's height, added in RunDesktop, so the
            // panel ends above the strip. In an 800 by 600 dialog with a 200-pixel panel and a
            // bottom margin of 49, the panel starts at x = 594 and is 600 - 6 - 49 = 545 high.
            x_.SidePanel->SetBounds(w - x_.SidePanelWidth - 6, top, x_.SidePanelWidth,
                                    std::max(0, h - top - m.bottom()));
        }
        if (x_.Resized) x_.Resized(session_);
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == &dlg_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Place();
        // Only watches: the dialog must still receive the event to lay out its own widgets.
        return false;
    }
private:
    QFileDialog& dlg_;
    FileDialogExtras& x_;
    QtFileSession& session_;
};

// Moves just the native widget into the dialog; the Control's own parent is not changed. Qt hides
// a widget when its parent changes, hence the show().
void Embed(Control* c, QFileDialog& dlg) {
    if (!c || !c->Native() || !c->Native()->widget) return;
    QWidget* w = c->Native()->widget;
    w->setParent(&dlg);
    w->show();
}

// Must run before the dialog is destroyed: Qt deletes child widgets with their parent, which would
// leave the control with a dangling one.
void Unembed(Control* c) {
    if (!c || !c->Native() || !c->Native()->widget) return;
    QWidget* w = c->Native()->widget;
    w->hide();
    w->setParent(nullptr);
}

// Shows the dialog and blocks until it closes. False means cancelled or not possible to show, and
// the result fields are then not filled in.
bool RunDesktop(DialogRequest& r) {
    // Nobody could answer, unless a driver does.
    if (Headless() && !(r.Extras && r.Extras->Driver && r.Kind != DialogKind::Folder && r.Kind != DialogKind::Color))
        return false;
    QWidget* parent = QApplication::activeWindow();
    const QString title = ToQ(r.Title);
    switch (r.Kind) {
    case DialogKind::Folder: return platform::ChooseFolder(r.Title, r.FileName);
    case DialogKind::Color: {
        const QColor c = QColorDialog::getColor(ToQColor(r.Color), parent, title);
        if (!c.isValid()) return false;
        r.Color = MakeColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
        return true;
    }
    default: break;
    }
    QFileDialog dlg(parent, title, ToQ(r.InitialDir));
    QString selected;
    const QString filter = ToQtFilter(r.Filter, r.FilterIndex, &selected);
    if (!filter.isEmpty()) dlg.setNameFilter(filter);
    // Selects from the list set just above, so the filters have to be in place first.
    if (!selected.isEmpty()) dlg.selectNameFilter(selected);
    if (!r.DefaultExt.empty()) dlg.setDefaultSuffix(ToQ(r.DefaultExt));
    if (!r.FileName.empty()) dlg.selectFile(ToQ(r.FileName));
    if (r.TypeChanged)
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &r](const QString& chosen) {
            const QStringList names = dlg.selectedFiles();
            // The callback gets the new type and the current name and may return another name, for
            // instance with a different extension. An empty return keeps the name.
            const std::string name = r.TypeChanged(FilterIndexOf(r.Filter, chosen),
                                                   names.isEmpty() ? std::string() : FromQ(names.front()));
            if (!name.empty()) dlg.selectFile(ToQ(name));
        });
    if (r.Kind == DialogKind::Save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        if (!(r.Options & ofOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode((r.Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // Declared outside the block because the handlers below keep a raw pointer to it throughout
    // exec(), and Closing uses it afterwards. It stays null without Extras.
    std::unique_ptr<QtFileSession> session;
    if (FileDialogExtras* x = r.Extras) {
        // Comes before everything else here: a system dialog has no Qt child widgets to find, no
        // layout to widen and nowhere to embed controls.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        FitDetailColumns(dlg);
        session = std::make_unique<QtFileSession>(dlg, r);
        QtFileSession* s = session.get();
        if (QLayout* layout = dlg.layout()) {
            QMargins m = layout->contentsMargins();
            // Reserves the panel's width plus the 6-pixel gap that Place() keeps at the edge: a
            // right margin of 9 and a 200-pixel panel give 215.
            if (x->SidePanel) m.setRight(m.right() + x->SidePanelWidth + 6);
            if (x->BottomStrip) m.setBottom(m.bottom() + x->BottomStripHeight);
            layout->setContentsMargins(m);
        }
        Embed(x->SidePanel, dlg);
        Embed(x->BottomStrip, dlg);
        if (x->InitialSize.cx > 0 && x->InitialSize.cy > 0) {
            dlg.resize(x->InitialSize.cx, x->InitialSize.cy);
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                // Centres within the available area: 1920 wide with an 800-wide dialog puts the
                // left edge 560 from the area's own left.
                dlg.move(area.x() + (area.width() - dlg.width()) / 2, area.y() + (area.height() - dlg.height()) / 2);
            }
        }
        auto* placer = new ExtrasPlacer(dlg, *x, *s);
        dlg.installEventFilter(placer);
        QObject::connect(&dlg, &QFileDialog::currentChanged, &dlg, [x, s](const QString& path) {
            if (x->CurrentChanged) x->CurrentChanged(*s, FromQ(path));
        });
        QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg, [x, s](const QString& folder) {
            // Adds the trailing slash so callbacks see the same form that Folder() returns.
            std::string f = FromQ(folder);
            if (f.empty() || f.back() != '/') f += '/';
            if (x->FolderEntered) x->FolderEntered(*s, f);
        });
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [x, s, &r](const QString& chosen) {
            if (x->FilterSelected) x->FilterSelected(*s, FilterIndexOf(r.Filter, chosen));
        });
        // A name typed into the box (a pattern, say) is the current file too.
        if (QLineEdit* edit = s->NameEdit())
            QObject::connect(edit, &QLineEdit::textEdited, &dlg, [x, s](const QString&) {
                if (x->CurrentChanged) x->CurrentChanged(*s, s->CurrentFile());
            });
        // Called once the handlers are connected, so changes made here through the session are
        // reported like later ones.
        if (x->Opened) x->Opened(*s);
        placer->Place();
        // Deferred until an event loop runs, normally the one in exec(). Called directly, the
        // driver would meet a dialog not yet visible, on which Accept and Reject do nothing.
        if (x->Driver) QTimer::singleShot(0, &dlg, [x, s] { x->Driver(*s); });
    }
    const int result = dlg.exec();
    if (FileDialogExtras* x = r.Extras) {
        // Runs after a cancel too, while the extras are still embedded, so the final size and the
        // controls' state can be kept either way.
        if (x->Closing) x->Closing(*session, {dlg.width(), dlg.height()});
        Unembed(x->SidePanel);
        Unembed(x->BottomStrip);
    }
    if (result != QDialog::Accepted) return false;
    r.Files.clear();
    for (const QString& f : dlg.selectedFiles()) r.Files.push_back(FromQ(f));
    if (r.Files.empty()) return false;
    r.FileName = r.Files.front();
    r.FilterIndex = FilterIndexOf(r.Filter, dlg.selectedNameFilter());
    return true;
}

} // namespace

// Returns the previous hook so the caller can put it back later; an empty hook brings the desktop
// dialogs back.
DialogHook SetDialogHook(DialogHook hook) { return std::exchange(Hook(), std::move(hook)); }

bool RunDialog(DialogRequest& request) {
    if (Hook()) {
        // Copy first: the hook may replace itself while it runs.
        DialogHook h = Hook();
        const bool ok = h(request);
        // A hook may fill in only FileName. Open and save callers also read Files, so the single
        // name is copied there, as a desktop dialog would have given both.
        if (ok && request.Files.empty() && !request.FileName.empty() &&
            (request.Kind == DialogKind::Open || request.Kind == DialogKind::Save))
            request.Files.push_back(request.FileName);
        return ok;
    }
    return RunDesktop(request);
}

// Shared by open and save. The members are changed only on success, so after a cancel the object
// can be run again with the same settings.
bool OpenDialog::Run(DialogKind kind) {
    DialogRequest r;
    r.Kind = kind;
    r.Title = Title;
    r.InitialDir = InitialDir;
    r.FileName = FileName;
    r.Filter = Filter;
    r.FilterIndex = FilterIndex;
    r.DefaultExt = DefaultExt;
    r.Options = Options;
    r.TypeChanged = TypeChanged;
    r.Extras = Extras;
    if (!RunDialog(r)) return false;
    FileName = r.FileName;
    Files = r.Files;
    FilterIndex = r.FilterIndex;
    return true;
}

bool OpenDialog::Execute() { return Run(DialogKind::Open); }
bool SaveDialog::Execute() { return Run(DialogKind::Save); }

// `folder` is both the starting place and the result; the choice comes back in FileName, and Files
// is not used.
bool SelectFolder(const std::string& title, std::string& folder) {
    DialogRequest r;
    r.Kind = DialogKind::Folder;
    r.Title = title;
    r.FileName = folder;
    r.InitialDir = folder;
    if (!RunDialog(r)) return false;
    folder = r.FileName;
    return true;
}

bool SelectColor(ColorRef& color) {
    DialogRequest r;
    r.Kind = DialogKind::Color;
    r.Color = color;
    if (!RunDialog(r)) return false;
    // Keeps the 24 bits of the plain 0x00BBGGRR value, so the system-colour bit never reaches the
    // caller.
    color = r.Color & 0xFFFFFF;
    return true;
}

std::vector<std::string> FilterPatterns(const std::string& filter, int index) {
    const auto parts = SplitBar(filter);
    // Patterns sit at the odd positions: index 2 reads part (2 - 1) * 2 + 1 = 3. For an index
    // below 1 the unsigned result is meaningless, so the next line tests the index before `at` is
    // used.
    const size_t at = static_cast<size_t>(index - 1) * 2 + 1;
    if (index < 1 || at >= parts.size()) return {};
    std::vector<std::string> out;
    const std::string& p = parts[at];
    size_t start = 0;
    for (;;) {
        const size_t semi = p.find(';', start);
        std::string one = p.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        // Drops empty pieces, so "*.jpg;;*.png;" gives two patterns.
        if (!one.empty()) out.push_back(one);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return out;
}

} // namespace platform::ui
