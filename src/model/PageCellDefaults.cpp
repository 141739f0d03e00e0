/*
 * Builds the default settings record of one page cell from the book settings, its row and column
 * (from 1) and its side. ItemDicDefaults first writes a complete neutral record, then lets the
 * rule set chosen by imposing style and job type overwrite parts of it, so the neutral values must
 * come first. The rules write through Cell, which only refers to the record and must not outlive
 * it. GetItemDicDefaults also puts the record into the store, and PageCellNumberKeys reads the
 * numeric keys off the same neutral record.
 */
#include "base/ErrorReporting.h"
#include "model/SignatureModel.h"
#include "services/PageCellSettings.h"
#include "settings/DicData.h"
#include "settings/Store.h"

namespace model {

namespace {

using settings::Value;

QString key(const char* base, int n) { return QString::fromLatin1(base) + QString::number(n); }
QString bleedKey(int edge) { return key("PageBleedAdjustmentField", edge); }

// Edges 0 left, 1 top, 2 right, 3 bottom; corners 0 bottom-left, 1 top-left,
// 2 top-right, 3 bottom-right.
struct Cell {
  settings::Dictionary& d;
  void set(const QString& k, const Value& v) { d.set(k, v); }
  void horizontalMarks(int corner, bool on) { set(key("HorizontalCropMarkCheck", corner), Value(on)); }
  void verticalMarks(int corner, bool on) { set(key("VerticalCropMarkCheck", corner), Value(on)); }
  void bleed(int edge, double v) { set(bleedKey(edge), Value(v)); }
  void noBleed(int edge) { set(bleedKey(edge), Value(0)); }
};

enum class Direction { Across, Along };

// Pages that touch across the spine lose their bleed where they touch; along
// the spine only the outer edges are set.
void columnMarks(Cell& cell, int c, int nC, double b, Direction dir) {
  const bool across = dir == Direction::Across;
  bool left, right;
  // The single column is tested first because it is both first and last; taken as c == 1 it would
  // lose its right-hand marks.
  if (nC == 1) {
    left = right = true;
    cell.noBleed(0);
    cell.noBleed(2);
  } else if (c == 1) {
    left = true, right = false;
    cell.noBleed(0);
    // With b = 3 and two columns across the spine, column 1 gets -3 on its right edge and column 2
    // gets -3 on its left. Along the spine the touching edge is not written and keeps the neutral
    // 0. Subtracting from 0.0 also keeps a zero bleed from becoming -0.
    if (across) cell.bleed(2, 0.0 - b);
  } else if (c == nC) {
    left = false, right = true;
    if (across) cell.bleed(0, 0.0 - b);
    cell.noBleed(2);
  } else {
    left = right = false;
    if (across) {
      cell.bleed(0, 0.0 - b);
      cell.bleed(2, 0.0 - b);
    }
  }
  cell.horizontalMarks(0, left);
  cell.horizontalMarks(1, left);
  cell.horizontalMarks(2, right);
  cell.horizontalMarks(3, right);
}

// Rows count from the bottom: row 1 carries the bottom corner marks and meets row 2 at its top
// edge. For three rows, b = 3 and Across, row 2 gets -3 on edges 1 and 3 and no vertical marks.
void rowMarks(Cell& cell, int r, int nR, double b, Direction dir) {
  const bool across = dir == Direction::Across;
  bool bottom, top;
  if (nR == 1) {
    bottom = top = true;
    cell.noBleed(1);
    cell.noBleed(3);
  } else if (r == 1) {
    bottom = true, top = false;
    if (across) cell.bleed(1, 0.0 - b);
    cell.noBleed(3);
  } else if (r == nR) {
    bottom = false, top = true;
    cell.noBleed(1);
    if (across) cell.bleed(3, 0.0 - b);
  } else {
    bottom = top = false;
    if (across) {
      cell.bleed(1, 0.0 - b);
      cell.bleed(3, 0.0 - b);
    }
  }
  cell.verticalMarks(0, bottom);
  cell.verticalMarks(3, bottom);
  cell.verticalMarks(1, top);
  cell.verticalMarks(2, top);
}

bool even(int n) { return n % 2 == 0; }

// Cells are bound in pairs, columns 1 and 2, 3 and 4 for axis 0, or rows likewise for the other
// axis. The odd cell has the gap on its right or top edge, the even one on its left or bottom
// edge, so the two gaps meet at the spine.
void bookRules(Cell& cell, const BookSettingsModel& m, int r, int c, bool bookTurn) {
  const int nC = m.HCount;
  const int nR = m.VCount;
  cell.set(QStringLiteral("Row"), Value(r));
  cell.set(QStringLiteral("Column"), Value(c));
  cell.set(QStringLiteral("HCount"), Value(nC));
  cell.set(QStringLiteral("VCount"), Value(nR));
  const Value gap(m.BindingGapNegHalfValue);
  if (m.BindingAxis == 0) {
    cell.set(QStringLiteral("PageBindingSidePopup"), Value(even(c) ? 1 : 3));
    cell.set(bleedKey(even(c) ? 0 : 2), gap);
    // Rotation alternates by row: odd rows get 0 and even rows 1, and bookTurn swaps the two.
    const bool upright = even(r) == bookTurn;
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(upright ? 0 : 1));
    cell.horizontalMarks(0, !even(c));
    cell.horizontalMarks(1, !even(c));
    // The last column of an odd count has no partner, so it needs its right marks too: of three
    // columns, column 1 has left marks, column 2 right marks and column 3 both.
    cell.horizontalMarks(2, even(c) || c == nC);
    cell.horizontalMarks(3, even(c) || c == nC);
    for (int corner = 0; corner < 4; ++corner) cell.verticalMarks(corner, true);
  } else {
    cell.set(QStringLiteral("PageBindingSidePopup"), Value(even(r) ? 4 : 2));
    cell.set(bleedKey(even(r) ? 3 : 1), gap);
    const bool quarter = even(c) != bookTurn;  // 90 degrees, else 270
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(quarter ? 2 : 3));
    for (int corner = 0; corner < 4; ++corner) cell.horizontalMarks(corner, true);
    cell.verticalMarks(0, !even(r));
    cell.verticalMarks(3, !even(r));
    cell.verticalMarks(1, even(r) || r == nR);
    cell.verticalMarks(2, even(r) || r == nR);
  }
  cell.set(QStringLiteral("FoldingCrossMark"), Value(c < nC && r < nR));
  // Each fold is marked once per sheet edge. In a 2 by 2 side, cell (1,1) gets marks 0 and 3, row
  // 1 column 2 gets mark 2, row 2 column 1 gets mark 1 and the last cell none. The tests against 1
  // keep a single row or column from being marked twice.
  cell.set(key("FoldingMarkCheck", 0), Value(c == 1 && r != nR && !(r == 1 && nC == 1)));
  cell.set(key("FoldingMarkCheck", 1), Value(r == nR && r != 1 && c != nC));
  cell.set(key("FoldingMarkCheck", 2), Value(c == nC && c != 1 && r != nR));
  cell.set(key("FoldingMarkCheck", 3), Value(r == 1 && c != nC));
}

void brochureRules(Cell& cell, const BookSettingsModel& m, int r, int c, double b, bool crossTurn) {
  if (m.BindingAxis == 0) {
    // Turning the sheet brings row r behind row nR + 1 - r. With two rows that partner already has
    // the other rotation; with three it has the same parity, so only an odd count needs the swap.
    const bool flipped = crossTurn && !even(m.VCount);
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(even(r) != flipped ? 1 : 0));
    columnMarks(cell, c, m.HCount, b, Direction::Across);
    rowMarks(cell, r, m.VCount, b, Direction::Along);
  } else {
    const bool flipped = crossTurn && !even(m.HCount);
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(even(c) != flipped ? 2 : 3));
    columnMarks(cell, c, m.HCount, b, Direction::Along);
    rowMarks(cell, r, m.VCount, b, Direction::Across);
  }
}

// Rotation is the same for the whole side, and touching edges lose their bleed in both directions:
// with b = 3, cell (1,1) of a 2 by 2 side gets -3 on the right and top and 0 elsewhere.
void singleCutRules(Cell& cell, const BookSettingsModel& m, int r, int c, double b, bool crossTurn) {
  if (m.BindingAxis == 0)
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(crossTurn ? 1 : 0));
  else
    cell.set(QStringLiteral("PageRotationAnglePopup"), Value(crossTurn ? 2 : 3));
  columnMarks(cell, c, m.HCount, b, Direction::Across);
  rowMarks(cell, r, m.VCount, b, Direction::Across);
}

void stackRules(Cell& cell, const BookSettingsModel& m, bool backSide, bool stackTurn) {
  int rotation;
  if (m.BindingAxis == 0)
    rotation = !backSide || stackTurn ? 0 : 1;
  else
    rotation = !backSide ? 3 : (stackTurn ? 2 : 3);
  cell.set(QStringLiteral("PageRotationAnglePopup"), Value(rotation));
  // Overrides the model's RemoveOverLap, which the neutral record has already taken over.
  cell.set(QStringLiteral("RemoveOverLapCheck"), Value(false));
  for (int corner = 0; corner < 4; ++corner) {
    cell.horizontalMarks(corner, true);
    cell.verticalMarks(corner, true);
  }
}

// Every key of a page cell at the value that means "nothing special".
void writeNeutralRecord(Cell& cell, const BookSettingsModel& m) {
  // Whether a value here is a number decides if PageCellNumberKeys lists its key, so changing a
  // type changes that list as well.
  cell.set(QStringLiteral("SymbolicPageNumberPopup"), Value(QStringLiteral("None")));
  cell.set(services::PageNumberKey(), Value(0));
  cell.set(QStringLiteral("PageRotationAnglePopup"), Value(0));
  cell.set(QStringLiteral("PageScaleHorizontalField"), Value(100));
  cell.set(QStringLiteral("PageScaleVerticalField"), Value(100));
  cell.set(QStringLiteral("PageBindingSidePopup"), Value(0));
  for (int i = 0; i < 4; ++i) {
    cell.noBleed(i);
    cell.horizontalMarks(i, false);
    cell.verticalMarks(i, false);
    cell.set(key("FoldingMarkCheck", i), Value(false));
  }
  cell.set(QStringLiteral("FoldingCrossMark"), Value(false));
  cell.set(QStringLiteral("RemoveOverLapCheck"), Value(m.RemoveOverLap));
  // Only bookRules fills these four in; records of the other rule sets keep 0.
  for (const char* k : {"Row", "Column", "HCount", "VCount"}) cell.set(QString::fromLatin1(k), Value(0));
}

}  // namespace

settings::DictionaryRef ItemDicDefaults(const BookSettingsModel& m, int r, int c, bool backSide) {
  const double b = settings::GetSignatureSetting(QStringLiteral("PageBleedField")).toDouble();
  settings::DictionaryRef record = settings::makeDictionary();
  Cell cell{*record};
  writeNeutralRecord(cell, m);

  const bool twoSided = m.index(QStringLiteral("SignaturePerFormPopup")) == 1;
  const bool turn = m.index(QStringLiteral("PaperTurningPopupMenu")) == 0;
  const bool tumble = m.index(QStringLiteral("PaperTurningPopupMenu")) == 1;
  const int axis = m.index(QStringLiteral("BindingAxisPopupMenu"));
  const bool oddRows = !even(m.index(QStringLiteral("VerticalRepeatField")));
  const bool oddColumns = !even(m.index(QStringLiteral("HorizontalRepeatField")));
  // The back-side turns apply only when the form has two sides; a one-sided form leaves all three
  // flags false.
  const bool back2 = backSide && twoSided;
  const bool bookTurn = back2 && ((tumble && axis == 0 && oddRows) || (turn && axis == 1 && oddColumns));
  const bool crossTurn = back2 && ((tumble && axis == 0) || (turn && axis == 1));
  const bool stackTurn = back2 && turn;

  const int jobType = m.index(QStringLiteral("JobTypePopup"));
  const bool singleCut = m.checked(QStringLiteral("SingleCutCheck"));
  // A combination that none of these branches names keeps the neutral record unchanged.
  if (m.ImposingStyle == 0 || (m.ImposingStyle == 1 && jobType == 0))
    bookRules(cell, m, r, c, bookTurn);
  else if (m.ImposingStyle == 1 && jobType == 1)
    brochureRules(cell, m, r, c, b, crossTurn);
  else if (m.ImposingStyle == 1 && jobType == 2 && !singleCut)
    stackRules(cell, m, backSide, stackTurn);
  else if (m.ImposingStyle == 1 && jobType == 2 && singleCut)
    singleCutRules(cell, m, r, c, b, crossTurn);
  return record;
}

QStringList PageCellNumberKeys() {
  settings::Dictionary record;
  Cell cell{record};
  writeNeutralRecord(cell, BookSettingsModel());
  QStringList keys;
  for (int i = 0; i < record.count(); ++i)
    if (record.valueAt(i).isNumber()) keys << record.keyAt(i);
  return keys;
}

QString GetItemDicDefaults(const BookSettingsModel& model, int row, int column, bool backSide) {
  try {
    settings::DictionaryRef record = ItemDicDefaults(model, row, column, backSide);
    // The store is updated before encoding, so an exception from the encoding returns an empty
    // string but leaves the new record in place.
    settings::Store::current().MasterItemSettings = record;
    return settings::EncodeDictionary(record);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-007"));
    return QString();
  }
}

}  // namespace model
