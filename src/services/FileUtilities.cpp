/*
 * Gathers helpers for job paths, output file names, file type tests and opening things on the
 * desktop. The name tests look at the text of the name and not at the file's content. Cleaning
 * works in two stages, the stricter one building on the simpler. The search for unreadable names
 * climbs the path to its first missing part, then compares that part with the raw directory
 * entries.
 */
#include "services/FileUtilities.h"

#include <dirent.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include "base/ErrorReporting.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace services {

std::optional<QString> GetDocumentFile() {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || state->DocumentFile.isEmpty()) return std::nullopt;
  return state->DocumentFile;
}

bool HasUnreadableName(const QString& path) {
  if (path.isEmpty()) return false;
  // The first part of the path that is missing is the one to look for.
  QString missing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // For "/a/b/c.pdf" with "/a" present and "b" missing, the climb stops at "/a/b", the part to
  // search for inside "/a".
  while (!QFileInfo::exists(missing)) {
    const QString parent = QFileInfo(missing).absolutePath();
    // The root is its own parent; without this test the loop would not end.
    if (parent == missing) return false;
    if (QFileInfo(parent).isDir()) break;
    missing = parent;
  }
  // Reached with an existing path when the file is there after all, or when a parent turns out to
  // be a plain file.
  if (QFileInfo::exists(missing)) return false;
  // Bytes that are not UTF-8 reach the program as replacement characters.
  const QString name = QFileInfo(missing).fileName();
  if (!name.contains(QChar::ReplacementCharacter)) return false;
  const QByteArray wanted = QFile::encodeName(name);
  DIR* folder = ::opendir(QFile::encodeName(QFileInfo(missing).absolutePath()).constData());
  if (!folder) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(folder)) {
    const QByteArray onDisk(entry->d_name);
    // The entry sought decodes to the same text but has other bytes. Equal bytes would mean that
    // the name really contains the replacement character.
    if (onDisk != wanted && QFile::decodeName(onDisk) == name) {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

QString CleanFileName(const QString& name) {
  static const QChar removed[] = {QLatin1Char('/'), QChar(92), QLatin1Char('*'), QLatin1Char('~'),
                                  QLatin1Char('^'), QChar(39), QChar(96)};
  QString result = name;
  for (QChar c : removed) result.remove(c);
  return result;
}

QString SafeOutputFileName(const QString& name) {
  const QString cleaned = CleanFileName(name);
  QString result;
  result.reserve(cleaned.size());
  for (QChar c : cleaned) {
    // Leading dots are stripped after this loop, since dropping a character can expose one: ":.a"
    // becomes ".a" and then "a". The result can be empty, as for "..", so callers must allow for
    // that.
    if (c.category() == QChar::Other_Control || c == QLatin1Char(':')) continue;
    result.append(c);
  }
  while (result.startsWith(QLatin1Char('.'))) result.remove(0, 1);
  return result;
}

bool HasJobExtension(const QString& name) {
  return base::FileTypeTrelliformDocument().matches(name) || base::FileTypeTrelliformFilesv3().matches(name);
}

bool IsJobDocument(const QString& path) { return HasJobExtension(QFileInfo(path).fileName()); }

bool IsPDFFile(const QString& path) { return base::FileTypeAdobePDFDocument().matches(QFileInfo(path).fileName()); }

void RevealInFinder(const QString& path) {
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (!info.exists()) return;
  // Opens the parent, so a path that is itself a folder shows the folder containing it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

void OpenUserGuide(const QString& topic) {
  if (topic.compare(QStringLiteral("UserGuide"), Qt::CaseInsensitive) != 0) return;
  const QString help = settings::Store::current().folders.HelpFolder;
  const QString guide = help.isEmpty() ? QString() : QDir(help).filePath(QStringLiteral("Quirebind User Guide.pdf"));
  // An unset help folder counts as a missing guide; QDir with an empty path would look in the
  // working directory.
  if (guide.isEmpty() || !QFileInfo(guide).isFile()) {
    base::ShowMessageWithExplanation(QStringLiteral("Quirebind help not found"),
                                     QStringLiteral("Please reinstall application"));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}

QString FormatMeasurementText(double points) { return settings::FormatMeasurement(points); }

}  // namespace services
