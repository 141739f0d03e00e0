#include "services/WorkCopyRecovery.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <optional>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "platform/files/FileNameLimit.h"
#include "services/JobFileCopy.h"
#include "services/JobFolders.h"
#include "settings/Database.h"
#include "settings/Store.h"

namespace services {

namespace {

const QString kMarkerSuffix = QStringLiteral(".open");

QString markerOf(const QString& workCopy) { return workCopy + kMarkerSuffix; }

// The marker's name and the six letters of the file it is written through;
// they take more than SQLite's "-journal".
constexpr int kBesideWorkCopyBytes = 5 + 7;

// "<name> (recovered)<ext>", or with a number from 2 on; a long name is
// shortened to fit the file system's limit.
QString recoveredName(const QString& baseName, int number, const QString& extension) {
  const QString tag = number < 2 ? QStringLiteral(" (recovered)") : QStringLiteral(" (recovered %1)").arg(number);
  return platform::FitFileName(baseName + tag + extension, 0);
}

// A digest of what a job file holds: every table's definition and every
// row, in the order of the tables' names and of the rows' ids, each value
// as it is stored (a whole number the same whether integer or real, as the
// job's change watch takes it). Two files that hold the same job give the same digest
// whatever their pages, times or journal look like. None when the file does
// not read. The work copy is opened for writing, so that a write that a
// crash cut short is rolled back first, as the copy of it will be.
std::optional<QByteArray> contentDigest(const QString& file, bool writable) {
  sqlite3* db = nullptr;
  const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return std::nullopt;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  auto add = [&hash](const void* data, int size) {
    const qint64 length = size;
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
    hash.addData(QByteArrayView(static_cast<const char*>(data), size));
  };
  bool ok = true;
  QList<QByteArray> tables;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st,
                         nullptr) != SQLITE_OK) {
    ok = false;
  } else {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      tables << QByteArray(name ? name : "");
      add(name ? name : "", name ? int(std::strlen(name)) : 0);
      add(sql ? sql : "", sql ? int(std::strlen(sql)) : 0);
    }
    ok = rc == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  for (const QByteArray& table : tables) {
    if (!ok) break;
    QByteArray quoted = table;
    quoted.replace('"', "\"\"");
    const QByteArray sql = "SELECT * FROM \"" + quoted + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
      ok = false;
      break;
    }
    int rc;
    QByteArray value;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        value.clear();
        settings::AppendStoredValue(value, sqlite3_column_value(st, c));
        hash.addData(value);
      }
    }
    ok = rc == SQLITE_DONE;
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (!ok) return std::nullopt;
  return hash.result().toHex();
}

// The marker: the document's path, after a line with the digest of the
// work copy's content when the document held the same.
const QByteArray kDigestTag = QByteArrayLiteral("content ");

void writeMarker(const QString& workCopy, const QString& documentFile, const QByteArray& digest) {
  QSaveFile marker(markerOf(workCopy));
  if (!marker.open(QIODevice::WriteOnly)) return;
  if (!digest.isEmpty()) marker.write(kDigestTag + digest + '\n');
  marker.write(documentFile.toUtf8());
  marker.commit();
}

struct Marker {
  QString document;
  QByteArray digest;
};

Marker readMarker(const QString& path) {
  Marker m;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return m;
  QByteArray text = f.readAll();
  if (text.startsWith(kDigestTag)) {
    const qsizetype end = text.indexOf('\n');
    if (end > 0) {
      m.digest = text.mid(kDigestTag.size(), end - kDigestTag.size());
      text = text.mid(end + 1);
    }
  }
  m.document = QString::fromUtf8(text).trimmed();
  return m;
}

QString unusedName(const QDir& folder, const QString& baseName, const QString& extension) {
  QString name = recoveredName(baseName, 1, extension);
  for (int n = 2; folder.exists(name); ++n) name = recoveredName(baseName, n, extension);
  return folder.filePath(name);
}

// Where a work copy that no place could take yet waits for the next start:
// a folder of the Temp folder, which the start's emptying leaves (it removes
// files only), and where no open job's work copy is ever made.
const QString kKeptFolderName = QStringLiteral("Recovered Work Copies");

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

void removeWorkCopy(const QString& workCopy) {
  for (const char* sidecar : kSidecars) QFile::remove(workCopy + QLatin1String(sidecar));
  QFile::remove(workCopy);
  QFile::remove(markerOf(workCopy));
}

// Moves the work copy, with whatever SQLite keeps beside it, under a name no
// file in the kept folder has, and marks it again for its document; the copy
// stays where it is when it is there already. False when it cannot be moved.
bool keepForNextStart(const QString& tempFolder, const QString& workCopy, const Marker& mark, QString* kept) {
  const QDir folder(QDir(tempFolder).filePath(kKeptFolderName));
  if (QDir::cleanPath(QFileInfo(workCopy).absolutePath()) == QDir::cleanPath(folder.absolutePath())) {
    *kept = workCopy;
  } else {
    if (!QDir().mkpath(folder.absolutePath())) return false;
    const QFileInfo info(workCopy);
    QString name = info.fileName();
    for (int n = 2; folder.exists(name) || folder.exists(name + kMarkerSuffix); ++n)
      name = platform::FitFileName(info.completeBaseName() + QStringLiteral(" %1.").arg(n) + info.suffix(),
                                   kBesideWorkCopyBytes);
    *kept = folder.filePath(name);
    if (!QFile::rename(workCopy, *kept)) return false;
    for (const char* sidecar : kSidecars)
      if (QFile::exists(workCopy + QLatin1String(sidecar)))
        QFile::rename(workCopy + QLatin1String(sidecar), *kept + QLatin1String(sidecar));
  }
  writeMarker(*kept, mark.document, mark.digest);
  return true;
}

// The printer chooses where the recovered job goes, until a copy is in
// place there or the printer cancels (empty). The Temp folder is refused:
// it is emptied at every start.
QString chooseTarget(const QString& workCopy, const QString& tempFolder, const QString& document,
                     const QString& suggested, QString why) {
  const QString start = SaveDialogFolder(document);
  for (;;) {
    if (!why.isEmpty()) base::Log::write(QStringLiteral("The recovered job could not be saved: ") + why);
    const std::optional<QString> chosen = base::FileDialogs::current().saveFile(
        QStringLiteral("Choose where to save the recovered job"), start, suggested, base::FileTypeTrelliformDocument());
    if (!chosen || chosen->isEmpty()) return QString();
    const QString folder = QFileInfo(*chosen).absolutePath();
    if (IsSameFile(folder, tempFolder) || IsSameFile(folder, QDir(tempFolder).filePath(kKeptFolderName))) {
      base::ShowMessageWithExplanation(
          QStringLiteral("Please choose another folder."),
          QStringLiteral("Quirebind empties its Temp folder at every start: the recovered job would be lost there."));
      why.clear();
      continue;
    }
    if (CopyJobDatabase(workCopy, *chosen, &why)) return QFileInfo(*chosen).absoluteFilePath();
    base::ShowMessageWithExplanation(QStringLiteral("The recovered job could not be saved."), why);
  }
}

}  // namespace

QString WorkCopyPathFor(const QString& tempFolder, const QString& documentFile) {
  return QDir(tempFolder).filePath(platform::FitFileName(QFileInfo(documentFile).fileName(), kBesideWorkCopyBytes));
}

void MarkWorkCopyOpen(const QString& workCopy, const QString& documentFile) {
  try {
    if (workCopy.isEmpty()) return;
    writeMarker(workCopy, documentFile, QByteArray());
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-001"));
  }
}

void MarkWorkCopySaved(const QString& workCopy, const QString& documentFile) {
  try {
    if (workCopy.isEmpty()) return;
    writeMarker(workCopy, documentFile, contentDigest(workCopy, false).value_or(QByteArray()));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-001"));
  }
}

void ClearWorkCopyMark(const QString& workCopy) {
  if (!workCopy.isEmpty()) QFile::remove(markerOf(workCopy));
}

QStringList RecoverCrashedWorkCopies(const QString& tempFolder, const QString& fallbackFolder) {
  QStringList recovered;
  try {
    if (tempFolder.isEmpty()) return recovered;
    const QDir temp(tempFolder);
    // The work copies of this run's crash, then those kept from earlier
    // starts because no place took them.
    QStringList markers;
    for (const QDir& folder : {temp, QDir(temp.filePath(kKeptFolderName))})
      for (const QString& name :
           folder.entryList(QStringList{QLatin1Char('*') + kMarkerSuffix}, QDir::Files | QDir::Hidden, QDir::Name))
        markers << folder.filePath(name);
    for (const QString& marker : markers) {
      const QString workCopy = marker.left(marker.size() - kMarkerSuffix.size());
      const Marker mark = readMarker(marker);
      const QString document = mark.document;
      QFile::remove(marker);
      const QFileInfo work(workCopy);
      if (!work.exists()) continue;
      // A kept copy is the Temp folder's emptying's to remove no more: what
      // is not kept again goes here.
      const bool wasKept = QDir::cleanPath(work.absolutePath()) != QDir::cleanPath(temp.absolutePath());
      const auto letGo = [&] {
        if (wasKept) removeWorkCopy(workCopy);
      };
      const QFileInfo doc(document);
      // By content, not by file times: opening and saving write the work
      // copy without changing the job, and a copy made after the document
      // is newer than it with nothing new in it.
      if (!document.isEmpty() && doc.exists()) {
        const std::optional<QByteArray> now = contentDigest(workCopy, true);
        if (now && (*now == mark.digest || now == contentDigest(document, false))) {
          letGo();
          continue;
        }
      }

      // Beside the document, under a name no file has: a copy recovered after
      // an earlier crash may hold changes this one does not. Untitled jobs are
      // each their own job and get names of their own.
      const QString extension = QLatin1Char('.') + work.suffix();
      // Never into the program's own folders (a changed example or template):
      // the user would not find it there.
      const bool besideDocument = !document.isEmpty() && doc.absoluteDir().exists() && !IsInSupportFolders(document);
      const QString ownCopy =
          besideDocument ? unusedName(doc.absoluteDir(), doc.completeBaseName(), extension) : QString();

      const QString shownName = document.isEmpty() ? base::UntitledJobName() : doc.fileName();
      const QString question =
          QStringLiteral("Its latest changes were found. Do you want to keep them in a recovered copy of the job?");
      if (!base::AskConfirmation(
              QStringLiteral("The job \"") + shownName + QStringLiteral("\" was not closed properly."), question)) {
        letGo();
        continue;
      }

      const QString baseName = document.isEmpty() ? QStringLiteral("Untitled Imposition") : doc.completeBaseName();
      QStringList targets;
      if (besideDocument) targets << ownCopy;
      if (!fallbackFolder.isEmpty() && QFileInfo(fallbackFolder).isDir())
        targets << unusedName(QDir(fallbackFolder), baseName, extension);
      QString written, why;
      for (const QString& target : targets) {
        if (CopyJobDatabase(workCopy, target, &why)) {
          written = target;
          break;
        }
      }
      // No place of its own took it (its folder is gone, there is no
      // Documents folder, or neither can be written): the printer says
      // where. The work copy stays until a copy of it is in place.
      if (written.isEmpty())
        written = chooseTarget(workCopy, tempFolder, document, recoveredName(baseName, 1, extension), why);
      if (written.isEmpty()) {
        QString kept;
        if (keepForNextStart(tempFolder, workCopy, mark, &kept)) {
          base::Log::write(QStringLiteral("Kept the recovered work copy ") + kept +
                           QStringLiteral(" for the next start"));
          base::ShowMessageWithExplanation(
              QStringLiteral("The recovered job was not saved."),
              QStringLiteral("Quirebind keeps it and offers it again when it starts next."));
        } else {
          base::Log::write(QStringLiteral("The recovered work copy could not be kept: ") + workCopy);
        }
        continue;
      }
      letGo();
      base::Log::write(QStringLiteral("Recovered work copy ") + workCopy + QStringLiteral(" to ") + written);
      base::ShowMessageWithExplanation(QStringLiteral("The recovered job was saved."), written);
      recovered << written;
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-002"));
  }
  return recovered;
}

void EmptyTempFolderAfterRecovery() {
  EmptyTempFolderAfterRecovery(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void EmptyTempFolderAfterRecovery(const QString& documentsFolder) {
  try {
    const QString temp = settings::Store::current().folders.TempFolder;
    if (temp.isEmpty()) return;
    // Copies that a crash ended part-way are removed before anything is
    // offered: they are not jobs, and the Temp folder's notes name them.
    RemoveUnfinishedCopies(temp);
    RecoverCrashedWorkCopies(temp, documentsFolder);
    // Files only: the kept work copies stay for the next start.
    settings::EmptyFolder(temp);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-003"));
  }
}

}  // namespace services
