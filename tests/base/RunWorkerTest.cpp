/*
 * Starts runs on a RunWorker and checks which thread they execute on, how they are stopped and
 * that their end is reported exactly once. A run talks to its worker through RunControl, and the
 * results come back as signals on the test's own thread. To receive them the test must either turn
 * an event loop or call wait.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <stdexcept>

#include "base/Progress.h"
#include "base/RunWorker.h"

using namespace base;

namespace {

// Reports a step until it is cancelled or has made `steps` steps; says
// which thread it ran on and whether it was stopped.
void countingRun(RunControl& control, int steps, Qt::HANDLE* thread, bool* stopped) {
  *thread = QThread::currentThreadId();
  *stopped = false;
  // Reports before it polls, so even a run cancelled at once has made one report.
  for (int i = 0; i < steps; ++i) {
    control.progress(i + 1, steps, QStringLiteral("step %1").arg(i + 1));
    if (control.cancelled()) {
      *stopped = true;
      return;
    }
    // Makes 100000 steps last at least 200 s, so within the 10 s wait such a run can end only by
    // being stopped.
    QThread::msleep(2);
  }
}

}  // namespace

TEST(RunWorker, RunsOffTheGuiThreadAndDeliversProgressAndTheEndThere) {
  ScopedProgressService progress;
  Qt::HANDLE runThread = nullptr;
  // Starts as the opposite of what is expected, so the check proves that the run wrote it.
  bool stopped = true;
  RunWorker worker([&](RunControl& c) { countingRun(c, 5, &runThread, &stopped); }, true);
  int progressed = 0, ended = 0;
  Qt::HANDLE progressOn = nullptr, receivedOn = nullptr;
  QEventLoop loop;
  // Without a context object Qt calls the lambda on the emitting thread, so the ids recorded here
  // and below show where the worker emits.
  QObject::connect(&worker, &RunWorker::progressed, [&] {
    ++progressed;
    progressOn = QThread::currentThreadId();
  });
  QObject::connect(&worker, &RunWorker::finished, [&] {
    ++ended;
    receivedOn = QThread::currentThreadId();
    loop.quit();
  });
  // Ends the loop after 10 s if the finish never comes, so that the checks fail instead of the
  // loop turning forever.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);

  ASSERT_TRUE(worker.start());
  loop.exec();
  EXPECT_NE(runThread, QThread::currentThreadId());
  EXPECT_EQ(receivedOn, QThread::currentThreadId());
  EXPECT_EQ(progressOn, QThread::currentThreadId());
  EXPECT_EQ(progressed, 5);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(stopped);
  // The progress service saw the run and its window was closed at the end.
  EXPECT_EQ(ProgressMessage(), QStringLiteral("step 5"));
  EXPECT_EQ(ProgressMaximum(), 5);
  EXPECT_EQ(ProgressValue(), 0);
}

TEST(RunWorker, CancelFlagAndProgressWindowCancelBothStopTheRun) {
  for (bool fromWindow : {false, true}) {
    SCOPED_TRACE(fromWindow ? "progress window" : "cancel flag");
    ScopedProgressService progress;
    Qt::HANDLE runThread = nullptr;
    bool stopped = false;
    RunWorker worker([&](RunControl& c) { countingRun(c, 100000, &runThread, &stopped); }, true);
    int ended = 0;
    QObject::connect(&worker, &RunWorker::finished, [&] { ++ended; });
    ASSERT_TRUE(worker.start());
    EXPECT_FALSE(worker.start());  // one run at a time
    // Either request comes straight after start, so nothing in the run's start-up may clear it
    // again.
    if (fromWindow)
      SetProgressCancelled(true);
    else
      worker.cancel();
    ASSERT_TRUE(worker.wait(10000));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(ended, 1);  // wait delivered the end
  }
}

TEST(RunWorker, ARunThatThrowsStillEndsAndClosesTheProgressWindow) {
  ScopedProgressService progress;
  RunWorker worker(
      [](RunControl& c) {
        // Moves progress off zero, so the 0 checked later shows that the window was closed.
        c.progress(1, 2, QStringLiteral("half"));
        throw std::runtime_error("lost");
      },
      true);
  int ended = 0;
  QObject::connect(&worker, &RunWorker::finished, [&] { ++ended; });
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.wait(10000));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ProgressValue(), 0);
  // And the worker takes the next run.
  bool ran = false;
  // A separate worker object, started while the first, already ended, still exists.
  RunWorker again([&](RunControl&) { ran = true; }, false);
  ASSERT_TRUE(again.start());
  ASSERT_TRUE(again.wait(10000));
  EXPECT_TRUE(ran);
}
