// A number of the book settings or a page cell that is no sound number, as
// a fuzzed or hand-edited job holds it: every such value of the shipped
// example is refused by name when its side is imposed, never read as the
// number its text begins with.

#include <gtest/gtest.h>

#include <QDir>

#include "base/JobState.h"
#include "base/Progress.h"
#include "model/BookSettingsLoader.h"
#include "model/SignatureModel.h"
#include "output/ImposeJob.h"
#include "output/OutputState.h"
#include "output/PreviewSource.h"
#include "services/JobDocument.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Store.h"
#include "support/ShippedExample.h"
#include "support/TempSupportFolders.h"

namespace {

// What a damaged number can be: the field of a stored number (type 5) that
// is not wholly a number, a text (type 8) where a number is kept, or a
// number beyond what the setting can be.
struct Damage {
  const char* name;
  const char* field;  // the stored line's value
  const char* code;   // its type code
};
const Damage kDamages[] = {
    {"a word", "x", "5"},
    {"empty", "", "5"},
    {"hexadecimal", "0x10", "5"},
    {"decimal comma", "1,5", "5"},
    {"number then text", "12abc", "2"},
    {"a word as text", "abc", "8"},
    {"hexadecimal as text", "0x10", "8"},
    {"far too large", "1e19", "5"},
    {"far too small", "-1e308", "5"},
};

// The dictionary with one line read over it, as the job's file gives it.
settings::DictionaryRef withLine(const settings::Dictionary& sound, const QString& key, const Damage& d) {
  auto damaged = std::make_shared<settings::Dictionary>(sound);
  const QByteArray line = key.toUtf8() + "<<<&&>>>" + d.field + "<<<&&>>>" + d.code + "\n";
  EXPECT_TRUE(settings::ReadDictionaryText(damaged.get(), line));
  return damaged;
}

// The keys that hold a number: those the program keeps as numbers, and
// every number the sound example holds, so that a key added to either is
// covered without a word here.
QStringList numberKeys(QStringList schema, const settings::Dictionary& sound) {
  for (int i = 0; i < sound.count(); ++i)
    if (sound.valueAt(i).isNumber() && !schema.contains(sound.keyAt(i), Qt::CaseInsensitive)) schema << sound.keyAt(i);
  return schema;
}

struct DamagedNumbers : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  services::SettingsJobStoreOps ops;
  output::EnginePreviewSource source;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    ASSERT_TRUE(services::OpenJobDocument(testsupport::ShippedExampleJob(support)));
  }
  void TearDown() override {
    services::CloseJob();
    settings::CloseAllDatabases();
  }

  // The first side imposed as the preview imposes it: refused, with the one
  // message that names the key (and the cell, when it is one).
  void expectRefused(const QString& key, const QString& where) {
    support.messages.clear();
    // Each case is a new fault: the preview would not tell one twice.
    output::OutputState::current().ShownMessages.clear();
    engine::ImpositionRun side = engine::ImpositionRun::preview();
    EXPECT_FALSE(source.imposeSide(side, 1, 0, 1));
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    const QString message = support.messages.shown[0].message;
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(key))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(where)) << message.toStdString();
  }

  settings::DictionaryRef firstCell() {
    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT DicData FROM FrontItemSettings ORDER BY ID, RowID"));
    settings::DictionaryRef cell = rows ? settings::DecodeStoredDicData(rows->field("DicData").text()) : nullptr;
    settings::CloseAllDatabases();
    return cell;
  }
  void storeFirstCell(const settings::DictionaryRef& cell) {
    ASSERT_TRUE(settings::ExecuteJobDatabase(
        QStringLiteral("UPDATE FrontItemSettings SET DicData = ? WHERE rowid = (SELECT rowid FROM FrontItemSettings "
                       "ORDER BY ID, RowID LIMIT 1)"),
        {settings::EncodeDictionary(cell)}));
    settings::CloseAllDatabases();
  }
};

}  // namespace

TEST_F(DamagedNumbers, EveryNumberOfTheBookSettingsIsRefusedByName) {
  settings::Store& store = settings::Store::current();
  const settings::Dictionary sound = *store.SignatureSettings;
  const QStringList keys = numberKeys(model::BookSettingsNumberKeys(), sound);
  ASSERT_GT(keys.size(), 50);
  for (const QString& key : keys) {
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(QStringLiteral("%1: %2").arg(key, QLatin1String(d.name)).toStdString());
      store.SignatureSettings = withLine(sound, key, d);
      expectRefused(key, QStringLiteral("The "));
    }
  }
  // The sound settings impose as before.
  store.SignatureSettings = std::make_shared<settings::Dictionary>(sound);
  engine::ImpositionRun side = engine::ImpositionRun::preview();
  support.messages.clear();
  EXPECT_TRUE(source.imposeSide(side, 1, 0, 1));
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
}

TEST_F(DamagedNumbers, EveryNumberOfAPageCellIsRefusedByName) {
  const settings::DictionaryRef sound = firstCell();
  ASSERT_TRUE(sound);
  const QStringList keys = numberKeys(model::PageCellNumberKeys(), *sound);
  ASSERT_GT(keys.size(), 10);
  const QString where = QStringLiteral("Page cell 1 of the front: ");
  for (const QString& key : keys) {
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(QStringLiteral("%1: %2").arg(key, QLatin1String(d.name)).toStdString());
      ASSERT_NO_FATAL_FAILURE(storeFirstCell(withLine(*sound, key, d)));
      expectRefused(key, where);
    }
  }
  // A cell's own scales and its place in the grid have the bounds the book
  // gives its own; values a sound book can hold pass.
  const struct {
    const char* key;
    double value;
    bool refused;
  } bounds[] = {
      {"PageScaleHorizontalField", -1, true},
      {"PageScaleVerticalField", 1e6, true},
      {"PageScaleVerticalField", -50, true},
      {"PageScaleHorizontalField", 10000.5, true},
      {"HCount", 10001, true},
      {"VCount", -1, true},
      {"PageScaleHorizontalField", 250, false},
      {"PageBleedAdjustmentField1", -8.5, false},
      {"PageBleedAdjustmentField3", 14401, true},
      // Counts and choices are whole numbers within what the window offers.
      {"Row", 1.5, true},
      {"Column", 0.25, true},
      {"PageRotationAnglePopup", -50, true},
      {"PageRotationAnglePopup", 4, true},
      {"PageRotationAnglePopup", 1.5, true},
      {"PageBindingSidePopup", 5, true},
      {"PageBindingSidePopup", -1, true},
      {"SymbolicPageNumberPopuprowtag", 2.5, true},
      {"SymbolicPageNumberPopuprowtag", -3, true},
      {"PageRotationAnglePopup", 3, false},
      {"PageBindingSidePopup", 4, false},
  };
  for (const auto& b : bounds) {
    SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(b.key)).arg(b.value).toStdString());
    auto cell = std::make_shared<settings::Dictionary>(*sound);
    cell->set(QString::fromLatin1(b.key), settings::Value(b.value));
    ASSERT_NO_FATAL_FAILURE(storeFirstCell(cell));
    if (b.refused) {
      expectRefused(QString::fromLatin1(b.key), where);
    } else {
      support.messages.clear();
      engine::ImpositionRun side = engine::ImpositionRun::preview();
      EXPECT_TRUE(source.imposeSide(side, 1, 0, 1));
      EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
    }
  }
}

// A folding gap stored as a text that is no number, or as NULL, is named,
// not read as 0: one gap, or every gap of the job.
TEST_F(DamagedNumbers, AFoldingGapThatIsNoNumberIsRefusedByName) {
  const QString table = QStringLiteral("UPDATE %1 SET FoldingValue = ?");
  const struct {
    QVariant value;
    QString sql;
    const char* where;
  } cases[] = {
      {QStringLiteral("abc"), table.arg("FoldingSettingsVertical") + " WHERE ID = 2", "Vertical gap 2"},
      {QStringLiteral(""), table.arg("FoldingSettingsVertical") + " WHERE ID = 2", "Vertical gap 2"},
      {QStringLiteral("1,5"), table.arg("FoldingSettingsVertical") + " WHERE ID = 2", "Vertical gap 2"},
      {QStringLiteral("0x10"), table.arg("FoldingSettingsVertical") + " WHERE ID = 2", "Vertical gap 2"},
      {QVariant(), table.arg("FoldingSettingsVertical") + " WHERE ID = 2", "Vertical gap 2"},
      {QVariant(), table.arg("FoldingSettingsHorizontal"), "Horizontal gap 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.sql + " = " + (c.value.isNull() ? QStringLiteral("NULL") : c.value.toString())).toStdString());
    ASSERT_TRUE(settings::ExecuteJobDatabase(QStringLiteral("UPDATE FoldingSettingsVertical SET FoldingValue = 0")));
    ASSERT_TRUE(settings::ExecuteJobDatabase(c.sql, {c.value}));
    settings::CloseAllDatabases();
    support.messages.clear();
    output::OutputState::current().ShownMessages.clear();
    engine::ImpositionRun side = engine::ImpositionRun::preview();
    EXPECT_FALSE(source.imposeSide(side, 1, 0, 1));
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message,
              QLatin1String(c.where) +
                  ": the folding gap (\"FoldingValue\") is not a number; it must lie between -14400 and 14400 pt.");
  }
}

// The back of a two-sided form is judged with its front: a damaged page
// cell or gap there is told the first time the job is shown, not first when
// the plates are made, and the same of the front when its back is shown. A
// form of one side leaves its unused back alone.
TEST_F(DamagedNumbers, TheOtherSideOfTheFormIsJudgedWithTheSideShown) {
  ASSERT_EQ(settings::GetSignatureSetting("SignaturePerFormPopup").toInt(), 1);
  const QString firstBack = QStringLiteral(
      "UPDATE BackItemSettings SET DicData = ? WHERE rowid = (SELECT rowid FROM BackItemSettings ORDER BY "
      "ID, RowID LIMIT 1)");
  const QString firstFront = QString(firstBack).replace("BackItemSettings", "FrontItemSettings");
  const settings::DictionaryRef cell = firstCell();
  ASSERT_TRUE(cell);
  auto damaged = [&](const char* key, const settings::Value& v) {
    auto d = std::make_shared<settings::Dictionary>(*cell);
    d->set(QString::fromLatin1(key), v);
    return QVariant(settings::EncodeDictionary(d));
  };
  const struct {
    const char* what;
    QString sql;
    QVariant value;
    int shownSide;  // 0 front, 1 back
    const char* message;
  } cases[] = {
      {"text in a back cell's scale", firstBack, damaged("PageScaleHorizontalField", settings::Value("abc")), 0,
       "Page cell 1 of the back: the setting \"PageScaleHorizontalField\" holds the text \"abc\", not a number."},
      {"a back cell turned -50", firstBack, damaged("PageRotationAnglePopup", settings::Value(-50)), 0,
       "Page cell 1 of the back: the page rotation (\"PageRotationAnglePopup\") is -50; it must be a whole number "
       "between 0 and 3."},
      {"a back cell that cannot be read", firstBack, QStringLiteral("garbage"), 0,
       "The page cells of this job are damaged."},
      {"a back gap of NULL", QStringLiteral("UPDATE BackFoldingSettingsVertical SET FoldingValue = ? WHERE ID = 2"),
       QVariant(), 0,
       "Vertical gap 2: the folding gap (\"FoldingValue\") is not a number; it must lie between -14400 and 14400 "
       "pt."},
      {"a front cell in row 1.5, the back shown", firstFront, damaged("Row", settings::Value(1.5)), 1,
       "Page cell 1 of the front: the row (\"Row\") is 1.5; it must be a whole number between 0 and 10000."},
  };
  const QString soundCell = settings::EncodeDictionary(cell);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(settings::ExecuteJobDatabase(firstBack, {soundCell}));
    ASSERT_TRUE(settings::ExecuteJobDatabase(firstFront, {soundCell}));
    ASSERT_TRUE(
        settings::ExecuteJobDatabase(QStringLiteral("UPDATE BackFoldingSettingsVertical SET FoldingValue = 0")));
    ASSERT_TRUE(settings::ExecuteJobDatabase(c.sql, {c.value}));
    settings::CloseAllDatabases();
    support.messages.clear();
    output::OutputState::current().ShownMessages.clear();
    engine::ImpositionRun side = engine::ImpositionRun::preview();
    EXPECT_FALSE(source.imposeSide(side, 1 + c.shownSide, c.shownSide, 1));
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QLatin1String(c.message));
  }
  // One side to the form: its back table is not read for it.
  ASSERT_TRUE(settings::ExecuteJobDatabase(firstFront, {soundCell}));
  ASSERT_TRUE(settings::ExecuteJobDatabase(firstBack, {QStringLiteral("garbage")}));
  settings::CloseAllDatabases();
  settings::Store::current().SignatureSettings->set("SignaturePerFormPopup", settings::Value(0));
  support.messages.clear();
  output::OutputState::current().ShownMessages.clear();
  engine::ImpositionRun side = engine::ImpositionRun::preview();
  EXPECT_TRUE(source.imposeSide(side, 1, 0, 1)) << support.messages.messages().join(" | ").toStdString();
}
