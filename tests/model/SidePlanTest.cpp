/*
 * Checks how a sheet layout and a number of linked pages become the list of signature sides, with
 * their captions, numbering and pictures. Most tests pass a SidePlanLayout straight to
 * SidePlan::build, which needs no database. The last one goes through SidePlan::ofJob, which takes
 * the layout from the stored book settings and the number of pages from the job's LinkSettings
 * table.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/SidePlan.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace {

using model::SidePlan;
using model::SidePlanLayout;

// The third field is a zero-based choice, so two sides are passed as 1 and one side as 0. With the
// fourth field at 0 the grid sets the capacity: 2 columns x 2 rows x 2 sides hold 8 links a form.
SidePlanLayout automatic(int columns, int rows, int sides) { return SidePlanLayout{columns, rows, sides - 1, 0, 0}; }
// The fourth field at 1 makes linksPerForm count in place of the grid. The 2 x 2 grid stays valid
// but has no part in the result: manual(3, 1) gives 3 links a form, not 4.
SidePlanLayout manual(int linksPerForm, int sides) { return SidePlanLayout{2, 2, sides - 1, 1, linksPerForm}; }

// Expected numbers of one row. The sequence runs on over all sides while the form number advances
// once per form, so the back of form 2 on two-sided sheets is {1, 4, 2}.
struct Tags {
  int isBack, sequence, form;
};

// The number of forms is the linked pages divided by the links per form, rounded up, and at least
// one. 17 pages at 8 a form need 3 forms, which makes 6 rows on two sides. One-sided plans use the
// plain "Signature n" captions.
TEST(SidePlanTest, RowsOfTheLayouts) {
  const struct Case {
    const char* name;
    SidePlanLayout layout;
    qint64 linked;
    // Expected capacity after rounding, not the number entered. In the huge grid the plain product
    // would come close to 2^63, yet 2^40 is expected, so the capacity is capped.
    qint64 linksPerForm;
    QStringList captions;
    // Needs one entry per caption, because the loop below indexes both lists with the same i.
    QList<Tags> tags;
    bool warned;
  } cases[] = {
      {"17 pages, 2 x 2, two sides",
       automatic(2, 2, 2),
       17,
       8,
       {"01 - Form 1 Front", "02 - Form 1 Back", "03 - Form 2 Front", "04 - Form 2 Back", "05 - Form 3 Front",
        "06 - Form 3 Back"},
       {{0, 1, 1}, {1, 2, 1}, {0, 3, 2}, {1, 4, 2}, {0, 5, 3}, {1, 6, 3}},
       false},
      {"10 pages, 2 x 2, one side",
       automatic(2, 2, 1),
       10,
       4,
       {"Signature 1", "Signature 2", "Signature 3"},
       {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}},
       false},
      // 5 links on two sides round up to 3 a side.
      {"manual 5, two sides",
       manual(5, 2),
       12,
       6,
       {"01 - Form 1 Front", "02 - Form 1 Back", "03 - Form 2 Front", "04 - Form 2 Back"},
       {{0, 1, 1}, {1, 2, 1}, {0, 3, 2}, {1, 4, 2}},
       false},
      {"manual 0 takes one link a side",
       manual(0, 2),
       3,
       2,
       {"01 - Form 1 Front", "02 - Form 1 Back", "03 - Form 2 Front", "04 - Form 2 Back"},
       {{0, 1, 1}, {1, 2, 1}, {0, 3, 2}, {1, 4, 2}},
       false},
      {"manual, one side",
       manual(3, 1),
       7,
       3,
       {"Signature 1", "Signature 2", "Signature 3"},
       {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}},
       false},
      {"no link, two sides",
       automatic(2, 2, 2),
       0,
       8,
       {"1 - Form 1 Front", "2 - Form 1 Back"},
       {{0, 1, 1}, {1, 2, 1}},
       false},
      {"no link, one side", automatic(2, 2, 1), 0, 4, {"Signature 1"}, {{0, 1, 1}}, false},
      // No page cell on the sheet: one form and a warning, not a division by zero.
      {"no columns", automatic(0, 2, 2), 5, 0, {"01 - Form 1 Front", "02 - Form 1 Back"}, {{0, 1, 1}, {1, 2, 1}}, true},
      {"negative rows", automatic(2, -3, 1), 5, -1, {"Signature 1"}, {{0, 1, 1}}, true},
      {"no sides", manual(4, 0), 5, 0, {"Signature 1"}, {{0, 1, 1}}, true},
      // A grid no Int32 could count keeps every page on one form.
      {"huge grid",
       automatic(std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max(), 2),
       40,
       qint64(1) << 40,
       {"01 - Form 1 Front", "02 - Form 1 Back"},
       {{0, 1, 1}, {1, 2, 1}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SidePlan plan = SidePlan::build(c.layout, c.linked);
    EXPECT_EQ(plan.linksPerForm, c.linksPerForm);
    EXPECT_EQ(plan.warning.isEmpty(), !c.warned) << plan.warning.toStdString();
    // Must stop the test on a mismatch, as the loop would otherwise index past the end of the
    // expected lists.
    ASSERT_EQ(plan.count(), c.captions.size());
    for (int i = 0; i < plan.count(); ++i) {
      const model::SignatureSide& row = plan.rows[i];
      EXPECT_EQ(row.caption, c.captions[i]);
      EXPECT_EQ(row.isBack, c.tags[i].isBack) << i;
      EXPECT_EQ(row.sideSequence, c.tags[i].sequence) << i;
      EXPECT_EQ(row.signatureNumber, c.tags[i].form) << i;
      // The picture depends on the side alone, so it is derived from isBack here and has no column
      // in the table.
      EXPECT_EQ(row.picture, row.isBack ? "icon_signature_list_Icon_Back.png" : "icon_signature_list_Icon.png");
    }
  }
}

// Fifty forms on two sides: the number widens past two digits.
TEST(SidePlanTest, TheHundredthRow) {
  // One link a side gives 2 links a form, so 100 links fill 50 forms and 100 rows. Padding goes to
  // two digits only: row 9 reads "09" although the list reaches 100.
  const SidePlan plan = SidePlan::build(automatic(1, 1, 2), 100);
  ASSERT_EQ(plan.count(), 100);
  EXPECT_EQ(plan.rows[8].caption, "09 - Form 5 Front");
  EXPECT_EQ(plan.rows[98].caption, "99 - Form 50 Front");
  const model::SignatureSide& last = plan.rows[99];
  EXPECT_EQ(last.caption, "100 - Form 50 Back");
  EXPECT_EQ(last.isBack, 1);
  EXPECT_EQ(last.sideSequence, 100);
  EXPECT_EQ(last.signatureNumber, 50);
  EXPECT_EQ(SidePlan::build(automatic(1, 1, 2), 101).rows[100].caption, "101 - Form 51 Front");
}

// The arguments are the old selected index and the new row count. Index 5 survives with 6 rows but
// falls back to the first row with 5, where the last index is 4. An empty list gives -1, since
// there is no first row to select.
TEST(SidePlanTest, SelectionKeptAcrossARebuild) {
  EXPECT_EQ(SidePlan::keptSelection(5, 6), 5);
  EXPECT_EQ(SidePlan::keptSelection(5, 5), 0);
  EXPECT_EQ(SidePlan::keptSelection(-1, 3), 0);
  EXPECT_EQ(SidePlan::keptSelection(0, 0), -1);
}

// The open job: only linked slots count, and an unreadable job gives no plan.
TEST(SidePlanTest, ReadsTheOpenJob) {
  testsupport::TempSupportFolders support;
  support.databases().JobFile = support.root.filePath("job.tfdd");
  ASSERT_TRUE(settings::CreateJobTables(QStringLiteral("LinkSettings"), true));
  settings::CloseAllDatabases();
  support.s().CreateSettingsDictionaries();
  settings::Dictionary& book = *support.s().SignatureSettings;
  // Two columns, one row and popup index 1 for two sides make 4 links a form.
  book.set("HorizontalRepeatField", settings::Value(2));
  book.set("VerticalRepeatField", settings::Value(1));
  book.set("SignaturePerFormPopup", settings::Value(1));
  {
    // The inner block destroys the probe before the plan is read. Five of the nine slots are
    // linked, so 5 links at 4 a form give 2 forms and 4 rows; counting all nine would give 3 forms
    // and 6 rows.
    testsupport::SqliteProbe probe(support.databases().JobFile);
    for (int i = 1; i <= 9; ++i)
      probe.exec("INSERT INTO LinkSettings (LinkNumber, Linked) VALUES (?, ?)", {i, i <= 5 ? "1" : "0"});
  }
  std::optional<SidePlan> plan = SidePlan::ofJob();
  // Ends the test when there is no plan, because the next lines dereference the optional.
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->count(), 4);
  EXPECT_EQ(plan->rows.back().caption, "04 - Form 2 Back");
  EXPECT_TRUE(support.messages.messages().isEmpty());

  // With the table gone the count cannot be read, and the result must be an empty optional rather
  // than a plan for zero links, which would still hold one form.
  testsupport::SqliteProbe(support.databases().JobFile).exec("DROP TABLE LinkSettings");
  EXPECT_FALSE(SidePlan::ofJob());
}

}  // namespace
