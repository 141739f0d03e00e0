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
    const QStringList markers =
        temp.entryList(QStringList{QLatin1Char('*') + kMarkerSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& markerName : markers) {
      const QString marker = temp.filePath(markerName);
      const QString workCopy = marker.left(marker.size() - kMarkerSuffix.size());
      const Marker mark = readMarker(marker);
      const QString document = mark.document;
      QFile::remove(marker);
      const QFileInfo work(workCopy);
      if (!work.exists()) continue;
      const QFileInfo doc(document);
      // By content, not by file times: opening and saving write the work
      // copy without changing the job, and a copy made after the document
      // is newer than it with nothing new in it.
      if (!document.isEmpty() && doc.exists()) {
        const std::optional<QByteArray> now = contentDigest(workCopy, true);
        if (now && (*now == mark.digest || now == contentDigest(document, false))) continue;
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
              QStringLiteral("The job \"") + shownName + QStringLiteral("\" was not closed properly."), question))
        continue;

      const QString baseName = document.isEmpty() ? QStringLiteral("Untitled Imposition") : doc.completeBaseName();
      QStringList targets;
      if (besideDocument) targets << ownCopy;
      if (!fallbackFolder.isEmpty()) targets << unusedName(QDir(fallbackFolder), baseName, extension);
      QString written, why;
      for (const QString& target : targets) {
        if (CopyJobDatabase(workCopy, target, &why)) {
          written = target;
          break;
        }
      }
      if (written.isEmpty()) {
        base::ShowMessageWithExplanation(QStringLiteral("The recovered job could not be saved."), why);
        continue;
      }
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
  try {
    const QString temp = settings::Store::current().folders.TempFolder;
    if (temp.isEmpty()) return;
    // Copies that a crash ended part-way are removed before anything is
    // offered: they are not jobs, and the Temp folder's notes name them.
    RemoveUnfinishedCopies(temp);
    RecoverCrashedWorkCopies(temp, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    settings::EmptyFolder(temp);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Recovery Engine-003"));
  }
}

}  // namespace services
