#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include "JobFixture.h"
#include "platform/pdf/SourceStore.h"
#include "services/JobDocument.h"
#include "services/JobFolders.h"
#include "services/PageCellSettings.h"
#include "support/FullDiskDatabases.h"

using namespace base;
using namespace services;
using namespace jobtest;

namespace {
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool noJob(const JobState& s) { return !s.JobOpen && !s.UntitledJob && s.DocumentFile.isEmpty() && !s.JobModified; }
}  // namespace

TEST_F(JobFixture, OpenEditSaveReopenKeepsEverySetting) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_TRUE(state->JobOpen);
  EXPECT_FALSE(state->UntitledJob);
  EXPECT_EQ(state->DocumentFile, doc);
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("Book.tfdd"));
  EXPECT_EQ(jobFile(), QDir(support.folders().TempFolder).filePath("Book.tfdd"));
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 4);
  EXPECT_EQ(settings::GetGlobalPreference("Unit").toText(), QStringLiteral("mm"));
  EXPECT_TRUE(!window.callsTo("DisplayJob").isEmpty());
  EXPECT_EQ(scalar(support.folders().LocalDatabaseFile, "SELECT FileName FROM RecentFiles"),
            QStringLiteral("Book.tfdd"));
  EXPECT_TRUE(state->LinkCountMessage.isEmpty());  // 16 linked pages, 16 per form

  // Edit the book, the preferences and one cell.
  store().SignatureSettings->set("PageCropWidthField", settings::Value(612.0));
  store().GlobalPreferences->set("JobNumberField", settings::Value(QStringLiteral("J-77")));
  ASSERT_TRUE(LoadItemSettings(3, 1));
  store().MasterItemSettings->set("RotationPopup", settings::Value(2));
  ASSERT_TRUE(SaveItemSettings(3, 1));
  EXPECT_TRUE(state->IsJobModified());
  ASSERT_TRUE(SaveJobCommand());
  EXPECT_FALSE(state->JobModified);

  CloseJob();
  EXPECT_TRUE(noJob(state.state()));
  EXPECT_TRUE(jobFile().isEmpty());
  EXPECT_EQ(settings::GetGlobalPreference("Unit").toText(), QStringLiteral("pt"));  // the defaults are back

  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(settings::GetSignatureSetting("PageCropWidthField").toDouble(), 612.0);
  EXPECT_EQ(settings::GetGlobalPreference("JobNumberField").toText(), QStringLiteral("J-77"));
  ASSERT_TRUE(LoadItemSettings(3, 1));
  EXPECT_EQ(settings::GetMasterItemSetting("RotationPopup").toInt(), 2);
  EXPECT_EQ(settings::GetMasterItemSetting("SymbolicPageNumberPopuprowtag").toInt(), 11);
  EXPECT_EQ(scalar(support.folders().LocalDatabaseFile, "SELECT COUNT(*) FROM RecentFiles"), QStringLiteral("1"));
}

TEST_F(JobFixture, ClosingAJobPutsItsNoteIntoItsOwnPreferencesNotTheDefaults) {
  ASSERT_TRUE(OpenJobDocument(document("Noted.tfdd")));
  testsupport::FakeNoteWindow notes;
  notes.note = QStringLiteral("Call the printer");
  JobWindows windows = JobWindows::installed();
  windows.noteWindow = &notes;
  ScopedJobWindows withNotes(windows);
  const settings::DictionaryRef jobPreferences = store().GlobalPreferences;

  CloseJob();
  EXPECT_EQ(notes.calls, QStringList{"Close()"});
  EXPECT_EQ(jobPreferences->value("StickynotesTexts").toText(), notes.note);
  EXPECT_NE(store().GlobalPreferences, jobPreferences);
  EXPECT_FALSE(store().GlobalPreferences->hasKey("StickynotesTexts"));
}

TEST_F(JobFixture, SaveOntoAFullOrMissingTargetKeepsTheOldDocument) {
  const QString doc = document("Book.tfdd", 200);
  ASSERT_TRUE(OpenJobDocument(doc));
  const QByteArray before = bytesOf(doc);
  store().SignatureSettings->set("PageCropWidthField", settings::Value(100.0));
  state->JobModified = true;

  // A full disk, under the document (the copy cannot be completed) or under
  // the work copy (the changes cannot be put into it): said as output says
  // it, once, and the document stays as it was.
  for (const QString& full : {support.folders().TempFolder, jobs}) {
    SCOPED_TRACE(full.toStdString());
    support.messages.clear();
    {
      testsupport::FullDiskDatabases disk(QFile::encodeName(QDir(full).absolutePath()), full == jobs ? 200 * 1024 : 0);
      ASSERT_TRUE(disk.installed());
      EXPECT_FALSE(SaveJobCommand());
    }
    EXPECT_EQ(bytesOf(doc), before);
    EXPECT_TRUE(state->JobModified);
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("The disk is full."));
    EXPECT_EQ(support.messages.shown[0].explanation,
              QStringLiteral("The document \"Book.tfdd\" was not saved; the file on the disk is left as it was. "
                             "Make room on the disk and save again."));
  }
  EXPECT_TRUE(QDir(jobs).entryList({QStringLiteral(".*saving*")}, QDir::Files | QDir::Hidden).isEmpty());

  // The document's folder is gone: nothing can be written there.
  support.messages.clear();
  const QString moved = support.root.filePath("Moved");
  ASSERT_TRUE(QDir().rename(jobs, moved));
  EXPECT_FALSE(SaveJobCommand());
  EXPECT_TRUE(state->JobModified);
  EXPECT_FALSE(support.messages.shown.isEmpty());
  ASSERT_TRUE(QDir().rename(moved, jobs));
  EXPECT_TRUE(SaveJobCommand());
  EXPECT_NE(bytesOf(doc), before);
}

TEST_F(JobFixture, EveryFailedOpenLeavesNoJob) {
  const QString good = document("Good.tfdd");
  const QString empty = QDir(jobs).filePath("Empty.tfdd");
  createJobTables(empty);
  const QString damaged = QDir(jobs).filePath("Damaged.tfdd");
  createJobTables(damaged);
  exec(damaged, "INSERT INTO DocumentSettings (DicData) VALUES ('garbage')");
  const QString notSqlite = QDir(jobs).filePath("Text.tfdd");
  {
    QFile f(notSqlite);
    f.open(QIODevice::WriteOnly);
    f.write("not a database");
  }

  struct Case {
    QString file;
    QString message;  // empty: none expected
  } cases[] = {
      {empty, "The Job couldn't be Opened."},
      {damaged, "The Job couldn't be Opened."},
      {notSqlite, "The Job couldn't be Opened."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Found before the open job is closed, which stays as it was.
    ASSERT_TRUE(OpenJobDocument(good));
    const QString work = jobFile();
    support.messages.clear();
    EXPECT_FALSE(OpenJobDocument(c.file));
    EXPECT_TRUE(state->JobOpen);
    EXPECT_EQ(state->DocumentFile, good);
    EXPECT_EQ(jobFile(), work);
    EXPECT_EQ(support.messages.messages(), QStringList{c.message});
    // Loaded all the same, it leaves no job at all.
    support.messages.clear();
    EXPECT_FALSE(LoadJob(c.file));
    EXPECT_TRUE(noJob(state.state()));
    EXPECT_TRUE(jobFile().isEmpty());
    if (c.message.isEmpty())
      EXPECT_TRUE(support.messages.shown.isEmpty());
    else
      EXPECT_TRUE(support.messages.messages().contains(c.message));
  }
}

// A file handed over or chosen that cannot be a job is told by its name
// before anything is asked: the open job stays open, on its own work copy,
// with its unsaved changes.
TEST_F(JobFixture, AFileThatCannotBeAJobLeavesTheOpenJobOpen) {
  const QString good = document("Good.tfdd");
  const QString text = QDir(jobs).filePath("notes.txt");
  exec(text, "CREATE TABLE x (y)");
  const QString renamed = QDir(jobs).filePath("Renamed.pdf");
  ASSERT_TRUE(QFile::copy(document("Other.tfdd"), renamed));
  const QString folder = QDir(jobs).filePath("Folder.tfdd");
  ASSERT_TRUE(QDir().mkpath(folder));
  // A sound job whose name on disk is not UTF-8: the path the program is
  // handed has lost those bytes.
  const QByteArray latin1Name = QFile::encodeName(jobs) + "/Caf\xe9.tfdd";
  ASSERT_EQ(::rename(QFile::encodeName(document("Cafe.tfdd")).constData(), latin1Name.constData()), 0);
  const QString unreadable = QFile::decodeName(latin1Name);
  const QString missing = QDir(jobs).filePath("Missing.tfdd");
  const QString empty = QDir(jobs).filePath("Empty.tfdd");
  {
    QFile emptied(empty);
    ASSERT_TRUE(emptied.open(QIODevice::WriteOnly));
  }

  const auto notAJob = [](const QString& file) {
    return QStringLiteral("The file \"%1\" is not a Quirebind job.").arg(QFileInfo(file).fileName());
  };
  struct Case {
    QString file;
    QString message;
    QString explanation;  // begins with it
  } cases[] = {
      {text, notAJob(text), text},
      {renamed, notAJob(renamed), renamed},
      {folder, QStringLiteral("The folder \"Folder.tfdd\" is not a Quirebind job."), folder},
      {missing, "The job you requested not found!", missing},
      {QDir(jobs).filePath(QString::fromUtf8("Caf\uFFFD Missing.tfdd")), "The job you requested not found!",
       QDir(jobs).filePath(QString::fromUtf8("Caf\uFFFD Missing.tfdd"))},
      {unreadable, "The name of the job file cannot be read.", unreadable},
      {empty, "The Job couldn't be Opened.", empty},
  };
  ASSERT_TRUE(OpenJobDocument(good));
  const QString work = jobFile();
  state->JobModified = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    support.messages.clear();
    window.closingAsked = 0;
    EXPECT_FALSE(OpenJobDocument(c.file));
    ASSERT_EQ(support.messages.shown.size(), 1);
    EXPECT_EQ(support.messages.shown[0].message, c.message);
    EXPECT_TRUE(support.messages.shown[0].explanation.startsWith(c.explanation));
    EXPECT_EQ(window.closingAsked, 0);
    EXPECT_TRUE(state->JobOpen);
    EXPECT_TRUE(state->JobModified);
    EXPECT_EQ(state->DocumentFile, good);
    EXPECT_EQ(jobFile(), work);
    EXPECT_FALSE(state->OpeningDocument);
  }
  EXPECT_TRUE(SaveJobCommand());
  ::unlink(latin1Name.constData());  // Qt cannot remove it
}

// A name as long as names may be: the work copy, the temporary copies
// beside it and beside the document all stay within the file system's
// limit, and the job opens, saves and saves as without a message.
TEST_F(JobFixture, AJobOfALongNameOpensSavesAndSavesAs) {
  auto nameOf = [](const QString& word) {
    QString name;
    while (QFile::encodeName(name + word).size() <= 245) name += word;
    while (QFile::encodeName(name).size() < 245) name += QLatin1Char('x');
    return name + QStringLiteral(".tfdd");
  };
  const QString name = nameOf(QStringLiteral("Long Book "));
  ASSERT_EQ(QFile::encodeName(name).size(), 250);
  // SQLite could not write it in place: its journal's name would be too long.
  const QString doc = QDir(jobs).filePath(name);
  ASSERT_TRUE(QFile::rename(document("Short.tfdd"), doc));
  ASSERT_TRUE(OpenJobDocument(doc)) << support.messages.messages().join(" | ").toStdString();
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
  EXPECT_EQ(state->CurrentJobName, name);
  store().SignatureSettings->set("PageCropWidthField", settings::Value(612.0));
  state->JobModified = true;
  ASSERT_TRUE(SaveJobCommand());

  const QString other = QDir(jobs).filePath(nameOf(QString::fromUtf8("Länger ")));
  dialogs.answer(other);
  ASSERT_TRUE(SaveJobAsCommand());
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
  CloseJob();
  for (const QString& file : {doc, other}) {
    ASSERT_TRUE(OpenJobDocument(file));
    EXPECT_EQ(settings::GetSignatureSetting("PageCropWidthField").toDouble(), 612.0);
    CloseJob();
  }
  EXPECT_TRUE(QDir(jobs).entryList({"*.saving*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Damage that only showing the job meets (a statement of the display fails)
// closes the job rather than leaving it half shown, with the statement's
// message alone; the next job opens and saves.
TEST_F(JobFixture, AJobWhoseDatabaseFailsWhileShownIsClosed) {
  struct FailingDisplay : testsupport::FakeMainWindow {
    bool fail = true;
    void DisplayJob(bool impose) override {
      FakeMainWindow::DisplayJob(impose);
      if (fail) settings::SelectJobDatabase("SELECT Missing FROM LinkSettings");
      settings::CloseAllDatabases();
    }
  } display;
  JobWindows windows = JobWindows::installed();
  windows.mainWindow = &display;
  ScopedJobWindows shown(windows);

  EXPECT_FALSE(OpenJobDocument(document("Damaged.tfdd")));
  EXPECT_TRUE(noJob(state.state()));
  EXPECT_EQ(display.callsTo("CloseDocument").size(), 1);
  EXPECT_EQ(support.messages.messages(), QStringList{"Error 1 - no such column: Missing(GetID)"});

  display.fail = false;
  support.messages.clear();
  ASSERT_TRUE(OpenJobDocument(document("Sound.tfdd")));
  state->JobModified = true;
  EXPECT_TRUE(SaveJobCommand());
  EXPECT_TRUE(support.messages.shown.isEmpty());
}

TEST_F(JobFixture, OlderDocumentAsksAndCancelClosesCleanly) {
  settings::DictionaryRef old = bookSettings();
  old->remove("VersionInfoField");
  const QString file = QDir(jobs).filePath("Old.tfdd");
  makeJobDocument(file, *old);
  support.messages.confirmAnswer = false;
  EXPECT_FALSE(OpenJobDocument(file));
  EXPECT_TRUE(support.messages.messages().contains(
      QStringLiteral("This Document was created with a previous version of Quirebind")));
  EXPECT_TRUE(noJob(state.state()));
  EXPECT_TRUE(jobFile().isEmpty());

  support.messages.confirmAnswer = true;
  ASSERT_TRUE(OpenJobDocument(file));
  EXPECT_EQ(settings::GetSignatureSetting("VersionInfoField").toInt(), 4);
}

TEST_F(JobFixture, CancelledSaveQuestionKeepsTheOpenJob) {
  const QString a = document("A.tfdd"), b = document("B.tfdd");
  ASSERT_TRUE(OpenJobDocument(a));
  state->JobModified = true;
  window.cancelClose = true;
  EXPECT_FALSE(OpenJobDocument(b));
  EXPECT_TRUE(state->JobOpen);
  EXPECT_EQ(state->DocumentFile, a);
  EXPECT_TRUE(state->JobModified);
}

TEST_F(JobFixture, LinkProblemsShowTheStatusWindowAndTheJobOpens) {
  const QString doc = document("Links.tfdd", 10);
  exec(doc, "UPDATE LinkSettings SET Name = 'gone.pdf', FilePath = '/gone/gone.pdf' WHERE LinkNumber = 3");
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("One or more Errors found")));
  EXPECT_TRUE(linkStatus.called("showModal()"));
  ASSERT_TRUE(linkStatus.shown);
  EXPECT_EQ(linkStatus.shown->Status, 2);
  EXPECT_EQ(state->LinkCheckStatus, 2);
  EXPECT_EQ(state->LinkCheckMessage, QStringLiteral("PDF Link Error: One or more links are not available."));
  EXPECT_EQ(state->LinkCountMessage,
            QStringLiteral("Imported PDF Links are not sufficient to make a complete print form!"));

  // With no links at all: the count check says so.
  const QString none = document("None.tfdd", 0);
  linkStatus.calls.clear();
  ASSERT_TRUE(OpenJobDocument(none));
  EXPECT_FALSE(linkStatus.called("showModal()"));
  EXPECT_EQ(state->LinkCheckStatus, 1);
  EXPECT_EQ(state->LinkCountMessage, QStringLiteral("No PDF files are available for Output"));

  // A link table that cannot be read leaves the last status as it was.
  exec(jobFile(), "DROP TABLE LinkSettings");
  state->LinkCheckStatus = 3;
  CheckLinksSilently();
  EXPECT_EQ(state->LinkCheckStatus, 3);
}

// Where the store reads ahead, as in the program, a job's book is read
// once as it opens, and each linked page once: the opening's check judges
// every page a link places, as the links routes judge it, so that the first
// side shown finds its pages read and nothing reads them again.
TEST_F(JobFixture, AnOpeningJobsBookIsReadBesideTheOpening) {
  // Two sides of 4 x 2: a form of 16 pages, and a few pages more.
  const QString doc = document("Ahead.tfdd", 20);
  const QString book = QDir(jobs).filePath("Ahead.pdf");
  pdf::SourceStore& files = pdf::SourceStore::shared();
  files.forget(book);
  const long long before = files.parses(), pagesBefore = files.pagesRead();
  files.setReadsAhead(true);
  struct Off {
    ~Off() { pdf::SourceStore::shared().setReadsAhead(false); }
  } off;
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(files.pagesRead() - pagesBefore, 20) << "each linked page, once";
  files.setReadsAhead(false);
  EXPECT_EQ(files.parses() - before, 1);
  const pdf::SourceStore::Read read = files.facts(book);
  ASSERT_TRUE(read.facts);
  EXPECT_EQ(read.facts->pageCount(), 20);
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(read.facts->page(n));
  EXPECT_EQ(files.pagesRead() - pagesBefore, 20) << "the pages read as the job opened are not read again";
  EXPECT_EQ(files.parses() - before, 1) << "read once";
}

// A job moved together with its PDF: the check while it opens finds the
// file beside it, although the job does not count as open yet.
TEST_F(JobFixture, AMovedJobFindsItsFilesWhenItOpens) {
  const QString doc = document("Moved.tfdd", 4);
  const QString moved = support.root.filePath("Elsewhere");
  ASSERT_TRUE(QDir().mkpath(moved));
  ASSERT_TRUE(QFile::rename(doc, QDir(moved).filePath("Moved.tfdd")));
  ASSERT_TRUE(QFile::rename(QDir(jobs).filePath("Moved.pdf"), QDir(moved).filePath("Moved.pdf")));
  support.messages.clear();
  ASSERT_TRUE(OpenJobDocument(QDir(moved).filePath("Moved.tfdd")));
  EXPECT_EQ(state->LinkCheckStatus, 0);
  EXPECT_FALSE(linkStatus.calls.contains("modal"));
  EXPECT_TRUE(support.messages.messages().isEmpty()) << support.messages.messages().join("|").toStdString();
}

TEST_F(JobFixture, ColourBarNamesStayInTheirFolder) {
  const QString doc = document("Bars.tfdd");
  settings::Dictionary prefs;
  prefs.set("ColorBarMenuListIndex", settings::Value(1));
  prefs.set("ColorBarMenu", settings::Value(QStringLiteral("../../../etc/passwd")));
  exec(doc, "UPDATE Preferences SET DicData = " + quoted(encode(prefs)));
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_TRUE(state->CustomColorBarFile.isEmpty());

  prefs.set("ColorBarMenu", settings::Value(QStringLiteral("Missing Bar.pdf")));
  exec(doc, "UPDATE Preferences SET DicData = " + quoted(encode(prefs)));
  ASSERT_TRUE(OpenJobDocument(doc));
  EXPECT_EQ(state->CustomColorBarFile, QDir(support.folders().UserColorBarsFolder).filePath("Missing Bar.pdf"));
  EXPECT_TRUE(state->CustomColorBarPicture.isNull());
}

TEST_F(JobFixture, UntitledJobSaveAsksForAFileAndCancelCancelsTheClose) {
  NewJob(false, false);
  ASSERT_TRUE(state->JobOpen);
  EXPECT_TRUE(state->UntitledJob);
  EXPECT_TRUE(state->IsJobModified());
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("Untitled Imposition*"));

  dialogs.cancel();
  EXPECT_FALSE(SaveBeforeClose());
  EXPECT_TRUE(state->UntitledJob);
  EXPECT_TRUE(state->JobOpen);
  ASSERT_EQ(dialogs.requests.size(), 1);
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Save your Imposition Layout"));
  EXPECT_EQ(dialogs.requests[0].suggestedName, QStringLiteral("Untitled Job.tfdd"));

  const QString target = QDir(jobs).filePath("New Book.tfdd");
  dialogs.answer(target);
  ASSERT_TRUE(SaveJobCommand());
  EXPECT_FALSE(state->UntitledJob);
  EXPECT_EQ(state->DocumentFile, target);
  EXPECT_EQ(jobFile(), QDir(support.folders().TempFolder).filePath("New Book.tfdd"));
  EXPECT_FALSE(state->IsJobModified());
  EXPECT_EQ(state->CurrentJobName, QStringLiteral("New Book.tfdd"));
  EXPECT_EQ(window.title, QStringLiteral("New Book.tfdd"));
  EXPECT_EQ(scalar(target, "SELECT COUNT(*) FROM FrontItemSettings"), QStringLiteral("8"));
}

// A shipped job is never the job's document, however it was opened (Open,
// Open Recent and a file handed over at launch all open the file): it opens
// untitled, Save asks for a new file in the Documents folder, and neither the
// shipped file nor the work copy can be chosen.
TEST_F(JobFixture, ShippedJobsOpenUntitledAndAreNeverWrittenOver) {
  const QDir version(support.folders().ApplicationSupportFolder);
  const QDir examples(support.folders().ExampleTemplatesFolder);
  ASSERT_TRUE(QDir().mkpath(examples.filePath("More")));
  const auto shipped = [&](const QString& file) {
    makeJobDocument(file, *bookSettings());
    return file;
  };
  const QString example = shipped(examples.filePath("Book Example.tfdd"));
  const QString linked = QDir(jobs).filePath("Linked Example.tfdd");
  ASSERT_TRUE(QFile::link(example, linked));
  // The Save dialog starts beside the document, unless that lies in the
  // hidden support folders.
  const struct {
    QString file;
    bool untitled;
    QString saveFolder;
  } cases[] = {
      {example, true, DocumentsFolder()},
      {shipped(examples.filePath("More/Nested.tfdd")), true, DocumentsFolder()},
      {shipped(version.filePath("Templates/Template.tfdd")), true, DocumentsFolder()},
      {linked, true, DocumentsFolder()},  // a link does not hide where the file lies
      {document("Mine.tfdd"), false, jobs},
      {shipped(support.folders().UserTemplatesFolder + "/My Template.tfdd"), false, DocumentsFolder()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QByteArray before = bytesOf(c.file);
    ASSERT_TRUE(OpenJobDocument(c.file));
    EXPECT_EQ(state->UntitledJob, c.untitled);
    EXPECT_EQ(state->DocumentFile, c.file);
    dialogs.cancel();
    EXPECT_FALSE(SaveJobAsCommand());
    EXPECT_EQ(dialogs.requests.last().startFolder, c.saveFolder);
    if (c.untitled) {
      store().SignatureSettings->set("BleedField", settings::Value(9.0));
      state->JobModified = true;
      dialogs.answer(c.file);  // choosing the shipped file itself is refused
      EXPECT_FALSE(SaveJobCommand());
      EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("Save your Imposition Layout"));
      dialogs.answer(jobFile());  // nor is the work copy
      EXPECT_FALSE(SaveJobCommand());
      EXPECT_EQ(bytesOf(c.file), before);
      EXPECT_TRUE(state->UntitledJob);
    }
    CloseJob();
  }

  ASSERT_TRUE(OpenJobDocument(example));
  const QString mine = QDir(jobs).filePath("From Example.tfdd");
  dialogs.answer(mine);
  ASSERT_TRUE(SaveJobCommand());
  EXPECT_EQ(state->DocumentFile, mine);
  EXPECT_FALSE(state->UntitledJob);
  EXPECT_TRUE(state->ExampleDocumentFile.isEmpty());
}

TEST_F(JobFixture, SuggestedFileNames) {
  const QString v3 = QDir(jobs).filePath("Old Book.tfd3");
  makeJobDocument(v3, *bookSettings());
  ASSERT_TRUE(OpenJobDocument(v3));
  dialogs.cancel();
  EXPECT_FALSE(AskJobFileName());
  EXPECT_EQ(dialogs.requests.last().suggestedName, QStringLiteral("Old Book.tfd3"));
  EXPECT_EQ(dialogs.requests.last().startFolder, jobs);
  EXPECT_TRUE(state->SaveTargetFile.isEmpty());

  state->UntitledJob = true;
  store().GlobalPreferences->set("JobNumberField", settings::Value(QStringLiteral("1234")));
  dialogs.cancel();
  AskJobFileName();
  EXPECT_EQ(dialogs.requests.last().suggestedName, QStringLiteral("1234 Untitled Job.tfdd"));
  EXPECT_EQ(dialogs.requests.last().startFolder, DocumentsFolder());  // never the working folder

  // An existing target is not deleted by the question.
  const QString existing = document("Existing.tfdd");
  dialogs.answer(existing);
  EXPECT_TRUE(AskJobFileName());
  EXPECT_TRUE(QFile::exists(existing));
  EXPECT_EQ(state->SaveTargetFile, existing);
}

TEST_F(JobFixture, CompactCopiesForMailAndWithoutPreview) {
  const QString doc = document("Big.tfdd", 100);
  ASSERT_TRUE(OpenJobDocument(doc));
  state->JobModified = true;
  EXPECT_FALSE(SaveForEmailCommand());  // refused while modified
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("Please save the document first.")));
  state->JobModified = false;

  testsupport::FakeSideOnShow shown;
  shown.picture = QImage(320, 200, QImage::Format_ARGB32);
  shown.picture.fill(Qt::red);
  const QString mail = QDir(jobs).filePath("Mail.tfdd");
  dialogs.answer(mail);
  ASSERT_TRUE(SaveForEmailCommand());
  EXPECT_EQ(scalar(mail, "SELECT COUNT(*) FROM LinkSettings WHERE length(ThumbNail) > 0"), QStringLiteral("0"));
  EXPECT_LT(QFileInfo(mail).size(), QFileInfo(doc).size() / 2);
  EXPECT_EQ(scalar(jobFile(), "SELECT COUNT(*) FROM LinkSettings WHERE length(ThumbNail) > 0"), QStringLiteral("100"));
  const QImage thumb = settings::JPEGTextToPicture(
      QByteArray::fromHex(scalar(mail, "SELECT hex(ThumbNail) FROM DocumentSettings").toLatin1()));
  EXPECT_EQ(thumb.size(), QSize(640, 400));

  ASSERT_TRUE(SaveWithoutPreviewCommand());
  EXPECT_EQ(scalar(doc, "SELECT COUNT(*) FROM LinkSettings WHERE length(ThumbNail) > 0"), QStringLiteral("0"));
  EXPECT_EQ(scalar(doc, "SELECT COUNT(*) FROM FrontItemSettings"), QStringLiteral("8"));
  EXPECT_TRUE(state->JobOpen);
}

TEST_F(JobFixture, SaveRefusesWhatWouldWriteNothing) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(OpenJobDocument(doc));
  const QByteArray before = bytesOf(doc);
  settings::DictionaryRef small = settings::makeDictionary();
  for (int i = 0; i < 9; ++i) small->set(QStringLiteral("k%1").arg(i), settings::Value(i));
  store().SignatureSettings = small;
  state->JobModified = true;
  EXPECT_FALSE(SaveDocumentSettings());
  EXPECT_EQ(bytesOf(doc), before);
  EXPECT_TRUE(state->JobModified);
  small->set("k9", settings::Value(9));
  store().databases.JobDatabaseFailed = true;  // an earlier error of the job's database
  EXPECT_FALSE(SaveDocumentSettings());
  EXPECT_EQ(bytesOf(doc), before);
  store().databases.JobDatabaseFailed = false;
  // A failure of the program's own stores is not the document's.
  store().databases.DatabaseFailed = true;
  EXPECT_TRUE(SaveDocumentSettings());
  EXPECT_NE(bytesOf(doc), before);
}

TEST_F(JobFixture, NewJobAsksToSaveFirstAndStopsWhenTheFileFails) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(OpenJobDocument(doc));
  state->JobModified = true;
  window.cancelClose = true;
  NewJob(false, false);
  EXPECT_EQ(window.closingAsked, 1);
  EXPECT_EQ(state->DocumentFile, doc);  // kept open
  window.cancelClose = false;

  ops.failCreate = true;
  NewJob(false, false);
  EXPECT_FALSE(state->JobOpen);
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("The new job could not be created.")));
  EXPECT_TRUE(wizard.calls.isEmpty());
  ops.failCreate = false;

  // The wizard cancelled: no job.
  wizard.create = false;
  NewJob(false, false);
  EXPECT_TRUE(noJob(state.state()));
  wizard.create = true;

  // A book from a PDF whose links fill whole forms.
  store().LocalSettings->set("DoNotShowWizardInfoWindowCheckBox", settings::Value(true));
  NewJob(false, false);
  EXPECT_FALSE(wizard.called("ShowWizardInfoWindow()"));
  EXPECT_TRUE(window.called("SetGuides(true)"));
}

TEST_F(JobFixture, WithoutTheLayoutWindowANewBookLeavesTheOpenJobAlone) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(OpenJobDocument(doc));
  const QStringList temp = QDir(store().folders.TempFolder).entryList(QDir::Files);
  base::JobWindows none = base::JobWindows::installed();
  none.wizard = nullptr;
  base::ScopedJobWindows noWizard(none);
  for (const bool fromPDF : {false, true}) {
    NewJob(false, fromPDF);
    EXPECT_TRUE(state->JobOpen);
    EXPECT_EQ(state->DocumentFile, doc);
    EXPECT_EQ(window.closingAsked, 0);
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_EQ(QDir(store().folders.TempFolder).entryList(QDir::Files), temp);
  }
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("A new book cannot be created here.")));
}

TEST_F(JobFixture, AFailedWriteIntoTheWorkCopyIsShown) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(OpenJobDocument(doc));
  const QByteArray before = bytesOf(doc);
  state->JobModified = true;
  // The work copy refuses the update of its DocumentSettings row.
  exec(jobFile(),
       "CREATE TRIGGER refuse BEFORE UPDATE ON DocumentSettings BEGIN SELECT RAISE(ABORT, 'read-only'); END");
  support.messages.clear();
  EXPECT_FALSE(SaveJobCommand());
  EXPECT_TRUE(state->JobModified);
  EXPECT_EQ(bytesOf(doc), before);
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("The document could not be saved.")));
}

// A closed job leaves no title behind, an untitled one neither; at quit the
// work copies of the jobs closed in the run are gone (also the one Save As
// left), the open job's stays, and nothing outside the Temp folder is
// touched.
TEST_F(JobFixture, AClosedJobLeavesNoTitleAndNoWorkCopyAfterQuit) {
  const QDir temp(support.folders().TempFolder);
  NewJob(false, false);
  ASSERT_TRUE(state->UntitledJob);
  const QString untitledWork = jobFile();
  CloseJob();
  EXPECT_EQ(window.title, QString()) << "not the closed job's untitled name";

  const QString first = document("First.tfdd");
  ASSERT_TRUE(OpenJobDocument(first));
  CloseJob();

  ASSERT_TRUE(OpenJobDocument(document("Second.tfdd")));
  dialogs.answer(QDir(jobs).filePath("Renamed.tfdd"));
  ASSERT_TRUE(SaveJobAsCommand());
  ASSERT_TRUE(OpenJobDocument(document("Open.tfdd")));  // closes Renamed
  ASSERT_TRUE(OpenJobDocument(first));                  // the same work copy again, open
  const QString someonesFile = document("Elsewhere.tfdd");
  state->ClosedWorkCopies << someonesFile;

  RemoveClosedWorkCopies();
  EXPECT_FALSE(QFile::exists(untitledWork));
  EXPECT_EQ(temp.entryList({"*.tfdd"}, QDir::Files), QStringList{"First.tfdd"});
  EXPECT_TRUE(QFile::exists(jobFile()));
  EXPECT_TRUE(QFile::exists(someonesFile));
  EXPECT_TRUE(QFile::exists(QDir(jobs).filePath("Renamed.tfdd")));
}

namespace {

// The progress window as a save shows it: what it said, the bar's values,
// and a Cancel pressed once the bar has moved when asked to.
class SaveProgressView : public base::ProgressView {
 public:
  explicit SaveProgressView(base::ProgressService& service) : service_(service) { service_.setView(this); }
  ~SaveProgressView() override { service_.setView(nullptr); }
  bool cancelOnceMoved = false;
  int shown = 0;
  QStringList messages;
  QList<int> values;
  void showWindow(int) override { ++shown; }
  void updateWindow(const QString& message, int maximum, int value) override {
    if (!message.isEmpty() && !messages.contains(message)) messages << message;
    if (maximum != 100) return;
    values << value;
    if (cancelOnceMoved && value > 0) service_.cancelFromWindow();
  }
  void closeWindow() override {}

 private:
  base::ProgressService& service_;
};

}  // namespace

// A job large enough for its copy to take a moment is saved under the
// progress window, which says what is saved and how far it got (the window
// keeps painting meanwhile); its Cancel leaves the document as it was and
// the job changed. A small job saves without the window.
TEST_F(JobFixture, ALargeJobSavesUnderTheProgressWindowWhoseCancelLeavesTheDocument) {
  const QString doc = document("Book.tfdd");
  ASSERT_TRUE(exec(doc, "UPDATE LinkSettings SET ThumbNail = randomblob(1200000)"));
  ASSERT_GT(QFileInfo(doc).size(), 16 << 20);
  const QString small = document("Small.tfdd");

  struct Case {
    const char* what;
    QString file;
    bool cancel;
    bool windowShown;
    bool saved;
  } cases[] = {
      {"a large job", doc, false, true, true},
      {"a large job, cancelled", doc, true, true, false},
      {"a small job", small, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveProgressView view(progress.service());
    view.cancelOnceMoved = c.cancel;
    ASSERT_TRUE(OpenJobDocument(c.file));
    store().SignatureSettings->set("PageCropWidthField", settings::Value(700.0));
    state->JobModified = true;
    const QByteArray before = bytesOf(c.file);
    view.shown = 0;
    view.messages.clear();
    view.values.clear();
    support.messages.clear();

    EXPECT_EQ(SaveJobCommand(), c.saved);
    EXPECT_EQ(view.shown > 0, c.windowShown);
    EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(state->JobModified, !c.saved);
    EXPECT_EQ(bytesOf(c.file) == before, !c.saved);
    EXPECT_TRUE(QDir(jobs).entryList({"*.saving*"}, QDir::Files | QDir::Hidden).isEmpty());
    if (c.windowShown) {
      EXPECT_TRUE(view.messages.contains(QStringLiteral("Saving \"%1\"..").arg(QFileInfo(c.file).fileName())))
          << view.messages.join(" | ").toStdString();
      ASSERT_FALSE(view.values.isEmpty());
      EXPECT_TRUE(std::is_sorted(view.values.begin(), view.values.end()));
      if (!c.cancel) {
        EXPECT_EQ(view.values.last(), 100);
        EXPECT_GT(view.values.size(), 3);
      }
    }
    // Cancelled, the next save goes through.
    if (!c.saved) {
      view.cancelOnceMoved = false;
      EXPECT_TRUE(SaveJobCommand());
      EXPECT_FALSE(state->JobModified);
    }
    CloseJob();
  }
}
