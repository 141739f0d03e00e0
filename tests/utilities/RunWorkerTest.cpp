/*
 * Runs a counting job through RunWorker and checks which thread does the work, where the signals
 * arrive, and that a run can be cancelled in two ways. The job reports each step through its
 * RunControl and then asks whether to stop, so progress and cancelling take the same path.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "base/Progress.h"
#include "utilities/UtilityRun.h"

using namespace utilities;

namespace {

// Reports a step until it is cancelled or has made `steps` steps.
RunResult countingRun(RunControl& control, int steps, Qt::HANDLE* thread) {
  *thread = QThread::currentThreadId();
  RunResult result;
  for (int i = 0; i < steps; ++i) {
    control.progress(i + 1, steps, QStringLiteral("step %1").arg(i + 1));
    // Asked after the report, so even a run cancelled at once has reported step 1.
    if (control.cancelled()) {
      result.outcome = RunResult::Outcome::Cancelled;
      return result;
    }
    QThread::msleep(2);
  }
  result.outputFiles << QStringLiteral("done");
  return result;
}

}  // namespace

TEST(RunWorker, RunsOffTheGuiThreadAndDeliversProgressAndResultThere) {
  base::ScopedProgressService progress;
  Qt::HANDLE runThread = nullptr;
  RunWorker worker([&](RunControl& c) { return countingRun(c, 5, &runThread); }, true);
  int progressed = 0;
  Qt::HANDLE progressOn = nullptr, receivedOn = nullptr;
  QEventLoop loop;
  // Connected without a receiver object, so the lambda runs in whichever thread emits the signal,
  // and that is the thread recorded.
  QObject::connect(&worker, &RunWorker::progressed, [&] {
    ++progressed;
    progressOn = QThread::currentThreadId();
  });
  QObject::connect(&worker, &RunWorker::finished, [&] {
    receivedOn = QThread::currentThreadId();
    loop.quit();
  });
  // Ends the loop if the finished signal never comes: receivedOn then stays null and the test
  // fails instead of hanging.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);

  ASSERT_TRUE(worker.start());
  loop.exec();
  EXPECT_NE(runThread, QThread::currentThreadId());
  EXPECT_EQ(receivedOn, QThread::currentThreadId());
  EXPECT_EQ(progressOn, QThread::currentThreadId());
  EXPECT_EQ(progressed, 5);
  ASSERT_TRUE(worker.lastResult());
  EXPECT_TRUE(worker.lastResult()->done());
  EXPECT_EQ(worker.lastResult()->outputFiles, QStringList{"done"});
  // The progress service saw the run and its window was closed at the end.
  EXPECT_EQ(base::ProgressMessage(), QStringLiteral("step 5"));
  EXPECT_EQ(base::ProgressMaximum(), 5);
  EXPECT_EQ(base::ProgressValue(), 0);
}

TEST(RunWorker, CancelFlagAndProgressWindowCancelBothStopTheRun) {
  for (bool fromWindow : {false, true}) {
    SCOPED_TRACE(fromWindow ? "progress window" : "cancel flag");
    base::ScopedProgressService progress;
    Qt::HANDLE runThread = nullptr;
    // 100000 steps of at least 2 ms take over 200 s, so only a cancelled run can end within the 10
    // s wait below.
    RunWorker worker([&](RunControl& c) { return countingRun(c, 100000, &runThread); }, true);
    ASSERT_TRUE(worker.start());
    EXPECT_FALSE(worker.start());  // one run at a time
    if (fromWindow)
      base::SetProgressCancelled(true);
    else
      worker.cancel();
    ASSERT_TRUE(worker.wait(10000));
    ASSERT_TRUE(worker.lastResult());
    EXPECT_TRUE(worker.lastResult()->cancelled());
  }
}
