#include "output/CollectArchive.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "output/OutputLauncher.h"
#include "output/OutputNaming.h"
#include "platform/files/FileNameLimit.h"
#include "services/FileUtilities.h"
#include "services/LinkFinder.h"
#include "services/PdfQueries.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobChanges.h"
#include "settings/Store.h"
#include "settings/SupportFolders.h"

namespace output {

namespace {
// The earlier copy goes to the desktop's Trash. Qt cannot make the Trash
// when the user's data folder is not there yet and then puts its "files"
// and "info" folders into the program's working folder instead, so the data
// folder is made first; where there is none, the copy is removed.
bool MoveToTrash(const QString& path) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data)) return false;
  return QFile::moveToTrash(path);
}

// The row's key in both the job and its copy: the stored path and name.
QString rowKey(const QString& filePath, const QString& name) { return filePath + QChar(0) + name; }

QByteArray fileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return QByteArray();
  return hash.result();
}

bool sameContent(const QString& a, const QString& b) {
  if (QFileInfo(a).size() != QFileInfo(b).size()) return false;
  const QByteArray ha = fileHash(a);
  return !ha.isEmpty() && ha == fileHash(b);
}

// A free name in the folder for a file of this name: the name itself, or
// "stem (2).pdf" and on, unless a file of that name there has the same
// content, which is then used again.
QString gatheredName(const QString& folder, const QString& name, const QString& source, bool& copyNeeded) {
  const QFileInfo info(name);
  const QString stem = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 1;; ++n) {
    const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    const QString target = QDir(folder).filePath(candidate);
    if (!QFileInfo::exists(target)) {
      copyNeeded = true;
      return candidate;
    }
    if (sameContent(target, source)) {
      copyNeeded = false;
      return candidate;
    }
  }
}

// A copy of a linked file that the links of the archived job still find
// unchanged: it keeps the modification time of the file it copies.
bool copyLinkedFile(const QString& source, const QString& target) {
  if (!QFile::copy(source, target)) return false;
  QFile copy(target);
  if (!copy.open(QIODevice::ReadWrite) ||
      !copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime))
    base::Log::write(
        QStringLiteral("The copy %1 keeps no modification time: its links will read modified").arg(target));
  return true;
}

// Gives the job database back to the open job on every way out.
class KeptJobFile {
 public:
  KeptJobFile() : file_(settings::Store::current().databases.JobFile) {}
  ~KeptJobFile() {
    settings::CloseAllDatabases();
    settings::SetJobFile(file_);
  }
  const QString& file() const { return file_; }

 private:
  QString file_;
};
}  // namespace

bool CollectArchive() {
  try {
    base::JobState* job = base::JobState::currentOrNull();
    if (!job || !job->JobOpen) return false;
    if (job->IsJobModified()) {
      base::ShowMessage(QStringLiteral("Please Save the document first"));
      return false;
    }
    const QString SEP = base::TabText() + QStringLiteral("  ");
    const QString LE = base::LineBreak();

    const std::optional<QString> chosen =
        base::FileDialogs::current().chooseFolder(QString(), base::FileDialogs::current().LastDialogFolder);
    if (!chosen) return false;

    const QString documentName = QFileInfo(job->CurrentJobName).fileName();
    QString stem = documentName;
    stem.chop(5);
    const QString archive = QDir(*chosen).filePath(services::SafeOutputFileName(stem) + QStringLiteral(" folder"));
    if (!settings::EnsureFolder(archive, QStringLiteral("Archive"))) return false;
    const QString links = QDir(archive).filePath(QStringLiteral("PDF Links"));
    if (!settings::EnsureFolder(links, QStringLiteral("Archive Links"))) return false;

    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE Linked = '1'"));
    if (!rows) {
      settings::CloseAllDatabases();
      return false;
    }
    if (rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return true;
    }

    QString block = LE + QStringLiteral("Link") + SEP + QStringLiteral("Page") + SEP + QStringLiteral("Status") + SEP +
                    QStringLiteral("File") + LE + QString(66, QLatin1Char('-')) + LE;
    QHash<QString, QString> gathered;  // row key -> name in "PDF Links"
    QHash<QString, QString> bySource;  // found file -> name in "PDF Links"
    // A book's rows name its file a thousand times: its pages are counted
    // once, not read anew for every row.
    QHash<QString, std::optional<int>> pageCounts;  // found file -> its pages
    QStringList failedCopies;
    for (; !rows->atEnd(); rows->moveNext()) {
      const QString storedName = rows->field(QStringLiteral("Name")).text();
      const QString filePath = rows->field(QStringLiteral("FilePath")).text();
      const qint32 pageNumber = rows->field(QStringLiteral("PageNumber")).integerValue();
      const qint32 linkNumber = rows->field(QStringLiteral("LinkNumber")).integerValue();
      if (rows->field(QStringLiteral("Blankpage")).integerValue() != 0) continue;
      // The name picks a file inside the links folder: only its last part counts.
      const QString name = QFileInfo(storedName).fileName();

      std::optional<QString> found;
      if (!filePath.isEmpty() && QFileInfo(filePath).isFile()) found = QFileInfo(filePath).absoluteFilePath();
      if (!found && !name.isEmpty()) found = services::FindLinkedPDFFile(name, false);
      QString status;
      if (!found) {
        status = QStringLiteral("File Missing");
      } else {
        auto counted = pageCounts.constFind(*found);
        if (counted == pageCounts.constEnd()) counted = pageCounts.insert(*found, services::ReadPdfPageCount(*found));
        const std::optional<int> pages = *counted;
        status = pages && pageNumber <= *pages ? QStringLiteral("OK") : QStringLiteral("Page Missing");
        // Only a file that opens as a PDF is worth gathering.
        if (pages && !name.isEmpty()) {
          QString target = bySource.value(*found);
          if (target.isEmpty()) {
            bool copyNeeded = false;
            target = gatheredName(links, services::SafeOutputFileName(name), *found, copyNeeded);
            if (copyNeeded && !copyLinkedFile(*found, QDir(links).filePath(target))) {
              failedCopies << *found;
              target.clear();
            }
            if (!target.isEmpty()) bySource.insert(*found, target);
          }
          if (!target.isEmpty()) gathered.insert(rowKey(filePath, storedName), target);
        }
      }
      block += QString::number(linkNumber) + SEP + QString::number(pageNumber) + SEP + status + SEP + storedName + LE;
    }
    settings::CloseAllDatabases();
    block += QString(66, QLatin1Char('-')) + LE +
             QStringLiteral("Link locations are changed to the 'PDF links' folder") + LE + LE +
             QStringLiteral("Layout File : ") + documentName + QLatin1Char(' ') +
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + LE;

    const QString report = QDir(links).filePath(QStringLiteral("PDF Link Information.text"));
    {
      QFile out(report);
      const QByteArray bytes = block.toUtf8();
      if (!out.open(QIODevice::WriteOnly | QIODevice::Append) || out.write(bytes) != bytes.size() || !out.flush())
        base::ShowMessageWithExplanation(QStringLiteral("The link report could not be written"),
                                         report + LE + out.errorString());
    }

    // The copy is made and rewritten under a scratch name and only then put
    // in place, so the archive never holds a half-made job document.
    bool copied = false;
    {
      // The rows rewritten are the archive's copy, not the open job.
      const settings::QuietJobChanges notTheJob;
      KeptJobFile kept;
      const QString target = QDir(archive).filePath(documentName);
      // SQLite writes a "-journal" beside the scratch copy: both names must
      // stay within the file system's limit.
      const QString scratch =
          QDir(archive).filePath(platform::FitFileName(documentName, 5 + 8) + QStringLiteral(".part"));
      QFile::remove(scratch);
      if (QFile::copy(kept.file(), scratch)) {
        settings::SetJobFile(scratch);
        settings::RecordSetRef all = settings::SelectJobDatabase(QStringLiteral("SELECT * from Linksettings"));
        bool rewritten = all != nullptr;
        if (all) {
          for (; !all->atEnd(); all->moveNext()) {
            const QString storedName = all->field(QStringLiteral("Name")).text();
            const QString filePath = all->field(QStringLiteral("FilePath")).text();
            const QString name = gathered.value(rowKey(filePath, storedName), QFileInfo(storedName).fileName());
            all->edit();
            all->setText(QStringLiteral("FilePath"), name);
            all->update();
          }
        }
        settings::CloseAllDatabases();
        settings::SetJobFile(kept.file());
        if (rewritten) {
          if (QFileInfo::exists(target) && !MoveToTrash(target)) QFile::remove(target);
          copied = QFile::rename(scratch, target);
        }
      }
      QFile::remove(scratch);
      if (!copied) {
        base::Log::write(QStringLiteral("The job copy could not be made: ") + target);
        failedCopies.prepend(documentName);
      }
    }

    if (!failedCopies.isEmpty())
      base::ShowMessageWithExplanation(QStringLiteral("Some files could not be copied into the archive"),
                                       failedCopies.join(LE));

    LaunchFile(archive);
    LaunchFile(report);
    return true;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("PDF Link S Engine-1-002"));
    return false;
  }
}

}  // namespace output
