/*
 * Checks the defaults that a new page cell gets from the book settings: rotation, binding side,
 * bleed corrections, crop and fold marks. A Layout row becomes a BookSettingsModel in window, the
 * model is asked for the record of one cell, and describe flattens that record into a line that a
 * table row can state in full. The second test goes through the encoded text and plants leftovers
 * in the shared MasterItemSettings. Both tests create the settings dictionaries and set the page
 * bleed before they build a window.
 */
#include "SignatureFixture.h"

using namespace sigtest;

namespace {

// Reads the keys base0 to base3 in index order, so 1100 means that 0 and 1 are on and 2 and 3 are
// off.
QString bits(const settings::Dictionary& d, const char* base) {
  QString out;
  for (int i = 0; i < 4; ++i) out += d.value(QString::fromLatin1(base) + QString::number(i)).toBool() ? '1' : '0';
  return out;
}

// The keys that decide how a page cell is placed and marked, in one line.
QString describe(const settings::Dictionary& d) {
  QStringList bleed;
  // QString::number prints -3.0 as -3, so this text cannot tell an integer from a double;
  // EveryCellStartsFromANeutralRecord checks the stored kinds.
  for (int i = 0; i < 4; ++i)
    bleed << QString::number(d.value(QStringLiteral("PageBleedAdjustmentField%1").arg(i)).toDouble());
  // Each call fills the lowest placeholders left: the two single ones take %1 and %2, the call
  // with four strings %3 to %6, the last two the rest. Calls and numbers must stay in step.
  return QStringLiteral("rot=%1 bind=%2 bleed=%3 H=%4 V=%5 fold=%6 cross=%7 overlap=%8")
      .arg(d.value("PageRotationAnglePopup").toInt())
      .arg(d.value("PageBindingSidePopup").toInt())
      .arg(bleed.join(','), bits(d, "HorizontalCropMarkCheck"), bits(d, "VerticalCropMarkCheck"),
           bits(d, "FoldingMarkCheck"))
      .arg(int(d.value("FoldingCrossMark").toBool()))
      .arg(int(d.value("RemoveOverLapCheck").toBool()));
}

// The table fills this by position, so the field order is part of the test data: {0, 0, false, 0,
// 1, 0, 2, 1, true} is automatic style, books, no single cut, vertical spine, two sides, turn, two
// columns, one row, overlap removed.
struct Layout {
  int style;    // imposing style: 0 automatic, 1 manual
  int jobType;  // 0 books, 1 brochures, 2 cut and stack
  bool singleCut;
  int axis;
  int sides;    // list index: 0 one side, 1 two sides
  int turning;  // 0 turn, 1 tumble
  int columns, rows;
  bool removeOverLap;
};

// Axis, columns and rows are given twice, as control values and as model fields, and are kept
// equal here. Style and the overlap flag are set on the model alone.
model::BookSettingsModel window(const Layout& l) {
  model::BookSettingsModel m = openedWindow(bookControls(), {{"JobTypePopup", Value(l.jobType)},
                                                             {"SingleCutCheck", Value(l.singleCut)},
                                                             {"BindingAxisPopupMenu", Value(l.axis)},
                                                             {"SignaturePerFormPopup", Value(l.sides)},
                                                             {"PaperTurningPopupMenu", Value(l.turning)},
                                                             {"HorizontalRepeatField", Value(l.columns)},
                                                             {"VerticalRepeatField", Value(l.rows)}});
  m.ImposingStyle = l.style;
  m.BindingAxis = l.axis;
  m.HCount = l.columns;
  m.VCount = l.rows;
  // Differs from the page bleed of 9, so the bleed list shows where a correction comes from: -3 in
  // the book rows is the binding gap, -9 in the brochure and single cut rows the page bleed.
  m.BindingGapNegHalfValue = -3;
  m.RemoveOverLap = l.removeOverLap;
  return m;
}

}  // namespace

// The cases share one set of settings dictionaries and run in table order. The second case relies
// on that: it follows (1,1), whose -3 stands in the third place and must be gone again.
TEST(PageCellDefaults, RuleTables) {
  testsupport::TempSupportFolders support(false);
  support.s().CreateSettingsDictionaries();
  support.s().SignatureSettings->set("PageBleedField", Value(9.0));

  // clang-format off
  struct Case {
    const char* what;
    Layout layout;
    // Cells are (row, column) from 1, while the sizes in the names are columns x rows. Row 1 is
    // the bottom row: (2,1) of a 2x2 layout is the top-left cell.
    int row, column;
    bool back;
    // The bleeds stand for left, top, right and bottom, and bind counts the same sides from 1,
    // with 0 for none: a book cell in column 1 binds right, so bind=3 goes with -3 in the third
    // place. Marks are corners clockwise from bottom left, so H=1100 marks the two left ones. rot
    // is 0 or 1 with a vertical spine, 2 or 3 with a horizontal one.
    const char* expected;
  } cases[] = {
      // Book rules, vertical spine: odd columns bind right, even ones left.
      {"book 2x1 (1,1)", {0, 0, false, 0, 1, 0, 2, 1, true}, 1, 1, false,
       "rot=0 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=0001 cross=0 overlap=1"},
      {"book 2x1 (1,2): no bleed left over from (1,1)", {0, 0, false, 0, 1, 0, 2, 1, true}, 1, 2, false,
       "rot=0 bind=1 bleed=-3,0,0,0 H=0011 V=1111 fold=0000 cross=0 overlap=1"},
      {"book 1x1", {0, 0, false, 0, 1, 0, 1, 1, false}, 1, 1, false,
       "rot=0 bind=3 bleed=0,0,-3,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      {"book 1x3 middle row", {0, 0, false, 0, 1, 0, 1, 3, false}, 2, 1, false,
       "rot=1 bind=3 bleed=0,0,-3,0 H=1111 V=1111 fold=1000 cross=0 overlap=0"},
      {"book 2x2 (1,1) folds across", {0, 0, false, 0, 1, 0, 2, 2, false}, 1, 1, false,
       "rot=0 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=1001 cross=1 overlap=0"},
      {"book 2x2 (2,1) top-left", {0, 0, false, 0, 1, 0, 2, 2, false}, 2, 1, false,
       "rot=1 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=0100 cross=0 overlap=0"},
      {"book tumble odd rows, back turns", {0, 0, false, 0, 1, 1, 2, 3, false}, 1, 1, true,
       "rot=1 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=1001 cross=1 overlap=0"},
      {"book tumble odd rows, front", {0, 0, false, 0, 1, 1, 2, 3, false}, 1, 1, false,
       "rot=0 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=1001 cross=1 overlap=0"},
      {"book tumble odd rows, one side", {0, 0, false, 0, 0, 1, 2, 3, false}, 1, 1, true,
       "rot=0 bind=3 bleed=0,0,-3,0 H=1100 V=1111 fold=1001 cross=1 overlap=0"},
      // Horizontal spine: odd rows bind at the top.
      {"book horizontal, turn, odd columns, back", {1, 0, false, 1, 1, 0, 3, 2, false}, 1, 2, true,
       "rot=3 bind=2 bleed=0,-3,0,0 H=1111 V=1001 fold=0001 cross=1 overlap=0"},
      {"book horizontal, front", {1, 0, false, 1, 1, 0, 3, 2, false}, 1, 2, false,
       "rot=2 bind=2 bleed=0,-3,0,0 H=1111 V=1001 fold=0001 cross=1 overlap=0"},
      {"book horizontal, even row", {0, 0, false, 1, 1, 0, 4, 2, false}, 2, 4, false,
       "rot=2 bind=4 bleed=0,0,0,-3 H=1111 V=0110 fold=0000 cross=0 overlap=0"},
      // Brochures: touching edges across the spine lose their bleed.
      {"brochure 3x3 centre", {1, 1, false, 0, 1, 0, 3, 3, true}, 2, 2, false,
       "rot=1 bind=0 bleed=-9,0,-9,0 H=0000 V=0000 fold=0000 cross=0 overlap=1"},
      {"brochure single column", {1, 1, false, 0, 1, 0, 1, 2, false}, 2, 1, false,
       "rot=1 bind=0 bleed=0,0,0,0 H=1111 V=0110 fold=0000 cross=0 overlap=0"},
      {"brochure tumble, odd rows, back", {1, 1, false, 0, 1, 1, 2, 3, false}, 1, 1, true,
       "rot=1 bind=0 bleed=0,0,-9,0 H=1100 V=1001 fold=0000 cross=0 overlap=0"},
      {"brochure horizontal (1,1)", {1, 1, false, 1, 1, 1, 3, 2, false}, 1, 1, false,
       "rot=3 bind=0 bleed=0,-9,0,0 H=1100 V=1001 fold=0000 cross=0 overlap=0"},
      {"brochure horizontal, turn, odd columns, back", {1, 1, false, 1, 1, 0, 3, 2, false}, 1, 1, true,
       "rot=2 bind=0 bleed=0,-9,0,0 H=1100 V=1001 fold=0000 cross=0 overlap=0"},
      // Single cut: every touching edge loses its bleed.
      {"single cut 2x2 (2,1) back, tumble", {1, 2, true, 0, 1, 1, 2, 2, false}, 2, 1, true,
       "rot=1 bind=0 bleed=0,0,-9,-9 H=1100 V=0110 fold=0000 cross=0 overlap=0"},
      {"single cut horizontal front", {1, 2, true, 1, 1, 1, 2, 2, false}, 1, 2, false,
       "rot=3 bind=0 bleed=-9,-9,0,0 H=0011 V=1001 fold=0000 cross=0 overlap=0"},
      {"single cut 1x1", {1, 2, true, 0, 0, 0, 1, 1, false}, 1, 1, false,
       "rot=0 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      // Stacks: every cell alike, only the back's rotation differs.
      {"stack front", {1, 2, false, 0, 1, 0, 2, 2, true}, 2, 2, false,
       "rot=0 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      {"stack back, turn", {1, 2, false, 0, 1, 0, 2, 2, true}, 1, 2, true,
       "rot=0 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      {"stack back, tumble", {1, 2, false, 0, 1, 1, 2, 2, true}, 1, 2, true,
       "rot=1 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      {"stack horizontal front", {1, 2, false, 1, 1, 0, 2, 2, false}, 1, 1, false,
       "rot=3 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      {"stack horizontal back, turn", {1, 2, false, 1, 1, 0, 2, 2, false}, 1, 1, true,
       "rot=2 bind=0 bleed=0,0,0,0 H=1111 V=1111 fold=0000 cross=0 overlap=0"},
      // An imposing style of neither kind: only the neutral record.
      {"unknown style", {2, 0, false, 0, 1, 0, 2, 2, true}, 1, 1, false,
       "rot=0 bind=0 bleed=0,0,0,0 H=0000 V=0000 fold=0000 cross=0 overlap=1"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const model::BookSettingsModel m = window(c.layout);
    // A mismatch does not stop the loop, so c.what has to tell which case failed.
    EXPECT_EQ(describe(*model::ItemDicDefaults(m, c.row, c.column, c.back)).toStdString(), c.expected) << c.what;
  }
}

TEST(PageCellDefaults, EveryCellStartsFromANeutralRecord) {
  testsupport::TempSupportFolders support(false);
  support.s().CreateSettingsDictionaries();
  support.s().SignatureSettings->set("PageBleedField", Value(9.0));
  // What the last page-cell edit left behind must not reach a new cell.
  support.s().MasterItemSettings->set("VDPData", Value(3));
  // A book cell with a vertical spine gets its correction in field 0 or 2, so a value planted in
  // field 1 would stay unless the record is reset.
  support.s().MasterItemSettings->set("PageBleedAdjustmentField1", Value(-7.5));
  support.s().MasterItemSettings->set("SymbolicPageNumberPopuprowtag", Value(12));

  model::BookSettingsModel m = window({0, 0, false, 0, 1, 0, 2, 1, false});
  // Cell (1,1) binds right and puts its correction in field 2. Cell (1,2) binds left and must come
  // out with 0 there.
  ASSERT_FALSE(model::GetItemDicDefaults(m, 1, 1, false).isEmpty());
  const QString text = model::GetItemDicDefaults(m, 1, 2, false);
  settings::DictionaryRef cell = settings::DecodeDicData(text);
  ASSERT_TRUE(cell);
  // MasterItemSettings holds the record the text was made from.
  EXPECT_EQ(settings::EncodeDictionary(support.s().MasterItemSettings), text);
  // Tests for the key itself: the neutral record has no such entry, not even one holding 0.
  EXPECT_FALSE(cell->hasKey("VDPData"));
  EXPECT_EQ(cell->value("PageBleedAdjustmentField1").toDouble(), 0);
  EXPECT_EQ(cell->value("PageBleedAdjustmentField2").toDouble(), 0);
  EXPECT_EQ(cell->value("SymbolicPageNumberPopuprowtag").toInt(), 0);
  EXPECT_EQ(cell->value("SymbolicPageNumberPopup").toText(), QStringLiteral("None"));
  const settings::Dictionary& record = *support.s().MasterItemSettings;
  // Kinds are read from the live record, not from the decoded cell, so these checks say nothing
  // about the kinds that come back from the text.
  EXPECT_EQ(record.value("PageScaleHorizontalField").kind(), Value::Kind::Integer);
  EXPECT_EQ(cell->value("PageScaleVerticalField").toInt(), 100);
  EXPECT_EQ(cell->value("Row").toInt(), 1);
  EXPECT_EQ(cell->value("Column").toInt(), 2);
  // A zero correction is stored as an integer, the binding correction as a Double.
  EXPECT_EQ(record.value("PageBleedAdjustmentField2").kind(), Value::Kind::Integer);
  EXPECT_EQ(record.value("PageBleedAdjustmentField0").kind(), Value::Kind::Double);
}
