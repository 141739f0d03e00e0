/*
 * Runs CollectArchive on a job made of link rows and small PDFs, then checks the gathered folder,
 * the report, the job copy with its changed links, and what was launched or told. The fixture
 * settles where the job is said to live, which folder the dialog hands back and where the Trash
 * lies. A test writes its PDFs and links first and sets the dialog's answer before the call, which
 * asks for the folder while it runs. The open job works on a database file of its own, so paths()
 * can compare it with the archived copy.
 */
#include "OutputFixture.h"
#include "base/ErrorReporting.h"
#include "output/CollectArchive.h"
#include "services/LinkDates.h"

namespace outputtest {
namespace {

struct ArchiveTest : OutputFixture {
  QDir pdfs{support.root.filePath("pdfs")};
  QDir chosen{support.root.filePath("Archives")};
  // The desktop's Trash is the test's own: a fresh data folder, not made yet.
  QString trash = support.root.filePath("data/Trash");
  // Read before the constructor body replaces the variable, so that the destructor can put it
  // back.
  QByteArray keptDataHome = qgetenv("XDG_DATA_HOME");
  ArchiveTest() {
    qputenv("XDG_DATA_HOME", support.root.filePath("data").toLocal8Bit());
    QDir().mkpath(pdfs.filePath("other"));
    QDir().mkpath(chosen.path());
    // The archive folder takes its name from this file without the extension, "Book 1 folder", and
    // files that have moved are looked for beside it.
    job->DocumentFile = support.root.filePath("Jobs/Book 1.tfdd");
    job->CurrentJobName = "Book 1.tfdd";
  }
  ~ArchiveTest() override {
    // A null array means the variable was not set, which differs from set but empty. The
    // environment belongs to the whole process, so a value left behind would reach later tests.
    if (keptDataHome.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", keptDataHome);
  }
  QDir archive() const { return QDir(chosen.filePath("Book 1 folder")); }
  QString report() const { return archive().filePath("PDF Links/PDF Link Information.text"); }
  QString readReport() const {
    // A report that cannot be opened reads as an empty string, so the text checks fail rather than
    // the helper.
    QFile f(report());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QStringList paths(const QString& jobFile) {
    QStringList list;
    testsupport::SqliteProbe db(jobFile);
    for (const QVariant& v : db.values("LinkSettings", "FilePath")) list << v.toString();
    return list;
  }
};

TEST_F(ArchiveTest, GathersTheJobAndItsPdfsWithAReport) {
  const QString a = writePdf(pdfs.filePath("a.pdf"), 5);
  // The same file name as the first PDF but another file, with two pages instead of five, so the
  // sizes tell which one became "a (2).pdf".
  const QString sameName = writePdf(pdfs.filePath("other/a.pdf"), 2);
  const QString notPdf = pdfs.filePath("text.pdf");
  QFile junk(notPdf);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a pdf");
  junk.close();
  // Linked long ago: a copy made now would read as a changed file.
  for (const QString& pdf : {a, sameName}) {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
  }
  for (int page = 1; page <= 3; ++page) link(page, true, "a.pdf", a, page);
  link(4, true, "a.pdf", sameName, 2);
  link(5, true, "a.pdf", sameName, 3);             // beyond its two pages
  link(6, true, "gone.pdf", "/nowhere/gone.pdf");  // found nowhere
  link(7, true, "text.pdf", notPdf);
  link(8, true, "blank", "", 0, 1);
  // An unlinked slot is not gathered, but its row is still rewritten in the archived job: of
  // "../../evil.pdf" only the last part, "evil.pdf", remains.
  link(9, false, "../../evil.pdf", "/etc/evil.pdf");
  const QStringList before = paths(support.databases().JobFile);
  job->JobModified = false;  // the links as the saved job holds them

  dialogs.answer(chosen.path());
  ASSERT_TRUE(output::CollectArchive());

  // The missing file and the one that is no PDF leave nothing here. Names sort by character code,
  // so capitals come first and the space in "a (2).pdf" goes before the dot of "a.pdf".
  EXPECT_EQ(QDir(archive().filePath("PDF Links")).entryList(QDir::Files, QDir::Name),
            (QStringList{"PDF Link Information.text", "a (2).pdf", "a.pdf"}));
  EXPECT_EQ(QFileInfo(archive().filePath("PDF Links/a (2).pdf")).size(), QFileInfo(sameName).size());
  // The archived job's links find their gathered files unchanged.
  for (const auto& [copy, source] : {std::pair{"a.pdf", a}, std::pair{"a (2).pdf", sameName}})
    EXPECT_FALSE(services::LinkFileModified(archive().filePath(QStringLiteral("PDF Links/") + copy),
                                            services::FileModificationSeconds(source)))
        << copy;
  // The copy names the gathered files; the open job is as it was.
  EXPECT_EQ(paths(archive().filePath("Book 1.tfdd")), (QStringList{"a.pdf", "a.pdf", "a.pdf", "a (2).pdf", "a (2).pdf",
                                                                   "gone.pdf", "text.pdf", "blank", "evil.pdf"}));
  EXPECT_EQ(paths(support.databases().JobFile), before);
  // The archived copy was changed in its own file, and the open job must still point at its
  // working database afterwards.
  EXPECT_EQ(support.databases().JobFile, support.root.filePath("work.tfdd"));

  const QString LE = base::LineBreak();
  const QString SEP = "\t  ";
  const QString text = readReport();
  EXPECT_TRUE(text.startsWith(LE + "Link" + SEP + "Page" + SEP + "Status" + SEP + "File" + LE + QString(66, '-') + LE +
                              "1" + SEP + "1" + SEP + "OK" + SEP + "a.pdf" + LE))
      << text.toStdString();
  // Page 3 of a two-page file. The report gives the name the link had, "a.pdf", although the
  // gathered file is "a (2).pdf".
  EXPECT_TRUE(text.contains("5" + SEP + "3" + SEP + "Page Missing" + SEP + "a.pdf" + LE));
  EXPECT_TRUE(text.contains("6" + SEP + "1" + SEP + "File Missing" + SEP + "gone.pdf" + LE));
  // The file exists, so it is not told as missing; as it is no PDF, it has no page 1 to offer.
  EXPECT_TRUE(text.contains("7" + SEP + "1" + SEP + "Page Missing" + SEP + "text.pdf" + LE));
  EXPECT_FALSE(text.contains("blank"));
  EXPECT_TRUE(
      text.contains("Link locations are changed to the 'PDF links' folder" + LE + LE + "Layout File : Book 1.tfdd "));
  // The order counts: the folder is opened first, then the report.
  EXPECT_EQ(launches.launched, (QStringList{archive().path(), report()}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();

  // Again into the same folder: one more block, nothing copied twice.
  dialogs.answer(chosen.path());
  // The open job still holds the original paths, so the second call gathers from the same sources
  // as the first.
  ASSERT_TRUE(output::CollectArchive());
  EXPECT_EQ(readReport().count("Layout File : "), 2);
  // Two PDFs and the one report, which grew instead of being replaced.
  EXPECT_EQ(QDir(archive().filePath("PDF Links")).entryList(QDir::Files).size(), 3);
  // The first copy went to the Trash, not into the working folder.
  EXPECT_TRUE(QFileInfo::exists(trash + "/files/Book 1.tfdd"));
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("files/Book 1.tfdd")));
  EXPECT_EQ(paths(archive().filePath("Book 1.tfdd")).size(), 9);
}

TEST_F(ArchiveTest, MovedFileIsFoundBesideTheJob) {
  QDir().mkpath(support.root.filePath("Jobs/PDF Links"));
  writePdf(support.root.filePath("Jobs/PDF Links/moved.pdf"), 1);
  // The stored path leads nowhere, so the file must be found by name in the "PDF Links" folder
  // next to the job's document.
  link(1, true, "moved.pdf", "/old/place/moved.pdf");
  dialogs.answer(chosen.path());
  ASSERT_TRUE(output::CollectArchive());
  EXPECT_TRUE(QFileInfo::exists(archive().filePath("PDF Links/moved.pdf")));
  EXPECT_TRUE(readReport().contains("  OK\t  moved.pdf"));
}

TEST_F(ArchiveTest, PreconditionsStopBeforeAnythingIsMade) {
  job->JobModified = true;
  EXPECT_FALSE(output::CollectArchive());
  EXPECT_EQ(messages(), QStringList{"Please Save the document first"});
  // An unsaved job is refused before the folder is asked for.
  EXPECT_TRUE(dialogs.requests.isEmpty());

  job->JobModified = false;
  dialogs.cancel();
  // A cancelled dialog ends the call with false and without a message of its own, and no folder is
  // made.
  EXPECT_FALSE(output::CollectArchive());
  EXPECT_FALSE(archive().exists());

  // No linked slot: the folders are made and nothing else happens.
  dialogs.answer(chosen.path());
  // A job with no links still counts as a success, unlike the two refusals above.
  EXPECT_TRUE(output::CollectArchive());
  EXPECT_TRUE(QDir(archive().filePath("PDF Links")).exists());
  EXPECT_FALSE(QFileInfo::exists(report()));
  EXPECT_TRUE(launches.launched.isEmpty());
}

TEST_F(ArchiveTest, FailedCopyIsTold) {
  // Two different files of one long name: the second one's unique name is
  // too long for the file system, so its copy fails.
  const QString name = QString(249, 'a') + ".pdf";
  const QString first = writePdf(pdfs.filePath(name), 1);
  const QString second = writePdf(pdfs.filePath("other/" + name), 2);
  link(1, true, name, first);
  link(2, true, name, second);
  dialogs.answer(chosen.path());
  // A failed copy does not fail the archive: the call returns true, and one message names the
  // source file that was left out.
  EXPECT_TRUE(output::CollectArchive());
  ASSERT_EQ(messages(), QStringList{"Some files could not be copied into the archive"});
  EXPECT_EQ(support.messages.shown[0].explanation, second);
  EXPECT_EQ(paths(archive().filePath("Book 1.tfdd")), (QStringList{name, name}));
}

}  // namespace
}  // namespace outputtest
