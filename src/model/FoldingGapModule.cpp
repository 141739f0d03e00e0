/*
 * Reads, classifies and rewrites the strip rows of the job's folding tables, and warns when the
 * sheet is larger than its paper. Bulk edits run through one template that loads a table in rowid
 * order, hands each strip to a callback with its position, and commits the tables together. Strip
 * kinds have to be assigned first, because the gap sums and the distribution pick their rows by
 * kind. Distribution takes pages and binding gaps from the paper size, then shares out the rest.
 * The sums and the flag for a warning already shown live in ModelState, and the layout comes from
 * SignatureSettings. Failures inside the try blocks are reported there and come back as false, an
 * empty optional or a result code.
 */
#include "model/FoldingGapModule.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "model/ModelState.h"
#include "model/SheetFit.h"
#include "services/JobTransaction.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace model {

namespace {

// Cell counts from a damaged job must not drive endless loops; no real
// signature comes near this.
constexpr double MaxCellCount = 100000.0;

int signatureInt(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); }
double signatureDouble(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toDouble(); }
double preferenceDouble(const char* key) { return settings::GetGlobalPreference(QString::fromLatin1(key)).toDouble(); }

// In 64 bits: a damaged index of the largest whole number must not overflow.
int repeatFactor(const char* key) { return int(std::clamp<qint64>(qint64(signatureInt(key)) + 1, 1, INT32_MAX)); }

// The clamp comes before the cast because converting a double outside the int range is undefined.
// A product of 250000 becomes 100000, and -3 becomes 0.
int boundedCount(double count) { return int(std::clamp(count, 0.0, MaxCellCount)); }

// Throws when no signature dictionary is present, so a setting is not dropped silently.
// UpgradeFoldingTypes and CheckSignatureFitsPaper call this outside any try block of their own, so
// the exception passes on to their callers.
void setSignature(const char* key, const settings::Value& value) {
  settings::DictionaryRef& d = settings::Store::current().SignatureSettings;
  if (!d) throw base::NilObjectException("no SignatureSettings");
  d->set(QString::fromLatin1(key), value);
}

// One strip of a folding table as stored.
struct Strip {
  // The update key. Writing by rowid touches exactly the row that was read, even if several rows
  // share an ID.
  qint64 rowKey = 0;
  qint32 id = 0;
  qint32 type = 0;
  double value = 0.0;
};

// A gap table that gave no rows to read while a gap was being saved.
struct UnreadableGapTable {};

// Copies the whole table into memory, so the record set is gone before a caller starts updating
// the same table. The rowid order matters: callers take index + 1 as the strip's position on the
// sheet. An empty table gives an empty vector, while a failed query throws.
std::vector<Strip> readStrips(settings::Database& db, const QString& table) {
  settings::RecordSetRef rows =
      db.selectSQL(QStringLiteral("SELECT rowid AS RowKey, ID, FoldingType, FoldingValue FROM ") + table +
                   QStringLiteral(" ORDER BY rowid"));
  if (!rows) throw base::IOException(("cannot read " + table + ": " + db.errorMessage()).toStdString());
  std::vector<Strip> strips;
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
    Strip s;
    s.rowKey = rows->field(QStringLiteral("RowKey")).value().toLongLong();
    s.id = rows->field(QStringLiteral("ID")).integerValue();
    s.type = rows->field(QStringLiteral("FoldingType")).integerValue();
    s.value = rows->field(QStringLiteral("FoldingValue")).doubleValue();
    strips.push_back(s);
  }
  return strips;
}

// Writes kind and width together, so an edit that changes one of them puts the other back as it
// was read. The table name is joined into the text because SQL parameters can stand for values but
// not for names.
void writeStrip(settings::Database& db, const QString& table, const Strip& s) {
  if (!db.executeSQL(
          QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FoldingType = ?, FoldingValue = ? WHERE rowid = ?"),
          {s.type, s.value, s.rowKey}))
    throw base::IOException(("cannot write " + table + ": " + db.errorMessage()).toStdString());
}

// Turns a refused commit into an exception, so it takes the same path as a failed read or write
// and the caller reports failure.
void commitOrThrow(services::JobTransaction& tx) {
  if (!tx.commit()) throw base::IOException("the folding tables could not be committed");
}

// The four tables in the order every pass walks them.
struct TableRef {
  // Horizontal strips lie between rows of cells, so their widths add up along the sheet's height;
  // vertical strips add up along its width.
  bool horizontal;
  bool back;
};
constexpr TableRef AllTables[] = {{true, false}, {true, true}, {false, false}, {false, true}};

// Applies the edit to every row of the four tables in one transaction.
template <typename Edit>
void editAllTables(Edit edit) {
  // One transaction spans all four tables. An exception from a read or a write leaves before
  // commitOrThrow is reached, so tables already walked are not committed on their own.
  services::JobTransaction tx;
  for (const TableRef& t : AllTables) {
    const QString table = FoldingTableName(t.horizontal, t.back);
    // Reads through the transaction's own database, the same one the writes below use.
    std::vector<Strip> strips = readStrips(tx.db(), table);
    for (size_t i = 0; i < strips.size(); ++i) {
      // The position is counted from the row order and not taken from the ID column, so the edit
      // relies on rows being stored from one sheet edge to the other.
      edit(t, int(i) + 1, strips[i]);
      writeStrip(tx.db(), table, strips[i]);
    }
  }
  commitOrThrow(tx);
}

// The binding-gap sum of a front table; none when it cannot be read.
std::optional<double> bindingGapSum(const QString& table) {
  // An aggregate without GROUP BY gives one row even when no strip matches, so the atEnd test
  // below does not mistake a table without binding gaps for an unreadable one.
  settings::RecordSetRef rows = settings::SelectJobDatabase(
      QStringLiteral("SELECT SUM(FoldingValue) AS GapSum FROM ") + table + QStringLiteral(" WHERE FoldingType = ?"),
      {BindingGap});
  if (!rows || rows->atEnd()) return std::nullopt;
  const double sum = rows->field(QStringLiteral("GapSum")).doubleValue();
  // A sum that is infinite or not a number counts as unreadable, since it would spoil every width
  // computed from it.
  if (!std::isfinite(sum)) return std::nullopt;
  return sum;
}

bool usableWidth(double width) { return std::isfinite(width) && width >= 0.0; }

void showInvalidGap() {
  base::ShowMessageWithExplanation(QStringLiteral("The gap value is not valid"),
                                   QStringLiteral("Please enter a gap width of 0 or more."));
}

}  // namespace

QString FoldingTableName(bool horizontal, bool back) {
  return QString(back ? QStringLiteral("BackFoldingSettings") : QStringLiteral("FoldingSettings")) +
         (horizontal ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"));
}

// The repeat popups store an index that starts at 0, so repeatFactor adds 1: 4 columns with index
// 1 give 4 * 2 = 8. The product is formed in double, where two large ints cannot overflow, and is
// bounded afterwards.
SheetCounts SheetCellCounts() {
  SheetCounts counts;
  counts.columns =
      boundedCount(double(signatureInt("HorizontalRepeatField")) * repeatFactor("PagerepeatHorizontalPopup"));
  counts.rows = boundedCount(double(signatureInt("VerticalRepeatField")) * repeatFactor("PagerepeatVerticalPopup"));
  return counts;
}

// The edge test has to come first. With 4 columns the last position is 5 and the kinds across the
// axis are edge, binding, folding, binding, edge. With 3 columns the last position is 4, which is
// even but still an edge.
int FoldingTypeFor(int position, int lastPosition, bool acrossBindingAxis, int imposingStyle) {
  if (position == 1 || position == lastPosition) return SheetEdge;
  if (acrossBindingAxis && position % 2 == 0 && imposingStyle == 0) return BindingGap;
  return FoldingGap;
}

// Changes kinds only; the stored widths go back as they were read. The settings are read once
// before the transaction, so all four tables are classified from the same layout.
bool AssignFoldingTypes() {
  try {
    const int style = signatureInt("ImposingStylePopup");
    const int axis = signatureInt("BindingAxisPopupMenu");
    const SheetCounts counts = SheetCellCounts();
    editAllTables([&](const TableRef& t, int position, Strip& s) {
      // A row of n cells has n - 1 gaps and two edges, which makes n + 1 strips: 8 columns end at
      // position 9. Horizontal tables separate rows, hence the row count for them.
      const int last = (t.horizontal ? counts.rows : counts.columns) + 1;
      // Axis 0 puts the binding gaps between columns, in the vertical tables; axis 1 puts them
      // between rows, in the horizontal ones.
      const bool across = t.horizontal ? axis == 1 : axis == 0;
      s.type = FoldingTypeFor(position, last, across, style);
    });
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-003"));
    return false;
  }
}

bool UpgradeFoldingTypes() {
  if (!AssignFoldingTypes()) return false;
  // Written only after the kinds are committed, so a failed upgrade does not mark the job as
  // upgraded.
  setSignature("VersionInfoField", settings::Value(4));
  return true;
}

// The two sums are stored one after the other. If the second cannot be read, HorizontalGapSum
// already holds its new value although the result is false, so callers should not use either sum
// after a failure.
bool SumFoldingValues() {
  try {
    ModelState& state = ModelState::current();
    const std::optional<double> horizontal = bindingGapSum(FoldingTableName(true, false));
    // The sum is already held as a plain double, so the databases can be closed here, before a
    // message may wait for the user.
    settings::CloseAllDatabases();
    if (!horizontal) {
      base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 1);
      return false;
    }
    state.HorizontalGapSum = *horizontal;
    const std::optional<double> vertical = bindingGapSum(FoldingTableName(false, false));
    settings::CloseAllDatabases();
    if (!vertical) {
      // Code 3 marks the vertical table, as code 1 above marks the horizontal one.
      base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 3);
      return false;
    }
    state.VerticalGapSum = *vertical;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-022"));
    settings::CloseAllDatabases();
    return false;
  }
}

// Zeroes the sheet edges too, unlike SetAllFoldingGaps, which leaves every strip that is not a
// folding gap alone.
bool RewriteFoldingTables() {
  try {
    editAllTables([](const TableRef&, int, Strip& s) {
      s.value = 0.0;
      if (s.type == BindingGap) s.type = FoldingGap;
    });
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-022"));
    return false;
  }
}

bool SetAllFoldingGaps(double horizontalGap, double verticalGap) {
  try {
    // Both widths are checked before the transaction opens, so one bad width also stops the good
    // one from being written.
    if (!usableWidth(horizontalGap) || !usableWidth(verticalGap)) {
      showInvalidGap();
      return false;
    }
    editAllTables([&](const TableRef& t, int, Strip& s) {
      if (s.type == FoldingGap) s.value = t.horizontal ? horizontalGap : verticalGap;
    });
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-122"));
    return false;
  }
}

// Each direction gets (paper - pages - binding gaps) / shares. With style 0, axis 0, 4 columns of
// 200, paper 1000 and binding gaps of 20 in all, 820 is used and 180 is left for 2 shares, so each
// vertical folding gap becomes 90. Shares outnumber the folding gaps by one, and that last share
// is written to no strip: it is the paper left at the outer edges.
DistributionResult DistributeFoldingGaps() {
  try {
    const int style = signatureInt("ImposingStylePopup");
    const int repH = repeatFactor("PagerepeatHorizontalPopup");
    const int repV = repeatFactor("PagerepeatVerticalPopup");
    // Past this test both repeat factors are 1, so the cell counts below are plain page counts.
    if (repH > 1 || repV > 1) {
      base::ShowMessageWithExplanation(
          QStringLiteral("Auto Folding Gap can not to be set with Page Clone option"),
          QStringLiteral("Please disable the cloning option to distribute folding values"));
      return DistributionResult::RefusedForPageClones;
    }
    const SheetCounts counts = SheetCellCounts();
    const int C = counts.columns, R = counts.rows;
    const double minWidth = preferenceDouble("HorizontalFoldingGapField");
    const double minHeight = preferenceDouble("VerticalFoldingGapField");
    // Keeps the divisions below away from zero shares.
    if (C < 1 || R < 1) {
      base::Log::write(QStringLiteral("Folding gaps not distributed: the signature has no cells"));
      return DistributionResult::NoCells;
    }
    // Comes after the test for at least one cell, so an even count here is 2 or more and half of
    // it is still a valid divisor.
    if (style == 0 && (C % 2 != 0 || R % 2 != 0)) return DistributionResult::OddCellCount;

    const int axis = signatureInt("BindingAxisPopupMenu");
    const double paperW = signatureDouble("MediaWidthField");
    const double paperH = signatureDouble("MediaHeightField");

    ModelState& state = ModelState::current();
    // Manual imposition keeps these zeros, because its binding gaps are turned into folding gaps
    // below. In automatic imposition SumFoldingValues replaces them.
    state.HorizontalGapSum = 0.0;
    state.VerticalGapSum = 0.0;
    // Widths computed from sums that could not be read would be wrong for
    // every gap: the distribution stops instead.
    if (style == 0 && !SumFoldingValues()) return DistributionResult::Failed;

    // With axis 0 the crop width runs along the sheet's width. Otherwise the page lies turned, and
    // its height and width change places.
    const double pageW = signatureDouble(axis == 0 ? "PageCropWidthField" : "PageCropHeightField");
    const double pageH = signatureDouble(axis == 0 ? "PageCropHeightField" : "PageCropWidthField");
    // The names cross over on purpose: vertical strips use up width, horizontal strips use up
    // height.
    const double usedW = state.VerticalGapSum + pageW * C;
    const double usedH = state.HorizontalGapSum + pageH * R;
    int sharesW = C, sharesH = R;
    // Across the binding axis every second gap is a binding gap whose width is already in the sum,
    // so only half as many shares remain. The other direction keeps one share per cell.
    if (style == 0) {
      if (axis == 0)
        sharesW = C / 2;
      else
        sharesH = R / 2;
    }
    double gapW = (paperW - usedW) / sharesW;
    double gapH = (paperH - usedH) / sharesH;
    // This has to precede the comparisons. Comparing with NaN yields false, so a NaN width would
    // cause no warning, pass through std::max and reach the tables.
    if (!std::isfinite(gapW) || !std::isfinite(gapH) || !std::isfinite(minWidth) || !std::isfinite(minHeight)) {
      base::Log::write(QStringLiteral("Folding gaps not distributed: the sizes give no finite width"));
      return DistributionResult::Failed;
    }
    // The rounding lets shortfalls of less than a point or so pass without a warning. With a
    // minimum of 10, a gap of 9.2 rounds up to 10 and is accepted, while 8.9 gives 9 and warns. In
    // both cases the gap is raised to 10 below and the distribution goes on.
    if (std::ceil(gapW) < std::floor(minWidth) || std::ceil(gapH) < std::floor(minHeight)) CheckSignatureFitsPaper();
    gapW = std::max(gapW, minWidth);
    gapH = std::max(gapH, minHeight);

    // Manual imposition clears the tables first; both steps land together.
    const bool manual = style != 0;
    editAllTables([&](const TableRef& t, int, Strip& s) {
      if (manual) {
        s.value = 0.0;
        if (s.type == BindingGap) s.type = FoldingGap;
      }
      // Tests the kind after the manual step may have changed it, so a former binding gap receives
      // its share in the same pass. In automatic imposition binding gaps and edges pass through
      // unchanged.
      if (s.type == FoldingGap) s.value = t.horizontal ? gapH : gapW;
    });

    // The apply of the book settings that asked for this shows the job once
    // it is done, with its page numbers and the sheet's check.
    if (base::JobState* job = base::JobState::currentOrNull()) job->SignatureListCurrent = false;
    return DistributionResult::Distributed;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-003"));
    return DistributionResult::Failed;
  }
}

// True means that the sheet was measured, not that it fits. The outcome goes into the job's
// PaperFitMessage, which is emptied on a fit, even when the warning itself is held back because it
// was already shown.
bool CheckSignatureSize() {
  const std::optional<SheetFit> fit = JobSheetFit();
  if (!fit) return false;
  try {
    if (base::JobState* job = base::JobState::currentOrNull())
      job->PaperFitMessage = fit->fits() ? QString() : SheetTooLargeMessage();
    if (!fit->fits()) {
      // The progress display is closed before the warning comes up.
      base::CloseProgress();
      CheckSignatureFitsPaper();
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-003"));
    return false;
  }
}

bool CheckChangedSignatureSize() {
  // The flag has to be cleared first; left set by an earlier warning, it would keep
  // CheckSignatureFitsPaper silent.
  ModelState::current().PaperFitMessageShown = false;
  return CheckSignatureSize();
}

void CheckSignatureFitsPaper() {
  ModelState& state = ModelState::current();
  if (state.PaperFitMessageShown) return;
  // A job trimmed on the margin still prints on its paper: the sheet that
  // does not fit is told again, only the switch is not.
  const bool trimming = settings::GetSignatureSetting(QStringLiteral("TrimOutputPDFCheck")).toBool();
  // The switch to trimming happens only for output method 0 with trimming still off. Once it is
  // set, later warnings take this first branch and no longer announce a change.
  if (signatureInt("OutputMethodPopup") != 0 || trimming) {
    base::ShowMessageWithExplanation(SheetTooLargeMessage(), SheetTooLargeExplanation());
  } else {
    base::ShowMessageWithExplanation(
        SheetTooLargeMessage(),
        SheetTooLargeExplanation() + base::LineBreak() + base::LineBreak() +
            QStringLiteral("Print Run Paper Setup has changed to 'Use Slug Area Margin for Output PDF Size'"));
    setSignature("TrimOutputPDFCheck", settings::Value(true));
  }
  // Set last, so if storing the trim setting throws, the warning does not count as shown.
  state.PaperFitMessageShown = true;
}

std::optional<double> LoadFoldingValue(int direction, int itemID, bool backShown) {
  try {
    const QString table = FoldingTableName(direction == 0, backShown);
    settings::RecordSetRef rows = settings::SelectJobDatabase(
        QStringLiteral("SELECT FoldingValue FROM ") + table + QStringLiteral(" WHERE ID = ?"), {itemID});
    if (!rows) {
      settings::CloseAllDatabases();
      base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 1);
      return std::nullopt;
    }
    // An existing table without the asked row gets code 2, which tells it apart from the failed
    // query above with code 1.
    if (rows->atEnd()) {
      settings::CloseAllDatabases();
      base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 2);
      return std::nullopt;
    }
    // The width is copied out before the databases are closed, because the record set belongs to
    // them.
    const double value = rows->field(QStringLiteral("FoldingValue")).doubleValue();
    settings::CloseAllDatabases();
    return value;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Folding Engine-001"));
    settings::CloseAllDatabases();
    return std::nullopt;
  }
}

// Runs one pass for a one-sided form and two for a two-sided one, all in a single transaction. A
// problem in the second pass therefore also discards what the first pass wrote.
bool SaveFoldingValue(int direction, int itemID, double value, bool changeAll, bool backShown) {
  try {
    if (!usableWidth(value)) {
      showInvalidGap();
      return false;
    }
    const bool horizontal = direction == 0;
    const bool tumble = signatureInt("PaperTurningPopupMenu") != 0;
    const int lastPass = signatureInt("SignaturePerFormPopup") == 1 ? 1 : 0;
    const SheetCounts counts = SheetCellCounts();
    // Noted here and reported only after the block below has ended, so no transaction is open
    // while the message is on screen.
    bool missingRow = false;
    {
      services::JobTransaction tx;
      for (int pass = 0; pass <= lastPass && !missingRow; ++pass) {
        if (changeAll) {
          // With changeAll the passes simply mean front, then back; itemID and backShown play no
          // part.
          const QString table = FoldingTableName(horizontal, pass > 0);
          std::vector<Strip> strips;
          // A failed read gets its own exception type, which leads to a message for a table that
          // gave no rows. A failed write stays an IOException and goes to the general handler.
          try {
            strips = readStrips(tx.db(), table);
          } catch (const base::IOException&) {
            throw UnreadableGapTable();
          }
          // The sheet edges, first and last, keep their widths.
          for (size_t i = 1; i + 1 < strips.size(); ++i) {
            strips[i].value = value;
            writeStrip(tx.db(), table, strips[i]);
          }
          continue;
        }
        // The first pass writes the side on view, the second the opposite one.
        const bool back = pass == 0 ? backShown : !backShown;
        int id = itemID;
        // IDs are taken to run from 1 to cells + 1. With 4 columns, gap 2 lies in front of 4 + 2 -
        // 2 = 4, and the middle gap 3 in front of itself. In the direction that is not mirrored
        // the ID stays the same.
        if (pass > 0) {
          // The row the paper turning puts behind the gap: turning mirrors
          // the columns, tumbling the rows.
          if (horizontal && tumble) id = counts.rows + 2 - itemID;
          if (!horizontal && !tumble) id = counts.columns + 2 - itemID;
        }
        const QString table = FoldingTableName(horizontal, back);
        settings::RecordSetRef rows = tx.db().selectSQL(
            QStringLiteral("SELECT rowid AS RowKey FROM ") + table + QStringLiteral(" WHERE ID = ? ORDER BY rowid"),
            {id});
        if (!rows) throw UnreadableGapTable();
        // Leaves without committing; a width written in the first pass is given up along with this
        // one.
        if (rows->atEnd()) {
          missingRow = true;
          break;
        }
        const qint64 rowKey = rows->field(QStringLiteral("RowKey")).value().toLongLong();
        if (!tx.db().executeSQL(
                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FoldingValue = ? WHERE rowid = ?"),
                {value, rowKey}))
          throw base::IOException(("cannot write " + table).toStdString());
      }
      if (!missingRow) commitOrThrow(tx);
    }
    if (missingRow) {
      // The tables are out of step with the book settings: writing one side
      // only would put them further apart.
      base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 2);
      return false;
    }
    return true;
  } catch (const UnreadableGapTable&) {
    // Nothing was committed; the user hears of it, not only the log.
    base::Log::write(QStringLiteral("A folding-gap table could not be read while a gap was saved"));
    base::ShowOperationError(QStringLiteral("LoadFoldingValues"), 2);
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Folding Engine-002"));
    return false;
  }
}

// The text is screened first because ParseMeasurement hands back a plain number. Leading spaces, a
// plus sign and a bare decimal mark such as ".5" or ",5" are accepted; "-3", "mm" and a lone "."
// are not. The expression is static, so it is built once.
std::optional<double> ParseGapValue(const QString& text) {
  static const QRegularExpression startsWithNumber(QStringLiteral("^\\s*\\+?(\\d|[.,]\\d)"));
  if (!startsWithNumber.match(text).hasMatch()) return std::nullopt;
  const double points = settings::ParseMeasurement(text);
  if (!usableWidth(points)) return std::nullopt;
  return points;
}

}  // namespace model
