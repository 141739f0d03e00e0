#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace services {

// The rows of a paper-size pop-up, read from the user database's
// MediaSettings, and the matching of a width and height against its papers.
// The pop-up widget shows the rows and raises its host's events; a chosen
// paper is read with LoadPaper of the paper table.

// What a row stands for: a paper row carries the paper's ID.
constexpr qint32 PaperTitleRow = 0;  // also separators and rows that do nothing
constexpr qint32 PaperCustomRow = -1;
constexpr qint32 PaperSetupRow = -2;

struct PaperRow {
  QString text;  // empty for a separator
  qint32 tag = PaperTitleRow;
  bool separator = false;
};

// The title, setup and custom rows, then the favourites, the user's papers
// and the built-in ones, each paper by its short name and tagged with its
// ID; a paper named "-" is a separator. sizeType 0 words the list for
// papers, any other value for pages. A failed select ends the list there.
QVector<PaperRow> LoadPaperPopupRows(int sizeType);

struct PaperMatch {
  // The ID of the first paper, in the table's order, whose sides each lie
  // within less than a point of the linked width and height (matched) or of
  // the linked height and width (reverseMatched); 0 for none.
  qint32 id = 0;
  bool matched = false;
  bool reverseMatched = false;
};
// No paper is read when either linked side is 0.
PaperMatch MatchPaper(double linkedWidth, double linkedHeight);

// The list row of that paper: the first row tagged with its ID, so that a
// paper sharing its short name with another is never taken for it. -1 when
// the list has no row for it.
int PaperRowIndex(const QVector<PaperRow>& rows, qint32 id);

}  // namespace services
