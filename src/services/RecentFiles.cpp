/*
 * Keeps the local RecentFiles table in step with the jobs the user works on. A job's absolute path
 * is its key: AddRecentFile updates the row with that path or inserts one, then trims the table,
 * and RemoveRecentFile deletes by the same form of path. Each function closes the databases when
 * its work is done and also after an exception, so callers have nothing to close.
 */
#include "services/RecentFiles.h"

#include <QDateTime>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/SideOnShow.h"
#include "services/JobDocument.h"
#include "settings/DatabaseAccess.h"

namespace services {

void AddRecentFile() {
  try {
    const base::JobState& state = base::JobState::current();
    if (state.DocumentFile.isEmpty()) return;
    const QFileInfo doc(state.DocumentFile);
    const QString path = doc.absoluteFilePath();
    // Seconds since 1970 with a fraction. This is the time of recording, not the file's own
    // modification time, and it decides the order of the list.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const QImage preview = base::SideOnShow::current().documentPicture();
    // Without a preview the thumbnail is stored empty, which also clears an older one when the row
    // is updated.
    const QByteArray thumbnail = preview.isNull() ? QByteArray() : settings::PictureToJPEGText(preview);

    settings::RecordSetRef rows =
        settings::SelectLocalDatabase(QStringLiteral("SELECT * FROM RecentFiles WHERE FilePath = ?"), {path});
    if (!rows) {
      settings::CloseAllDatabases();
      return;
    }
    if (rows->recordCount() == 0) {
      settings::DatabaseRecord record;
      record.setText(QStringLiteral("FileName"), doc.fileName());
      record.setText(QStringLiteral("FilePath"), path);
      record.setDouble(QStringLiteral("ModifiedDate"), now);
      record.setBytes(QStringLiteral("ThumbNail"), thumbnail);
      if (settings::ConnectLocalDatabase()) settings::InsertLocalRecord(QStringLiteral("RecentFiles"), record);
    } else {
      rows->edit();
      rows->setText(QStringLiteral("FileName"), doc.fileName());
      rows->setText(QStringLiteral("FilePath"), path);
      rows->setDouble(QStringLiteral("ModifiedDate"), now);
      rows->setBytes(QStringLiteral("ThumbNail"), thumbnail);
      rows->update();
    }
    // Closed before the trim, which runs its own statement and closes again.
    settings::CloseAllDatabases();
    TrimRecentFiles();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-001"));
    settings::CloseAllDatabases();
  }
}

// With 11 rows the one with the oldest ModifiedDate goes; with 10 or fewer nothing is deleted.
// Equal dates are settled by rowid, the higher one counting as newer.
void TrimRecentFiles() {
  try {
    // The same order as the menu's, so that the rows kept are the ones it shows.
    settings::ExecuteLocalDatabase(
        QStringLiteral("DELETE FROM RecentFiles WHERE rowid NOT IN "
                       "(SELECT rowid FROM RecentFiles ORDER BY ModifiedDate DESC, rowid DESC LIMIT ?)"),
        {kRecentFilesShown});
    settings::CloseAllDatabases();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-001"));
    settings::CloseAllDatabases();
  }
}

void RemoveRecentFile(const QString& file) {
  try {
    if (file.isEmpty()) return;
    settings::ExecuteLocalDatabase(QStringLiteral("DELETE FROM RecentFiles WHERE FilePath = ?"),
                                   {QFileInfo(file).absoluteFilePath()});
    settings::CloseAllDatabases();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-001"));
    settings::CloseAllDatabases();
  }
}

}  // namespace services
