#include "services/JobFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/Store.h"

namespace services {

namespace {

// A path as the file system resolves it, so that a link or a ".." cannot
// hide where it lies.
QString resolved(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool inside(const QString& path, const QString& folder) {
  if (path.isEmpty() || folder.isEmpty()) return false;
  const QString root = resolved(folder);
  const QString target = resolved(path);
  return target == root || target.startsWith(root + QLatin1Char('/'));
}

}  // namespace

bool IsShippedJobFile(const QString& file) {
  const settings::Store* store = settings::Store::currentOrNull();
  if (!store || file.isEmpty()) return false;
  const settings::SupportFolders& folders = store->folders;
  if (inside(file, folders.ExampleTemplatesFolder)) return true;
  // The shipped templates' folder has no reference of its own; it sits beside
  // the example's in the version folder.
  if (folders.ApplicationSupportFolder.isEmpty()) return false;
  return inside(file, QDir(folders.ApplicationSupportFolder).filePath(QStringLiteral("Templates")));
}

bool IsInSupportFolders(const QString& path) {
  const settings::Store* store = settings::Store::currentOrNull();
  if (!store || path.isEmpty()) return false;
  return inside(path, store->folders.GetFolder(QStringLiteral("ApplicationSupportMasterFolderMainMaster")));
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QString SaveDialogFolder(const QString& documentFile) {
  if (!documentFile.isEmpty()) {
    const QString folder = QFileInfo(documentFile).absolutePath();
    if (QFileInfo(folder).isDir() && !IsInSupportFolders(folder)) return folder;
  }
  return DocumentsFolder();
}

}  // namespace services
