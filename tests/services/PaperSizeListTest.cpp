#include <gtest/gtest.h>

#include "services/PaperSizeList.h"
#include "services/PaperTable.h"
#include "settings/UserDatabaseSchema.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace services;

namespace {

struct PaperListTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  PaperListTest() {
    testsupport::SqliteProbe db(support.folders().UserDatabaseFile);
    EXPECT_TRUE(db.exec(settings::UserTableStatement(QStringLiteral("MediaSettings"))));
    const QString insert = QStringLiteral(
        "INSERT INTO MediaSettings (ID, Name, Shortname, MediaWidth, MediaHeight, FavouriteItem, DefaultItem) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Stored order: a turned match before a straight one, two papers of one
    // short name, a separator among the built-in papers.
    db.exec(insert, {1, "A4 turned", "A4", 297.0, 210.0, 0, 1});
    db.exec(insert, {2, "-", "", 0.0, 0.0, 0, 1});
    db.exec(insert, {3, "Letter", "Letter", 612.0, 792.0, 1, 1});
    db.exec(insert, {4, "A4 upright", "A4", 210.5, 296.2, 0, 1});
    db.exec(insert, {5, "Poster", "Poster", 1000.0, 1400.0, 0, 0});
  }
};

QStringList texts(const QVector<PaperRow>& rows) {
  QStringList out;
  for (const PaperRow& r : rows) out << (r.separator ? QStringLiteral("--") : r.text + ':' + QString::number(r.tag));
  return out;
}

}  // namespace

TEST_F(PaperListTest, ListGroupsAndWording) {
  EXPECT_EQ(texts(LoadPaperPopupRows(0)).join(' '),
            "Select Paper Size:0 -- Setup Paper Sizes..:-2 Custom Size:-1 -- Letter:3 Poster:5 -- A4:1 -- Letter:3 "
            "A4:4");
  EXPECT_EQ(LoadPaperPopupRows(1).value(0).text, "Select Page Size");
  EXPECT_EQ(LoadPaperPopupRows(1).value(2).text, "Setup Page Sizes..");
}

TEST_F(PaperListTest, MatchingFindsThePaperByItsID) {
  struct Case {
    double w, h;
    qint32 id;
    bool matched, reverse;
  } cases[] = {
      {210, 297, 1, false, true},   // the turned row comes first in the table and wins
      {612, 792, 3, true, false},   // favourite: its first row is the favourites' one
      {611, 792, 0, false, false},  // a whole point off is no match
      {0, 792, 0, false, false},   {1400, 1000, 5, false, true},
  };
  const QVector<PaperRow> rows = LoadPaperPopupRows(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.w).arg(c.h).toStdString());
    const PaperMatch m = MatchPaper(c.w, c.h);
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.matched, c.matched);
    EXPECT_EQ(m.reverseMatched, c.reverse);
  }
  // Two papers share the short name "A4": each is selected by its own row.
  EXPECT_EQ(PaperRowIndex(rows, 1), 8);
  EXPECT_EQ(PaperRowIndex(rows, 4), 11);
  EXPECT_EQ(PaperRowIndex(rows, 3), 5);
  EXPECT_EQ(PaperRowIndex(rows, 0), -1);
  EXPECT_EQ(PaperRowIndex(rows, 99), -1);

  // The chosen paper as the pop-up hands it on.
  ASSERT_EQ(PaperRowIndex(rows, 5), 6);
  const std::optional<PaperEntry> poster = LoadPaper(rows[6].tag);
  ASSERT_TRUE(poster);
  EXPECT_EQ(poster->width, 1000.0);
  EXPECT_EQ(poster->shortname, "Poster");
}
