/*
 * Gives the signature tests a complete job to work on and short text forms of what the model
 * wrote. JobFixture creates the tables, registers the fakes with the program's global hooks and
 * marks the job open. A test then stores book settings, runs a model function and reads the tables
 * back through probes of its own. The fakes log their calls as strings, so a test can compare both
 * the arguments and the order of calls.
 */
#pragma once

// A job database of the program's own schema in a temporary folder, the
// book settings window as a model, and fakes of the services around the
// signature model.

#include <gtest/gtest.h>

#include <QStringList>
#include <utility>
#include <vector>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Progress.h"
#include "model/BookSettingsObserver.h"
#include "model/SignatureModel.h"
#include "services/JobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "support/FakeWindows.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace sigtest {

using settings::Value;
using Controls = std::vector<std::pair<const char*, Value>>;

// A 2 x 2 two-sided book with a vertical spine, as the window shows it.
inline Controls bookControls() {
  // Popup values are zero-based: SignaturePerFormPopup 1 means two sides and
  // PagerepeatHorizontalPopup 0 means a single repeat. The three gaps differ (12 at the spine, 20
  // and 18 at the folds), so an expected folding line shows which field it came from.
  // LinksPerFormField agrees with the grid, 2 x 2 x 2 = 8.
  return {{"HorizontalRepeatField", Value(2)},
          {"VerticalRepeatField", Value(2)},
          {"PagerepeatHorizontalPopup", Value(0)},
          {"PagerepeatVerticalPopup", Value(0)},
          {"SignaturePerFormPopup", Value(1)},
          {"ImposingStylePopup", Value(0)},
          {"JobTypePopup", Value(0)},
          {"SingleCutCheck", Value(false)},
          {"BindingAxisPopupMenu", Value(0)},
          {"PaperTurningPopupMenu", Value(0)},
          {"BindingDefaultGapField", Value(12.0)},
          {"PageBleedField", Value(9.0)},
          {"HorizontalFoldingGapField", Value(20.0)},
          {"VerticalFoldingGapField", Value(18.0)},
          {"LinksPerFormField", Value(8)},
          {"MediaWidthField", Value(2000.0)},
          {"MediaHeightField", Value(1500.0)},
          {"SignatureWidthField", Value(2000.0)},
          {"SignatureHeightField", Value(1500.0)},
          {"LeadingEdgeField", Value(30.0)},
          {"GripperField", Value(20.0)},
          {"OutputMethodPopup", Value(0)},
          {"PageCropWidthField", Value(595.0)},
          {"PageCropHeightField", Value(842.0)},
          {"PageScaleHorizontalField", Value(100.0)},
          {"PageScaleVerticalField", Value(100.0)},
          {"FoldingSettingsPopupMenu", Value(0)},
          {"FoldingGripperCheckBox", Value(false)},
          {"FoldingGripperGapField", Value(0.0)},
          {"GripperTypePopup", Value(0)}};
}

// Lengths in points as a started program shows and reads them, for the
// windows' fields.
inline void usePoints(settings::Store& store) {
  // With a rate of 1 the number in a field equals its length in points, and the C locale fixes the
  // decimal point whatever the machine's language. GlobalPreferences is written through its
  // pointer, so the dictionaries must exist before this call.
  settings::Units& units = store.units;
  units.CurrentUnitRate = 1;
  units.CurrentUnitFormat = QStringLiteral("-##0.##");
  units.CurrentUnitShortname = QStringLiteral("pt");
  units.CurrentUnitName = QStringLiteral("Points");
  units.locale = QLocale::c();
  for (const char* rate : {"UnitRate", "UnitRatePoints"}) store.GlobalPreferences->set(rate, Value(1.0));
}

// The window as it opens on these controls (current = opened), with
// changes on top that the user made before pressing OK.
inline model::BookSettingsModel openedWindow(const Controls& opened, const Controls& edits = {}) {
  // Each control gets its value twice, as current and as opened. The edits follow through
  // setValue, so they must come after setControl, which would otherwise overwrite them.
  model::BookSettingsModel m;
  for (const auto& [name, value] : opened) m.setControl(QString::fromLatin1(name), value, value);
  for (const auto& [name, value] : edits) m.setValue(QString::fromLatin1(name), value);
  m.WindowOpened = true;
  return m;
}

// The stored form of dictionaries for the services that go through the
// job-store operations (the highest page number).
class DicDataOps : public services::JobStoreOps {
 public:
  // Encoding and decoding go to the real settings code, so the text in the tables has the genuine
  // stored form. The other operations return fixed answers and touch nothing; CreateNewJobFile is
  // the one that reports failure.
  QString EncodeDicData(const settings::Dictionary& d) override { return settings::EncodeDictionary(&d); }
  settings::DictionaryRef DecodeDicData(const QString& text) override { return settings::DecodeDicData(text); }
  bool UpgradeDatabase(const QString&) override { return true; }
  bool LoadJobPreferences() override { return true; }
  bool SaveJobPreferences() override { return true; }
  bool LoadSettingsTable(const QString&) override { return true; }
  bool SelectUnit(const QString&, bool) override { return true; }
  bool CreateNewJobFile() override { return false; }
  bool UpgradeFoldingTypes() override { return true; }
};

// Records the folding-gap calls in order and answers from the flags, which a test sets beforehand.
// By default the size is accepted and the reset question is confirmed.
class FakeGaps : public model::FoldingGapService {
 public:
  QStringList calls;
  bool sizeOK = true;
  bool confirm = true;
  bool preserve = false;
  QString lastTitle;
  bool CheckSignatureSize() override {
    calls << "CheckSignatureSize";
    return sizeOK;
  }
  void DistributeFoldingGaps() override { calls << "Distribute"; }
  // Whole numbers are logged without decimals, so gaps of 20.0 and 18.0 appear as "SetAll 20 18".
  void SetAllFoldingGaps(double h, double v) override { calls << QStringLiteral("SetAll %1 %2").arg(h).arg(v); }
  bool ShowResetWindow(const QString& title, const QString&) override {
    lastTitle = title;
    calls << "Reset?";
    return confirm;
  }
  // Page numbers are preserved only if the reset was confirmed as well: with confirm false the
  // answer is false whatever preserve says. Being const, this query leaves no entry in calls.
  bool PreservePageNumbers() const override { return confirm && preserve; }
};

class FakeNumbering : public model::PageNumberingService {
 public:
  QStringList calls;
  bool CapturePageNumberGrids() override {
    calls << "Capture";
    return true;
  }
  bool ApplyPageNumberLayout(int id, bool kept, bool edited, int turning) override {
    // The flag edited is written as 0 or 1. A call with id 3, kept true, edited false and turning
    // 1 is logged as "Apply(3,kept,0,1)".
    calls << QStringLiteral("Apply(%1,%2,%3,%4)").arg(id).arg(kept ? "kept" : "layout").arg(edited).arg(turning);
    return true;
  }
};

class FakeView : public model::BookSettingsView {
 public:
  // Holds the last field that was given the focus and stays empty if there was none.
  QString focused;
  bool closed = false;
  void focusField(const QString& name) override { focused = name; }
  void closeWindow() override { closed = true; }
};

// What an apply of the book settings told the window that shows the job,
// one line an apply.
struct BookSettingsTold : model::BookSettingsObserver {
  QStringList told;
  BookSettingsTold() : previous_(install(this)) {}
  ~BookSettingsTold() override { uninstall(this, previous_); }
  void bookSettingsApplied(const model::BookSettingsApplied& applied) override {
    // Each apply adds one string, with the parts in a fixed order. An apply that sets both flags
    // reads "applied layout changed job shown", one that sets neither reads "applied".
    QStringList what{QStringLiteral("applied")};
    if (applied.layoutChanged) what << QStringLiteral("layout changed");
    if (applied.showJob) what << QStringLiteral("job shown");
    told << what.join(QLatin1Char(' '));
  }

 private:
  model::BookSettingsObserver* previous_;
};

// Member order matters here. Members are destroyed in reverse, so the two scopes at the end go
// first, while the fakes they were given still exist, and the temporary folder goes last.
struct JobFixture : ::testing::Test {
  testsupport::TempSupportFolders support{false};
  base::ScopedJobState state;
  base::ScopedProgressService progress;
  DicDataOps ops;
  FakeGaps gaps;
  FakeNumbering numbering;
  testsupport::FakeMainWindow mainWindow;
  BookSettingsTold bookSettingsTold;
  QString jobFile;

  JobFixture() {
    services::JobStoreOps::install(&ops);
    // The structs of pointers are filled before their scopes are built, which is why the scopes
    // are unique_ptr members created in this body and not in an initializer.
    base::JobWindows windows;
    windows.mainWindow = &mainWindow;
    windowsScope = std::make_unique<base::ScopedJobWindows>(windows);
    model::SignatureNeighbours neighbours;
    neighbours.gaps = &gaps;
    neighbours.numbering = &numbering;
    neighboursScope = std::make_unique<model::ScopedSignatureNeighbours>(neighbours);

    jobFile = support.root.filePath(QStringLiteral("Job.tfdd"));
    {
      // The tables are created by a probe that is gone at the end of the block, before the file
      // becomes the program's job file.
      testsupport::SqliteProbe probe(jobFile);
      for (const QString& table : settings::NewJobTableNames()) probe.exec(settings::JobTableStatement(table));
    }
    settings::SetJobFile(jobFile);
    // Creates the dictionaries that storeSettings writes to; without them SignatureSettings could
    // not be dereferenced.
    support.s().CreateSettingsDictionaries();
    state->JobOpen = true;
  }
  // Runs before the members are destroyed, so the global pointer to ops is cleared while ops is
  // still alive.
  ~JobFixture() override { services::JobStoreOps::install(nullptr); }

  settings::Store& store() { return support.s(); }
  // The book settings as they were stored before the window opened.
  void storeSettings(const Controls& controls) {
    // Controls that isStoredControl rejects are skipped, so the dictionary holds just what a saved
    // book would.
    for (const auto& [name, value] : controls)
      if (model::isStoredControl(QString::fromLatin1(name)))
        store().SignatureSettings->set(QString::fromLatin1(name), value);
  }
  // The same model's controls copied into the book settings, as the apply does.
  void storeSettings(const model::BookSettingsModel& m) { m.UpdateControltoDictionary(*store().SignatureSettings); }

  // Opens a new probe on the job file at each call, which lets a test look at the tables between
  // steps of the model.
  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(jobFile); }
  // A cell's settings by side and ID.
  settings::DictionaryRef cell(bool back, int id) {
    testsupport::SqliteProbe p(jobFile);
    settings::RecordSetRef rows = p.select(
        QStringLiteral("SELECT DicData FROM %1 WHERE ID = ?").arg(back ? "BackItemSettings" : "FrontItemSettings"),
        {id});
    // A missing ID gives a null reference, so a test that dereferences the result relies on the
    // row being there.
    if (!rows || rows->atEnd()) return nullptr;
    return settings::DecodeDicData(rows->field(QStringLiteral("DicData")).text());
  }
  // "type:value" of every line of a folding table, in storage order.
  QString foldings(const QString& table) {
    testsupport::SqliteProbe p(jobFile);
    QStringList out;
    settings::RecordSetRef rows =
        p.select(QStringLiteral("SELECT ID, FoldingType, FoldingValue FROM %1 ORDER BY rowid").arg(table));
    // IDs must run 1, 2, 3 in storage order without a gap. The check sits in this helper, so each
    // test that reads a folding table makes it too.
    int expectedID = 1;
    for (; rows && !rows->atEnd(); rows->moveNext(), ++expectedID) {
      EXPECT_EQ(rows->field(QStringLiteral("ID")).integerValue(), expectedID) << table.toStdString();
      out << QStringLiteral("%1:%2")
                 .arg(rows->field(QStringLiteral("FoldingType")).integerValue())
                 .arg(rows->field(QStringLiteral("FoldingValue")).doubleValue());
    }
    return out.join(' ');
  }
  // The IDs of a cell table in storage order.
  QString ids(const QString& table) {
    // Keeps storage order and does not sort, so a rebuild that writes the right cells in the wrong
    // order is noticed.
    QStringList out;
    for (const QVariant& v : probe().values(table, QStringLiteral("ID"))) out << v.toString();
    return out.join(',');
  }

  std::unique_ptr<base::ScopedJobWindows> windowsScope;
  std::unique_ptr<model::ScopedSignatureNeighbours> neighboursScope;
};

}  // namespace sigtest
