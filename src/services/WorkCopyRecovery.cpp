#include "services/WorkCopyRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "services/JobFileCopy.h"
#include "settings/Store.h"

namespace services {

namespace {

const QString kMarkerSuffix = QStringLiteral(".open");

QString markerOf(const QString& workCopy) { return workCopy + kMarkerSuffix; }

QString unusedName(const QDir& folder, const QString& baseName, const QString& extension) {
  QString name = baseName + QStringLiteral(" (recovered)") + extension;
  for (int n = 2; folder.exists(name); ++n) name = baseName + QStringLiteral(" (recovered %1)").arg(n) + extension;
  return folder.filePath(name);
}

}  // namespace

void MarkWorkCopyOpen(const QString& workCopy, const QString& documentFile) {
  try {
    if (workCopy.isEmpty()) return;
    QSaveFile marker(markerOf(workCopy));
    if (!marker.open(QIODevice::WriteOnly)) return;
    marker.write(documentFile.toUtf8());
    marker.commit();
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
      QString document;
      {
        QFile f(marker);
        if (f.open(QIODevice::ReadOnly)) document = QString::fromUtf8(f.readAll()).trimmed();
      }
      QFile::remove(marker);
      const QFileInfo work(workCopy);
      if (!work.exists()) continue;
      const QFileInfo doc(document);
      const bool newer = document.isEmpty() || !doc.exists() || work.lastModified() > doc.lastModified();
      if (!newer) continue;

      // A document has one recovered copy beside it: a later crash replaces
      // it (and says so) instead of adding another. Untitled jobs are each
      // their own job and get names of their own.
      const QString extension = QLatin1Char('.') + work.suffix();
      const bool besideDocument = !document.isEmpty() && doc.absoluteDir().exists();
      const QString ownCopy =
          besideDocument
              ? doc.absoluteDir().filePath(doc.completeBaseName() + QStringLiteral(" (recovered)") + extension)
              : QString();
      const bool replacing = !ownCopy.isEmpty() && QFileInfo::exists(ownCopy);

      const QString shownName = document.isEmpty() ? base::UntitledJobName() : doc.fileName();
      QString question =
          QStringLiteral("Its latest changes were found. Do you want to keep them in a recovered copy of the job?");
      if (replacing)
        question += QStringLiteral(" They replace the recovered copy \"%1\" kept after an earlier crash.")
                        .arg(QFileInfo(ownCopy).fileName());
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
