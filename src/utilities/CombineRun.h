#pragma once

// Combining PDF pages: the page rows of the combine list and the run that
// writes them, in list order, into one new file.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "utilities/UtilityRun.h"

namespace base {
class WorkControl;
}
namespace settings {
class Units;
}

namespace utilities {

// One row of the combine list: one page of one file, with the size of its
// media box (the page's own rotation not applied).
struct CombinePageRow {
  QString filePath;  // absolute
  QString fileName;
  int pageNumber = 0;  // from 1
  double width = 0;    // points
  double height = 0;
  QString widthText;  // in the user's unit
  QString heightText;
};

// What reading a chosen file gives the combine list: the rows of the pages
// that can be combined, in page order, and what the user is told of the
// rest, each fault in the words the link routes use for it.
struct CombineFileRead {
  QVector<CombinePageRow> rows;
  // Why nothing of the file is added: it cannot be opened (damaged beyond
  // repair, password protected, not a PDF), its page tree is damaged, it
  // has no pages, or none of its pages has a size a PDF page can have.
  std::optional<UserMessage> refusal;
  // The pages left out of a file whose other pages were taken, each with why.
  QStringList unusable;
  // The pages taken whose contents will not print whole, each with why.
  QStringList unprintable;
  // What qpdf repaired to read a file that was taken, each once.
  QStringList repairs;
  // The reading was cancelled: nothing to add, nothing to tell.
  bool cancelled = false;

  // What the window tells the user, in order: the refusal; or the pages
  // left out, the pages that will not print whole, then the repair.
  QList<UserMessage> messages() const;
};
// Reads the file's pages for the combine list. A long book is read on a
// worker: the sizes are written in `units`, taken on the caller's thread;
// under a `control` the reading reports its pages (naming the file with
// `message` when given) and stops at a cancel. A failure beyond the file's
// own (memory running out) is thrown for the caller to report.
CombineFileRead ReadCombineFile(const QString& file, const settings::Units& units, base::WorkControl* control = nullptr,
                                const QString& message = QString());

// What reading the PDF files lying directly in a folder gave: their rows in
// the order the folder lists them by name, and what could not be added, one
// line a file refused whole ("name.pdf: why") or a page left out. A
// cancelled reading gives nothing.
struct CombineFolderRead {
  QVector<CombinePageRow> rows;
  QStringList unreadable;
  QStringList unprintable;
  QStringList repairs;
  bool cancelled = false;

  QList<UserMessage> messages() const;
};
CombineFolderRead ReadCombineFolder(const QString& folder, const settings::Units& units,
                                    base::WorkControl* control = nullptr);

// The combine list's rows and the edits the window makes to them. The "No."
// of a row is its position from 1.
class CombinePageList {
 public:
  const QVector<CombinePageRow>& rows() const { return rows_; }
  int count() const { return int(rows_.size()); }
  // Appends the pages of the file that can be combined; gives the reading.
  CombineFileRead ImportFile(const QString& file);
  // Appends the pages of every PDF file lying directly in the folder, in the
  // order the folder lists them by name; gives the reading.
  CombineFolderRead ImportFolder(const QString& folder);
  void append(const CombinePageRow& row) { rows_.push_back(row); }
  void append(const QVector<CombinePageRow>& rows) { rows_ += rows; }
  // One place up or down; false (the window beeps) at the end or for no row.
  bool moveUp(int row);
  bool moveDown(int row);
  // Removes the rows, any order, duplicates ignored.
  void DeleteLinks(QVector<int> selected);

 private:
  QVector<CombinePageRow> rows_;
};

struct CombineParameters {
  struct Page {
    QString file;
    int page = 0;
  };
  QVector<Page> pages;  // in output order
  QString destination;

  static CombineParameters fromRows(const QVector<CombinePageRow>& rows, const QString& destination);
};

// The checks before the save dialog's file is written, on the GUI thread:
// an empty list, a destination that is one of the sources (it would be
// overwritten while it is read), a folder that cannot be written.
std::optional<UserMessage> CheckCombine(const CombineParameters& parameters);

// The run. A page that cannot be imported (missing file, damaged, password,
// page beyond the file, a size no PDF page can have) is skipped and listed
// in the result; a cancelled run
// writes the pages copied before the cancel as a complete file; nothing is
// written when no page could be taken.
RunResult CombinePDFFile(const CombineParameters& parameters, base::RunControl& control);

}  // namespace utilities
