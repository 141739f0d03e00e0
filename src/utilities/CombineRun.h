#pragma once

// Combining PDF pages: the page rows of the combine list and the run that
// writes them, in list order, into one new file.

#include <QString>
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

// Every page of the file as rows, in page order; nothing when the file
// cannot be read (damaged, encrypted, missing), no rows when it has no pages.
std::optional<QVector<CombinePageRow>> ReadCombinePageRows(const QString& file);
// The same, for a long book read on a worker: the sizes are written in
// `units`, taken on the caller's thread; under a `control` the reading
// reports its pages (naming the file with `message` when given) and stops
// at a cancel, giving nothing with `*cancelled` set. A failure beyond the
// file's own (memory running out) is thrown for the caller to report.
std::optional<QVector<CombinePageRow>> ReadCombinePageRows(const QString& file, const settings::Units& units,
                                                           base::WorkControl* control, bool* cancelled = nullptr,
                                                           const QString& message = QString());

// What reading the PDF files lying directly in a folder gave: their rows in
// the order the folder lists them by name, and the names of those that
// could not be read. A cancelled reading gives nothing.
struct CombineFolderRead {
  QVector<CombinePageRow> rows;
  QStringList unreadable;
  bool cancelled = false;
};
CombineFolderRead ReadCombineFolder(const QString& folder, const settings::Units& units,
                                    base::WorkControl* control = nullptr);

// The combine list's rows and the edits the window makes to them. The "No."
// of a row is its position from 1.
class CombinePageList {
 public:
  const QVector<CombinePageRow>& rows() const { return rows_; }
  int count() const { return int(rows_.size()); }
  // Appends the file's pages; false when it could not be read.
  bool ImportFile(const QString& file);
  // Appends the pages of every PDF file lying directly in the folder, in the
  // order the folder lists them by name; returns the names of the files
  // that could not be read.
  QStringList ImportFolder(const QString& folder);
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
// page beyond the file) is skipped and listed in the result; a cancelled run
// writes the pages copied before the cancel as a complete file; nothing is
// written when no page could be taken.
RunResult CombinePDFFile(const CombineParameters& parameters, base::RunControl& control);

}  // namespace utilities
