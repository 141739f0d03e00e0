#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "OutputFixture.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "output/ExportSignatures.h"
#include "output/HoldingFolder.h"
#include "platform/files/CheckedSaveFile.h"
#include "support/RunToEnd.h"

namespace outputtest {
namespace {

struct ExportTest : OutputFixture {
  ExportTest() {
    sides(8, true);
    out->FirstSignature = 1;
    out->LastSignature = 8;
  }
  void run() {
    testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  }
};

TEST_F(ExportTest, PerSideRunImposesTheRangeWithTheRowsTags) {
  out->FirstSignature = 3;
  out->LastSignature = 5;
  run();
  ASSERT_EQ(script.calls.size(), 3);
  EXPECT_EQ(script.calls[0].sequence, 3);
  EXPECT_EQ(script.calls[0].isBack, 0);
  EXPECT_EQ(script.calls[0].signature, 2);
  EXPECT_EQ(script.calls[1].isBack, 1);
  EXPECT_FALSE(script.calls[0].proof);
  EXPECT_EQ(files(), (QStringList{"side 3.pdf", "side 4.pdf", "side 5.pdf"}));
  EXPECT_EQ(progress.service().maximum(), 3);
  EXPECT_EQ(progress.service().message(), "Exporting Signature 3 of 3");
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Not asked to open the files: the folder is shown.
  EXPECT_EQ(launches.launched, QStringList{folder});

  // A proof run's sides are told they are proofs.
  script.calls.clear();
  out->ProofOutputFlag = true;
  run();
  ASSERT_EQ(script.calls.size(), 3);
  EXPECT_TRUE(script.calls[0].proof);
  EXPECT_TRUE(script.calls[2].proof);
}

TEST_F(ExportTest, OneFileRunWritesOneNamedFileAndOpensIt) {
  out->Kind = engine::RunKind::OneFile;
  out->OpenOutputFiles = true;
  // A file of the run's name from an earlier run is not taken for this one's.
  writePdf(QDir(folder).filePath("Book (1-8).pdf"), 1);
  run();
  EXPECT_EQ(files(), QStringList{"Book (1-8).pdf"});
  EXPECT_EQ(script.written, 1);
  QPDF pdf;
  pdf.processFile(QDir(folder).filePath("Book (1-8).pdf").toLocal8Bit().constData());
  EXPECT_EQ(pdf.getAllPages().size(), 8u);
  EXPECT_EQ(launches.launched, QStringList{QDir(folder).filePath("Book (1-8).pdf")});
}

TEST_F(ExportTest, CancelledOneFileRunLeavesNoFileAndSaysSo) {
  out->Kind = engine::RunKind::OneFile;
  writePdf(QDir(folder).filePath("Book (1-8).pdf"), 1);
  script.cancelAtSide = 3;
  run();
  // The side in hand when Cancel came is finished, nothing after it.
  EXPECT_EQ(script.calls.size(), 4);
  // The earlier run's file is kept as it was: nothing of this run replaced it.
  EXPECT_EQ(files(), QStringList{"Book (1-8).pdf"});
  {
    QPDF earlier;
    earlier.processFile(QDir(folder).filePath("Book (1-8).pdf").toLocal8Bit().constData());
    EXPECT_EQ(earlier.getAllPages().size(), 1u);
  }
  EXPECT_EQ(script.abandoned, 1);
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "Output cancelled");
  EXPECT_EQ(support.messages.shown[0].explanation, "The combined PDF file was not written.");
  EXPECT_EQ(progress.service().value(), 0);

  // The next run starts uncancelled and exports its whole range.
  script = EngineScript();
  support.messages.clear();
  run();
  EXPECT_EQ(script.calls.size(), 8);
  EXPECT_EQ(files(), QStringList{"Book (1-8).pdf"});
}

TEST_F(ExportTest, CancelDuringTheLastSideChangesNothing) {
  out->OpenOutputFiles = true;
  script.cancelAtSide = 8;
  run();
  EXPECT_EQ(files().size(), 8);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(launches.launched.size(), 8);
}

TEST_F(ExportTest, PerSideCancelKeepsTheWholeFilesWrittenAndCountsThem) {
  script.cancelAtSide = 2;
  run();
  EXPECT_EQ(files().size(), 3);
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].explanation, "3 of 8 PDF files were written before the cancel.");
}

// An engine that takes its time over a side, as a real one does, and notes
// the thread it works on.
class SlowEngine : public FakeEngine {
 public:
  SlowEngine(EngineScript& script, std::atomic<int>& started, std::atomic<bool>& onGuiThread)
      : FakeEngine(script), started_(started), onGuiThread_(onGuiThread) {}
  engine::SideResult DoImpose(engine::ImpositionRun& run) override {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) onGuiThread_ = true;
    ++started_;
    QThread::msleep(40);
    return FakeEngine::DoImpose(run);
  }

 private:
  std::atomic<int>& started_;
  std::atomic<bool>& onGuiThread_;
};

// The sides are imposed on a worker: the window's event loop goes on, and a
// Cancel pressed there during the run stops it after the side in hand; the
// files written are counted as a cancelled run's, not reported as done.
TEST_F(ExportTest, ACancelFromTheWindowStopsTheWorkerAndTheRunSaysItIsCut) {
  std::atomic<int> started{0};
  std::atomic<bool> onGuiThread{false};
  out->makeEngine = [&] { return std::make_unique<SlowEngine>(script, started, onGuiThread); };
  int ticks = 0;
  QTimer window;
  window.setInterval(5);
  QObject::connect(&window, &QTimer::timeout, [&] {
    ++ticks;
    if (started.load() >= 3) base::SetProgressCancelled(true);
  });
  window.start();
  run();
  window.stop();
  EXPECT_FALSE(onGuiThread.load());
  EXPECT_GT(ticks, 10);
  EXPECT_GE(script.calls.size(), 3);
  EXPECT_LT(script.calls.size(), 8);
  EXPECT_TRUE(out->ExportCancelled);
  EXPECT_EQ(out->ExportedFiles.size(), files().size());
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "Output cancelled");
  EXPECT_EQ(support.messages.shown[0].explanation,
            QStringLiteral("%1 of 8 PDF files were written before the cancel.").arg(files().size()));
}

// The call returns while the sides are imposed; the run's end is told
// later, from the worker's signal, and an export asked for meanwhile starts
// nothing and ends at once.
TEST_F(ExportTest, TheCallReturnsWhileTheRunGoesOnAndAnotherStartsNothingUntilItEnds) {
  std::atomic<int> started{0};
  std::atomic<bool> onGuiThread{false};
  out->makeEngine = [&] { return std::make_unique<SlowEngine>(script, started, onGuiThread); };
  int ended = 0, secondEnded = 0;
  output::ExportSignatures(out.state(), {}, {}, [&] { ++ended; });
  EXPECT_TRUE(output::ExportRunning());
  EXPECT_TRUE(base::JobState::current().ImpositionRunning);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(launches.launched.isEmpty());
  output::ExportSignatures(out.state(), {}, {}, [&] { ++secondEnded; });
  EXPECT_EQ(secondEnded, 1);

  testsupport::waitForExport();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(base::JobState::current().ImpositionRunning);
  EXPECT_EQ(script.calls.size(), 8);
  EXPECT_EQ(files().size(), 8);
  EXPECT_EQ(launches.launched, QStringList{folder});
}

TEST_F(ExportTest, FailedSideShowsItsCauseAndTheRunGoesOn) {
  script.failSides = {2};
  script.failReason = "The file side 2.pdf could not be written: disk full";
  run();
  EXPECT_EQ(script.calls.size(), 8);
  // One message: the engine's own cause, and which side it was.
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, script.failReason);
  EXPECT_EQ(support.messages.shown[0].explanation, "Side 2 (form 1 Back) could not be imposed." + base::LineBreak() +
                                                       "The other side of form 1 was not written either.");
}

// A side that fails while the batch still holds the forms before it puts
// them into place, and a file of theirs that does not land has a notice of
// its own: the side's explanation goes with the side's message.
TEST_F(ExportTest, AFailedSidesExplanationGoesWithItsOwnMessage) {
  script.intoBatch = true;
  script.failSides = {3};
  script.failReason = "Page 9 of a.pdf could not be imported";
  const QString failing = QDir(folder).filePath("side 2.pdf");
  const platform::CheckedSaveFile::ScopedSyncHook full(
      [failing](const QString& target) { return target == failing ? ENOSPC : 0; });
  out->LastSignature = 4;
  run();
  ASSERT_EQ(support.messages.shown.size(), 2) << messages().join("|").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, script.failReason);
  EXPECT_EQ(support.messages.shown[0].explanation, "Side 3 (form 2 Front) could not be imposed." + base::LineBreak() +
                                                       "The other side of form 2 was not written either.");
  EXPECT_EQ(support.messages.shown[1].message, "Error on Imposition");
  EXPECT_EQ(support.messages.shown[1].explanation,
            "The file side 2.pdf could not be written: " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_FALSE(out->ExportedFiles.contains(failing));
}

// A form is written whole or not at all: the side before a failed one is
// dropped, the side after it is not imposed, and the earlier run's files of
// both forms stay as they were.
TEST_F(ExportTest, AFailedSideTakesItsWholeFormOutOfAPerSideRun) {
  const auto pages = [this](int side) {
    QPDF pdf;
    pdf.processFile(QDir(folder).filePath(QStringLiteral("side %1.pdf").arg(side)).toLocal8Bit().constData());
    return int(pdf.getAllPages().size());
  };
  for (int side = 1; side <= 4; ++side) writePdf(QDir(folder).filePath(QStringLiteral("side %1.pdf").arg(side)), 2);
  out->OpenOutputFiles = true;
  script.failSides = {2, 3};
  script.failReason = "Page 5 of a.pdf could not be imported";
  run();
  QList<int> imposed;
  for (const EngineScript::Call& c : script.calls) imposed << c.sequence;
  EXPECT_EQ(imposed, (QList<int>{1, 2, 3, 5, 6, 7, 8}));
  // Nothing but the sides' files in the folder, hidden ones included.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"side 1.pdf", "side 2.pdf", "side 3.pdf", "side 4.pdf", "side 5.pdf", "side 6.pdf",
                         "side 7.pdf", "side 8.pdf"}));
  for (int side = 1; side <= 8; ++side) EXPECT_EQ(pages(side), side <= 4 ? 2 : 1) << side;
  QStringList opened;
  for (int side = 5; side <= 8; ++side) opened << QDir(folder).filePath(QStringLiteral("side %1.pdf").arg(side));
  EXPECT_EQ(launches.launched, opened);
  ASSERT_EQ(support.messages.shown.size(), 2);
  EXPECT_EQ(support.messages.shown[1].explanation, "Side 3 (form 2 Front) could not be imposed." + base::LineBreak() +
                                                       "The other side of form 2 was not written either.");
}

TEST_F(ExportTest, FailedSideEndsAOneFileRunWithoutAFile) {
  out->Kind = engine::RunKind::OneFile;
  script.failSides = {4};
  script.failReason = "Page 3 of a.pdf could not be imported";
  run();
  EXPECT_EQ(script.calls.size(), 4);
  EXPECT_TRUE(files().isEmpty());
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("The combined PDF file was not written."));
  EXPECT_EQ(progress.service().value(), 0);
}

// The job keeps the gap check of the last side the engine imposed, the side
// that stopped the run as any other.
TEST_F(ExportTest, TheLastImposedSidesGapCheckGoesIntoTheJob) {
  out->Kind = engine::RunKind::OneFile;
  script.gapSides = {{2, "Horizontal Gaps differ"}, {4, "Vertical Gaps differ"}};
  script.failSides = {4};
  run();
  EXPECT_EQ(script.calls.size(), 4);
  EXPECT_TRUE(base::JobState::current().GapMismatch);
  EXPECT_EQ(base::JobState::current().GapMismatchMessage, "Vertical Gaps differ");

  // A whole run whose last side matches leaves no mismatch.
  script = EngineScript();
  script.gapSides = {{2, "Horizontal Gaps differ"}};
  run();
  EXPECT_FALSE(base::JobState::current().GapMismatch);
  EXPECT_TRUE(base::JobState::current().GapMismatchMessage.isEmpty());
}

TEST_F(ExportTest, ReadOnlyOrMissingFolderImposesNothing) {
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  run();
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(script.calls.isEmpty());
  EXPECT_TRUE(files().isEmpty());
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "The folder Out not accessible");

  support.messages.clear();
  out->OutputFolder = QDir(folder).filePath("gone");
  run();
  EXPECT_TRUE(script.calls.isEmpty());
  EXPECT_EQ(messages(), QStringList{"The folder gone Not found"});
}

TEST_F(ExportTest, MemoryShortageAndIncompleteSidesAreReportedInOrder) {
  script.outOfMemorySide = 3;
  script.blankSides = {5, 7};
  // What the job's checks found, the run's own gap check of its last side
  // among them, says why sides may lack pages.
  job->LinkCheckMessage = "Links missing";
  script.gapSides = {{8, "Gaps differ"}};
  support.s().LocalSettings->set("CreatePDFinMemoryCheck", settings::Value(true));
  run();
  EXPECT_EQ(script.calls.size(), 8);
  ASSERT_EQ(support.messages.shown.size(), 2);
  EXPECT_EQ(support.messages.shown[0].message, "Insufficient memory available");
  EXPECT_FALSE(settings::GetLocalSetting("CreatePDFinMemoryCheck").toBool());
  EXPECT_EQ(support.messages.shown[1].message, "One or More Signatures are incomplete");
  EXPECT_EQ(support.messages.shown[1].explanation,
            "Please use a different layout with fewer number of pages to output these signatures (5,7)" +
                base::LineBreak() + base::LineBreak() + "Links missing" + base::LineBreak() + "Gaps differ");
}

TEST_F(ExportTest, OpeningSkipsFilesThatAreGone) {
  out->OpenOutputFiles = true;
  out->LastSignature = 3;
  script.unwrittenSides = {2};
  run();
  EXPECT_EQ(out->ExportedFiles.size(), 3);
  EXPECT_EQ(launches.launched, (QStringList{QDir(folder).filePath("side 1.pdf"), QDir(folder).filePath("side 3.pdf")}));
}

// The output folder is opened only when the run wrote a file into it, and
// the one file only when this run wrote it: after a failed run the folder
// holds nothing of it, and a file of the one file's name is an earlier run's.
TEST_F(ExportTest, TheFolderOrTheFileIsOpenedOnlyWhenTheRunWroteOne) {
  const struct {
    const char* what;
    bool oneFile;
    bool openFiles;
    QList<int> failing;
    bool opened;
  } cases[] = {
      {"every side failed", false, false, {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"one form failed", false, false, {2}, true},
      {"the one file failed", true, false, {8}, false},
      {"the one file failed, asked to open it", true, true, {3}, false},
      {"the one file written", true, false, {}, true},
  };
  writePdf(QDir(folder).filePath("Book (1-8).pdf"), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script = EngineScript();
    script.failSides = c.failing;
    script.failReason = "Page 1 of a.pdf could not be imported";
    out->Kind = c.oneFile ? engine::RunKind::OneFile : engine::RunKind::FilePerSide;
    out->OpenOutputFiles = c.openFiles;
    launches.launched.clear();
    support.messages.clear();
    run();
    EXPECT_FALSE(support.messages.shown.isEmpty() && !c.failing.isEmpty());
    const QStringList expected =
        !c.opened ? QStringList{} : QStringList{c.openFiles ? QDir(folder).filePath("Book (1-8).pdf") : folder};
    EXPECT_EQ(launches.launched, expected);
  }
}

// A run into a folder first clears away what runs that were ended there
// left, by the names they give them: the folder that held a form's sides,
// with what it held, and the unfinished files of this job's output. What a
// live run holds stays, and so does every other name, however alike.
TEST_F(ExportTest, ARunClearsAwayWhatEndedRunsLeftAndNothingElse) {
  const QDir dir(folder);
  const auto make = [&dir](const QString& name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.7\n");
  };
  // What a run that was killed part-way through a form left.
  ASSERT_TRUE(dir.mkdir(".Quirebind form-Ab12Cd"));
  make(".Quirebind form-Ab12Cd/Book form 1 (Front).pdf");
  make(".Quirebind form-Ab12Cd/Book form 1 (Back).pdf.Xy34Zw");
  make("Book form 2 (Back).pdf.Qw56Er");
  make("Book (1-8).pdf.a1B2c3");
  make("001 Book (1-8) Sec-1.pdf.Zz9Yy8");
  // Alike, and not this program's leftovers.
  const QStringList alike{"Book form 1 (Back).pdf", "Book form 1 (Back).pdf.Ab12C", "Book form 1 (Back).pdf.Ab12Cd.txt",
                          "Notes.pdf.Ab12Cd",       "Bookish form 1.pdf.Ab12Cd",    "Book form 1 (Back).txt.Ab12Cd",
                          ".Quirebind form-Zz99Yy"};
  for (const QString& name : alike) make(name);
  ASSERT_TRUE(dir.mkdir(".Quirebind form-Ab12C"));
  ASSERT_TRUE(dir.mkdir("Quirebind form-Ab12Cd"));
  // A holding folder with a folder in it is not one a run made.
  ASSERT_TRUE(dir.mkpath(".Quirebind form-Cd34Ef/kept"));
  // What a live run, another program's, holds: its holding folder and a
  // file it writes.
  output::HoldingFolder liveFolder(folder);
  ASSERT_TRUE(liveFolder.isValid());
  make(QFileInfo(liveFolder.path()).fileName() + "/Book form 3 (Front).pdf");
  platform::CheckedSaveFile liveFile(dir.filePath("Book form 4 (Front).pdf"));
  ASSERT_TRUE(liveFile.open());
  ASSERT_TRUE(liveFile.write(QByteArrayLiteral("%PDF-1.7\n")));
  const auto entries = [&dir] {
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  };
  QStringList before = entries();

  out->LastSignature = 2;
  run();
  EXPECT_EQ(files().filter("side ").size(), 2);
  QStringList expected = alike;
  expected << ".Quirebind form-Ab12C"
           << "Quirebind form-Ab12Cd"
           << ".Quirebind form-Cd34Ef" << QFileInfo(liveFolder.path()).fileName() << "side 1.pdf"
           << "side 2.pdf";
  for (const QString& name : before)
    if (name.startsWith("Book form 4 (Front).pdf.")) expected << name;
  expected.sort();
  EXPECT_EQ(entries(), expected);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(".Quirebind form-Cd34Ef/kept")));
  EXPECT_TRUE(QFileInfo::exists(QDir(liveFolder.path()).filePath("Book form 3 (Front).pdf")));
  // The live file lands whole.
  ASSERT_TRUE(liveFile.commit());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("Book form 4 (Front).pdf")));
}

TEST_F(ExportTest, NoJobOpenIsTheOnlyNoJobMessage) {
  job->JobOpen = false;
  out->LastSignature = 1;
  run();
  EXPECT_EQ(messages(), QStringList{"Error on Imposition"});
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("No job present!"));
}

}  // namespace
}  // namespace outputtest
