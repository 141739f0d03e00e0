/*
 * Asks the user for files or folders through base::FileDialogs and keeps track of where the last
 * choice was made. Each Select function finds a start folder, shows the dialog, then stores the
 * folder of the answer for the next call. Single-file choices share one routine and differ in
 * default title and file type; the folder and multi-file versions repeat the same steps.
 * Exceptions are reported under one location and end like a cancel.
 */
#include "services/FileSelection.h"

#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "settings/Store.h"

namespace services {

namespace {

const QString kLocation = QStringLiteral("dialog W Engine-003");

// A caller's folder beats the stored one: with "/x" given and "/a" stored, the dialog starts in
// "/x" and the setting is not read.
QString startFolderFor(const QString& initialFolder, const QString& folderKey) {
  if (!initialFolder.isEmpty()) return initialFolder;
  if (!folderKey.isEmpty()) {
    const QString stored = settings::GetLocalSetting(folderKey).toText();
    if (!stored.isEmpty()) return stored;
  }
  return base::FileDialogs::current().LastDialogFolder;
}

// Writes to LocalSettings in memory when a key is given and the dictionary exists;
// LastDialogFolder is set in either case, so calls without a key still benefit.
void rememberFolder(const QString& folder, const QString& folderKey) {
  if (folder.isEmpty()) return;
  if (!folderKey.isEmpty()) {
    settings::DictionaryRef& local = settings::Store::current().LocalSettings;
    if (local) local->set(folderKey, settings::Value(folder));
  }
  base::FileDialogs::current().LastDialogFolder = folder;
}

// Yields an empty string for a path that ends in a slash, which makes rememberFolder do nothing.
QString parentFolderOf(const QString& file) {
  const QFileInfo info(file);
  if (info.fileName().isEmpty()) return QString();
  return info.absolutePath();
}

std::optional<QString> selectOneFile(const QString& title, const QString& defaultTitle, const QString& initialFolder,
                                     const QString& folderKey, const base::FileType& type) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QString> chosen =
        base::FileDialogs::current().openFile(title.isEmpty() ? defaultTitle : title, start, type);
    // A provider may signal a cancel with an empty string as well as with no value; both leave the
    // remembered folders untouched.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    rememberFolder(parentFolderOf(*chosen), folderKey);
    return chosen;
  } catch (...) {
    base::HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}

}  // namespace

std::optional<QString> SelectPDFDocument(const QString& title, const QString& initialFolder, const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select a PDF Document"), initialFolder, folderKey,
                       base::FileTypeAdobePDFDocument());
}

std::optional<QString> SelectImageDocument(const QString& title, const QString& initialFolder,
                                           const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select an Image"), initialFolder, folderKey, base::FileTypeImageFiles());
}

std::optional<QString> SelectLayoutFile(const QString& title, const QString& initialFolder, const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select a Quirebind Layout file"), initialFolder, folderKey,
                       base::FileTypeTrelliformDocumentAll());
}

std::optional<QString> SelectFolder(const QString& title, const QString& initialFolder, const QString& folderKey) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QString> chosen =
        base::FileDialogs::current().chooseFolder(title.isEmpty() ? QStringLiteral("Select a Folder") : title, start);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // The folder itself is stored, unlike the file versions, which store the parent. Taking the
    // parent here would start the next dialog one level too high.
    rememberFolder(QFileInfo(*chosen).absoluteFilePath(), folderKey);
    return chosen;
  } catch (...) {
    base::HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}

std::optional<QStringList> SelectPDFDocuments(const QString& title, const QString& initialFolder,
                                              const QString& folderKey) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QStringList> chosen = base::FileDialogs::current().openFiles(
        title.isEmpty() ? QStringLiteral("Select One or more PDF Documents") : title, start,
        base::FileTypeAdobePDFDocument());
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // Must follow the empty check, because first() needs at least one element.
    rememberFolder(parentFolderOf(chosen->first()), folderKey);
    return chosen;
  } catch (...) {
    base::HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}
}  // namespace services
