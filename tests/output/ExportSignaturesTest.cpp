#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "OutputFixture.h"
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "output/ExportSignatures.h"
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
  bool DoImpose(engine::ImpositionRun& run) override {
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
  window.layoutErrors = "Gaps differ";
  support.s().LocalSettings->set("CreatePDFinMemoryCheck", settings::Value(true));
  run();
  EXPECT_EQ(script.calls.size(), 8);
  ASSERT_EQ(support.messages.shown.size(), 2);
  EXPECT_EQ(support.messages.shown[0].message, "Insufficient memory available");
  EXPECT_FALSE(settings::GetLocalSetting("CreatePDFinMemoryCheck").toBool());
  EXPECT_EQ(support.messages.shown[1].message, "One or More Signatures are incomplete");
  EXPECT_EQ(support.messages.shown[1].explanation,
            "Please use a different layout with fewer number of pages to output these signatures (5,7)" +
                base::LineBreak() + base::LineBreak() + "Gaps differ");
}

TEST_F(ExportTest, OpeningSkipsFilesThatAreGone) {
  out->OpenOutputFiles = true;
  out->LastSignature = 3;
  script.unwrittenSides = {2};
  run();
  EXPECT_EQ(out->ExportedFiles.size(), 3);
  EXPECT_EQ(launches.launched, (QStringList{QDir(folder).filePath("side 1.pdf"), QDir(folder).filePath("side 3.pdf")}));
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
