/*
 * Checks the paper size table by calling the services and then reading the user database through a
 * separate probe, so results are judged by what was stored. It covers listing, adding, editing,
 * removing and marking papers, and the checks made on an entry before it is saved. The tests start
 * from the 98 default rows or damage the table on purpose to see that failures are reported and
 * nothing is half saved. The last test needs no table, since it looks at entries alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "services/PaperTable.h"
#include "settings/DatabaseAccess.h"
#include "settings/Startup.h"
#include "settings/UserDatabaseSetup.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace services;
using testsupport::SqliteProbe;

namespace {

// A user database as the first start writes it: the 98 default papers
// (IDs 1 to 98, dividers among them).
class PaperTable : public ::testing::Test {
 protected:
  // Messages are cleared after the tables are made, so a test that expects none, or exactly one,
  // counts only its own.
  void SetUp() override {
    ASSERT_TRUE(settings::CreateUserTables(settings::UserTableList()));
    t.messages.clear();
  }
  // Opens the database file anew on each call, so it sees what the services have written to it.
  SqliteProbe probe() { return SqliteProbe(t.folders().UserDatabaseFile); }
  QStringList messages() const {
    QStringList list;
    for (const auto& m : t.messages.shown) list << m.message;
    return list;
  }
  // The probe is gone once this returns, so the record set has to hold its rows itself.
  settings::RecordSetRef row(qint32 id) { return probe().select("SELECT * FROM MediaSettings WHERE ID = ?", {id}); }

  testsupport::TempSupportFolders t;
};

// The default 300 x 400 is an acceptable size, so tests about names are not stopped by the
// measurements.
PaperEntry entry(const QString& name, const QString& shortname, double w = 300, double h = 400) {
  return PaperEntry{name, shortname, w, h};
}

}  // namespace

TEST_F(PaperTable, ListPutsUserPapersFirstThenOneDividerThenTheDefaults) {
  PaperList list = LoadPaperList();
  ASSERT_TRUE(list.ok);
  ASSERT_FALSE(list.rows.empty());
  EXPECT_EQ(list.rows.front().id, 1);  // no leading divider
  const auto dividers = std::count_if(list.rows.begin(), list.rows.end(), [](auto& r) { return r.isDivider(); });
  // The 9 dividers are rows of the table too and are included in the 98 counted below.
  EXPECT_EQ(dividers, 9);
  EXPECT_EQ(list.rows.size(), 98u);

  const PaperSave a = AddPaperSettings(entry("Poster", "PO"));
  const PaperSave b = AddPaperSettings(entry("Flyer", "FL"));
  ASSERT_TRUE(a.saved && b.saved);
  // Marking a default paper as favourite must not move it up among the user papers: ID 1 still
  // follows the divider, and ID 5 is found with its flag further down.
  ASSERT_TRUE(EditFavourite(5, true));
  list = LoadPaperList();
  ASSERT_TRUE(list.ok);
  ASSERT_GE(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[0].name, "Poster");
  EXPECT_EQ(list.rows[1].name, "Flyer");
  EXPECT_TRUE(list.rows[2].isDivider());
  EXPECT_EQ(list.rows[3].id, 1);
  // 98 default rows, 2 user papers and the 1 divider put between the groups.
  EXPECT_EQ(list.rows.size(), 101u);
  const auto a4 = std::find_if(list.rows.begin(), list.rows.end(), [](auto& r) { return r.id == 5; });
  EXPECT_TRUE(a4->favourite);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PaperTable, ListWithoutDefaultPapersIsAFailureThatKeepsTheUserPapers) {
  ASSERT_TRUE(AddPaperSettings(entry("Poster", "PO")).saved);
  ASSERT_TRUE(probe().exec("DELETE FROM MediaSettings WHERE DefaultItem = 1"));
  const PaperList list = LoadPaperList();
  // Not ok, yet the rows are filled: a caller must look at both, or the user's own papers would
  // seem lost.
  EXPECT_FALSE(list.ok);
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].name, "Poster");
}

TEST_F(PaperTable, NewIdIsTheLargestPlusOneTakenWhenTheRowIsWritten) {
  EXPECT_EQ(GetMaximumIDfromDatabase(), 98);
  // Another program adds a row between the window's look and the save: the
  // new paper still gets an ID of its own.
  ASSERT_TRUE(
      probe().exec("INSERT INTO MediaSettings (ID, Name, Shortname, MediaWidth, MediaHeight, DefaultItem) "
                   "VALUES (99, 'Other', 'OT', 100, 100, 0)"));
  const PaperSave saved = AddPaperSettings(entry("Poster", "PO", 20, 20));
  ASSERT_TRUE(saved.saved);
  // 99 was taken in the meantime, so 99 + 1 = 100. An ID worked out from the 98 read earlier would
  // have collided with the other row.
  EXPECT_EQ(saved.id, 100);
  const settings::RecordSetRef r = row(100);
  ASSERT_EQ(r->recordCount(), 1);
  EXPECT_EQ(r->field("Name").text(), "Poster");
  EXPECT_EQ(r->field("MediaWidth").doubleValue(), 20);
  EXPECT_FALSE(r->field("DefaultItem").booleanValue());
  // A new paper stores NULL and not 0 here, so SQL that looks for FavouriteItem = 0 would miss it.
  EXPECT_TRUE(r->field("FavouriteItem").isNull());

  ASSERT_TRUE(probe().exec("DELETE FROM MediaSettings"));
  // An empty table gives 0, which makes the first ID 1. A table that cannot be read gives -1
  // instead, as the next test shows, so that it is not mistaken for an empty one.
  EXPECT_EQ(GetMaximumIDfromDatabase(), 0);
  EXPECT_EQ(AddPaperSettings(entry("Poster", "PO")).id, 1);
}

TEST_F(PaperTable, UnreadableTableRefusesTheNewId) {
  ASSERT_TRUE(probe().exec("DROP TABLE MediaSettings"));
  EXPECT_EQ(GetMaximumIDfromDatabase(), -1);
  EXPECT_FALSE(messages().isEmpty());
}

TEST_F(PaperTable, DuplicateNamesAndShortNamesAreRefused) {
  // In each refused case only one of the two names is taken: "X4" is free, so the full name must
  // be what is reported, and "My A4" is free, so the short name must be.
  struct Case {
    const char* name;
    const char* shortname;
    bool saved;
    PaperField focus;
    const char* message;
  } cases[] = {
      {"ISO / DIN A4", "X4", false, PaperField::Name,
       "There is an old item in the database with the name 'ISO / DIN A4'"},
      {"My A4", "A4", false, PaperField::Shortname, "There is an old item in the database with the Short Name 'A4'"},
      {"iso / din a4", "a4", true, PaperField::None, nullptr},  // SQLite text equality is case-sensitive
  };
  for (const Case& c : cases) {
    t.messages.clear();
    // Counted anew for each case, because the accepted one adds a row.
    const int before = probe().count("MediaSettings");
    const PaperSave s = AddPaperSettings(entry(c.name, c.shortname));
    EXPECT_EQ(s.saved, c.saved) << c.name;
    EXPECT_EQ(s.focus, c.focus) << c.name;
    EXPECT_EQ(probe().count("MediaSettings"), before + (c.saved ? 1 : 0));
    if (c.message) {
      EXPECT_EQ(messages(), QStringList({c.message}));
    }
  }
}

TEST_F(PaperTable, AFailedDuplicateCheckOrInsertSavesNothing) {
  // An insert that the database refuses: the answer says so.
  ASSERT_TRUE(
      probe().exec("CREATE TRIGGER refuse BEFORE INSERT ON MediaSettings BEGIN SELECT RAISE(ABORT, 'full'); END"));
  EXPECT_FALSE(AddPaperSettings(entry("Poster", "PO")).saved);
  EXPECT_EQ(probe().count("MediaSettings"), 98);
  EXPECT_FALSE(messages().isEmpty());

  // A duplicate check that cannot run refuses, whatever the table holds.
  ASSERT_TRUE(probe().exec("DROP TABLE MediaSettings"));
  // The new table has no Shortname column, so a query for that name fails. The table is empty, so
  // a refusal cannot come from a real duplicate.
  ASSERT_TRUE(
      probe().exec("CREATE TABLE MediaSettings (ID Integer, Name Varchar, MediaWidth Double, "
                   "MediaHeight Double, FavouriteItem Boolean, DefaultItem Boolean)"));
  t.messages.clear();
  const PaperSave s = AddPaperSettings(entry("Poster", "PO"));
  EXPECT_FALSE(s.saved);
  // A check that could not run still names a field, but which one is left open.
  EXPECT_NE(s.focus, PaperField::None);
  EXPECT_EQ(probe().count("MediaSettings"), 0);
  EXPECT_FALSE(messages().isEmpty());
}

TEST_F(PaperTable, EditKeepsItsOwnNamesAndFavouriteAndBecomesAUserPaper) {
  ASSERT_TRUE(EditFavourite(5, true));
  const std::optional<PaperEntry> a4 = LoadPaper(5);
  ASSERT_TRUE(a4);
  EXPECT_EQ(a4->shortname, "A4");
  // Name and short name stay as loaded, so the save must not count the paper's own row as a
  // duplicate.
  PaperEntry changed = *a4;
  changed.width = 600;
  const PaperSave s = EditPaperList(changed, 5);
  ASSERT_TRUE(s.saved);
  const settings::RecordSetRef r = row(5);
  EXPECT_EQ(r->field("MediaWidth").doubleValue(), 600);
  EXPECT_EQ(r->field("Name").text(), "ISO / DIN A4");
  // Editing turns a default paper into a user paper, while the favourite mark set before the edit
  // stays.
  EXPECT_FALSE(r->field("DefaultItem").booleanValue());
  EXPECT_TRUE(r->field("FavouriteItem").booleanValue());

  // "A5" belongs to another row, so the exception for the paper's own names does not cover it.
  changed.shortname = "A5";
  EXPECT_EQ(EditPaperList(changed, 5).focus, PaperField::Shortname);
  EXPECT_FALSE(EditPaperList(entry("Gone", "GO"), 500).saved);
  EXPECT_FALSE(LoadPaper(500));
}

TEST_F(PaperTable, RemoveAndDefaultFlag) {
  const PaperSave s = AddPaperSettings(entry("Poster", "PO"));
  ASSERT_TRUE(s.saved);
  EXPECT_TRUE(CheckForDefaultItem(5));
  EXPECT_FALSE(CheckForDefaultItem(s.id));
  EXPECT_FALSE(CheckForDefaultItem(500));
  EXPECT_TRUE(RemoveEntry(s.id));
  EXPECT_EQ(row(s.id)->recordCount(), 0);
  // The second removal finds no row and must say so, not report success again.
  EXPECT_FALSE(RemoveEntry(s.id));
  EXPECT_EQ(probe().count("MediaSettings"), 98);
  EXPECT_FALSE(EditFavourite(0, true));  // a divider stores nothing
}

TEST(PaperEntryChecks, FirstUnacceptableEntryIsNamed) {
  testsupport::TempSupportFolders t(false);
  // The name needs two characters. A short name of one space is refused but two spaces pass, so
  // blanks count towards the length. Each side must be at least 20: 19.99 fails and 20 passes. NaN
  // has its own case because any ordered comparison with it is false, so a plain "less than 20"
  // test would let it through.
  struct Case {
    PaperEntry e;
    PaperField field;
    const char* message;
  } cases[] = {
      {entry("A", "AB"), PaperField::Name, "Please Set the Paper Size Name"},
      {entry("AB", " "), PaperField::Shortname, "Please Set the Paper Size Short Name"},
      {entry("AB", "AB", 19.99, 20), PaperField::Width, "Please Set a valid Paper Size"},
      {entry("AB", "AB", 20, 19.99), PaperField::Height, "Please Set a valid Paper Size"},
      {entry("AB", "AB", std::nan(""), 20), PaperField::Width, "Please Set a valid Paper Size"},
      {entry("AB", "  ", 20, 20), PaperField::None, nullptr},
  };
  for (const Case& c : cases) {
    t.messages.clear();
    EXPECT_EQ(IllegalValueFound(c.e), c.field) << c.e.name.toStdString() << c.e.width;
    if (c.message) {
      // Exactly one message: the check stops at the field it returns and does not go on to report
      // others.
      ASSERT_EQ(t.messages.shown.size(), 1);
      EXPECT_EQ(t.messages.shown[0].message, c.message);
    } else {
      EXPECT_TRUE(t.messages.shown.isEmpty());
    }
  }
}
