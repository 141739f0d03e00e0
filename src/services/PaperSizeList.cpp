/*
 * Builds the rows of a paper-size pop-up from MediaSettings and finds the stored paper that fits a
 * given width and height. Rows and papers are linked by the tag alone: LoadPaperPopupRows puts a
 * paper's ID there, MatchPaper yields such an ID, and PaperRowIndex turns it into a position in
 * the loaded rows. Texts and numbers are copied out of a record set before the databases are
 * closed.
 */
#include "services/PaperSizeList.h"

#include "base/ErrorReporting.h"
#include "settings/DatabaseAccess.h"

namespace services {

namespace {

// Adds the papers of a select; False when the select gave no record set.
bool addPapers(QVector<PaperRow>& rows, const QString& sql) {
  const settings::RecordSetRef papers = settings::SelectUserDatabase(sql);
  if (!papers) {
    settings::CloseAllDatabases();
    return false;
  }
  for (; !papers->atEnd(); papers->moveNext()) {
    // The ID of a "-" row is dropped for the title tag, so a separator can never be found by an
    // ID.
    if (papers->field(QStringLiteral("Name")).text() == QLatin1String("-"))
      rows.push_back(PaperRow{QString(), PaperTitleRow, true});
    else
      rows.push_back(PaperRow{papers->field(QStringLiteral("Shortname")).text(),
                              papers->field(QStringLiteral("ID")).integerValue(), false});
  }
  settings::CloseAllDatabases();
  return true;
}

}  // namespace

QVector<PaperRow> LoadPaperPopupRows(int sizeType) {
  QVector<PaperRow> rows;
  try {
    const QString word = sizeType == 0 ? QStringLiteral("Paper") : QStringLiteral("Page");
    rows.push_back(PaperRow{QStringLiteral("Select ") + word + QStringLiteral(" Size"), PaperTitleRow, false});
    rows.push_back(PaperRow{QString(), PaperTitleRow, true});
    rows.push_back(PaperRow{QStringLiteral("Setup ") + word + QStringLiteral(" Sizes.."), PaperSetupRow, false});
    rows.push_back(PaperRow{QStringLiteral("Custom Size"), PaperCustomRow, false});
    rows.push_back(PaperRow{QString(), PaperTitleRow, true});
    // Five rows stand here, the last a separator. Only a size above five, meaning a favourite or
    // user paper was added, calls for another separator before the built-in papers; otherwise two
    // would follow each other.
    const int fixedRows = rows.size();
    if (!addPapers(rows, QStringLiteral("SELECT * FROM MediaSettings WHERE FavouriteItem = 1 ORDER BY Shortname")))
      return rows;
    // A favourite user paper is listed a second time here under the same ID; PaperRowIndex then
    // finds its row among the favourites.
    if (!addPapers(rows, QStringLiteral("SELECT * FROM MediaSettings WHERE DefaultItem = 0 ORDER BY ID"))) return rows;
    if (rows.size() > fixedRows) rows.push_back(PaperRow{QString(), PaperTitleRow, true});
    addPapers(rows, QStringLiteral("SELECT * FROM MediaSettings WHERE DefaultItem = 1 ORDER BY ID"));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
  }
  return rows;
}

PaperMatch MatchPaper(double linkedWidth, double linkedHeight) {
  PaperMatch match;
  if (linkedWidth == 0 || linkedHeight == 0) return match;
  try {
    const settings::RecordSetRef rows = settings::SelectUserDatabase(QStringLiteral("SELECT * FROM MediaSettings"));
    // Both bounds are strict: 595.3 is near 595, 596 is not.
    auto near = [](double a, double b) { return a - b > -1 && a - b < 1; };
    for (; rows && !rows->atEnd(); rows->moveNext()) {
      const double w = rows->field(QStringLiteral("MediaWidth")).doubleValue();
      const double h = rows->field(QStringLiteral("MediaHeight")).doubleValue();
      const bool straight = near(w, linkedWidth) && near(h, linkedHeight);
      // The straight fit is tested first, so a square paper counts as matched, not reversed. A
      // stored 595 by 842 against a linked 842 by 595 sets reverseMatched.
      if (straight || (near(w, linkedHeight) && near(h, linkedWidth))) {
        match.id = rows->field(QStringLiteral("ID")).integerValue();
        match.matched = straight;
        match.reverseMatched = !straight;
        break;
      }
    }
    settings::CloseAllDatabases();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
    settings::CloseAllDatabases();
  }
  return match;
}

int PaperRowIndex(const QVector<PaperRow>& rows, qint32 id) {
  // Title and separators share the tag 0, so it names no single row. The custom and setup tags can
  // be looked up like an ID.
  if (id == PaperTitleRow) return -1;
  for (int i = 0; i < rows.size(); ++i)
    if (!rows[i].separator && rows[i].tag == id) return i;
  return -1;
}

}  // namespace services
