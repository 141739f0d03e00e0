/*
 * Checks how the default rows of the user database are made from text, before any database is
 * involved. PressRows, PaperRows and PaginationLayoutRows each turn a list into DatabaseRecord
 * objects, which the tests read by column name through the column helper. Pagination layouts
 * arrive as base64 text, built here by layouts or read from the shipped resource. Doubles are
 * compared exactly, so even a change in the last bit of a size shows.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "base/ErrorReporting.h"
#include "settings/UserDatabaseSchema.h"

using namespace settings;

namespace {
// An absent column gives an invalid QVariant, whose toInt is 0. Tests that must tell absent from
// zero therefore check isValid or the record's count.
QVariant column(const DatabaseRecord& r, const QString& name) {
  for (int i = 0; i < r.count(); ++i)
    if (r.columnAt(i).compare(name, Qt::CaseInsensitive) == 0) return r.valueAt(i);
  return QVariant();
}

// Joins with a carriage return between rows, so an empty string in the list becomes an empty row.
QByteArray layouts(const QStringList& rows) { return rows.join(QChar(13)).toUtf8().toBase64(); }
}  // namespace

TEST(UserDefaultRows, PressesKeepTheirExactPoints) {
  const QList<DatabaseRecord> presses = PressRows(DefaultPressList());
  ASSERT_EQ(presses.size(), 10);
  const DatabaseRecord& qm = presses.first();
  EXPECT_EQ(column(qm, "ID").toInt(), 1);
  EXPECT_EQ(column(qm, "Name").toString(), "Printmaster QM 46M");
  EXPECT_EQ(column(qm, "Shortname").toString(), "QM 46M");
  // 505 mm in points: 505 * 72 / 25.4. The other sizes are converted alike, for example the
  // gripper from 7 mm.
  EXPECT_EQ(column(qm, "PlateWidth").toDouble(), 1431.496062992126);
  EXPECT_EQ(column(qm, "PlateHeight").toDouble(), 963.7795275590552);
  EXPECT_EQ(column(qm, "MachinePaperWidth").toDouble(), 1261.4173228346458);
  EXPECT_EQ(column(qm, "MachinePaperHeight").toDouble(), 878.740157480315);
  EXPECT_EQ(column(qm, "Gripper").toDouble(), 19.84251968503937);
  EXPECT_EQ(column(qm, "LeadingEdge").toDouble(), 99.21259842519686);
  EXPECT_EQ(column(qm, "OutputTarget").toInt(), 0);
  EXPECT_EQ(column(qm, "DefaultItem").toInt(), 1);
  EXPECT_FALSE(column(qm, "PaperWidth").isValid());
  EXPECT_EQ(column(presses.last(), "Name").toString(), "Speedmaster CD 102-AP");
  // A line feed ends a row too, and an empty piece is a row of its own.
  EXPECT_EQ(PressRows("a\tA\t0\t1\t1\t1x2\t1x2\r\nb\tB\t0\t1\t1\t1x2\t1x2").size(), 3);
}

TEST(UserDefaultRows, PapersKeepOrientationDividersAndBlanks) {
  const QList<DatabaseRecord> papers = PaperRows(DefaultPaperList());
  ASSERT_EQ(papers.size(), 98);
  struct Case {
    int id;
    const char* name;
    const char* shortname;
    double width;
    double height;
  } cases[] = {
      {5, "ISO / DIN A4", "A4", 595.2755905511812, 841.8897637795277},
      {7, "ISO / DIN A6", "A6", 297.6377952755906, 420.94488188976385},
      {54, "North American Letter", "Letter", 612.0000000000001, 792.0},
      {57, "North American Ledger", "Ledger", 1224.0000000000002, 792.0},  // stays landscape
      {62, "Business Card Australia", "B. Card Australia ", 90 * MillimetreToPoint, 55 * MillimetreToPoint},
      {91, "Traditional Large Post", "Large Post", 419 * MillimetreToPoint, 533 * MillimetreToPoint},
  };
  for (const Case& c : cases) {
    // IDs start at 1 and follow the order of the list, so ID 5 is at index 4. A paper inserted in
    // the middle would shift those after it.
    const DatabaseRecord& r = papers.at(c.id - 1);
    EXPECT_EQ(column(r, "ID").toInt(), c.id);
    EXPECT_EQ(column(r, "Name").toString(), c.name);
    EXPECT_EQ(column(r, "Shortname").toString(), c.shortname);
    EXPECT_EQ(column(r, "MediaWidth").toDouble(), c.width) << c.name;
    EXPECT_EQ(column(r, "MediaHeight").toDouble(), c.height) << c.name;
  }
  // Dividers are ordinary rows with their own IDs: the name is a dash, the short name one space
  // and the size zero.
  for (int id : {12, 24, 36, 42, 48, 53, 59, 64, 70}) {
    const DatabaseRecord& r = papers.at(id - 1);
    EXPECT_EQ(column(r, "Name").toString(), "-") << id;
    EXPECT_EQ(column(r, "Shortname").toString(), " ");
    EXPECT_EQ(column(r, "MediaWidth").toDouble(), 0.0);
    EXPECT_EQ(column(r, "MediaHeight").toDouble(), 0.0);
    EXPECT_EQ(column(r, "DefaultItem").toInt(), 1);
    // The column is left out of the record rather than set to 0, so it has no value in the
    // database.
    EXPECT_FALSE(column(r, "FavouriteItem").isValid());
  }
}

TEST(UserDefaultRows, PaginationRowsFromTheResourceText) {
  const QString full =
      "16\tSixteen\t1\t2\t0\t0\tTrue\t4\t2\t0\t1\tTrue\t5,4:8,1\t3,6:2,7\t16\t1\t16_F.jpg\tone*two*three";
  const QList<DatabaseRecord> rows =
      PaginationLayoutRows(layouts({full, "0\tzero", "", "abc\tx", "9\tNoDetails\t0\t2\t0\t0\t0\t2\t1"}));
  ASSERT_EQ(rows.size(), 5);
  const DatabaseRecord& r = rows.at(0);
  EXPECT_EQ(column(r, "ID").toInt(), 16);
  EXPECT_EQ(column(r, "FlipMethod").toInt(), 1);
  EXPECT_EQ(column(r, "JobType").toInt(), 0);
  EXPECT_EQ(column(r, "SingleCut").toInt(), 1);
  EXPECT_EQ(column(r, "ColumnCount").toInt(), 4);
  EXPECT_EQ(column(r, "RowCount").toInt(), 2);
  EXPECT_EQ(column(r, "BindingMethod").toInt(), 1);
  EXPECT_EQ(column(r, "FrontNumbers").toString(), "5,4:8,1");
  EXPECT_EQ(column(r, "PDFPage").toString(), "16");
  EXPECT_EQ(column(r, "DefaultItem").toInt(), 1);
  const QString lb = base::LineBreak();
  // Each star becomes a line break, and one more follows the last piece, so three pieces give
  // three breaks.
  EXPECT_EQ(column(r, "Details").toString(), "one" + lb + "two" + lb + "three" + lb);
  for (int i : {1, 2, 3}) {  // "0", an empty row, no number: an ID 0 row and nothing else
    // The count of 2 proves that nothing else was taken over, not even the name zero. These rows
    // stay although they have no grid.
    EXPECT_EQ(rows.at(i).count(), 2) << i;
    EXPECT_EQ(column(rows.at(i), "ID").toInt(), 0);
    EXPECT_EQ(column(rows.at(i), "Enabled").toInt(), 1);
  }
  // Missing fields at the end of a short row read as empty texts.
  EXPECT_EQ(column(rows.at(4), "Details").toString(), "");
  EXPECT_EQ(column(rows.at(4), "Enabled").toInt(), 0);
  EXPECT_TRUE(PaginationLayoutRows(QByteArray()).isEmpty());
}

// Column and row count must both be above zero and not too large: 64 by 64 passes, 100000 columns
// do not. A bad grid drops the whole row, unlike a bad ID, which leaves a row with ID 0.
TEST(UserDefaultRows, LayoutsWithImpossibleGridsAreLeftOut) {
  const QList<DatabaseRecord> rows = PaginationLayoutRows(layouts({
      "1\tHuge\t0\t2\t0\t0\tFalse\t100000\t2\t0\t0\tTrue",
      "2\tNone\t0\t2\t0\t0\tFalse\t2\t0\t0\t0\tTrue",
      "3\tNegative\t0\t2\t0\t0\tFalse\t-4\t2\t0\t0\tTrue",
      "4\tFine\t0\t2\t0\t0\tFalse\t64\t64\t0\t0\tTrue",
  }));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(column(rows.at(0), "ID").toInt(), 4);
}

TEST(UserDefaultRows, ShippedLayoutsAreAllRead) {
  // Needs QB_RESOURCE_DIR in the environment. If it is not set, the path starts at the root folder
  // and the open is expected to fail.
  QFile file(qEnvironmentVariable("QB_RESOURCE_DIR") + "/paginationresources.text");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  const int shipped = QString::fromUtf8(QByteArray::fromBase64(text)).split(QChar(13)).size();
  const QList<DatabaseRecord> rows = PaginationLayoutRows(text);
  // Equal counts show that no shipped layout was dropped for its grid, and the IDs above 0 show
  // that none was reduced to a bare row.
  ASSERT_EQ(rows.size(), shipped);
  for (const DatabaseRecord& r : rows) EXPECT_GT(column(r, "ID").toInt(), 0);
}

TEST(UserDefaultRows, TextToBoolean) {
  for (const char* t : {"True", "true", "TRUE", "1"}) EXPECT_TRUE(TextToBoolean(t)) << t;
  // The whole text must match, without trimming: " 1" and "11" are false although they contain a
  // 1.
  for (const char* t : {"False", "0", "", "yes", " 1", "11"}) EXPECT_FALSE(TextToBoolean(t)) << t;
}
