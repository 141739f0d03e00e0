/*
 * Runs whole job commands, open, edit, save, save as and close, against real SQLite files in
 * temporary folders. The fixture builds the program's own tables and a job called Book.tfdd, and
 * the tests compare what the commands leave in the store, the job state and the files. While a job
 * is open the store works on a file of its own, databases.JobFile, apart from the document the
 * user named. Much of what follows checks that this copy never shows in a message and that a
 * refused file stays unchanged. Only the windows, file dialogs and messages are fakes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Progress.h"
#include "services/JobDocument.h"
#include "services/JobTitle.h"
#include "services/MainMenus.h"
#include "services/PageCellSettings.h"
#include "services/RecentFiles.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "support/DamagedDicData.h"
#include "support/FakeWindows.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

using namespace base;
using namespace services;

namespace {

// The members come before the test body and are torn down after it, so the scoped state and
// services last for the whole test. The ops object stands for the settings store in the job
// commands.
struct RealStore : ::testing::Test {
  testsupport::TempSupportFolders support;
  ScopedJobState state;
  ScopedProgressService progress;
  FakeFileDialogs dialogs;
  SettingsJobStoreOps ops;
  QString doc;

  static void run(const QString& sql, const QVariantList& values = {}) {
    // ASSERT leaves only run() itself, so SetUp goes on after a failed statement, and the failure
    // names the SQL.
    ASSERT_TRUE(settings::ExecuteLocalDatabase(sql, values)) << sql.toStdString();
  }

  void SetUp() override {
    EXPECT_TRUE(support.walked);
    // The tables come from the program's own statements, so a change of schema reaches these tests
    // by itself.
    for (const char* t : {"GlobalPreferences", "UnitSettings", "RecentFiles"})
      run(settings::LocalTableStatement(QString::fromLatin1(t)));
    settings::Dictionary factory;
    settings::SetFactoryGlobalPreferences(factory);
    // The same factory dictionary goes into the program's defaults here and into the job's
    // preferences below, so at the start both name the same unit.
    run(QStringLiteral("INSERT INTO GlobalPreferences (DicData) VALUES (?)"), {settings::EncodeDictionary(&factory)});
    for (const settings::UnitRow& u : settings::FactoryUnitRows())
      run(QStringLiteral("INSERT INTO UnitSettings VALUES (?, ?, ?, ?)"), {u.Name, u.Shortname, u.Format, u.Value});
    settings::CloseAllDatabases();

    // A job document made with the program's own schema.
    doc = support.root.filePath(QStringLiteral("Book.tfdd"));
    // ExecuteJobDatabase takes no file name, so the job file has to be set before the statements
    // below run.
    settings::SetJobFile(doc);
    auto job = [](const QString& sql, const QVariantList& values = {}) {
      ASSERT_TRUE(settings::ExecuteJobDatabase(sql, values)) << sql.toStdString();
    };
    {
      // The file is made through a Database object of its own and closed again; the statements
      // after it then fill it.
      settings::Store::current().databases.ItemDatabase = settings::Database::create();
      settings::Store::current().databases.ItemDatabase->setDatabaseFile(doc);
      ASSERT_TRUE(settings::Store::current().databases.ItemDatabase->createDatabaseFile());
      settings::Store::current().databases.ItemDatabase->close();
    }
    for (const QString& t : settings::NewJobTableNames()) job(settings::JobTableStatement(t));
    settings::Dictionary book;
    settings::SetDefaultDocumentSettings(book, 10, 10);
    // The job carries the running program's major version, so it opens as a job of this version
    // and not as an older or newer one.
    book.set(QStringLiteral("VersionInfoField"), settings::Value(QB_VERSION_MAJOR));
    job(QStringLiteral("INSERT INTO DocumentSettings (DicData, JobName) VALUES (?, 'Book.tfdd')"),
        {settings::EncodeDictionary(&book)});
    job(QStringLiteral("INSERT INTO Preferences (DicData) VALUES (?)"), {settings::EncodeDictionary(&factory)});
    settings::Dictionary cell;
    // One cell with a known page number, 7, so that a test can show that saving another setting of
    // the cell leaves it alone.
    cell.set(PageNumberKey(), settings::Value(7));
    job(QStringLiteral("INSERT INTO FrontItemSettings (ID, DicData) VALUES (1, ?)"),
        {settings::EncodeDictionary(&cell)});
    settings::CloseAllDatabases();
    // The job file is unset again, so each test starts with no job and has to open the document by
    // itself.
    settings::SetJobFile(QString());
  }
};

}  // namespace

TEST_F(RealStore, OpenEditSaveReopenWithTheProgramsOwnStore) {
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("UnitShortname")).toText(), QStringLiteral("mm"));
  // Taken before the edits, to be compared after the job was saved and opened again.
  const int settingsCount = settings::Store::current().SignatureSettings->count();
  EXPECT_GE(settingsCount, 20);  // False values are not stored

  // Three kinds of edits are made, to the book, to the preferences and to one cell, because each
  // is stored in a table of its own.
  settings::Store::current().SignatureSettings->set(QStringLiteral("PageCropWidthField"), settings::Value(432.5));
  settings::Store::current().GlobalPreferences->set(QStringLiteral("JobNumberField"),
                                                    settings::Value(QStringLiteral("A-1")));
  // The cell's settings are loaded into the master dictionary, changed there and written back with
  // the same numbers; without SaveItemSettings the change would stay in memory.
  ASSERT_TRUE(LoadItemSettings(1, 0));
  settings::Store::current().MasterItemSettings->set(QStringLiteral("RotationPopup"), settings::Value(3));
  ASSERT_TRUE(SaveItemSettings(1, 0));
  ASSERT_TRUE(SaveJobCommand());
  // Closing between the save and the next open means the values below come from the file and not
  // from what was left in the store.
  CloseJob();

  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(settings::GetSignatureSetting(QStringLiteral("PageCropWidthField")).toDouble(), 432.5);
  // The same number of entries: the crop width replaced one that was there, and the round trip
  // through the file neither dropped nor added any.
  EXPECT_EQ(settings::Store::current().SignatureSettings->count(), settingsCount);
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("JobNumberField")).toText(), QStringLiteral("A-1"));
  ASSERT_TRUE(LoadItemSettings(1, 0));
  EXPECT_EQ(settings::GetMasterItemSetting(QStringLiteral("RotationPopup")).toInt(), 3);
  EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 7);
  // Loading a job and one of its cells must not count as a change, or the user would be asked to
  // save an untouched job.
  EXPECT_FALSE(state->IsJobModified());
}

namespace {
// The pagination window's modal run creates the book's document.
class BookWizard : public testsupport::FakeWizard {
 public:
  // NewJob shows this window and then goes on with what it left behind. The override therefore has
  // to do both things a finished run does: put the book settings into the store and raise
  // NewDocumentCreated.
  void ShowModal() override {
    testsupport::FakeWizard::ShowModal();
    settings::Dictionary book;
    settings::SetDefaultDocumentSettings(book, 12, 12);
    book.set(QStringLiteral("VersionInfoField"), settings::Value(QB_VERSION_MAJOR));
    // The store gets a dictionary of its own, since the local one ends with this function.
    settings::Store::current().SignatureSettings = std::make_shared<settings::Dictionary>(book);
    JobState::current().NewDocumentCreated = true;
  }
};
}  // namespace

TEST_F(RealStore, NewJobSavedAsAndReopened) {
  BookWizard wizard;
  // The wizard has to be registered before NewJob runs; the windows left null are not needed in
  // this test.
  ScopedJobWindows windows(JobWindows{nullptr, nullptr, nullptr, &wizard});
  NewJob(false, false);
  ASSERT_TRUE(state->JobOpen);
  // Kept now, because the store names another file or none after the job is saved and closed.
  const QString work = settings::Store::current().databases.JobFile;
  EXPECT_TRUE(QFileInfo(work).fileName().startsWith(QStringLiteral("Imposition")));
  EXPECT_TRUE(QFile::exists(work + QStringLiteral(".open")));  // marked for recovery while open

  const QString target = support.root.filePath(QStringLiteral("Fresh.tfdd"));
  // The job has no document yet, so the save asks for a file name; the answer has to be waiting
  // before the command runs.
  dialogs.answer(target);
  ASSERT_TRUE(SaveJobCommand());
  // Once the job is saved under a name the mark must go, or it would be offered for recovery
  // although nothing was lost.
  EXPECT_FALSE(QFile::exists(work + QStringLiteral(".open")));
  CloseJob();
  ASSERT_TRUE(OpenJobDocument(target));
  EXPECT_EQ(settings::GetSignatureSetting(QStringLiteral("VersionInfoField")).toInt(), QB_VERSION_MAJOR);
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("Fresh.tfdd"));
}

namespace {
// Starts from the factory's preferences and changes the unit's name alone, so opening the job has
// to look up the short name and the rate for itself.
settings::Dictionary jobPreferences(const QString& unit) {
  settings::Dictionary prefs;
  settings::SetFactoryGlobalPreferences(prefs);
  // The job names its unit; the rest of its unit entries are those of another.
  prefs.set(QStringLiteral("Unit"), settings::Value(unit));
  return prefs;
}

QVariant documentColumn(const QString& file, const QString& column) {
  // A table without rows gives an empty list, and value(0) then gives an invalid QVariant instead
  // of failing.
  return testsupport::SqliteProbe(file).values(QStringLiteral("DocumentSettings"), column).value(0);
}
}  // namespace

// What opening and saving leave in the program's own tables: the job's unit
// applied, the recent-files row refreshed on every open, the job's name in
// its document row.
TEST_F(RealStore, OpeningAndSavingKeepTheStoresTablesUpToDate) {
  {
    // The block closes the probe's connection before the job is opened, so the two do not meet on
    // the same file.
    testsupport::SqliteProbe job(doc);
    const settings::Dictionary prefs = jobPreferences(QStringLiteral("Inches Decimal"));
    ASSERT_TRUE(job.exec(QStringLiteral("UPDATE Preferences SET DicData = ?"), {settings::EncodeDictionary(&prefs)}));
    // A name that does not fit the file, so that the check at the end can tell whether the save
    // wrote the name anew.
    ASSERT_TRUE(job.exec(QStringLiteral("UPDATE DocumentSettings SET JobName = 'an older name'")));
  }
  // The recent files are looked up by absolute path, so the test needs the path in that form.
  const QString path = QFileInfo(doc).absoluteFilePath();
  auto recentDates = [&] {
    QVariantList dates;
    settings::RecordSetRef rows = settings::SelectLocalDatabase(
        QStringLiteral("SELECT ModifiedDate FROM RecentFiles WHERE FilePath = ?"), {path});
    for (; rows && !rows->atEnd(); rows->moveNext()) dates << rows->field(QStringLiteral("ModifiedDate")).value();
    // The databases are closed after the query, so that no open record set or connection is left
    // for the commands that follow.
    settings::CloseAllDatabases();
    return dates;
  };

  ASSERT_TRUE(OpenJobDocument(doc));
  // Only "Inches Decimal" was stored; the short name "in" and the rate 72, the points in an inch,
  // were filled in on opening.
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("UnitShortname")).toText(), QStringLiteral("in"));
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("UnitRate")).toDouble(), 72.0);
  EXPECT_EQ(settings::Store::current().units.effectiveShortname(), QStringLiteral("in"));
  ASSERT_EQ(recentDates().size(), 1);
  // The date is set back to 1000, so that a refreshed row shows at once and the test need not wait
  // for the clock to move on.
  run(QStringLiteral("UPDATE RecentFiles SET ModifiedDate = 1000"));
  settings::CloseAllDatabases();
  CloseJob();

  ASSERT_TRUE(OpenJobDocument(doc));
  const QVariantList dates = recentDates();
  // Still one row after the second open: the row was renewed, not added to.
  ASSERT_EQ(dates.size(), 1);
  EXPECT_GT(dates[0].toDouble(), 1000.0);

  ASSERT_TRUE(SaveJobCommand());
  EXPECT_EQ(documentColumn(doc, QStringLiteral("JobName")).toString(), QStringLiteral("Book.tfdd"));
}

// An untitled job keeps its untitled name through changes and saves into its
// work copy, and takes the document's name once saved as one.
TEST_F(RealStore, UntitledJobIsTitledAsSuchUntilSavedAsADocument) {
  BookWizard wizard;
  testsupport::FakeMainWindow window;
  // This time a main window is given as well, because the title it is told is what the test reads.
  ScopedJobWindows windows(JobWindows{&window, nullptr, nullptr, &wizard});
  NewJob(false, false);
  ASSERT_TRUE(state->JobOpen);
  settings::Store::current().SignatureSettings->set(QStringLiteral("PageCropWidthField"), settings::Value(300.0));
  // The flag is set by hand and the title brought up to date after it.
  state->JobModified = true;
  UpdateJobTitle();
  EXPECT_EQ(window.title, QStringLiteral("Untitled Imposition*"));

  // The close question's Save writes the work copy only.
  ASSERT_TRUE(SaveDocumentSettings());
  // The asterisk is part of the untitled name itself. It stays here although the job has just been
  // saved, and the title further down does not get a second one.
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("Untitled Imposition*"));
  // Read from the work copy, the only file there is until the job is saved as a document.
  EXPECT_EQ(documentColumn(settings::Store::current().databases.JobFile, QStringLiteral("JobName")).toString(),
            QStringLiteral("Untitled Imposition*"));
  state->JobModified = true;
  UpdateJobTitle();
  EXPECT_EQ(window.title, QStringLiteral("Untitled Imposition*"));

  const QString target = support.root.filePath(QStringLiteral("Fresh.tfdd"));
  dialogs.answer(target);
  ASSERT_TRUE(SaveJobCommand());
  EXPECT_EQ(window.title, QStringLiteral("Fresh.tfdd"));
}

// The stored dictionaries a job opens with: each kind of damage, in the book
// settings or the preferences, and a deleted preferences row, refuse the job
// with what is wrong; the document stays as it was.
TEST_F(RealStore, DamagedStoredDictionariesRefuseTheJob) {
  QString sound;
  {
    testsupport::SqliteProbe job(doc);
    // The undamaged text is the base from which the damaged forms are made.
    sound = job.values(QStringLiteral("Preferences"), QStringLiteral("DicData")).value(0).toString();
  }
  struct Case {
    std::string name;
    QString sql;
    QVariantList values;
    QString explanation;
  };
  std::vector<Case> cases;
  // Every form of damage is tried twice, once in each table, because the explanation has to say
  // which of the two is at fault.
  for (const testsupport::DicDataDamage& damage : testsupport::damagedForms(sound)) {
    cases.push_back({std::string("book settings: ") + damage.name,
                     QStringLiteral("UPDATE DocumentSettings SET DicData = ?"),
                     {damage.text},
                     QStringLiteral("Its book settings are damaged.")});
    cases.push_back({std::string("preferences: ") + damage.name,
                     QStringLiteral("UPDATE Preferences SET DicData = ?"),
                     {damage.text},
                     QStringLiteral("Its preferences are damaged.")});
  }
  cases.push_back({"deleted preferences row",
                   QStringLiteral("DELETE FROM Preferences"),
                   {},
                   QStringLiteral("Its preferences are missing.")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = support.root.filePath(QStringLiteral("Damaged.tfdd"));
    // QFile::copy does not write over a file that exists, so the last round's copy has to go
    // first.
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(doc, file));
    ASSERT_TRUE(testsupport::SqliteProbe(file).exec(c.sql, c.values));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Read after the damage was done, so the comparison at the end shows what the refused opening
    // did to the file and nothing else.
    const QByteArray bytes = before.readAll();
    before.close();
    support.messages.clear();

    EXPECT_FALSE(OpenJobDocument(file));
    EXPECT_FALSE(state->JobOpen);
    ASSERT_EQ(support.messages.shown.size(), 1);
    EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The Job couldn't be Opened."));
    // The explanation is the file in the system's own notation, a line break and then the reason,
    // and nothing more.
    EXPECT_EQ(support.messages.shown[0].explanation,
              QDir::toNativeSeparators(file) + base::LineBreak() + c.explanation);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
  }
}

// A closed job leaves the defaults' unit behind, not its own: lengths typed
// and shown with no job are in the unit the preferences name.
TEST_F(RealStore, ClosingAJobPutsBackTheDefaultsUnit) {
  {
    // The job's unit must differ from the defaults' millimetres, otherwise a unit left behind
    // would not show.
    const settings::Dictionary prefs = jobPreferences(QStringLiteral("Inches Decimal"));
    ASSERT_TRUE(testsupport::SqliteProbe(doc).exec(QStringLiteral("UPDATE Preferences SET DicData = ?"),
                                                   {settings::EncodeDictionary(&prefs)}));
  }
  ASSERT_TRUE(OpenJobDocument(doc));
  // An ASSERT, because the checks after closing prove nothing unless the job's unit was in force
  // before.
  ASSERT_EQ(settings::Store::current().units.effectiveShortname(), QStringLiteral("in"));
  CloseJob();
  EXPECT_EQ(settings::GetGlobalPreference(QStringLiteral("Unit")).toText(), QStringLiteral("Millimeters"));
  EXPECT_EQ(settings::Store::current().units.effectiveShortname(), QStringLiteral("mm"));
  // Lengths are held in points, 72 to the inch. Ten millimetres are 10 / 25.4 inches, so 10 x 72 /
  // 25.4 = 28.35 points, which is 72 / 2.54. With inches still in force it would be 720.
  EXPECT_NEAR(settings::ParseMeasurement(QStringLiteral("10")), 72.0 / 2.54, 1e-9);
  // The same way back: 72 points are one inch, shown as 25.4 mm.
  EXPECT_EQ(settings::FormatMeasurement(72.0), QStringLiteral("25.4 mm"));
}

// The recent files keep what the menu lists, the newest; a job that is gone
// is said so once and leaves the list.
TEST_F(RealStore, TheRecentFilesKeepWhatTheMenuShows) {
  const auto rows = [] {
    settings::RecordSetRef r = settings::SelectLocalDatabase(QStringLiteral("SELECT COUNT(*) AS n FROM RecentFiles"));
    // A failed query gives -1, which no count can be, so it is not mistaken for an empty list.
    const int n = r ? r->field(QStringLiteral("n")).value().toInt() : -1;
    settings::CloseAllDatabases();
    return n;
  };
  QStringList opened;
  // Two more jobs than the list shows, so the two oldest have to drop out. Each open closes the
  // job before it.
  for (int i = 1; i <= kRecentFilesShown + 2; ++i) {
    const QString copy = support.root.filePath(QStringLiteral("Book %1.tfdd").arg(i));
    ASSERT_TRUE(QFile::copy(doc, copy));
    ASSERT_TRUE(OpenJobDocument(copy));
    // Newest first, the order the menu is expected to have.
    opened.prepend(QFileInfo(copy).absoluteFilePath());
    // The limit holds after each open, not only once the last job is closed.
    EXPECT_LE(rows(), kRecentFilesShown);
  }
  CloseJob();
  EXPECT_EQ(rows(), kRecentFilesShown);
  EXPECT_EQ(RecentJobFiles(), opened.mid(0, kRecentFilesShown));

  // The fourth newest: neither end of the list, so taking it out cannot be confused with trimming
  // the oldest.
  const QString gone = opened[3];
  ASSERT_TRUE(QFile::remove(gone));
  support.messages.clear();
  EXPECT_FALSE(OpenJobDocument(gone));
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The job you requested not found!"));
  // One fewer and not filled up again, because the rows beyond the limit were deleted and not just
  // hidden.
  EXPECT_EQ(rows(), kRecentFilesShown - 1);
  EXPECT_FALSE(RecentJobFiles().contains(gone));
}

namespace {

// A file that cannot be opened reads as empty. Where two results are compared, both would then be
// equal, so the tests also check that the sound file has a size.
QByteArray bytesOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The count shows a short write, which would leave other damage in the file than the test meant
  // to make.
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// A damaged job, truncated, overwritten in part or lacking what a job is
// read from, is refused in the name of the printer's own file with what is
// wrong with it, never in the name of the program's copy of it; asked to
// open while another job is open (handed over, chosen, from the command
// line) it is found before that job is closed, which stays open with its
// changes. Opened past that check (the file changed in between), each
// refusal still names the file.
TEST_F(RealStore, ADamagedJobIsRefusedByItsOwnNameBeforeTheOpenJobIsClosed) {
  const QByteArray sound = bytesOf(doc);
  // The cases cut at 60 and 4096 bytes and flip the byte at 4096, so the file has to reach well
  // beyond them; more than 16384 bytes also leaves several pages after the cut.
  ASSERT_GT(sound.size(), 4 * 4096);
  const QString corrupt = QStringLiteral("The file is damaged: part of it is missing or written over");
  const QString notADatabase = QStringLiteral("The file is not a job database, or its beginning is damaged");
  struct Case {
    const char* name;
    std::function<QByteArray(QByteArray)> bytes;  // what the file holds
    QString sql;                                  // run on it after
    QString what;                                 // the explanation's second line begins with it
  };
  const auto flipped = [](qsizetype at) {
    return [at](QByteArray b) {
      // Inverting all the bits changes the byte whatever it held, so the damage never comes to
      // nothing.
      b[at] = char(b[at] ^ 0xff);
      return b;
    };
  };
  const auto cut = [](qsizetype size) { return [size](const QByteArray& b) { return b.left(size); }; };
  const auto same = [](const QByteArray& b) { return b; };
  // The first five cases damage the file's bytes, the others keep it a sound database and take out
  // something a job needs. An SQLite file opens with a 100 byte header whose first 16 bytes are a
  // fixed text. Byte 3 lies in that text, so the file is no longer taken for a database, while a
  // cut at 60 leaves the text whole and counts as a missing part. Byte 4096 is the first of the
  // second page, which tells what kind of page it is.
  const Case cases[] = {
      {"cut to half", cut(sound.size() / 2), {}, corrupt},
      {"cut to its first page", cut(4096), {}, corrupt},
      {"cut inside its header", cut(60), {}, corrupt},
      {"its header overwritten", flipped(3), {}, notADatabase},
      {"its second page's kind overwritten", flipped(4096), {}, corrupt},
      {"no book settings", same, QStringLiteral("DELETE FROM DocumentSettings"),
       QStringLiteral("Its table \"DocumentSettings\" has no rows: the job holds no book settings.")},
      {"book settings damaged", same, QStringLiteral("UPDATE DocumentSettings SET DicData = 'garbage'"),
       QStringLiteral("Its book settings are damaged.")},
      {"no preferences", same, QStringLiteral("DELETE FROM Preferences"),
       QStringLiteral("Its preferences are missing.")},
      {"preferences damaged", same, QStringLiteral("UPDATE Preferences SET DicData = 'garbage'"),
       QStringLiteral("Its preferences are damaged.")},
      {"a table missing", same, QStringLiteral("DROP TABLE FrontItemSettings"),
       QStringLiteral("Its table \"FrontItemSettings\" is missing.")},
      {"a column missing", same, QStringLiteral("ALTER TABLE BackItemSettings DROP COLUMN DicData"),
       QStringLiteral("Its table \"BackItemSettings\" has no column \"DicData\".")},
  };
  const QString temp = QDir::toNativeSeparators(support.folders().TempFolder);
  const QString damaged = support.root.filePath(QStringLiteral("Damaged.tfdd"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(damaged);
    // The bytes are written first and the SQL runs on the result, which is why the cases with SQL
    // start from the sound bytes.
    writeBytes(damaged, c.bytes(sound));
    if (!c.sql.isEmpty()) {
      ASSERT_TRUE(testsupport::SqliteProbe(damaged).exec(c.sql));
    }
    // Taken after the SQL, which changes the file itself.
    const QByteArray before = bytesOf(damaged);
    const QString expected = QDir::toNativeSeparators(damaged) + base::LineBreak() + c.what;
    // Shared by both ways of opening. The explanation is compared by its beginning only, as more
    // detail may follow the reason, and must not mention the temporary folder, where the program's
    // copy lives.
    const auto toldByItsName = [&] {
      ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
      EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The Job couldn't be Opened."));
      EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(expected))
          << support.messages.shown[0].explanation.toStdString();
      EXPECT_FALSE(support.messages.shown[0].explanation.contains(temp));
      EXPECT_EQ(bytesOf(damaged), before);
    };

    ASSERT_TRUE(OpenJobDocument(doc));
    // The open job is given unsaved changes, which would be lost if it were closed before the
    // damaged file was looked at.
    state->JobModified = true;
    const QString work = settings::Store::current().databases.JobFile;
    support.messages.clear();
    EXPECT_FALSE(OpenJobDocument(damaged));
    toldByItsName();
    EXPECT_TRUE(state->JobOpen);
    EXPECT_TRUE(state->JobModified);
    EXPECT_EQ(state->DocumentFile, doc);
    // The work file is still the same one, so the job was really left open and not closed and
    // opened again.
    EXPECT_EQ(settings::Store::current().databases.JobFile, work);
    CloseJob();

    support.messages.clear();
    // LoadJob is called directly, with no job open, so the refusal has to come from the loading
    // itself and not from the check made before it.
    EXPECT_FALSE(LoadJob(damaged));
    toldByItsName();
    EXPECT_FALSE(state->JobOpen);
  }
}

// Every byte flipped in turn, at a step, and the file cut at every page: a
// job that is refused is refused by its own name, and before the open job
// is closed; one that opens is a job.
TEST_F(RealStore, AJobDamagedAnywhereIsRefusedByItsOwnNameOrOpens) {
  const QByteArray sound = bytesOf(doc);
  const QString temp = QDir::toNativeSeparators(support.folders().TempFolder);
  const QString damaged = support.root.filePath(QStringLiteral("Damaged.tfdd"));
  QList<QByteArray> variants;
  // The step is odd, so the place within a 4096 byte page keeps moving: 0, 1531, 3062, then 4593 -
  // 4096 = 497. A step that divides the page size would hit the same few places in every page.
  for (qsizetype at = 0; at < sound.size(); at += 1531) {
    QByteArray b = sound;
    // A non-zero mask always changes the byte, here in four of its eight bits.
    b[at] = char(b[at] ^ 0x5a);
    variants << b;
  }
  // The cuts fall 512 bytes into each page, at 512, 4608, 8704 and so on, so the last page left is
  // always a broken one.
  for (qsizetype size = 512; size < sound.size(); size += 4096) variants << sound.left(size);
  int refused = 0, opened = 0;
  for (qsizetype i = 0; i < variants.size(); ++i) {
    SCOPED_TRACE(i);
    QFile::remove(damaged);
    writeBytes(damaged, variants[i]);
    // Opened anew on every round, because the round before ended with its job closed.
    ASSERT_TRUE(OpenJobDocument(doc));
    state->JobModified = true;
    support.messages.clear();
    const bool open = OpenJobDocument(damaged);
    // Checked for the variants that open too, since those may also have shown a message.
    for (const FakeMessageService::Shown& shown : support.messages.shown)
      EXPECT_FALSE((shown.message + shown.explanation).contains(temp)) << shown.explanation.toStdString();
    if (open) {
      ++opened;
      // The damage sits where opening does not notice it; the job must then be open under the
      // damaged file's own name.
      EXPECT_EQ(state->DocumentFile, damaged);
      CloseJob();
      continue;
    }
    ++refused;
    ASSERT_FALSE(support.messages.shown.isEmpty());
    EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(QDir::toNativeSeparators(damaged)))
        << support.messages.messages().join(" | ").toStdString() << " / "
        << support.messages.shown[0].explanation.toStdString();
    // Being refused must leave the earlier job open, still tied to its own document.
    EXPECT_TRUE(state->JobOpen);
    EXPECT_EQ(state->DocumentFile, doc);
    CloseJob();
  }
  // Both outcomes have to occur often enough, otherwise one of the two branches above could go
  // untested without anyone noticing.
  EXPECT_GT(refused, 10);
  EXPECT_GT(opened, 10);
}
