#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace services {

// One page slot of the book as the job's LinkSettings table keeps it: one
// page of a PDF file, or a blank page.
struct LinkRecord {
  qint32 LinkNumber = 0;  // 1..N over the linked rows in list order, 0 otherwise
  bool Linked = true;
  QString Name;
  QString FilePath;
  QString Blankpage;  // "1" for a blank page; "0" or "" for a page of a file
  qint32 PageNumber = 0;
  double PageWidth = 0;
  double PageHeight = 0;
  double DateModified = 0;
  qint32 BBox = 0;
  double PageShiftX = 0;
  double PageShiftY = 0;
  QString BBoxName;
  QString Comments;
  QByteArray ThumbNail;
  // The picture the last link check gave the row ("warning_icons_red.png"
  // and the like); empty for a good row. Not stored.
  QString StatusPicture;

  bool isBlank() const { return Blankpage == QLatin1String("1"); }
};

// The remarks that tell how a row entered the list.
inline const QString kFileImportRemark = QStringLiteral("File import");
inline const QString kInsertedRemark = QStringLiteral("Inserted");
inline const QString kAutoInsertedRemark = QStringLiteral("Auto Inserted");
inline const QString kBlankPageName = QStringLiteral("<<< Blank page >>>");

// A linked blank page with the remark.
LinkRecord BlankLinkRecord(const QString& remark);

// Gives the linked rows the numbers 1..N in order and the others 0; N.
qint32 RenumberLinks(QList<LinkRecord>& rows);
// The progress line while the pages of the links are read: "Checking Pages
// 5 of 1612", the count being the pages read, so that it says how far the
// bar has to go.
QString CheckingPagesText(int page, int pages);
// "N Pages in the Book".
QString PageCountText(qint32 pages);
// The list's "Link" column: the number, or "-" for a row that is not linked.
QString LinkNumberText(const LinkRecord& row);

// Reads every row of LinkSettings in table order into `rows` (appended).
// False when the table cannot be read or holds no row; `rows` is then
// unchanged. The numbering comes from the Linked flags, not from what was
// stored, since the output's batch runs leave their own numbers behind.
bool LoadLinkRecords(QList<LinkRecord>& rows);

// What the save asks of the linked files.
struct LinkSaveSources {
  // Fresh thumbnails are made only when the links changed; otherwise every
  // row keeps the thumbnail it was loaded with.
  bool renderThumbnails = false;
  // The row's page picture; a null picture writes an empty thumbnail.
  std::function<QImage(const LinkRecord&)> preview;
  // The row's file's modification time; 0 when the file is not found.
  std::function<double(const LinkRecord&)> modifiedDate;
  // Asked once the thumbnails are made and before anything is written: true
  // stops the save, which then writes nothing and says nothing, so that its
  // caller tells why (a page its preview found it cannot draw, say).
  std::function<bool()> stopBeforeWriting;
};

// Replaces the table's rows with `rows` in order, renumbered, in one
// transaction: on any failure nothing of the table changes, the failure is
// reported and the result is False. A stored column that already holds what
// its row would write is left as it is stored, so that saving the rows as
// they were loaded writes nothing and does not mark the job. `rows` receives
// the numbers, dates and thumbnails that were written. Warns (and goes on)
// when there are no rows or none is linked. After a save that wrote anything
// the job database is compacted; a failed compaction is reported and changes
// nothing else. A cancel while the thumbnails are made writes nothing and
// sets `cancelled`.
bool SaveLinkRecords(QList<LinkRecord>& rows, const LinkSaveSources& sources, bool* cancelled = nullptr);

// The file a row's link leads to: its stored path when that file exists,
// else the file of the same name that the link finder finds; empty for a
// blank page or when none is found.
QString LinkedFileOf(const LinkRecord& row);
// The row's file's modification time in the stored count; 0 without a file.
double LinkModifiedDate(const LinkRecord& row);
// The row's page rendered at one pixel per point; a null picture for a row
// without a file, a page beyond its file, or a row not linked when
// `onlyLinked` is set.
QImage LinkPagePreview(const LinkRecord& row, bool onlyLinked = true);
// The save's sources on the real files. Without a change of the links no
// thumbnail is drawn and every row keeps its stored date.
LinkSaveSources FileLinkSaveSources(bool linksChanged, bool fastImport);

// Compacts the job database; reports a failure. True when it ran.
bool VacuumLinkDatabase();

}  // namespace services
