#include "services/WorkCopyRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "services/ErrorReporting.h"
#include "services/JobFileCopy.h"
#include "services/JobState.h"
#include "services/Log.h"
#include "services/MessageService.h"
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
    HandleExceptionAt(QStringLiteral("Recovery Engine-001"));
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

      const QString shownName = document.isEmpty() ? UntitledJobName() : doc.fileName();
      if (!AskConfirmation(QStringLiteral("The job \"") + shownName + QStringLiteral("\" was not closed properly."),
                           QStringLiteral("Its latest changes were found. Do you want to keep them in a "
                                          "recovered copy of the job?")))
        continue;

      const QString extension = QLatin1Char('.') + work.suffix();
      const QString baseName = document.isEmpty() ? QStringLiteral("Untitled Imposition") : doc.completeBaseName();
      QStringList folders;
      if (!document.isEmpty() && doc.absoluteDir().exists()) folders << doc.absolutePath();
      if (!fallbackFolder.isEmpty()) folders << fallbackFolder;
      QString written, why;
      for (const QString& folder : folders) {
        const QString target = unusedName(QDir(folder), baseName, extension);
        if (CopyJobDatabase(workCopy, target, &why)) {
          written = target;
          break;
        }
      }
      if (written.isEmpty()) {
        ShowMessageWithExplanation(QStringLiteral("The recovered job could not be saved."), why);
        continue;
      }
      Log::write(QStringLiteral("Recovered work copy ") + workCopy + QStringLiteral(" to ") + written);
      ShowMessageWithExplanation(QStringLiteral("The recovered job was saved."), written);
      recovered << written;
    }
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Recovery Engine-002"));
  }
  return recovered;
}

void EmptyTempFolderAfterRecovery() {
  try {
    const QString temp = settings::Store::current().folders.TempFolder;
    if (temp.isEmpty()) return;
    RecoverCrashedWorkCopies(temp, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    settings::EmptyFolder(temp);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Recovery Engine-003"));
  }
}

}  // namespace services
