#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelFixture.h"
#include "model/FoldingGapEditor.h"
#include "model/FoldingGapModule.h"
#include "model/ModelState.h"
#include "model/SheetFit.h"

using namespace model;
using modeltest::ModelFixture;

namespace {

const QString FH = QStringLiteral("FoldingSettingsHorizontal");
const QString FV = QStringLiteral("FoldingSettingsVertical");
const QString BH = QStringLiteral("BackFoldingSettingsHorizontal");
const QString BV = QStringLiteral("BackFoldingSettingsVertical");

struct TypeCase {
  const char* name;
  int style, axis, columns, rows, repeatV;
  QList<int> vertical, horizontal;
};

}  // namespace

TEST(FoldingGaps, TypeRuleGivesEdgesBindingAndFoldingGaps) {
  const TypeCase cases[] = {
      {"automatic, vertical spine", 0, 0, 4, 2, 0, {-1, 1, 0, 1, -1}, {-1, 0, -1}},
      {"automatic, horizontal spine", 0, 1, 4, 2, 0, {-1, 0, 0, 0, -1}, {-1, 1, -1}},
      {"manual", 1, 0, 4, 2, 0, {-1, 0, 0, 0, -1}, {-1, 0, -1}},
      {"row repeats count", 0, 1, 2, 2, 1, {-1, 0, -1}, {-1, 1, 0, 1, -1}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(c.columns, c.rows, 2, 0, 0, c.repeatV);
    f.set("ImposingStylePopup", c.style);
    f.set("BindingAxisPopupMenu", c.axis);
    // Stored kinds that are all wrong, and widths that must survive.
    QList<int> v(c.vertical.size(), 0), h(c.horizontal.size(), 0);
    f.foldingAll(h, v);
    f.folding(FV, v, QList<double>(v.size(), 7.5));
    ASSERT_TRUE(AssignFoldingTypes());
    EXPECT_EQ(f.types(FV), c.vertical);
    EXPECT_EQ(f.types(BV), c.vertical);
    EXPECT_EQ(f.types(FH), c.horizontal);
    EXPECT_EQ(f.types(BH), c.horizontal);
    EXPECT_EQ(f.widths(FV), QList<double>(v.size(), 7.5));
  }
}

TEST(FoldingGaps, TypeRuleGoesByPositionNotByRowCount) {
  ModelFixture f;
  f.layout(2, 1, 2);
  f.set("BindingAxisPopupMenu", 0);
  // Three columns' worth of rows for a two-column layout: the edge falls at
  // position 3 and the row after it is typed like an inner gap.
  f.foldingAll({0, 0}, {0, 0, 0, 0});
  ASSERT_TRUE(AssignFoldingTypes());
  EXPECT_EQ(f.types(FV), QList<int>({-1, 1, -1, 1}));
  EXPECT_EQ(f.types(FH), QList<int>({-1, -1}));
}

TEST(FoldingGaps, FailedTypingChangesNoTableAndKeepsTheVersion) {
  ModelFixture f;
  f.layout(4, 2, 2);
  f.set("VersionInfoField", 3);
  f.foldingAll({0, 0, 0}, {0, 0, 0, 0, 0});
  f.probe().exec("DROP TABLE BackFoldingSettingsVertical");
  EXPECT_FALSE(UpgradeFoldingTypes());
  EXPECT_EQ(f.types(FH), QList<int>({0, 0, 0}));
  EXPECT_EQ(f.types(FV), QList<int>({0, 0, 0, 0, 0}));
  EXPECT_EQ(settings::GetSignatureSetting("VersionInfoField").toInt(), 3);

  ModelFixture g;
  g.layout(4, 2, 2);
  g.foldingAll({0, 0, 0}, {0, 0, 0, 0, 0});
  EXPECT_TRUE(UpgradeFoldingTypes());
  EXPECT_EQ(settings::GetSignatureSetting("VersionInfoField").toInt(), 4);
  EXPECT_EQ(g.types(BV), QList<int>({-1, 1, 0, 1, -1}));
}

TEST(FoldingGaps, RewriteAndSetAllKeepEdgesAndBindingGapsApart) {
  ModelFixture f;
  for (const QString& table : {FV, BV}) f.folding(table, {-1, 1, 0, 1, -1}, {2, 3, 4, 5, 6});
  for (const QString& table : {FH, BH}) f.folding(table, {-1, 0, -1}, {1, 8, 1});

  ASSERT_TRUE(SetAllFoldingGaps(12.0, 9.0));
  EXPECT_EQ(f.widths(FV), QList<double>({2, 3, 9, 5, 6}));
  EXPECT_EQ(f.widths(BV), QList<double>({2, 3, 9, 5, 6}));
  EXPECT_EQ(f.widths(BH), QList<double>({1, 12, 1}));

  // A width that is no length is refused before anything is written.
  EXPECT_FALSE(SetAllFoldingGaps(-1.0, 9.0));
  EXPECT_FALSE(SetAllFoldingGaps(12.0, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(f.widths(FH), QList<double>({1, 12, 1}));

  ASSERT_TRUE(RewriteFoldingTables());
  EXPECT_EQ(f.types(BV), QList<int>({-1, 0, 0, 0, -1}));
  EXPECT_EQ(f.widths(BV), QList<double>({0, 0, 0, 0, 0}));
  EXPECT_EQ(f.types(FH), QList<int>({-1, 0, -1}));
}

namespace {

struct DistributionCase {
  const char* name;
  int style, axis, columns, rows;
  double pageW, pageH, paperW, paperH, minW, minH;
  QList<int> vTypes, hTypes;
  QList<double> vWidths, hWidths;  // of every table after the distribution
  bool paperWarning;
};

}  // namespace

TEST(FoldingGaps, DistributionSharesTheFreePaperOverFoldingGaps) {
  const DistributionCase cases[] = {
      // 3 x 400 pt on 1245 pt: 45 pt in three shares; binding gaps become
      // folding gaps in manual imposition.
      {"manual", 1, 0, 3, 1, 400, 500, 1245, 540, 10, 10, {-1, 1, 0, -1}, {-1, -1}, {0, 15, 15, 0}, {0, 0}, false},
      // 4 x 300 pt on 1260 pt: two shares of 30 pt across the vertical spine;
      // binding gaps keep their width. Down: 900 - 800 in two shares.
      {"automatic, vertical spine",
       0,
       0,
       4,
       2,
       300,
       400,
       1260,
       900,
       10,
       10,
       {-1, 1, 0, 1, -1},
       {-1, 0, -1},
       {0, 0, 30, 0, 0},
       {0, 50, 0},
       false},
      // The horizontal spine halves the shares down the sheet; the page lies
      // turned (its height across).
      {"automatic, horizontal spine",
       0,
       1,
       2,
       4,
       300,
       200,
       500,
       1300,
       10,
       10,
       {-1, 0, -1},
       {-1, 1, 0, 1, -1},
       {0, 50, 0},
       {0, 0, 50, 0, 0},
       false},
      // A share of 10.2 pt against 10.9 pt: no warning, the minimum written.
      {"minimum without warning",
       1,
       0,
       2,
       1,
       300,
       300,
       620.4,
       400,
       10.9,
       0,
       {-1, 0, -1},
       {-1, -1},
       {0, 10.9, 0},
       {0, 0},
       false},
      // 8.9 pt against 10 pt: warned, then the minimum.
      {"minimum with warning",
       1,
       0,
       2,
       1,
       300,
       300,
       617.8,
       400,
       10,
       0,
       {-1, 0, -1},
       {-1, -1},
       {0, 10, 0},
       {0, 0},
       true},
  };
  for (const DistributionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(c.columns, c.rows, 2);
    f.set("ImposingStylePopup", c.style);
    f.set("BindingAxisPopupMenu", c.axis);
    f.set("PageCropWidthField", c.pageW);
    f.set("PageCropHeightField", c.pageH);
    f.set("MediaWidthField", c.paperW);
    f.set("MediaHeightField", c.paperH);
    f.set("OutputMethodPopup", 1);
    f.setPreference("HorizontalFoldingGapField", c.minW);
    f.setPreference("VerticalFoldingGapField", c.minH);
    for (const QString& table : {FV, BV}) f.folding(table, c.vTypes);
    for (const QString& table : {FH, BH}) f.folding(table, c.hTypes);

    EXPECT_EQ(DistributeFoldingGaps(), DistributionResult::Distributed);
    for (const QString& table : {FV, BV}) {
      const QList<double> got = f.widths(table);
      ASSERT_EQ(got.size(), c.vWidths.size());
      for (int i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], c.vWidths[i], 1e-9) << table.toStdString() << " row " << i + 1;
    }
    for (const QString& table : {FH, BH}) {
      const QList<double> got = f.widths(table);
      ASSERT_EQ(got.size(), c.hWidths.size());
      for (int i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], c.hWidths[i], 1e-9) << table.toStdString() << " row " << i + 1;
    }
    EXPECT_EQ(f.t.messages.messages().contains("The Signature is larger than to fit on the Paper"), c.paperWarning);
    EXPECT_TRUE(f.job->JobModified);
  }
}

TEST(FoldingGaps, DistributionRefusesWithoutWriting) {
  struct Refusal {
    const char* name;
    int columns, rows, repeatH, style;
    DistributionResult result;
    bool message;
  };
  const Refusal cases[] = {
      {"page clones", 4, 2, 1, 0, DistributionResult::RefusedForPageClones, true},
      {"odd columns", 3, 2, 0, 0, DistributionResult::OddCellCount, false},
      {"odd rows", 2, 3, 0, 0, DistributionResult::OddCellCount, false},
      {"no columns", 0, 2, 0, 1, DistributionResult::NoCells, false},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(c.columns, c.rows, 2, 0, c.repeatH);
    f.set("ImposingStylePopup", c.style);
    f.set("MediaWidthField", 2000.0);
    f.foldingAll({-1, 0, -1}, {-1, 1, 0, 1, -1});
    f.folding(FV, {-1, 1, 0, 1, -1}, {0, 4, 4, 4, 0});
    EXPECT_EQ(DistributeFoldingGaps(), c.result);
    EXPECT_EQ(f.widths(FV), QList<double>({0, 4, 4, 4, 0}));
    EXPECT_EQ(f.types(BV), QList<int>({-1, 1, 0, 1, -1}));
    EXPECT_EQ(!f.t.messages.shown.isEmpty(), c.message);
  }

  // The binding gaps cannot be summed: no widths from a sum of 0.
  ModelFixture f;
  f.layout(4, 2, 2);
  f.set("MediaWidthField", 2000.0);
  f.set("MediaHeightField", 2000.0);
  f.foldingAll({-1, 0, -1}, {-1, 1, 0, 1, -1});
  f.probe().exec("DROP TABLE FoldingSettingsVertical");
  EXPECT_EQ(DistributeFoldingGaps(), DistributionResult::Failed);
  EXPECT_EQ(f.widths(FH), QList<double>({0, 0, 0}));
  EXPECT_EQ(f.widths(BV), QList<double>({0, 0, 0, 0, 0}));
  EXPECT_TRUE(f.t.messages.messages().contains("Error on Loading Database"));
}

TEST(FoldingGaps, SheetCheckMeasuresTheImposedBlockAgainstThePaper) {
  // SRA3 paper, 3 mm bleed; the tables as a rebuild leaves them: a book's
  // binding gap of 0 between two pages across, no gap down.
  const double sra3W = 1275.6, sra3H = 907.1, bleed = 8.5039370078832;
  struct SizeCase {
    const char* what;
    double pageW, pageH;
    int columns, axis, repeatH, sides;
    QList<double> frontVertical, backVertical;
    double paperW, paperH;
    bool tooWide, tooHigh;
  } cases[] = {
      // 2 x 612 + 17 = 1241 pt (437.8 mm): the trimmed output's margins make
      // the sheet 453.8 mm, but they are not the block.
      {"letter on SRA3", 612, 792, 2, 0, 0, 1, {0, 0, 0}, {}, sra3W, sra3H, false, false},
      {"tabloid on SRA3", 792, 1224, 2, 0, 0, 1, {0, 0, 0}, {}, sra3W, sra3H, true, true},
      // Half a point over is a rounding of units, more is not.
      {"under half a point over", 600, 800, 2, 0, 0, 1, {0, 10, 0}, {}, 1210 + 2 * bleed - 0.45, 1000, false, false},
      {"more than half a point over", 600, 800, 2, 0, 0, 1, {0, 10, 0}, {}, 1210 + 2 * bleed - 0.55, 1000, true, false},
      // Fitting only when turned is not fitting: the paper lies as it is set.
      {"fits only turned", 400, 1200, 2, 0, 0, 1, {0, 0, 0}, {}, sra3W, sra3H, false, true},
      // A horizontal spine lays the pages on their side.
      {"horizontal spine", 792, 612, 2, 1, 0, 1, {0, 0, 0}, {}, sra3W, sra3H, false, false},
      // Each repeat of a page is a column of its own, with its gap.
      {"page repeats", 300, 400, 2, 0, 1, 1, {0, 20, 20, 20, 0}, {}, 1265, sra3H, true, false},
      // The wider side of a form decides.
      {"back gaps wider", 600, 800, 2, 0, 0, 2, {0, 0, 0}, {0, 80, 0}, sra3W, sra3H, true, false},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ModelFixture f;
    f.layout(c.columns, 1, c.sides, 0, c.repeatH);
    f.set("PageCropWidthField", c.pageW);
    f.set("PageCropHeightField", c.pageH);
    f.set("BindingAxisPopupMenu", c.axis);
    f.set("PageBleedField", bleed);
    f.set("MediaWidthField", c.paperW);
    f.set("MediaHeightField", c.paperH);
    f.set("OutputMethodPopup", 1);
    f.folding(FV, QList<int>(c.frontVertical.size(), 0), c.frontVertical);
    f.folding(FH, {-1, -1}, {0, 0});
    f.folding(BV, QList<int>(c.backVertical.size(), 0), c.backVertical);
    f.folding(BH, {-1, -1}, {0, 0});
    const std::optional<SheetFit> fit = JobSheetFit();
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->tooWide, c.tooWide) << fit->block.width;
    EXPECT_EQ(fit->tooHigh, c.tooHigh) << fit->block.height;

    // The check warns once per apply and leaves its verdict for the main
    // window's problem list.
    f.job->PaperFitMessage = "stale";
    EXPECT_TRUE(CheckSignatureSize());
    EXPECT_TRUE(CheckSignatureSize());
    const bool larger = c.tooWide || c.tooHigh;
    EXPECT_EQ(f.t.messages.messages(),
              larger ? QStringList{"The Signature is larger than to fit on the Paper"} : QStringList());
    EXPECT_EQ(f.job->PaperFitMessage, larger ? "The Signature is larger than to fit on the Paper" : "");
    EXPECT_FALSE(settings::GetSignatureSetting("TrimOutputPDFCheck").toBool());
  }
}

// Digital output trimmed on its margin makes its page of the pages and their
// gaps with the margin all round: that page must lie on the paper, as the
// block must. Letter pages on SRA3 with an 11 mm margin make a page of
// 453.8 mm for paper of 450 mm; their block alone (437.8 mm) fits.
TEST(FoldingGaps, TheTrimmedOutputPageIsMeasuredAgainstThePaper) {
  const double sra3W = 1275.6, sra3H = 907.1, bleed = 8.5039370078832;
  const struct Case {
    const char* what;
    double pageW, pageH;
    int method;  // 0 digital, 1 CTP
    bool trim;
    double margin;
    bool tooWide, tooHigh;
  } cases[] = {
      {"letter, trimmed", 612, 792, 0, true, 31.2, true, false},
      {"letter, on the paper's size", 612, 792, 0, false, 31.2, false, false},
      {"letter, CTP takes no trimming", 612, 792, 1, true, 31.2, false, false},
      {"letter, trimmed on a margin as wide as the bleed", 612, 792, 0, true, bleed, false, false},
      {"A4, trimmed", 595.275590551824, 841.8897637804369, 0, true, 31.2, false, false},
      {"A4, trimmed on a wide margin", 595.275590551824, 841.8897637804369, 0, true, 45, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelFixture f;
    f.layout(2, 1, 1);
    f.set("PageCropWidthField", c.pageW);
    f.set("PageCropHeightField", c.pageH);
    f.set("BindingAxisPopupMenu", 0);
    f.set("PageBleedField", bleed);
    f.set("MediaWidthField", sra3W);
    f.set("MediaHeightField", sra3H);
    f.set("OutputMethodPopup", c.method);
    f.set("TrimOutputPDFCheck", c.trim);
    f.set("GripperField", c.margin);
    f.folding(FV, {0, 0, 0}, {0, 0, 0});
    f.folding(FH, {-1, -1}, {0, 0});
    const std::optional<SheetFit> fit = JobSheetFit();
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->tooWide, c.tooWide) << fit->block.width;
    EXPECT_EQ(fit->tooHigh, c.tooHigh) << fit->block.height;
    EXPECT_TRUE(CheckSignatureSize());
    const bool larger = c.tooWide || c.tooHigh;
    EXPECT_EQ(f.t.messages.messages(),
              larger ? QStringList{"The Signature is larger than to fit on the Paper"} : QStringList());
    EXPECT_EQ(f.job->PaperFitMessage, larger ? "The Signature is larger than to fit on the Paper" : "");
    // Already trimmed, the warning switches nothing.
    EXPECT_EQ(settings::GetSignatureSetting("TrimOutputPDFCheck").toBool(), c.trim);
  }
}

TEST(FoldingGaps, PaperFitWarningSwitchesToTrimmingOnceAndStillWarnsAfter) {
  // Digital output switches to trimming on the margin and says so.
  ModelFixture f;
  f.set("OutputMethodPopup", 0);
  CheckSignatureFitsPaper();
  ASSERT_EQ(f.t.messages.shown.size(), 1);
  EXPECT_TRUE(f.t.messages.shown[0].explanation.endsWith(
      "Print Run Paper Setup has changed to 'Use Slug Area Margin for Output PDF Size'"));
  EXPECT_TRUE(settings::GetSignatureSetting("TrimOutputPDFCheck").toBool());
  CheckSignatureFitsPaper();
  EXPECT_EQ(f.t.messages.shown.size(), 1) << "once per apply";
  // Trimmed on the margin, the sheet still lies on the paper: the next apply
  // warns again, without claiming a switch.
  f.state->PaperFitMessageShown = false;
  CheckSignatureFitsPaper();
  ASSERT_EQ(f.t.messages.shown.size(), 2);
  EXPECT_EQ(f.t.messages.shown[1].message, "The Signature is larger than to fit on the Paper");
  EXPECT_EQ(f.t.messages.shown[1].explanation,
            "Please select a paper size to fit the Signature or check the minimum Folding Gap values");
}

namespace {

struct GapEdit {
  const char* name;
  int sides, turning, direction, itemID;
  bool backShown, changeAll;
  QList<double> front, back;  // widths of the direction's tables afterwards
};

}  // namespace

TEST(FoldingGaps, OneGapEditorMirrorsTheGapOnTheBack) {
  // Four columns (vertical tables of five rows), three rows (four rows).
  const GapEdit cases[] = {
      {"one side", 1, 0, 0, 3, false, false, {0, 0, 9, 0}, {0, 0, 0, 0}},
      {"turn, vertical", 2, 0, 1, 2, false, false, {0, 9, 0, 0, 0}, {0, 0, 0, 9, 0}},
      {"turn, middle gap", 2, 0, 1, 3, false, false, {0, 0, 9, 0, 0}, {0, 0, 9, 0, 0}},
      {"turn, horizontal", 2, 0, 0, 2, false, false, {0, 9, 0, 0}, {0, 9, 0, 0}},
      {"tumble, horizontal", 2, 1, 0, 2, false, false, {0, 9, 0, 0}, {0, 0, 9, 0}},
      {"tumble, vertical", 2, 1, 1, 2, false, false, {0, 9, 0, 0, 0}, {0, 9, 0, 0, 0}},
      {"back shown", 2, 0, 1, 2, true, false, {0, 0, 0, 9, 0}, {0, 9, 0, 0, 0}},
      {"change all", 2, 0, 1, 2, false, true, {0, 9, 9, 9, 0}, {0, 9, 9, 9, 0}},
      {"change all, one side", 1, 0, 1, 2, true, true, {0, 9, 9, 9, 0}, {0, 0, 0, 0, 0}},
  };
  for (const GapEdit& c : cases) {
    SCOPED_TRACE(c.name);
    ModelFixture f;
    f.layout(4, 3, c.sides, c.turning);
    f.foldingAll({-1, 0, 0, -1}, {-1, 1, 0, 1, -1});
    ASSERT_TRUE(SaveFoldingValue(c.direction, c.itemID, 9.0, c.changeAll, c.backShown));
    const bool horizontal = c.direction == 0;
    EXPECT_EQ(f.widths(horizontal ? FH : FV), c.front);
    EXPECT_EQ(f.widths(horizontal ? BH : BV), c.back);
    EXPECT_EQ(f.widths(horizontal ? FV : FH), QList<double>(horizontal ? 5 : 4, 0.0)) << "other direction untouched";
    EXPECT_TRUE(f.job->JobModified);
  }
}

TEST(FoldingGaps, OneGapEditorRefusesBadValuesAndMissingRows) {
  ModelFixture f;
  f.layout(4, 1, 2, 0);
  f.foldingAll({-1, -1}, {-1, 1, 0, 1, -1});
  f.folding(FV, {-1, 1, 0, 1, -1}, {0, 3, 4, 5, 0});
  EXPECT_EQ(LoadFoldingValue(1, 4, false), std::optional<double>(5.0));

  for (double bad : {-0.5, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(SaveFoldingValue(1, 2, bad, false, false)) << bad;
  EXPECT_FALSE(ParseGapValue("abc"));
  EXPECT_FALSE(ParseGapValue("-3"));
  EXPECT_FALSE(ParseGapValue(""));
  EXPECT_TRUE(ParseGapValue("3"));

  // The back table lacks the mirrored row 4: nothing is written, the front
  // row included.
  f.folding(BV, {-1, 1, 0});
  f.job->JobModified = false;  // the fixture's own writes
  EXPECT_FALSE(SaveFoldingValue(1, 2, 9.0, false, false));
  EXPECT_EQ(f.widths(FV), QList<double>({0, 3, 4, 5, 0}));
  EXPECT_FALSE(f.job->JobModified);

  f.t.messages.clear();
  EXPECT_FALSE(LoadFoldingValue(0, 7, false));
  ASSERT_EQ(f.t.messages.shown.size(), 1);
  EXPECT_EQ(f.t.messages.shown[0].explanation, "1200.2");

  // An editor whose row could not be read writes nothing, not even with
  // "Change All".
  FoldingGapEditor unread(1, 9, false);
  EXPECT_FALSE(unread.LoadFoldingValues());
  EXPECT_FALSE(unread.SaveFoldings(true));
  EXPECT_EQ(f.widths(FV), QList<double>({0, 3, 4, 5, 0}));

  f.folding(BV, {-1, 1, 0, 1, -1});
  FoldingGapEditor editor(1, 3, false);
  ASSERT_TRUE(editor.LoadFoldingValues());
  EXPECT_EQ(editor.value(), 4.0);
  EXPECT_FALSE(editor.setText("wide"));
  editor.setValue(6.0);
  ASSERT_TRUE(editor.SaveFoldings(false));
  EXPECT_EQ(f.widths(FV), QList<double>({0, 3, 6, 5, 0}));
  EXPECT_EQ(f.widths(BV), QList<double>({0, 0, 6, 0, 0}));
}
