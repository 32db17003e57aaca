#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>

#include <utility>

#include "platform/system/FolderDialog.h"
#include "platform/ui/UiNative.h"

namespace platform::ui {

namespace {

DialogHook& Hook() {
    static DialogHook hook;
    return hook;
}

bool Headless() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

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

// "Text files|*.txt|All|*.*" becomes "Text files (*.txt);;All (*.*)".
QString ToQtFilter(const std::string& filter, int index, QString* selected) {
    const auto parts = SplitBar(filter);
    QStringList out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString pat = ToQ(parts[i + 1]);
        pat.replace(';', ' ');
        const QString entry = ToQ(parts[i]) + " (" + pat + ")";
        if (static_cast<int>(i / 2) + 1 == index && selected) *selected = entry;
        out << entry;
    }
    return out.join(";;");
}

int FilterIndexOf(const std::string& filter, const QString& chosen) {
    const auto parts = SplitBar(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString pat = ToQ(parts[i + 1]);
        pat.replace(';', ' ');
        if (ToQ(parts[i]) + " (" + pat + ")" == chosen) return static_cast<int>(i / 2) + 1;
    }
    return 1;
}

bool RunDesktop(DialogRequest& r) {
    if (Headless()) return false; // nobody could answer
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
    if (!selected.isEmpty()) dlg.selectNameFilter(selected);
    if (!r.DefaultExt.empty()) dlg.setDefaultSuffix(ToQ(r.DefaultExt));
    if (!r.FileName.empty()) dlg.selectFile(ToQ(r.FileName));
    if (r.TypeChanged)
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &r](const QString& chosen) {
            const QStringList names = dlg.selectedFiles();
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
    if (dlg.exec() != QDialog::Accepted) return false;
    r.Files.clear();
    for (const QString& f : dlg.selectedFiles()) r.Files.push_back(FromQ(f));
    if (r.Files.empty()) return false;
    r.FileName = r.Files.front();
    r.FilterIndex = FilterIndexOf(r.Filter, dlg.selectedNameFilter());
    return true;
}

} // namespace

DialogHook SetDialogHook(DialogHook hook) { return std::exchange(Hook(), std::move(hook)); }

bool RunDialog(DialogRequest& request) {
    if (Hook()) {
        // Copy first: the hook may replace itself while it runs.
        DialogHook h = Hook();
        const bool ok = h(request);
        if (ok && request.Files.empty() && !request.FileName.empty() &&
            (request.Kind == DialogKind::Open || request.Kind == DialogKind::Save))
            request.Files.push_back(request.FileName);
        return ok;
    }
    return RunDesktop(request);
}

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
    if (!RunDialog(r)) return false;
    FileName = r.FileName;
    Files = r.Files;
    FilterIndex = r.FilterIndex;
    return true;
}

bool OpenDialog::Execute() { return Run(DialogKind::Open); }
bool SaveDialog::Execute() { return Run(DialogKind::Save); }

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
    color = r.Color & 0xFFFFFF;
    return true;
}

std::vector<std::string> FilterPatterns(const std::string& filter, int index) {
    const auto parts = SplitBar(filter);
    const size_t at = static_cast<size_t>(index - 1) * 2 + 1;
    if (index < 1 || at >= parts.size()) return {};
    std::vector<std::string> out;
    const std::string& p = parts[at];
    size_t start = 0;
    for (;;) {
        const size_t semi = p.find(';', start);
        std::string one = p.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!one.empty()) out.push_back(one);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return out;
}

} // namespace platform::ui
