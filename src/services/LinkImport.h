#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <optional>

#include "platform/pdf/PdfTypes.h"
#include "services/LinkRecords.h"

namespace base {
class WorkControl;
}
namespace pdf {
struct PageFacts;
struct SourceFacts;
}  // namespace pdf

namespace services {

// Measures the chosen page box of the pages of one import run. A page that
// lacks the box is measured on its media box, and so is every later page of
// the run: the box code becomes 3 and one message tells the user after the
// run. A box narrower than 1 point is measured on the media box too, named
// "*Error*", without a message.
struct PageBoxMeasurer {
  qint32 boxCode = 3;  // 0 art, 1 bleed, 2 crop, 3 media, 4 trim
  bool errorFound = false;
  QString errorMessage;

  struct Measure {
    pdf::PdfRect rect;
    QString name;
  };
  // The box of a page; nothing when the page has no media box.
  std::optional<Measure> measure(const pdf::PageFacts& page);
};

// Whether a file may be imported as page links: a visible file, no folder,
// whose name ends in ".pdf" in any case.
bool IsImportablePdfName(const QString& path);
// The importable PDF files directly in a folder, by name.
QStringList ImportablePdfFilesIn(const QString& folder);

// The page count of a PDF about to be imported; nothing, with the reason in
// `problem`, for a file that cannot be read (damaged, password-protected,
// no PDF).
std::optional<int> ImportPageCount(const QString& file, QString* problem);

// The rows for pages `first` to `last` of a PDF, measured on the box:
// "File import", linked, no shifts, the file's date. `boxMessage` receives
// the one message of a missing box. Nothing, with `problem`, when the file
// cannot be read or a page of the range has no size a book's page can have
// (each such page named); an empty list for a range outside the file. A
// file that had to be repaired to be read gives its rows and `note`; pages
// whose contents will not print whole (they do not decode, do not read as
// drawing, or would take more than any real page to draw) are taken and
// named in `contentNote`. A range of 0 to 0 is the whole file. Under a `control`, progress is
// reported and a cancel gives no rows and `cancelled`.
struct LinkImportResult {
  QList<LinkRecord> rows;
  QString problem;
  QString note;
  QString contentNote;
  QString boxMessage;
  qint32 boxCode = 3;  // the code the run ended with
  bool failed = false;
  bool cancelled = false;
};
LinkImportResult ImportLinkPages(const QString& file, int first, int last, qint32 boxCode,
                                 const QString& remark = kFileImportRemark, base::WorkControl* control = nullptr);

// The page range typed into the add and insert dialogs: pages are whole
// numbers from 1 to `maximumPage`, the first no later than the last. A text
// reads as the number it begins with ("3rd" is 3, an empty text 0).
struct PageRangeCheck {
  enum class Field { None, From, To };
  QString message;  // empty when the range is good
  Field focus = Field::None;
  qint32 first = 0;
  qint32 last = 0;
  bool ok() const { return message.isEmpty(); }
};
PageRangeCheck CheckPageRange(const QString& fromText, const QString& toText, qint32 maximumPage);

// Whether a linked file may be handed to the desktop to open: a regular file
// ending in ".pdf" whose data starts with "%PDF-".
bool IsOpenableLinkedPdf(const QString& path);

// The pages a links route could not use, each with why, as the routes tell
// them: the first three, then how many more there are. A long book may
// refuse thousands, and a message of one line a page would not fit a screen.
QStringList FirstRefusedPages(const QStringList& why);

// What the links routes say of a file qpdf had to repair to read.
QString RepairedFileNote(const QString& file, const QString& repair);

// Why page `page` of `file`, read into `facts`, cannot be a book's page, as
// the links routes word it: the page tree does not hold together where the
// page should be, or the page has no size a press can print. Empty when it
// can, and for a page beyond the file, which its callers tell as such.
// Reads the page's facts when they were not read before.
QString LinkedPageProblem(const pdf::SourceFacts& facts, const QString& file, int page);

// What the links routes say of a page the renderer refuses to draw (its
// contents inflate beyond any real page, say), `why` being the renderer's
// own words.
QString UndrawnPageText(const QString& file, int page, const QString& why);

// What the links routes say of the pages they took whose contents will not
// print whole, one line each (ContentProblemText), the first few of a long
// list; empty for none.
QString UnprintablePagesNote(const QStringList& pages);

}  // namespace services

namespace services {

// Points the chosen rows to the same page numbers of another PDF file: name,
// path, date, size and box are measured anew, page number, Linked flag,
// remark and shifts stay. Blank rows and rows whose page the new file lacks
// keep their binding; `tooFewPages` then tells the user. Nothing changes
// for a file that cannot be read, or whose page for a chosen row has no
// size a book's page can have (`failed`, `problem`). A repaired file is
// taken with `note`, pages whose contents will not print whole with
// `contentNote`, as an import takes them.
struct RelinkResult {
  qint32 relinked = 0;
  bool tooFewPages = false;
  bool failed = false;
  QString problem;
  QString note;
  QString contentNote;
  QString boxMessage;
  qint32 boxCode = 3;
};
RelinkResult RelinkRows(QList<LinkRecord>& rows, const QList<int>& selected, const QString& file, qint32 boxCode);

// A relink in two halves, so a long book can be read on a worker: the
// reading measures the new file's pages for the chosen rows and touches no
// row; applying binds the rows from it. A cancelled reading (`cancelled`)
// is dropped and the rows stay as they were.
struct RelinkReading {
  struct Page {
    int index = 0;
    PageBoxMeasurer::Measure measure;
    qint32 boxCode = 3;
  };
  QList<Page> pages;
  QFileInfo info;
  double date = 0;
  RelinkResult result;
  bool cancelled = false;
};
RelinkReading ReadRelinkPages(const QList<LinkRecord>& rows, const QList<int>& selected, const QString& file,
                              qint32 boxCode, base::WorkControl* control = nullptr);
RelinkResult ApplyRelink(QList<LinkRecord>& rows, const RelinkReading& reading);

inline const QString kRelinkTooFewPagesMessage = QStringLiteral(
    "The PDF File you selected does not contain required number of pages as the previous file. Some links may not "
    "be relinked");

}  // namespace services
