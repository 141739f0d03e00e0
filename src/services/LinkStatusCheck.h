#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace pdf {
struct SourceFacts;
}

namespace services {

// Link status codes, of a row and of the whole job.
enum LinkStatusCode : qint32 {
  kLinksOK = 0,        // every row is OK or a blank page
  kNoLinks = 1,        // the job has no linked page slot
  kLinksMissing = 2,   // a file is missing, or a linked page lies beyond its file's pages
  kLinksModified = 3,  // a file changed since it was linked
};

// One linked page slot of the job as the check sees it: what the job records
// of it, and what the check found.
struct LinkStatusRow {
  qint32 LinkNumber = 0;
  bool Linked = false;
  QString Name;        // the file name
  QString FilePath;    // the recorded absolute path
  QString PageNumber;  // as recorded, text
  qint32 Blankpage = 0;
  double DateModified = 0;  // the file's modification time when it was linked

  // Written by the check.
  QString Status;   // "OK", "Blank", "Modified", "PDF Link Missing", ...
  QString Picture;  // the row's icon
  qint32 Code = kLinksOK;
  bool ModifiedMark = false;  // the file changed: "Update Modified" rewrites this row
  QString File;               // the file the row leads to; empty for none
  bool Example = false;       // the file is the built-in example
  QString Problem;            // why its file cannot be read; empty when it can
  bool PageUnusable = false;  // Problem is of the row's page alone, not of its whole file
};

// The outcome of a link status check of the open job.
struct LinkStatusReport {
  // The job's linked rows could be read. When they could not, nothing was
  // checked and the callers say "Error on link setup".
  bool Loaded = false;
  QList<LinkStatusRow> Rows;
  // The highest row code, or kNoLinks for a job without linked slots.
  qint32 Status = kNoLinks;
  // The message of the status, followed by why each damaged file cannot be
  // read; empty for kLinksOK.
  QString Message;
  // The check did not reach the last row: the user cancelled it, or it
  // failed. Such a check is never OK: its status is at least kLinksMissing.
  bool Cancelled = false;
  bool Failed = false;
  // How many rows were checked before the check ended.
  qint32 CheckedRows = 0;
  // A file was found modified (the status window's "Update Modified").
  bool AnyModified = false;

  bool ok() const { return Loaded && !Cancelled && !Failed && Status == kLinksOK; }
};

// The message of a job status: "PDF Link Error: ..." or empty.
QString LinkStatusMessage(qint32 status);
// The status of the rows of a linked file that cannot be read, naming it.
QString DamagedLinkStatus(const QString& file);

// What reading a linked file found: its facts, or why it cannot be read.
// The one reading that the link check and the side's layout both judge a
// file by, so the status window and the preview tell a file alike.
struct LinkFileReading {
  std::shared_ptr<const pdf::SourceFacts> facts;
  QString problem;  // empty when the file reads, or when the read was stopped
  bool stopped = false;
  bool damaged() const { return !facts && !stopped; }
};
LinkFileReading ReadLinkedFile(const QString& file, const std::function<bool()>& stop = {});
// The facts of a file already read, without reading it; nothing when it was
// not read as it is now.
std::optional<LinkFileReading> KnownLinkedFile(const QString& file);

// The job's linked page slots, in the table's own order; False when the job
// database cannot be read.
bool LoadLinkStatusRows(QList<LinkStatusRow>& rows);

// Checks each row: whether its file is found, has changed since it was
// linked, can be read and still holds the linked page; an unreadable file's
// rows are red with the file named, and the report's message says why.
// Shows the progress window and runs no events of its own, except while
// files not read before are read on a worker under the progress window
// with Cancel; a cancel there,
// or one set on the progress service meanwhile, ends the check. Stores the status and its message in the job state
// (LinkCheckStatus, LinkCheckMessage), also for a check that did not finish.
// The finder's "not found" answers are forgotten first: a user who checks
// may just have put the files back.
LinkStatusReport CheckLinkStatusRows(QList<LinkStatusRow> rows);

// Loads the open job's linked slots and checks them. A job whose rows cannot
// be read gives a report that is not Loaded, and the status stored before.
LinkStatusReport CheckJobLinks();

}  // namespace services
