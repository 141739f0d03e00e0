#include "services/LinkRecords.h"

#include <QFileInfo>
#include <map>
#include <tuple>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "services/JobTransaction.h"
#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "services/PageRasteriser.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {

const QStringList& columns() {
  static const QStringList names = {
      QStringLiteral("LinkNumber"), QStringLiteral("Linked"),     QStringLiteral("Name"),
      QStringLiteral("FilePath"),   QStringLiteral("Blankpage"),  QStringLiteral("PageNumber"),
      QStringLiteral("PageWidth"),  QStringLiteral("PageHeight"), QStringLiteral("DateModified"),
      QStringLiteral("BBox"),       QStringLiteral("PageShiftX"), QStringLiteral("PageShiftY"),
      QStringLiteral("BBoxName"),   QStringLiteral("Comments"),   QStringLiteral("ThumbNail")};
  return names;
}

QVariantList values(const LinkRecord& r) {
  return {QVariant(qint64(r.LinkNumber)),
          QVariant(qint64(r.Linked ? 1 : 0)),
          QVariant(r.Name),
          QVariant(r.FilePath),
          QVariant(r.Blankpage),
          QVariant(qint64(r.PageNumber)),
          QVariant(r.PageWidth),
          QVariant(r.PageHeight),
          QVariant(r.DateModified),
          QVariant(qint64(r.BBox)),
          QVariant(r.PageShiftX),
          QVariant(r.PageShiftY),
          QVariant(r.BBoxName),
          QVariant(r.Comments),
          QVariant(r.ThumbNail)};
}

// A stored Blankpage as the list keeps it: 1 stays "1", anything else that
// was written reads as "0" and an empty value stays empty.
QString blankFlag(const settings::DatabaseField& f) {
  const QString text = f.text().trimmed();
  if (text.isEmpty()) return QString();
  return f.integerValue() == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

void warnAboutEmptyBook(const QList<LinkRecord>& rows) {
  if (rows.isEmpty()) {
    base::ShowMessageWithExplanation(QStringLiteral("No PDF links available for output"),
                                     QStringLiteral("Please Import the PDF files which you want to make output"));
    return;
  }
  for (const LinkRecord& r : rows)
    if (r.Linked) return;
  base::ShowMessageWithExplanation(
      QStringLiteral("No PDF files are available for output"),
      QStringLiteral("Please enable the PDF links using the checkboxes on right side of the list"));
}

// A page's thumbnail as the table holds it: drawn from that page of that
// file, at the file's date then.
struct PageDrawn {
  QString filePath;
  qint32 page = 0;
  double date = 0;
  bool operator<(const PageDrawn& o) const {
    return std::tie(filePath, page, date) < std::tie(o.filePath, o.page, o.date);
  }
};

// The thumbnails the table holds for linked pages of files, by the page
// and date they were drawn from.
std::map<PageDrawn, QByteArray> storedThumbnails() {
  std::map<PageDrawn, QByteArray> drawn;
  settings::RecordSetRef set = settings::SelectJobDatabase(
      QStringLiteral("SELECT FilePath, PageNumber, DateModified, ThumbNail FROM LinkSettings WHERE Linked = '1' AND "
                     "length(ThumbNail) > 0 ORDER BY rowid"));
  for (; set && !set->atEnd(); set->moveNext()) {
    const settings::DatabaseField file = set->field(QStringLiteral("FilePath"));
    const double date = set->field(QStringLiteral("DateModified")).doubleValue();
    if (file.text().trimmed().isEmpty() || date == 0) continue;
    drawn.emplace(PageDrawn{file.text(), set->field(QStringLiteral("PageNumber")).integerValue(), date},
                  set->field(QStringLiteral("ThumbNail")).bytes());
  }
  set.reset();
  settings::CloseAllDatabases();
  return drawn;
}

// The current row of a select of the table's columns, as the list reads it.
LinkRecord storedRecord(const settings::RecordSet& set) {
  LinkRecord r;
  r.LinkNumber = set.field(QStringLiteral("LinkNumber")).integerValue();
  r.Linked = set.field(QStringLiteral("Linked")).booleanValue();
  r.Name = set.field(QStringLiteral("Name")).text();
  r.FilePath = set.field(QStringLiteral("FilePath")).text();
  r.Blankpage = blankFlag(set.field(QStringLiteral("Blankpage")));
  r.PageNumber = set.field(QStringLiteral("PageNumber")).integerValue();
  r.PageWidth = set.field(QStringLiteral("PageWidth")).doubleValue();
  r.PageHeight = set.field(QStringLiteral("PageHeight")).doubleValue();
  r.DateModified = set.field(QStringLiteral("DateModified")).doubleValue();
  r.BBox = set.field(QStringLiteral("BBox")).integerValue();
  r.PageShiftX = set.field(QStringLiteral("PageShiftX")).doubleValue();
  r.PageShiftY = set.field(QStringLiteral("PageShiftY")).doubleValue();
  r.BBoxName = set.field(QStringLiteral("BBoxName")).text();
  r.Comments = set.field(QStringLiteral("Comments")).text();
  r.ThumbNail = set.field(QStringLiteral("ThumbNail")).bytes();
  return r;
}

// The list goes into the table row by row in table order. A column whose
// stored value already reads as the list's is left as it is stored: a
// missing thumbnail stays NULL, a flag stays in the kind it was written in,
// so that a save of the links as they are changes nothing of the job.
// True when anything was written.
bool writeRows(const QList<LinkRecord>& rows) {
  JobTransaction tx;
  settings::Database& db = tx.db();
  struct Stored {
    qint64 rowid;
    QVariantList values;
  };
  std::vector<Stored> stored;
  {
    settings::RecordSetRef set =
        db.selectSQL(QStringLiteral("SELECT rowid AS RowKey, * FROM LinkSettings ORDER BY rowid"));
    if (!set) throw base::IOException(("the links could not be read: " + db.errorMessage()).toStdString());
    for (set->moveFirst(); !set->atEnd(); set->moveNext())
      stored.push_back({set->field(QStringLiteral("RowKey")).integerValue(), values(storedRecord(*set))});
  }
  bool wrote = false;
  const QString insert = QStringLiteral("INSERT INTO LinkSettings (") + columns().join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(columns().size() - 1) +
                         QStringLiteral(")");
  for (int i = 0; i < rows.size(); ++i) {
    const QVariantList now = values(rows[i]);
    if (size_t(i) >= stored.size()) {
      if (!db.executeSQL(insert, now))
        throw base::IOException(("a link could not be written: " + db.errorMessage()).toStdString());
      wrote = true;
      continue;
    }
    QStringList set;
    QVariantList bound;
    for (int c = 0; c < columns().size(); ++c) {
      if (now[c] == stored[size_t(i)].values[c]) continue;
      set << columns()[c] + QStringLiteral(" = ?");
      bound << now[c];
    }
    if (set.isEmpty()) continue;
    bound << QVariant(stored[size_t(i)].rowid);
    if (!db.executeSQL(QStringLiteral("UPDATE LinkSettings SET ") + set.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE rowid = ?"),
                       bound))
      throw base::IOException(("a link could not be written: " + db.errorMessage()).toStdString());
    wrote = true;
  }
  for (size_t i = size_t(rows.size()); i < stored.size(); ++i) {
    if (!db.executeSQL(QStringLiteral("DELETE FROM LinkSettings WHERE rowid = ?"), {QVariant(stored[i].rowid)}))
      throw base::IOException(("the links could not be replaced: " + db.errorMessage()).toStdString());
    wrote = true;
  }
  if (!tx.commit()) throw base::IOException(("the links could not be committed: " + db.errorMessage()).toStdString());
  return wrote;
}

}  // namespace

LinkRecord BlankLinkRecord(const QString& remark) {
  LinkRecord r;
  r.Linked = true;
  r.Name = kBlankPageName;
  r.Blankpage = QStringLiteral("1");
  r.BBoxName = QStringLiteral("-");
  r.Comments = remark;
  return r;
}

qint32 RenumberLinks(QList<LinkRecord>& rows) {
  qint32 n = 0;
  for (LinkRecord& r : rows) r.LinkNumber = r.Linked ? ++n : 0;
  return n;
}

QString CheckingPagesText(int page, int pages) {
  return QStringLiteral("Checking Pages %1 of %2").arg(page).arg(pages);
}

QString PageCountText(qint32 pages) { return QString::number(pages) + QStringLiteral(" Pages in the Book"); }

QString LinkNumberText(const LinkRecord& row) {
  return row.Linked && row.LinkNumber > 0 ? QString::number(row.LinkNumber) : QStringLiteral("-");
}

bool LoadLinkRecords(QList<LinkRecord>& rows) {
  try {
    settings::RecordSetRef set =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings ORDER BY rowid"));
    if (!set || set->recordCount() == 0) {
      settings::CloseAllDatabases();
      return false;
    }
    QList<LinkRecord> loaded;
    for (set->moveFirst(); !set->atEnd(); set->moveNext()) {
      loaded << storedRecord(*set);
    }
    settings::CloseAllDatabases();
    rows << loaded;
    RenumberLinks(rows);
    return true;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("Link W Engine-005"));
    return false;
  }
}

bool SaveLinkRecords(QList<LinkRecord>& rows, const LinkSaveSources& sources, bool* cancelled) {
  if (cancelled) *cancelled = false;
  try {
    warnAboutEmptyBook(rows);
    QList<LinkRecord> written = rows;
    RenumberLinks(written);

    // The dates, and where each row's file is, are asked here: finding a
    // moved file reads the program's folders, which only this thread may.
    // The thumbnails are made on a worker under the progress window, so the
    // window paints and its Cancel answers through a long book; a cancel
    // writes nothing and leaves the caller's rows as they were.
    QList<LinkRecord> toRender;
    QList<int> renderAt;
    const std::map<PageDrawn, QByteArray> drawn =
        sources.renderThumbnails && sources.preview ? storedThumbnails() : std::map<PageDrawn, QByteArray>();
    for (int i = 0; i < written.size(); ++i) {
      LinkRecord& r = written[i];
      r.DateModified = sources.modifiedDate ? sources.modifiedDate(r) : 0.0;
      if (!sources.renderThumbnails) continue;
      r.ThumbNail.clear();
      if (!sources.preview) continue;
      // A page of the same file as it was when its thumbnail was drawn is not
      // read again: a row moved, or the links around it changed, keeps it.
      if (r.Linked && !r.isBlank() && r.DateModified != 0) {
        const auto same = drawn.find(PageDrawn{r.FilePath, r.PageNumber, r.DateModified});
        if (same != drawn.end()) {
          r.ThumbNail = same->second;
          continue;
        }
      }
      LinkRecord forWork = r;
      if (!r.isBlank() && !r.FilePath.trimmed().isEmpty()) forWork.FilePath = LinkedFileOf(r);
      toRender << forWork;
      renderAt << i;
    }
    if (!toRender.isEmpty()) {
      QList<QByteArray> thumbnails;
      const bool finished = base::RunBlockingWork(
          [&](base::WorkControl& control) {
            const int count = int(toRender.size());
            for (int i = 0; i < count; ++i) {
              if (control.cancelled()) return;
              control.progress(i, count, CheckingPagesText(i + 1, count));
              const QImage picture = sources.preview(toRender[i]);
              thumbnails << (picture.isNull() ? QByteArray() : settings::PictureToJPEGText(picture));
            }
          },
          QStringLiteral("Please Wait.."));
      if (!finished) {
        if (cancelled) *cancelled = true;
        settings::CloseAllDatabases();
        return false;
      }
      for (int i = 0; i < renderAt.size(); ++i) written[renderAt[i]].ThumbNail = thumbnails[i];
    }
    if (sources.stopBeforeWriting && sources.stopBeforeWriting()) {
      settings::CloseAllDatabases();
      return false;
    }
    base::SetProgressMessage(QStringLiteral("Please Wait.."));
    base::SetProgressCancelled(false);
    base::ShowProgress(0);
    const bool wrote = writeRows(written);
    base::CloseProgress();
    rows = written;
    if (base::JobState* job = base::JobState::currentOrNull()) job->SignatureListCurrent = false;
    // A save that stored nothing new leaves the file as it is.
    if (wrote) VacuumLinkDatabase();
    settings::CloseAllDatabases();
    return true;
  } catch (...) {
    base::CloseProgress();
    settings::CloseAllDatabases();
    QString why;
    try {
      throw;
    } catch (const std::exception& e) {
      why = QString::fromUtf8(e.what());
    } catch (...) {
    }
    base::HandleExceptionAt(QStringLiteral("Link W Engine-007"));
    // The window stays open with the edits, so the user may try again.
    base::ShowMessageWithExplanation(QStringLiteral("The page links could not be saved"),
                                     QStringLiteral("The job keeps the links it had. ") + why);
    return false;
  }
}

QString LinkedFileOf(const LinkRecord& row) {
  if (row.isBlank() || row.FilePath.trimmed().isEmpty()) return QString();
  const QFileInfo stored(row.FilePath);
  if (stored.isFile()) return stored.absoluteFilePath();
  const std::optional<QString> found = FindLinkedPDFFile(row.Name, false);
  return found ? *found : QString();
}

double LinkModifiedDate(const LinkRecord& row) {
  const QString file = LinkedFileOf(row);
  return file.isEmpty() ? 0.0 : FileModificationSeconds(file);
}

QImage LinkPagePreview(const LinkRecord& row, bool onlyLinked) {
  if (onlyLinked && !row.Linked) return QImage();
  if (row.PageNumber < 1) return QImage();
  const QString file = LinkedFileOf(row);
  if (file.isEmpty()) return QImage();
  return RenderPDFPageToPicture(file, row.PageNumber);
}

LinkSaveSources FileLinkSaveSources(bool linksChanged, bool fastImport) {
  LinkSaveSources s;
  s.renderThumbnails = linksChanged;
  if (!fastImport) s.preview = [](const LinkRecord& r) { return LinkPagePreview(r, true); };
  // A row's date is that of the file its thumbnail was drawn from: where no
  // thumbnail is drawn afresh, the row keeps the date it has. Read again
  // without its picture, a file changed since would pass for the one the
  // thumbnail shows, and a save of nothing would rewrite every row.
  if (linksChanged)
    s.modifiedDate = [](const LinkRecord& r) { return LinkModifiedDate(r); };
  else
    s.modifiedDate = [](const LinkRecord& r) { return r.DateModified; };
  return s;
}

bool VacuumLinkDatabase() {
  bool ran = false;
  try {
    if (!settings::ConnectJobDatabase()) {
      base::ShowMessageWithExplanation(QStringLiteral("Can not Optimize Link database"), QStringLiteral("Optimize"));
    } else if (std::shared_ptr<settings::Database> db = settings::Store::current().databases.ItemDatabase) {
      ran = db->executeSQL(QStringLiteral("VACUUM"));
      if (!ran)
        base::ShowMessage(QStringLiteral("Error ") + QString::number(db->errorCode()) + QStringLiteral(" - ") +
                          db->errorMessage() + QStringLiteral("(Optimize)"));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-010"));
  }
  settings::CloseAllDatabases();
  return ran;
}

}  // namespace services
