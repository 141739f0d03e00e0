#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "output/ImposeJob.h"
#include "output/OutputState.h"
#include "support/FakeWindows.h"

using namespace base;
using namespace engine;
using namespace output;

namespace {

// Records each engine's life: what it imposed and how its file ended.
struct EngineLog {
  int made = 0;
  QStringList events;
  QList<bool> results;  // what DoImpose answers, in order; true when empty
  GapCheck gaps;        // what each side's gap check finds
  bool freeThrows = false;  // letting go of the file fails
  // What each side tells, and the cells it gave the blank page.
  QList<SideResult::Message> messages;
  QStringList blankCells;
};

class FakeEngine : public ImpositionEngineDocument {
 public:
  FakeEngine(EngineLog& log, int id) : log_(log), id_(id) {}
  SideResult DoImpose(ImpositionRun& run) override {
    // The engine is told its side by the request, not by the job state.
    const SideRequest& side = run.Request;
    log_.events << QStringLiteral("e%1 impose %2/%3").arg(id_).arg(side.SideSequence).arg(side.IsBack ? 1 : 0);
    EXPECT_TRUE(JobState::current().ImpositionRunning);
    SideResult given;
    given.imposed = log_.results.isEmpty() ? true : log_.results.takeFirst();
    given.gaps = log_.gaps;
    given.messages = log_.messages;
    given.blankCells = log_.blankCells;
    return given;
  }
  void AbandonFile() override { log_.events << QStringLiteral("e%1 abandon").arg(id_); }
  void FreePDF() override {
    log_.events << QStringLiteral("e%1 free").arg(id_);
    if (log_.freeThrows) throw std::runtime_error("the file could not be let go");
  }

 private:
  EngineLog& log_;
  int id_;
};

struct ImposeFixture : ::testing::Test {
  ScopedJobState state;
  ScopedOutputState out;
  EngineLog log;
  testsupport::FakeMainWindow window;
  ScopedJobWindows windows{JobWindows{&window, nullptr, nullptr, nullptr}};
  ImposeFixture() {
    state->JobOpen = true;
    state->CurrentJobName = QStringLiteral("Book.tfdd");
  }

  // A run whose engines are fakes that write into the log.
  ImpositionRun fake(ImpositionRun run) {
    run.makeEngine = [this] { return std::make_unique<FakeEngine>(log, ++log.made); };
    return run;
  }

  bool side(ImpositionRun& run, int seq, bool first, bool last) {
    run.Request.FirstSide = first;
    run.Request.LastSide = last;
    return ImposeJob(run, seq, seq % 2, (seq + 1) / 2);
  }
};

}  // namespace

TEST_F(ImposeFixture, NoJobOpenChangesNothing) {
  state->JobOpen = false;
  ImpositionRun run = fake(ImpositionRun::preview());
  EXPECT_FALSE(ImposeJob(run, 4, 0, 2));
  EXPECT_EQ(run.Request.SideSequence, 1) << "no side was asked of the engine";
  EXPECT_FALSE(run.Request.job);
  EXPECT_EQ(log.made, 0);
}

TEST_F(ImposeFixture, PreviewUsesItsOwnEngineOnTheSideAsked) {
  ImpositionRun run = fake(ImpositionRun::preview());
  EXPECT_TRUE(ImposeJob(run, 3, 1, 2));
  EXPECT_EQ(log.made, 1);
  EXPECT_FALSE(run.ImpositionEngine);
  EXPECT_EQ(log.events.value(0), QStringLiteral("e1 impose 3/1"));
  EXPECT_TRUE(run.Request.IsBack);
  EXPECT_EQ(run.Request.SideSequence, 3);
  EXPECT_EQ(run.Request.SignatureNumber, 2);
  EXPECT_FALSE(state->ImpositionRunning);
  EXPECT_EQ(window.title, QStringLiteral("Book.tfdd"));
}

TEST_F(ImposeFixture, OneFileRunKeepsOneEngineFromFirstToLast) {
  ImpositionRun run = fake(ImpositionRun::output(true));
  BeginOutputRun(run);
  EXPECT_TRUE(side(run, 1, true, false));
  EXPECT_TRUE(run.ImpositionEngine);
  EXPECT_TRUE(side(run, 2, false, false));
  EXPECT_TRUE(side(run, 3, false, true));
  EXPECT_FALSE(run.ImpositionEngine);
  EndOutputRun(run);
  EXPECT_EQ(log.made, 1);
  EXPECT_EQ(log.events, (QStringList{"e1 impose 1/1", "e1 impose 2/0", "e1 impose 3/1", "e1 free"}));

  // A run of one side: made, imposed and freed.
  log.events.clear();
  ImpositionRun single = fake(ImpositionRun::output(true));
  EXPECT_TRUE(side(single, 1, true, true));
  EXPECT_FALSE(single.ImpositionEngine);
  EXPECT_EQ(log.events, (QStringList{"e2 impose 1/1", "e2 free"}));
}

// The job says what the gap check of the side just shown found, from what
// the engine handed back for it: a mismatch, then none once it is gone.
TEST_F(ImposeFixture, TheShownSidesGapCheckGoesIntoTheJob) {
  log.gaps.Found = true;
  log.gaps.Message = QStringLiteral("Front & Back Signature's 'Vertical Gaps' are not matched");
  ImpositionRun run = fake(ImpositionRun::preview());
  EXPECT_TRUE(ImposeJob(run, 1, 0, 1));
  EXPECT_TRUE(state->GapMismatch);
  EXPECT_EQ(state->GapMismatchMessage, log.gaps.Message);
  log.gaps = GapCheck();
  ImpositionRun next = fake(ImpositionRun::preview());
  EXPECT_TRUE(ImposeJob(next, 2, 1, 1));
  EXPECT_FALSE(state->GapMismatch);
  EXPECT_TRUE(state->GapMismatchMessage.isEmpty());
}

// A file per side still keeps one engine, with what it parsed, for the run.
TEST_F(ImposeFixture, OneFilePerSideKeepsOneEngineForTheRun) {
  ImpositionRun run = fake(ImpositionRun::output(false));
  for (int s = 1; s <= 3; ++s) EXPECT_TRUE(side(run, s, s == 1, s == 3));
  EXPECT_EQ(log.made, 1);
  EXPECT_FALSE(run.ImpositionEngine);
}

TEST_F(ImposeFixture, CancelledOneFileRunLeavesNoFile) {
  ImpositionRun run = fake(ImpositionRun::output(true));
  BeginOutputRun(run);
  EXPECT_TRUE(side(run, 1, true, false));
  run.Cancelled = run.StopOutputFlag = true;  // the user cancelled
  EXPECT_FALSE(side(run, 2, false, false));
  EXPECT_EQ(log.events, (QStringList{"e1 impose 1/1", "e1 abandon", "e1 free"}));
  EXPECT_FALSE(run.ImpositionEngine);
  // With one file per side the same call finds no engine and only declines.
  ImpositionRun perSide = fake(ImpositionRun::output(false));
  perSide.StopOutputFlag = true;
  EXPECT_FALSE(side(perSide, 1, true, false));
  EndOutputRun(run);
}

// An unfinished one-file run handed on takes its engine along: the run moved
// from holds none, and the one moved into abandons the unfinished file once.
// A run is never assigned over, which would free its engine unabandoned.
TEST_F(ImposeFixture, AnUnfinishedRunMovedOnAbandonsItsFileOnce) {
  static_assert(!std::is_move_assignable_v<ImpositionRun>);
  {
    ImpositionRun run = fake(ImpositionRun::output(true));
    EXPECT_TRUE(side(run, 1, true, false));
    ImpositionRun handedOn(std::move(run));
    EXPECT_FALSE(run.ImpositionEngine);
    EXPECT_TRUE(handedOn.ImpositionEngine);
  }
  EXPECT_EQ(log.events, (QStringList{"e1 impose 1/1", "e1 abandon", "e1 free"}));
}

TEST_F(ImposeFixture, FailedSideStopsTheOneFileRunAndIsReported) {
  ImpositionRun run = fake(ImpositionRun::output(true));
  BeginOutputRun(run);
  log.results = {true, false};
  EXPECT_TRUE(side(run, 1, true, false));
  EXPECT_FALSE(side(run, 2, false, false));  // the failure is the result
  EXPECT_TRUE(run.StopOutputFlag);
  EXPECT_TRUE(run.Result.failed);
  EXPECT_FALSE(run.ImpositionEngine);
  EXPECT_TRUE(log.events.contains(QStringLiteral("e1 abandon")));
  EXPECT_FALSE(side(run, 3, false, true));
  EndOutputRun(run);

  // A failed preview is False too.
  log.results = {false};
  ImpositionRun preview = fake(ImpositionRun::preview());
  EXPECT_FALSE(ImposeJob(preview, 1, 0, 1));
}

// A side whose engine threw after it had imposed is a failed side: its
// result, the run's failed flag and a one-file run's stop all say so.
TEST_F(ImposeFixture, ASideThatThrewAfterImposingIsFailed) {
  log.freeThrows = true;
  ImpositionRun preview = fake(ImpositionRun::preview());
  EXPECT_FALSE(ImposeJob(preview, 1, 0, 1));
  EXPECT_FALSE(preview.Result.imposed);
  EXPECT_TRUE(preview.Result.failed);

  ImpositionRun run = fake(ImpositionRun::output(true));
  BeginOutputRun(run);
  EXPECT_FALSE(side(run, 1, true, true));
  EXPECT_FALSE(run.Result.imposed);
  EXPECT_TRUE(run.Result.failed);
  EXPECT_TRUE(run.StopOutputFlag);
  EndOutputRun(run);
}

TEST_F(ImposeFixture, LaterSideWithoutEngineFailsCleanly) {
  ImpositionRun run = fake(ImpositionRun::output(true));
  EXPECT_FALSE(side(run, 2, false, false));
  EXPECT_FALSE(state->ImpositionRunning);
  EXPECT_TRUE(Log::lastEntry().startsWith(QStringLiteral("Imposition Engine-010"))) << Log::lastEntry().toStdString();
}

TEST_F(ImposeFixture, PreviewCannotRunInsideAnOutputRun) {
  ImpositionRun run = fake(ImpositionRun::output(true));
  BeginOutputRun(run);
  EXPECT_TRUE(side(run, 1, true, false));
  ImpositionRun preview = fake(ImpositionRun::preview());
  EXPECT_FALSE(ImposeJob(preview, 5, 0, 3));
  EXPECT_EQ(log.events, (QStringList{"e1 impose 1/1"})) << "the preview was refused before its engine";
  EXPECT_TRUE(side(run, 2, false, true));
  EndOutputRun(run);
  EXPECT_TRUE(ImposeJob(preview, 5, 0, 3));
}

TEST_F(ImposeFixture, AnUnfinishedRunDropsItsDocumentWhenItEnds) {
  {
    ImpositionRun run = fake(ImpositionRun::output(true));
    EXPECT_TRUE(side(run, 1, true, false));
  }
  EXPECT_EQ(log.events, (QStringList{"e1 impose 1/1", "e1 abandon", "e1 free"}));
}

// A side's messages are one list, the one the engine hands back: the
// messages box tells each of them once and the preview reads the same list,
// where a side imposed with a blank page also has its mark, which is no
// message to tell.
TEST_F(ImposeFixture, TheSidesMessagesAreOneListForTheBoxAndThePreview) {
  using Kind = SideResult::Kind;
  const SideResult::Message warning{QStringLiteral("Warning: "), QStringLiteral("page 2 of \"a.pdf\""), Kind::Warning};
  const SideResult::Message error{QStringLiteral("File error: b.pdf"), QString(), Kind::Error};
  log.messages = {warning, error};
  log.blankCells = {QStringLiteral("3")};
  FakeMessageService box;
  // How often the box told each of the side's messages and its mark; the
  // job's tables, which this job has none of, may be told about too.
  const auto told = [&box](const SideResult::Message& m) {
    int n = 0;
    for (const FakeMessageService::Shown& shown : box.shown)
      n += shown.message == m.message && shown.explanation == m.explanation ? 1 : 0;
    return n;
  };
  const SideResult::Message incomplete{QStringLiteral("3"), QString(), Kind::Incomplete};
  ImpositionRun run = fake(ImpositionRun::preview());
  EXPECT_TRUE(ImposeJob(run, 3, 1, 2));
  EXPECT_EQ(told(warning), 1) << box.messages().join(" | ").toStdString();
  EXPECT_EQ(told(error), 1);
  EXPECT_EQ(told(incomplete), 0);
  EXPECT_EQ(run.Result.messages, (QList<SideResult::Message>{warning, error, incomplete}));
  EXPECT_EQ(run.Result.toldMessages(), (QList<SideResult::Message>{warning, error}));

  // The same side again, as a preview redrawn over what was just told:
  // told once, the preview keeps saying it.
  box.clear();
  ImpositionRun again = fake(ImpositionRun::preview());
  EXPECT_TRUE(ImposeJob(again, 3, 1, 2));
  EXPECT_EQ(told(warning), 0) << box.messages().join(" | ").toStdString();
  EXPECT_EQ(told(error), 0);
  EXPECT_EQ(again.Result.toldMessages(), (QList<SideResult::Message>{warning, error}));
}
