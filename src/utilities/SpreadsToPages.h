#pragma once

// Turning a job whose links are spreads (two facing pages on one PDF page)
// into a job of single pages. Every linked row that counts as a spread
// becomes two rows placing the same PDF page, each shifted along x by a
// quarter of the page size along the binding axis, so that one half of the
// spread falls on each page slot; that page size is then halved. No PDF is
// read or written for it: only the job's link rows and the page size change.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "services/LinkRecords.h"

namespace utilities {

// What the user chose in the window.
struct SpreadsToPagesChoice {
  // 0 "Left to Right ", 1 "Right to Left": which half of a spread comes first.
  int PageOrderPopupMenu = 0;
  // The first and the last linked rows are single cover pages: not split.
  bool HasCoverPageCheckBox = false;
};

// The job's linked rows in stored order, appended to `rows`; false when the
// job has none (or its links cannot be read).
bool LoadLinkSettings(QList<services::LinkRecord>& rows);

// Everything a conversion changes, worked out before anything is written.
struct SpreadConversion {
  QList<services::LinkRecord> rows;  // the rows to write, numbered 1..N
  QString pageSizeKey;               // "PageCropWidthField" or "PageCropHeightField"
  double pageSize = 0;               // its new (halved) value
};

// Converts `linked` in memory, with the binding axis and page size of the
// open job's book settings; nothing of the job changes. Nothing when there
// is no linked row.
std::optional<SpreadConversion> ApplySpreadtoPages(const QList<services::LinkRecord>& linked,
                                                   const SpreadsToPagesChoice& choice);

// The thumbnails of the written rows are rendered afresh, each page of a
// file once although both halves of a spread show it; the dates are those
// the rows were linked with. Each page that cannot be drawn is added to
// `undrawn` with why, when it is given, and stops the save: a spread whose
// page cannot be drawn would be converted into pages that show nothing.
services::LinkSaveSources SpreadLinkSaveSources(std::shared_ptr<QStringList> undrawn = {});

// Replaces the job's link rows with the conversion's in one transaction and
// only then halves the page size, so that a failed write (reported by the
// write itself) leaves the job as it was. True when both were done.
bool SaveLinkSettings(const SpreadConversion& conversion, const services::LinkSaveSources& sources);

// The linked files of the rows that cannot be read, one line a file
// ("name.pdf: why"), in the order the rows first name them; then the linked
// pages of the files that read which cannot be a book's page, worded as the
// links routes word them, the first few of a long list. Empty when every
// file reads and every page can be used.
QStringList UnreadableLinkedFiles(const QList<services::LinkRecord>& linked);

// The window's OK: converts the linked rows it loaded and writes them back.
// With no linked row, a linked file that cannot be read, or a linked page
// that cannot be used or drawn, nothing is written and the user is told why.
bool ConvertSpreadsToPages(const QList<services::LinkRecord>& linked, const SpreadsToPagesChoice& choice);

}  // namespace utilities
