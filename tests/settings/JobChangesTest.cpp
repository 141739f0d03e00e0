// The open job is marked modified where its store is written, and only when a
// stored value changed: by the commits on its database and by its book
// settings and preferences.

#include <gtest/gtest.h>

#include <QDir>

#include "base/JobState.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobChanges.h"
#include "settings/Store.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace settings;

namespace {

struct JobChanges : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;

  void SetUp() override {
    const QString file = support.root.filePath(QStringLiteral("work.tfdd"));
    {
      testsupport::SqliteProbe probe(file);
      ASSERT_TRUE(probe.exec(QStringLiteral("CREATE TABLE T (ID INTEGER, V DOUBLE, S TEXT, B BLOB)")));
      ASSERT_TRUE(probe.exec(QStringLiteral("INSERT INTO T VALUES (1, 2.0, 'a', x'00ff'), (2, 0.5, 'b', NULL)")));
    }
    SetJobFile(file);
    support.s().CreateSettingsDictionaries();
    job->JobOpen = true;
  }
  void TearDown() override { CloseAllDatabases(); }
};

}  // namespace

TEST_F(JobChanges, ACommitMarksTheJobOnlyWhenARowHoldsOtherValues) {
  struct Case {
    const char* name;
    QStringList statements;  // on one connection, in order
    bool modified;
  } cases[] = {
      {"a whole number written as an integer over its real", {"UPDATE T SET V = 2 WHERE ID = 1"}, false},
      {"every column written as it is", {"UPDATE T SET V = 2.0, S = 'a', B = x'00ff' WHERE ID = 1"}, false},
      {"a statement that finds no row", {"DELETE FROM T WHERE ID = 9"}, false},
      {"the table rebuilt as it was",
       {"BEGIN", "DELETE FROM T", "INSERT INTO T VALUES (1, 2, 'a', x'00ff'), (2, 0.5, 'b', NULL)", "COMMIT"},
       false},
      {"a change taken back in the same transaction",
       {"BEGIN", "UPDATE T SET S = 'z' WHERE ID = 2", "UPDATE T SET S = 'b' WHERE ID = 2", "COMMIT"},
       false},
      {"a change rolled back", {"BEGIN", "UPDATE T SET V = 7 WHERE ID = 1", "ROLLBACK"}, false},
      {"another number", {"UPDATE T SET V = 2.5 WHERE ID = 1"}, true},
      {"a real text changed to the same digits", {"UPDATE T SET S = 'a ' WHERE ID = 1"}, true},
      {"another blob", {"UPDATE T SET B = x'00fe' WHERE ID = 1"}, true},
      {"a row added", {"INSERT INTO T VALUES (3, 1, 'c', NULL)"}, true},
      {"a row removed", {"DELETE FROM T WHERE ID = 2"}, true},
      {"a rebuild that leaves one out",
       {"BEGIN", "DELETE FROM T", "INSERT INTO T VALUES (1, 2, 'a', x'00ff')", "COMMIT"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on the table as it was.
    ASSERT_TRUE(ConnectJobDatabase());
    Database& db = *support.databases().ItemDatabase;
    ASSERT_TRUE(db.executeSQL(QStringLiteral("DELETE FROM T")));
    ASSERT_TRUE(db.executeSQL(QStringLiteral("INSERT INTO T VALUES (1, 2.0, 'a', x'00ff'), (2, 0.5, 'b', NULL)")));
    CloseAllDatabases();
    job->JobModified = false;

    ASSERT_TRUE(ConnectJobDatabase());
    for (const QString& sql : c.statements) ASSERT_TRUE(db.executeSQL(sql)) << sql.toStdString();
    CloseAllDatabases();
    EXPECT_EQ(job->JobModified, c.modified);
  }

  // The program's own databases are not the job.
  job->JobModified = false;
  ASSERT_TRUE(ExecuteLocalDatabase(QStringLiteral("CREATE TABLE IF NOT EXISTS L (v)")));
  ASSERT_TRUE(ExecuteLocalDatabase(QStringLiteral("INSERT INTO L VALUES (1)")));
  CloseAllDatabases();
  EXPECT_FALSE(job->JobModified);
}

TEST_F(JobChanges, TheBookSettingsAndPreferencesMarkTheJobOnlyWhenAValueChanges) {
  Store& store = support.s();
  store.SignatureSettings->set(QStringLiteral("PageBleedField"), Value(9.0));
  store.GlobalPreferences->set(QStringLiteral("JobSluglineField"), Value(QStringLiteral("Proof")));
  job->JobModified = false;

  struct Case {
    const char* name;
    DictionaryRef Store::*dictionary;
    const char* key;
    Value value;
    bool modified;
  } cases[] = {
      {"a whole number as an integer over its real", &Store::SignatureSettings, "PageBleedField", Value(9), false},
      {"the same text", &Store::GlobalPreferences, "JobSluglineField", Value(QStringLiteral("Proof")), false},
      {"another number", &Store::SignatureSettings, "PageBleedField", Value(9.5), true},
      {"another text", &Store::GlobalPreferences, "JobSluglineField", Value(QStringLiteral("Proof 2")), true},
      {"a new key", &Store::SignatureSettings, "CreepCheckBox", Value(true), true},
      {"the program's own settings", &Store::LocalSettings, "ShowOutputFileCheck", Value(false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dictionary& d = *(store.*c.dictionary);
    const Value before = d.value(QString::fromLatin1(c.key));
    EXPECT_EQ(d.set(QString::fromLatin1(c.key), c.value), c.modified || c.dictionary == &Store::LocalSettings);
    EXPECT_EQ(job->JobModified, c.modified);
    // What was the same stays as it was stored, kind and all.
    if (!c.modified && c.dictionary != &Store::LocalSettings) {
      EXPECT_EQ(d.value(QString::fromLatin1(c.key)).kind(), before.kind());
    }
    // Put back as it was for the next case.
    d.set(QString::fromLatin1(c.key), before);
    if (before.toText().isEmpty()) d.remove(QString::fromLatin1(c.key));
    job->JobModified = false;
  }

  // A new key of a false Boolean: what the absent key read as, and never
  // written into the job's file.
  EXPECT_TRUE(store.SignatureSettings->set(QStringLiteral("PageNumberEditedByUser"), Value(false)));
  EXPECT_FALSE(job->JobModified);
  store.SignatureSettings->set(QStringLiteral("PageNumberEditedByUser"), Value(true));
  EXPECT_TRUE(job->JobModified);
  store.SignatureSettings->remove(QStringLiteral("PageNumberEditedByUser"));
  job->JobModified = false;

  // A setting the program holds for a while and puts back marks nothing.
  {
    const QuietJobChanges quiet;
    store.SignatureSettings->set(QStringLiteral("PageBleedField"), Value(0));
    store.SignatureSettings->set(QStringLiteral("PageBleedField"), Value(9.0));
  }
  EXPECT_FALSE(job->JobModified);

  // A window's Cancel puts back the flag with the settings, unless a row of
  // the job changed meanwhile.
  for (const bool rowChanged : {false, true}) {
    SCOPED_TRACE(rowChanged);
    job->JobModified = false;
    const base::ModifiedMark mark;
    store.SignatureSettings->set(QStringLiteral("PageBleedField"), Value(3.0));
    if (rowChanged) {
      ASSERT_TRUE(ExecuteJobDatabase(QStringLiteral("UPDATE T SET V = V + 1 WHERE ID = 1")));
      CloseAllDatabases();
    }
    EXPECT_TRUE(job->JobModified);
    mark.restore();
    EXPECT_EQ(job->JobModified, rowChanged);
  }
}
