#include <gtest/gtest.h>

#include <functional>

#include "base/ErrorReporting.h"
#include "engine/GapLists.h"
#include "engine/SideRequest.h"
#include "model/ModelFixture.h"
#include "output/RunSnapshotReader.h"

using namespace engine;

namespace {
const QString FH = QStringLiteral("FoldingSettingsHorizontal");
const QString FV = QStringLiteral("FoldingSettingsVertical");
const QString BH = QStringLiteral("BackFoldingSettingsHorizontal");
const QString BV = QStringLiteral("BackFoldingSettingsVertical");

// Rows inserted out of ID order, so that stored order and ID order differ.
void reversedRows(modeltest::ModelFixture& f, const QString& table, const QList<double>& values) {
  testsupport::SqliteProbe db = f.probe();
  db.exec(QStringLiteral("DELETE FROM ") + table);
  for (int i = values.size() - 1; i >= 0; --i)
    db.exec(
        QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID, FoldingType, FoldingValue) VALUES (?, 0, ?)"),
        {i + 1, values[i]});
}
// The side's gap lists from the tables as a run reads them.
GapLoad load(bool back, int columns, int rows) {
  return LoadFoldingValues(output::ReadJobTables(), back, columns, rows, QStringLiteral("Book.tfdd"));
}
// The job check of a 2 by 2 grid, on the tables as Make PDF reads them.
bool jobGapsDiffer(qint32 signaturePerFormPopup) {
  return output::CheckJobGapsMatch(output::ReadJobGapTables(signaturePerFormPopup).value(), signaturePerFormPopup, 2, 2)
      .Found;
}
}  // namespace

TEST(GapLists, LoadReadsTheSidesTablesInIdOrderUpToTheGrid) {
  modeltest::ModelFixture f;
  reversedRows(f, BH, {0, 11, 12, 0, 99});  // 2 rows: the last two rows are not needed
  reversedRows(f, BV, {0, 21, 22, 0});
  f.folding(FH, {0, 0, 0}, {0, 5, 0});
  f.folding(FV, {0, 0, 0, 0}, {0, 6, 6, 0});
  const std::optional<GapLists> back = load(true, 3, 2).lists;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->HorizontalFoldingSpace, (std::vector<double>{0, 11, 12}));
  EXPECT_EQ(back->VerticalFoldingSpace, (std::vector<double>{0, 21, 22, 0}));
  const std::optional<GapLists> front = load(false, 3, 2).lists;
  ASSERT_TRUE(front);
  EXPECT_EQ(front->HorizontalFoldingSpace, (std::vector<double>{0, 5, 0}));
}

// A table that lacks rows the grid needs, an empty one among them, or one
// that cannot be read, gives no lists and a problem that names the job, the
// table and what it lacks, which the engine tells through the run.
TEST(GapLists, LoadFailuresNameTheJobAndTheTable) {
  const QString missing = QStringLiteral("The folding gaps of the job \"Book.tfdd\" are missing.");
  const struct Case {
    const char* name;
    std::function<void(modeltest::ModelFixture&)> spoil;
    bool back;
    QString message;
    QString explanation;
  } cases[] = {
      {"empty horizontal", [](modeltest::ModelFixture& f) { f.folding(FH, {}); }, false, missing,
       "Its table \"FoldingSettingsHorizontal\" holds 0 gaps; the 1 row of pages of the front side needs 2, the "
       "sheet's edges included."},
      {"empty vertical", [](modeltest::ModelFixture& f) { f.folding(FV, {}); }, false, missing,
       "Its table \"FoldingSettingsVertical\" holds 0 gaps; the 2 columns of pages of the front side need 3, the "
       "sheet's edges included."},
      {"short back vertical",
       [](modeltest::ModelFixture& f) {
         f.folding(BV, {0, 0}, {0, 0});
       },
       true, missing,
       "Its table \"BackFoldingSettingsVertical\" holds 2 gaps; the 2 columns of pages of the back side need 3, the "
       "sheet's edges included."},
      {"unreadable", [](modeltest::ModelFixture& f) { f.probe().exec("DROP TABLE FoldingSettingsHorizontal"); }, false,
       "The folding gaps of the job \"Book.tfdd\" cannot be read.",
       "Its table \"FoldingSettingsHorizontal\" cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modeltest::ModelFixture f;
    for (const QString& table : {FH, BH}) f.folding(table, {0, 0}, {0, 4});
    for (const QString& table : {FV, BV}) f.folding(table, {0, 0, 0}, {0, 4, 0});
    ASSERT_TRUE(load(c.back, 2, 1).lists);
    c.spoil(f);
    const GapLoad spoilt = load(c.back, 2, 1);
    EXPECT_FALSE(spoilt.lists);
    ASSERT_TRUE(spoilt.problem);
    EXPECT_EQ(spoilt.problem->message, c.message);
    EXPECT_EQ(spoilt.problem->explanation, c.explanation);
  }
}

TEST(GapLists, FrontBackComparisonOfInnerGaps) {
  const QString h = QStringLiteral("Front & Back Signature's 'Horizontal Gaps' are not matched") + base::LineBreak();
  const QString v = QStringLiteral("Front & Back Signature's 'Vertical Gaps' are not matched");
  const QString both = QStringLiteral("Front & Back Signature's 'Vertical & Horizontal Gaps' are not matched");
  using Rows = std::optional<std::vector<double>>;
  struct Case {
    const char* name;
    double thisY;
    Rows otherH;
    Rows otherV;
    QString message;
  };
  // 2 rows, 2 columns; this side's vertical inner total is 12.
  const Case cases[] = {
      {"matched within the tolerance", 20.0, std::vector<double>{0, 20.005, 0}, std::vector<double>{0, 12, 0}, ""},
      {"a difference of 0.01 is a mismatch", 20.0, std::vector<double>{0, 20.01, 0}, std::vector<double>{0, 12, 0}, h},
      {"edge rows of the other side do not count", 20.0, std::vector<double>{9, 20, 9}, std::vector<double>{3, 12, 3},
       ""},
      {"vertical only", 20.0, std::vector<double>{0, 20, 0}, std::vector<double>{0, 13, 0}, v},
      {"both", 20.0, std::vector<double>{0, 21, 0}, std::vector<double>{0, 13, 0}, both},
      {"missing rows are a mismatch", 0.0, std::vector<double>{0, 0}, std::vector<double>{0, 12, 0}, h},
      {"an unreadable table is a mismatch", 20.0, std::vector<double>{0, 20, 0}, std::nullopt, v},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GapCheck check = CompareFrontBackGaps(12, c.thisY, c.otherH, c.otherV, 2, 2);
    EXPECT_EQ(check.Message, c.message);
    EXPECT_EQ(check.Found, !c.message.isEmpty());
  }
}

TEST(GapLists, SideAndJobChecksReadTheOtherTables) {
  modeltest::ModelFixture f;
  f.folding(FH, {-1, 0, -1}, {0, 20, 0});
  f.folding(FV, {-1, 0, -1}, {0, 12, 0});
  f.folding(BH, {-1, 0, -1}, {0, 20, 0});
  f.folding(BV, {-1, 0, -1}, {0, 14, 0});
  // A front side is compared with the back tables, a back side with the front.
  const JobTables tables = output::ReadJobTables();
  EXPECT_EQ(CheckforFrontandBackMatching(tables, 1, false, 2, 2, 12, 20).Message,
            QStringLiteral("Front & Back Signature's 'Vertical Gaps' are not matched"));
  EXPECT_FALSE(CheckforFrontandBackMatching(tables, 1, true, 2, 2, 12, 20).Found);
  EXPECT_FALSE(CheckforFrontandBackMatching(tables, 0, false, 2, 2, 0, 0).Found);  // one-sided
  // The job check compares the tables themselves, whatever side came last.
  EXPECT_TRUE(jobGapsDiffer(1));
  f.folding(BV, {-1, 0, -1}, {0, 12, 0});
  EXPECT_FALSE(jobGapsDiffer(1));
  f.folding(BV, {-1, 0}, {0, 12});
  EXPECT_TRUE(jobGapsDiffer(1));
  EXPECT_FALSE(jobGapsDiffer(0));
}
