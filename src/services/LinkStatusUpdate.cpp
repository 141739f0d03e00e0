#include "services/LinkStatusUpdate.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "platform/pdf/SourceStore.h"
#include "services/JobTransaction.h"
#include "services/LinkImport.h"
#include "services/LinkRecords.h"
#include "services/PageRasteriser.h"
#include "services/PdfQueries.h"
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

bool UpdateModifiedLinks(const LinkStatusReport& report, bool* cancelled) {
  if (cancelled) *cancelled = false;
  bool done = false;
  try {
    // Which rows want a new date and thumbnail, and where their files are,
    // is asked here: the database and the program's folders belong to this
    // thread. The pages are read and pictured on a worker under the progress
    // window; a cancel writes nothing.
    struct Update {
      qint64 rowKey = 0;  // the stored row the link number names
      LinkRecord link;    // its file found
      QByteArray thumbnail;
      double date = 0;
      QString problem;  // why its page could not be read
      QString note;     // its file had to be repaired to be read
    };
    std::vector<Update> updates;
    {
      // The first linked row of each link number, and whether it has a
      // thumbnail, read in one pass: a query for each row read the whole
      // table once for every row of a long book.
      struct Stored {
        qint64 rowKey = 0;
        bool noThumbnail = false;
      };
      QHash<qint64, Stored> stored;
      {
        JobTransaction look;
        settings::RecordSetRef rows = look.db().selectSQL(QStringLiteral(
            "SELECT rowid AS RowKey, LinkNumber, length(ThumbNail) AS Size FROM LinkSettings WHERE Linked = '1' AND "
            "typeof(LinkNumber) = 'integer' ORDER BY rowid"));
        if (rows)
          for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
            const qint64 number = rows->field(QStringLiteral("LinkNumber")).integerValue();
            if (!stored.contains(number))
              stored.insert(number, Stored{rows->field(QStringLiteral("RowKey")).integerValue(),
                                           rows->field(QStringLiteral("Size")).integerValue() <= 0});
          }
      }
      for (int i = 0; i < report.Rows.size(); ++i) {
        const LinkStatusRow& row = report.Rows[i];
        const auto found = stored.constFind(row.LinkNumber);
        if (found == stored.constEnd()) continue;
        if (!row.ModifiedMark && !found->noThumbnail) continue;
        Update u;
        u.rowKey = found->rowKey;
        u.link = recordOf(row);
        u.link.FilePath = LinkedFileOf(u.link);
        u.date = LinkModifiedDate(u.link);
        updates.push_back(std::move(u));
      }
    }
    settings::CloseAllDatabases();
    const bool finished = base::RunBlockingWork(
        [&](base::WorkControl& control) {
          const int count = int(updates.size());
          for (int i = 0; i < count; ++i) {
            if (control.cancelled()) return;
            Update& u = updates[size_t(i)];
            control.progress(i, count, CheckingPagesText(i + 1, count));
            // The new date vouches for the page: a file whose page cannot be
            // read (cut short, damaged, of no size a page can have, or past
            // drawing) keeps its old date, so its rows stay flagged, and the
            // user is told why.
            if (u.link.FilePath.isEmpty() || u.date == 0) continue;
            const LinkFileReading read = ReadLinkedFile(u.link.FilePath);
            if (!read.facts) {
              u.problem = read.problem;
              continue;
            }
            const QString name = QFileInfo(u.link.FilePath).fileName();
            if (!read.facts->repairs.isEmpty()) u.note = RepairedFileNote(name, read.facts->repairs.front());
            if (u.link.PageNumber < 1 || u.link.PageNumber > read.facts->pageCount()) {
              u.problem = QStringLiteral("Page %1 is not in \"%2\": the file has %3 pages.")
                              .arg(u.link.PageNumber)
                              .arg(name)
                              .arg(read.facts->pageCount());
              continue;
            }
            u.problem = LinkedPageProblem(*read.facts, name, u.link.PageNumber);
            if (!u.problem.isEmpty()) continue;
            QString why;
            const QImage picture = RenderPDFPageToPicture(u.link.FilePath, u.link.PageNumber, &why);
            if (picture.isNull()) {
              u.problem = UndrawnPageText(name, u.link.PageNumber, why);
              continue;
            }
            u.thumbnail = settings::PictureToJPEGText(picture);
          }
        },
        QStringLiteral("Please Wait.. Updating PDF Files"));
    if (!finished) {
      if (cancelled) *cancelled = true;
      settings::CloseAllDatabases();
      return false;
    }
    JobTransaction tx;
    settings::Database& db = tx.db();
    for (const Update& u : updates) {
      if (u.thumbnail.isEmpty()) continue;
      const QString sql = QStringLiteral("UPDATE LinkSettings SET ThumbNail = ?, DateModified = ? WHERE rowid = ?");
      if (!db.executeSQL(sql, {QVariant(u.thumbnail), u.date, u.rowKey}))
        throw base::IOException(("a link could not be updated: " + db.errorMessage()).toStdString());
    }
    if (!tx.commit()) throw base::IOException(("the links could not be committed: " + db.errorMessage()).toStdString());
    done = true;
    QStringList problems, notes;
    QSet<QString> told;
    for (const Update& u : updates) {
      if (!u.problem.isEmpty() && !told.contains(u.problem)) {
        told.insert(u.problem);
        problems << u.problem;
      }
      if (!u.thumbnail.isEmpty() && !u.note.isEmpty() && !notes.contains(u.note)) notes << u.note;
    }
    for (const QString& note : notes) base::ShowMessage(note);
    // The message names the first few; the log keeps every one.
    if (!problems.isEmpty())
      base::Log::write(QStringLiteral("Update Modified: ") + problems.join(QStringLiteral(" | ")));
    if (!problems.isEmpty())
      base::ShowMessageWithExplanation(
          QStringLiteral("One or more links could not be updated."),
          FirstRefusedPages(problems).join(base::LineBreak()) + base::LineBreak() + base::LineBreak() +
              QStringLiteral("These links keep their dates and stay flagged until their files can be read."));
  } catch (...) {
    base::CloseProgress();
    base::HandleExceptionAt(QStringLiteral("Link W Engine-007"));
  }
  settings::CloseAllDatabases();
  return done;
}

}  // namespace services
