/*
 * Builds job databases on disk and the surroundings in which the job services create, open and
 * save them. makeJobDocument writes the tables, encoded settings, cells, folds and links, and
 * FakeOps reads and writes the same text encoding, so both sides agree on the format. JobFixture
 * owns the folders, fakes and windows and registers FakeOps with JobStoreOps for the length of one
 * test. Tests steer a run through the public fields of the fakes and see its effects in the shared
 * Store and in the files.
 */
#pragma once

// A temporary support-folder tree with a job schema, fake settings
// operations and fake windows, for the job life-cycle tests.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <qpdf/QPDF.hh>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Progress.h"
#include "platform/MediaTestSupport.h"
#include "services/JobStoreOps.h"
#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "services/LinkStatusCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "support/FakeWindows.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace jobtest {

// Each call opens and closes its own connection, so no handle stays on the file while the services
// use it. The string may hold several statements, as createJobTables needs. A failure is reported
// to the running test as well as returned.
inline bool exec(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(file).constData(), &db);
  char* msg = nullptr;
  const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
  if (!ok) ADD_FAILURE() << (msg ? msg : "?") << " in " << sql.toStdString();
  // Freeing null does nothing, so this also holds when the statements succeeded and no message was
  // allocated.
  sqlite3_free(msg);
  sqlite3_close(db);
  return ok;
}

// Gives the first column of the first row as text. The connection is read-only, so asking about a
// missing file does not create one. An error, an empty result and a NULL value all come back as an
// empty string.
inline QString scalar(const QString& file, const QString& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  QString result;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one. Finalizing null after a failed prepare is harmless.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

// Makes an SQL text literal by doubling inner quotes: it's becomes 'it''s'. The argument is copied
// because replace works in place.
inline QString quoted(const QString& s) {
  return QLatin1Char('\'') + QString(s).replace("'", "''") + QLatin1Char('\'');
}

// A stand-in for the stored dictionary text: one entry per line, kind,
// key and value separated by tabs.
inline QString encode(const settings::Dictionary& d) {
  QStringList lines;
  for (int i = 0; i < d.count(); ++i) {
    const settings::Value& v = d.valueAt(i);
    const char kind = v.kind() == settings::Value::Kind::Integer   ? 'i'
                      : v.kind() == settings::Value::Kind::Double  ? 'd'
                      : v.kind() == settings::Value::Kind::Boolean ? 'b'
                                                                   : 't';
    // The separators are not escaped, so keys and text must contain no tab or newline. A value
    // that is not an integer, double or boolean is written as text and comes back as text.
    lines << QString(QLatin1Char(kind)) + '\t' + d.keyAt(i) + '\t' + v.toText();
  }
  return QStringLiteral("DIC\n") + lines.join('\n');
}

// Text without the DIC prefix gives null, which differs from an empty dictionary: that is encoded
// as the header alone and decodes to a dictionary with no entries.
inline settings::DictionaryRef decode(const QString& text) {
  if (!text.startsWith(QStringLiteral("DIC"))) return nullptr;
  settings::DictionaryRef d = settings::makeDictionary();
  const QStringList lines = text.split('\n');
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList f = lines[i].split('\t');
    // Skips a line that is not exactly three fields, such as the empty one after the header of an
    // empty dictionary.
    if (f.size() != 3) continue;
    if (f[0] == "i")
      d->set(f[1], settings::Value(f[2].toInt()));
    else if (f[0] == "d")
      d->set(f[1], settings::Value(f[2].toDouble()));
    else if (f[0] == "b")
      d->set(f[1], settings::Value(f[2] == "True" || f[2] == "1" || f[2] == "true"));
    else
      d->set(f[1], settings::Value(f[2]));
  }
  return d;
}

// The tables have no keys or constraints, so rows with repeated IDs or NULL columns are accepted.
inline void createJobTables(const QString& file) {
  exec(file,
       "CREATE TABLE DocumentSettings (DicData TEXT, DefaultItem INTEGER, ThumbNail BLOB, JobName TEXT, "
       "ProtectedItem INTEGER, Password TEXT);"
       "CREATE TABLE Preferences (DicData TEXT);"
       "CREATE TABLE FrontItemSettings (ID INTEGER, DicData TEXT);"
       "CREATE TABLE BackItemSettings (ID INTEGER, DicData TEXT);"
       "CREATE TABLE FoldingSettingsHorizontal (ID INTEGER, FoldingType INTEGER, FoldingValue DOUBLE);"
       "CREATE TABLE FoldingSettingsVertical (ID INTEGER, FoldingType INTEGER, FoldingValue DOUBLE);"
       "CREATE TABLE BackFoldingSettingsHorizontal (ID INTEGER, FoldingType INTEGER, FoldingValue DOUBLE);"
       "CREATE TABLE BackFoldingSettingsVertical (ID INTEGER, FoldingType INTEGER, FoldingValue DOUBLE);"
       "CREATE TABLE LinkSettings (ID INTEGER, LinkNumber INTEGER, Linked INTEGER, Name TEXT, FilePath TEXT, "
       "PageNumber INTEGER, Blankpage INTEGER, DateModified DOUBLE, FileName TEXT, ThumbNail BLOB);");
}

// Book settings with enough entries to be saved: a 4 x 2 book, two sides.
inline settings::DictionaryRef bookSettings() {
  settings::DictionaryRef d = settings::makeDictionary();
  d->set("VersionInfoField", settings::Value(QB_VERSION_MAJOR));
  d->set("JobTypePopup", settings::Value(0));
  d->set("ImposingStylePopup", settings::Value(0));
  // Four across by two down gives the 8 cells a side that makeJobDocument inserts, and its 5 and 3
  // folding rows are one more than each repeat. Change these numbers together.
  d->set("HorizontalRepeatField", settings::Value(4));
  d->set("VerticalRepeatField", settings::Value(2));
  d->set("SignaturePerFormPopup", settings::Value(1));
  d->set("PagerepeatHorizontalPopup", settings::Value(0));
  d->set("PagerepeatVerticalPopup", settings::Value(0));
  d->set("PageCropWidthField", settings::Value(595.0));
  d->set("PageCropHeightField", settings::Value(842.0));
  d->set("BindingAxisPopupMenu", settings::Value(0));
  return d;
}

inline QString cell(int page, const QString& extra = QString()) {
  settings::Dictionary d;
  d.set("SymbolicPageNumberPopuprowtag", settings::Value(page));
  d.set("RotationPopup", settings::Value(0));
  if (!extra.isEmpty()) d.set("Note", settings::Value(extra));
  return encode(d);
}

// A job document of 8 cells a side and 5 + 3 folding rows a side, its
// linked pages those of a PDF beside it named after it, unchanged since they
// were linked.
inline void makeJobDocument(const QString& file, const settings::Dictionary& book, int linked = 16) {
  // The file must not hold these tables yet, since CREATE TABLE fails on an existing one.
  createJobTables(file);
  settings::Dictionary prefs;
  prefs.set("Unit", settings::Value(QStringLiteral("mm")));
  prefs.set("JobNumberField", settings::Value(QString()));
  exec(file, "INSERT INTO DocumentSettings (DicData, DefaultItem, ThumbNail, JobName) VALUES (" + quoted(encode(book)) +
                 ", 0, '', 'x')");
  exec(file, "INSERT INTO Preferences VALUES (" + quoted(encode(prefs)) + ")");
  for (int id = 1; id <= 8; ++id) {
    // Page numbers run on from front to back: cell 3 holds page 3 here and page 8 + 3 = 11 on the
    // back. The 16 pages match the default number of links.
    exec(file, QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
    exec(file, QStringLiteral("INSERT INTO BackItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(8 + id))));
  }
  for (int id = 1; id <= 5; ++id) {
    // The outer rows 1 and 5 get type -1 on both sides. Rows 2 to 4 get 0 on the front and 1 on
    // the back, so a mix-up of the two sides shows in the data.
    const int type = id == 1 || id == 5 ? -1 : 0;
    exec(file, QStringLiteral("INSERT INTO FoldingSettingsHorizontal VALUES (%1, %2, %3)").arg(id).arg(type).arg(id));
    exec(
        file,
        QStringLiteral("INSERT INTO BackFoldingSettingsHorizontal VALUES (%1, %2, 0)").arg(id).arg(type == 0 ? 1 : -1));
  }
  for (int id = 1; id <= 3; ++id) {
    exec(file, QStringLiteral("INSERT INTO FoldingSettingsVertical VALUES (%1, 0, %2)").arg(id).arg(10 * id));
    exec(file, QStringLiteral("INSERT INTO BackFoldingSettingsVertical VALUES (%1, 0, 0)").arg(id));
  }
  // With no links wanted, no PDF is written and LinkSettings stays empty; CreateNewJobFile relies
  // on this.
  if (linked <= 0) return;
  const QString name = QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
  const QString pdf = QFileInfo(file).dir().filePath(name);
  QPDF pages;
  pages.emptyPDF();
  for (int i = 0; i < linked; ++i) mediatest::addPage(pages, 100, 100, "0 g 10 10 20 20 re f\n");
  // The PDF has to be on disk before the rows below are inserted, because they store its
  // modification time.
  mediatest::writePdf(pages, pdf);
  testsupport::SqliteProbe probe(file);
  for (int i = 1; i <= linked; ++i)
    probe.exec(QStringLiteral("INSERT INTO LinkSettings VALUES (?, ?, 1, ?, ?, ?, 0, ?, ?, randomblob(2000))"),
               {i, i, name, pdf, i, services::FileModificationSeconds(pdf), name});
}

// Replaces the store operations with short versions using the text format above, while the
// database calls stay real. Set defaults and failCreate before a run, and read upgrades afterwards
// to see how often an upgrade was requested.
class FakeOps : public services::JobStoreOps {
 public:
  settings::Dictionary defaults;
  bool failCreate = false;
  int upgrades = 0;

  QString EncodeDicData(const settings::Dictionary& d) override { return encode(d); }
  settings::DictionaryRef DecodeDicData(const QString& text) override { return decode(text); }
  // Leaves the schema alone: it counts the request, and the result only says whether the job
  // database could be connected.
  bool UpgradeDatabase(const QString&) override {
    ++upgrades;
    return settings::ConnectJobDatabase();
  }
  // Returns true even if there is no row or its text cannot be decoded; the preferences already in
  // the store then remain.
  bool LoadJobPreferences() override {
    settings::RecordSetRef rows = settings::SelectJobDatabase("SELECT * FROM Preferences");
    if (rows && rows->recordCount() > 0) {
      settings::DictionaryRef d = decode(rows->field("DicData").text());
      if (d) settings::Store::current().GlobalPreferences = d;
    }
    settings::CloseAllDatabases();
    return true;
  }
  bool SaveJobPreferences() override {
    // Without a WHERE clause this rewrites whatever rows exist but adds none, so the row inserted
    // by makeJobDocument must be there.
    const bool ok = settings::ExecuteJobDatabase("UPDATE Preferences SET DicData = ?",
                                                 {encode(*settings::Store::current().GlobalPreferences)});
    settings::CloseAllDatabases();
    return ok;
  }
  bool LoadSettingsTable(const QString&) override {
    // A fresh copy keeps later changes to the preferences from reaching defaults.
    settings::Store::current().GlobalPreferences = std::make_shared<settings::Dictionary>(defaults);
    return true;
  }
  bool SelectUnit(const QString& unit, bool asDefault) override {
    settings::Store::current().GlobalPreferences->set("Unit", settings::Value(unit.isEmpty() ? "pt" : unit));
    // A default unit is changed in memory only; otherwise the preferences are also saved to the
    // job. An empty unit has already become pt.
    return asDefault || SaveJobPreferences();
  }
  bool CreateNewJobFile() override {
    // Fails before the disk or the job file setting is touched.
    if (failCreate) return false;
    const QString file = QDir(settings::Store::current().folders.TempFolder).filePath("Imposition1234567.tfdd");
    // The name is the same on every call, so a file left by an earlier call would make the table
    // creation fail.
    QFile::remove(file);
    makeJobDocument(file, *bookSettings(), 0);
    settings::SetJobFile(file);
    return true;
  }
  bool UpgradeFoldingTypes() override {
    // Only the version in memory changes, to 4; no folding rows are converted.
    settings::Store::current().SignatureSettings->set("VersionInfoField", settings::Value(4));
    return true;
  }
};

// The pagination window; its OK and its modal run create the book's document.
class FakeWizard : public testsupport::FakeWizard {
 public:
  // When false, OK and the modal run still reach the base fake, but the book settings and
  // NewDocumentCreated stay as they were.
  bool create = true;
  // The book settings create the document.
  void created() {
    if (!create) return;
    settings::DictionaryRef book = bookSettings();
    settings::DictionaryRef& current = settings::Store::current().SignatureSettings;
    // Entries are merged into the existing dictionary instead of replacing it, so keys that the
    // book lacks survive and other holders of the same dictionary see the change.
    for (int i = 0; i < book->count(); ++i) current->set(book->keyAt(i), book->valueAt(i));
    base::JobState::current().NewDocumentCreated = true;
  }
  void OKPressed() override {
    testsupport::FakeWizard::OKPressed();
    created();
  }
  void ShowModal() override {
    testsupport::FakeWizard::ShowModal();
    created();
  }
};

// Member order matters: members are built from the top down and destroyed in reverse. The folder
// tree comes first and outlives the rest, and windows comes after the four fakes whose addresses
// it holds.
struct JobFixture : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState state;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  FakeOps ops;
  testsupport::FakeMainWindow window;
  testsupport::FakeLinkStatus linkStatus;
  testsupport::FakeLinkWindow linkWindow;
  FakeWizard wizard;
  base::ScopedJobWindows windows{base::JobWindows{&window, &linkStatus, &linkWindow, &wizard}};
  QString jobs;

  JobFixture() {
    // JobStoreOps gets the address of a member, so the destructor has to withdraw it.
    services::JobStoreOps::install(&ops);
    ops.defaults.set("Unit", settings::Value(QStringLiteral("pt")));
    ops.defaults.set("Default", settings::Value(true));
    jobs = support.root.filePath("Jobs");
    QDir().mkpath(jobs);
    EXPECT_TRUE(support.walked);
    exec(support.folders().LocalDatabaseFile,
         "CREATE TABLE IF NOT EXISTS RecentFiles (FileName TEXT, FilePath TEXT, ModifiedDate DOUBLE, ThumbNail BLOB)");
  }
  ~JobFixture() override {
    // The destructor body runs before any member is destroyed, so the databases close while their
    // folder still exists, and the operations are withdrawn while ops is still alive.
    settings::CloseAllDatabases();
    services::JobStoreOps::install(nullptr);
  }

  // Use each name once in a test, because the tables are created anew in the file. With links, a
  // PDF of the same base name appears beside the job.
  QString document(const char* name, int linked = 16) {
    const QString file = QDir(jobs).filePath(QString::fromUtf8(name));
    makeJobDocument(file, *bookSettings(), linked);
    return file;
  }
  QString jobFile() { return support.databases().JobFile; }
  settings::Store& store() { return support.s(); }
};

}  // namespace jobtest
