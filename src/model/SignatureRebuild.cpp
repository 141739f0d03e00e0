/*
 * Rebuilds the job tables that describe a sheet: the front and back page cells and the four
 * folding-gap tables. Grid, bleed and binding gap are first read from the signature settings into
 * the model, then the cells are written from the model, while the folding tables take their line
 * counts and gaps from the settings again. Every write goes through the connection of one job
 * transaction. Helpers signal a failure by throwing, and the transaction wrapper turns that into a
 * report and a False result.
 */
#include <algorithm>
#include <functional>
#include <string>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "model/SignatureModel.h"
#include "services/JobTransaction.h"
#include "settings/Database.h"
#include "settings/DatabaseRecord.h"
#include "settings/DicData.h"
#include "settings/Store.h"

namespace model {

namespace {

settings::Value setting(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); }

// The comparison of bleed and gap is made on values rounded to one decimal,
// so that a gap typed as 17 counts as twice a bleed of 8.52.
double oneDecimal(double v) { return QString::number(v, 'f', 1).toDouble(); }

// The database's own words reach the user, as for every failed job write;
// the caller's transaction then rolls the whole rebuild back.
[[noreturn]] void failWrite(settings::Database& db, const QString& what) {
  base::ShowMessage(QStringLiteral("Error %1 - %2(AddID)").arg(db.errorCode()).arg(db.errorMessage()));
  throw base::IOException(what.toStdString());
}

void insertOrThrow(settings::Database& db, const QString& table, const settings::DatabaseRecord& record) {
  if (!db.insertRecord(table, record)) failWrite(db, "cannot write a row of " + table);
}

void emptyTable(settings::Database& db, const QString& table) {
  if (!db.executeSQL(QStringLiteral("DELETE FROM ") + table)) failWrite(db, "cannot empty " + table);
}

[[noreturn]] void tooManyCells() {
  base::ShowMessageWithExplanation(
      QStringLiteral("Too many page cells on the sheet."),
      QStringLiteral("Quirebind lays out at most %1 page cells on a sheet. Please use fewer columns, rows or page "
                     "repeats.")
          .arg(MaxSheetCells));
  throw base::OutOfBoundsException("the sheet has more than " + std::to_string(MaxSheetCells) + " page cells");
}

// Lines of one direction: the rows (or columns) of cells on the sheet, page
// repeats included, plus one.
int lineCount(const char* countKey, const char* repeatKey) {
  // The counts are widened to 64 bits before they are multiplied, so that large typed numbers
  // reach the limit check instead of wrapping. A repeat setting of 0 means one copy, and a
  // negative one is raised to that: 2 rows with a repeat setting of 1 give 2 * 2 + 1 = 5 lines.
  const qint64 lines =
      qint64(setting(countKey).toInt()) * std::max<qint64>(qint64(setting(repeatKey).toInt()) + 1, 1) + 1;
  // A run of cells has one line more than it has cells, hence the limit plus one.
  if (lines > MaxSheetCells + 1) tooManyCells();
  return int(lines);
}

// The outer lines are the sheet edges and get type -1 with no gap. In the binding direction the
// even lines between them are spines with type 1 and the binding gap, and the rest are folds with
// type 0. Five lines there get the types -1, 1, 0, 1, -1; without binding gaps they get -1, 0, 0,
// 0, -1.
void writeFoldingTable(settings::Database& db, const QString& table, int lines, bool bindingDirection,
                       bool noBindingGaps, double binding, double folding) {
  emptyTable(db, table);
  for (int i = 1; i <= lines; ++i) {
    int type = 0;
    double value = folding;
    if (i == 1 || i == lines) {
      type = -1;
      value = 0;
    } else if (bindingDirection && i % 2 == 0 && !noBindingGaps) {
      type = 1;
      value = binding;
    }
    settings::DatabaseRecord record;
    record.setInteger(QStringLiteral("ID"), i);
    record.setInteger(QStringLiteral("FoldingType"), type);
    record.setDouble(QStringLiteral("FoldingValue"), value);
    insertOrThrow(db, table, record);
  }
}

// All of `write` in one job transaction, or nothing of it; a failure is
// reported at `location`.
bool writeInTransaction(const char* location, const char* what, const std::function<void(settings::Database&)>& write) {
  try {
    // The transaction lives inside the try block, so it is already destroyed when the handler
    // below reports. A commit that returns false is turned into an exception to take the same path
    // as a failed write.
    services::JobTransaction tx;
    write(tx.db());
    if (!tx.commit()) throw base::IOException(what);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(location));
    return false;
  }
}

}  // namespace

void PrepareMasterItems(BookSettingsModel& m) {
  m.VCount = setting("VerticalRepeatField").toInt();
  m.HCount = setting("HorizontalRepeatField").toInt();
  m.BindingGapValue = setting("BindingDefaultGapField").toDouble();
  m.Bleedvalue = setting("PageBleedField").toDouble();
  m.ImposingStyle = setting("ImposingStylePopup").toInt();

  // A bleed of 3 needs a gap of 6. With a gap of 4 the correction is -(6 - 4) / 2 = -1, which
  // leaves each page 2 of its bleed. A gap of 0 takes the overlap flag instead, and a gap of 6 or
  // more needs neither.
  const bool gapSmaller = oneDecimal(m.BindingGapValue) < oneDecimal(2 * m.Bleedvalue);
  if (gapSmaller && m.BindingGapValue != 0) {
    // Each page keeps half of the gap as bleed at its binding edge.
    m.BindingGapNegHalfValue = -(2 * m.Bleedvalue - m.BindingGapValue) / 2;
    m.RemoveOverLap = false;
  } else if (gapSmaller) {
    m.RemoveOverLap = true;
  } else {
    m.RemoveOverLap = false;
    m.BindingGapNegHalfValue = 0;
  }
}

void WriteMasterItems(const BookSettingsModel& m, settings::Database& db) {
  const QString front = QStringLiteral("FrontItemSettings");
  const QString back = QStringLiteral("BackItemSettings");
  emptyTable(db, front);
  emptyTable(db, back);

  // Only the repeat count that the loops below use for this binding axis enters the limit.
  const qint64 copies = m.BindingAxis == 0 ? m.MultiRepeatCountV : m.MultiRepeatCountH;
  // Negative counts are raised to 0 so that two of them cannot multiply to a positive number; the
  // loops write nothing for them either. The tables are already emptied here, so a refusal relies
  // on the caller's transaction to bring the old rows back.
  if (qint64(std::max(m.VCount, 0)) * std::max(m.HCount, 0) * std::max<qint64>(copies, 0) > MaxSheetCells)
    tooManyCells();
  int id = 0;
  auto writeCell = [&](int row, int column) {
    // The front and back records of a cell share one ID, which is what pairs them across the two
    // tables.
    ++id;
    for (bool backSide : {false, true}) {
      const QString dicData = settings::EncodeDictionary(ItemDicDefaults(m, row, column, backSide));
      if (dicData.isEmpty()) throw base::IOException("a page cell's settings cannot be encoded");
      settings::DatabaseRecord record;
      record.setInteger(QStringLiteral("ID"), id);
      record.setText(QStringLiteral("DicData"), dicData);
      insertOrThrow(db, backSide ? back : front, record);
    }
  };
  // Copies of a page follow each other: whole grid rows on a vertical spine,
  // single cells within their row on a horizontal one.
  for (int row = 1; row <= m.VCount; ++row) {
    // With two columns and two copies, a vertical spine gives the columns 1, 2, 1, 2 and a
    // horizontal one 1, 1, 2, 2. Copies are built from the same row and column, so only their IDs
    // tell them apart.
    if (m.BindingAxis == 0) {
      for (int copy = 1; copy <= m.MultiRepeatCountV; ++copy)
        for (int column = 1; column <= m.HCount; ++column) writeCell(row, column);
    } else {
      for (int column = 1; column <= m.HCount; ++column)
        for (int copy = 1; copy <= m.MultiRepeatCountH; ++copy) writeCell(row, column);
    }
  }
}

void WriteFoldings(const BookSettingsModel& m, settings::Database& db) {
  // Horizontal lines lie between rows, so they are counted from the vertical repeats, and vertical
  // lines from the horizontal ones.
  const int horizontalLines = lineCount("VerticalRepeatField", "PagerepeatVerticalPopup");
  const int verticalLines = lineCount("HorizontalRepeatField", "PagerepeatHorizontalPopup");
  const double binding = setting("BindingDefaultGapField").toDouble();
  double h = setting("HorizontalFoldingGapField").toDouble();
  double v = setting("VerticalFoldingGapField").toDouble();

  // The job type counts only in Manual Imposition.
  bool noBindingGaps = false;
  if (m.ImposingStyle == 1) {
    // Manual imposition starts without binding gaps, and only job type 0 brings them back. Type 1
    // also clears the folding gap in the binding direction, and type 2 clears both folding gaps
    // when the single cut is checked.
    noBindingGaps = true;
    switch (m.index(QStringLiteral("JobTypePopup"))) {
      case 0:
        noBindingGaps = false;
        break;
      case 1:
        (m.BindingAxis == 0 ? v : h) = 0;
        break;
      case 2:
        if (m.checked(QStringLiteral("SingleCutCheck"))) h = v = 0;
        break;
      default:
        break;
    }
  }

  for (const char* table : {"FoldingSettingsHorizontal", "BackFoldingSettingsHorizontal"})
    writeFoldingTable(db, QString::fromLatin1(table), horizontalLines, m.BindingAxis == 1, noBindingGaps, binding, h);
  for (const char* table : {"FoldingSettingsVertical", "BackFoldingSettingsVertical"})
    writeFoldingTable(db, QString::fromLatin1(table), verticalLines, m.BindingAxis == 0, noBindingGaps, binding, v);
}

bool CreateMasterItems(BookSettingsModel& model, int requiredPageCount) {
  (void)requiredPageCount;
  return writeInTransaction("Signature Engine-004", "the page cells cannot be committed", [&](settings::Database& db) {
    PrepareMasterItems(model);
    WriteMasterItems(model, db);
  });
}

bool CreateFoldings(const BookSettingsModel& model) {
  return writeInTransaction("Signature Engine-003", "the folding gaps cannot be committed",
                            [&](settings::Database& db) { WriteFoldings(model, db); });
}

bool RebuildSignature(BookSettingsModel& model) {
  return writeInTransaction("Signature Engine-004", "the rebuilt signature cannot be committed",
                            [&](settings::Database& db) {
                              // The order matters: the cells need the grid, and the folding tables
                              // need the imposing style, that this step puts into the model.
                              PrepareMasterItems(model);
                              WriteMasterItems(model, db);
                              WriteFoldings(model, db);
                            });
}

}  // namespace model
