#include "services/LinkStatusUpdate.h"

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "platform/pdf/SourceStore.h"
#include "services/JobTransaction.h"
#include "services/LinkRecords.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsValue.h"

namespace services {

namespace {

LinkRecord recordOf(const LinkStatusRow& row) {
  LinkRecord r;
  r.LinkNumber = row.LinkNumber;
  r.Linked = row.Linked;
  r.Name = row.Name;
  r.FilePath = row.FilePath;
  r.Blankpage = row.Blankpage != 0 ? QStringLiteral("1") : QStringLiteral("0");
  r.PageNumber = settings::Value(row.PageNumber).toInt();
  return r;
}

}  // namespace

bool UpdateModifiedLinks(const LinkStatusReport& report) {
  base::SetProgressMessage(QStringLiteral("Please Wait.. Updating PDF Files"));
  base::SetProgressCancelled(false);
  base::ShowProgress(0);
  base::UpdateProgress(0);
  base::SetProgressMaximum(qint32(report.Rows.size()));
  bool done = false;
  int written = 0;
  try {
    JobTransaction tx;
    settings::Database& db = tx.db();
    for (int i = 0; i < report.Rows.size(); ++i) {
      base::UpdateProgress(i);
      const LinkStatusRow& row = report.Rows[i];
      settings::RecordSetRef stored = db.selectSQL(
          QStringLiteral("SELECT length(ThumbNail) AS Size FROM LinkSettings WHERE LinkNumber = ? AND Linked = '1' "
                         "ORDER BY rowid LIMIT 1"),
          {row.LinkNumber});
      if (!stored || stored->recordCount() == 0) continue;
      const bool noThumbnail = stored->field(QStringLiteral("Size")).integerValue() <= 0;
      stored.reset();
      if (!row.ModifiedMark && !noThumbnail) continue;
      base::SetProgressMessage(QStringLiteral("Checking Pages ") + QString::number(i + 1));
      const LinkRecord link = recordOf(row);
      // The new date vouches for the page: a file whose page cannot be read
      // (cut short, damaged) keeps its old date, so its rows stay flagged.
      const QString file = LinkedFileOf(link);
      const pdf::SourceStore::Read read = pdf::SourceStore::shared().facts(file);
      if (!read.facts || !read.facts->page(link.PageNumber)) continue;
      const QImage picture = LinkPagePreview(link, false);
      const double date = LinkModifiedDate(link);
      if (picture.isNull() || date == 0) continue;
      QString sql = QStringLiteral("UPDATE LinkSettings SET ThumbNail = ?, DateModified = ?");
      QVariantList values{QVariant(settings::PictureToJPEGText(picture)), date};
      sql += QStringLiteral(
          " WHERE rowid = (SELECT rowid FROM LinkSettings WHERE LinkNumber = ? AND Linked = '1' "
          "ORDER BY rowid LIMIT 1)");
      values << row.LinkNumber;
      if (!db.executeSQL(sql, values))
        throw base::IOException(("a link could not be updated: " + db.errorMessage()).toStdString());
      ++written;
    }
    if (!tx.commit()) throw base::IOException(("the links could not be committed: " + db.errorMessage()).toStdString());
    done = true;
    // The work copy changed: closing the job must ask to save it.
    if (written > 0)
      if (base::JobState* job = base::JobState::currentOrNull()) job->JobModified = true;
  } catch (...) {
    base::CloseProgress();
    base::HandleExceptionAt(QStringLiteral("Link W Engine-007"));
  }
  settings::CloseAllDatabases();
  base::CloseProgress();
  return done;
}

}  // namespace services
