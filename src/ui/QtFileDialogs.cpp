#include "ui/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "services/JobFolders.h"
#include "ui/QtMessageService.h"

namespace ui {

QString DefaultDialogFolder() {
  // Many desktops here have no Desktop folder; a dialog started in a folder
  // that does not exist opens somewhere arbitrary.
  for (QStandardPaths::StandardLocation location :
       {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation}) {
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

QtFileDialogs::QtFileDialogs() {
  LastDialogFolder = DefaultDialogFolder();
  install(this);
}

QtFileDialogs::~QtFileDialogs() {
  if (&base::FileDialogs::current() == this) install(nullptr);
}

std::optional<QString> QtFileDialogs::openFile(const QString& title, const QString& startFolder,
                                               const base::FileType& type) {
  const QString chosen =
      QFileDialog::getOpenFileName(DialogParent(), title, startFolder, type.filterText());
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QStringList> QtFileDialogs::openFiles(const QString& title, const QString& startFolder,
                                                    const base::FileType& type) {
  const QStringList chosen =
      QFileDialog::getOpenFileNames(DialogParent(), title, startFolder, type.filterText());
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString& title, const QString& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(DialogParent(), title, startFolder);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> QtFileDialogs::saveFile(const QString& title, const QString& startFolder,
                                               const QString& suggestedName, const base::FileType& type) {
  // A bare name would start the dialog in the process's working folder,
  // which is nobody's place for a file.
  const QString folder = startFolder.isEmpty() ? services::DocumentsFolder() : startFolder;
  const QString start = QDir(folder).filePath(suggestedName);
  QString chosen = QFileDialog::getSaveFileName(DialogParent(), title, start, type.filterText());
  if (chosen.isEmpty()) return std::nullopt;
  // Some platform dialogs leave the extension off; the file type's own is the one to use.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += type.extension();
  return chosen;
}

}  // namespace ui
