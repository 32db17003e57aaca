#include "platform/system/FolderDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>

namespace platform {

bool ChooseFolder(const std::string& title, std::string& folder) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;  // nobody to answer
    QWidget* owner = QApplication::activeWindow();
    QString chosen = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                       QString::fromStdString(folder), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
}

}  // namespace platform
