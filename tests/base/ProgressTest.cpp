/*
 * Exercises the progress service through its free functions, with a recording view in place of a
 * window. Message, maximum, value and cancel flag live in the service, which passes changes on to
 * the view; calls from a worker thread get there through the GUI thread's event queue. Tests with
 * a worker must therefore run processEvents before they judge what the view received.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>

#include "base/Progress.h"

using namespace base;

namespace {

// Records what reaches the window, and on which thread.
class FakeProgressView : public ProgressView {
 public:
  // The meaning of a and b depends on the call: "show" keeps its mode in a, "update" keeps the
  // maximum in a and the value in b, and "close" leaves both 0.
  struct Call {
    QString what;
    int a = 0, b = 0;
    QString message;
  };
  QList<Call> calls;
  bool open = false, visible = false;
  // Never reset, so one call on a wrong thread is still seen by a check at the very end.
  bool offGuiThread = false;

  void note() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offGuiThread = true;
  }
  void showWindow(int mode) override {
    note();
    open = visible = true;
    calls.append({QStringLiteral("show"), mode, 0, {}});
  }
  // Opens the window without making it visible, which lets a test tell an update alone from a real
  // show.
  void updateWindow(const QString& message, int maximum, int value) override {
    note();
    open = true;
    calls.append({QStringLiteral("update"), maximum, value, message});
  }
  void closeWindow() override {
    note();
    open = visible = false;
    calls.append({QStringLiteral("close"), 0, 0, {}});
  }
};

struct ProgressFixture : ::testing::Test {
  // Destroyed after view, because members go in reverse order; the destructor detaches the view
  // first so the service is not left pointing at a dead one.
  ScopedProgressService scoped;
  FakeProgressView view;
  ProgressFixture() { scoped.service().setView(&view); }
  ~ProgressFixture() override { scoped.service().setView(nullptr); }
};

}  // namespace

TEST_F(ProgressFixture, ShowStartsAtOneAndClearsTheCancelFlag) {
  SetProgressCancelled(true);
  SetProgressMaximum(10);
  SetProgressMessage(QStringLiteral("Linking 1 of 10"));
  ShowProgress(1);
  EXPECT_FALSE(ProgressCancelled());
  EXPECT_TRUE(view.visible);
  ASSERT_FALSE(view.calls.isEmpty());
  EXPECT_EQ(view.calls.last().what, QStringLiteral("update"));
  EXPECT_EQ(view.calls.last().a, 10);
  EXPECT_EQ(view.calls.last().b, 1);
  EXPECT_EQ(view.calls.last().message, QStringLiteral("Linking 1 of 10"));
  UpdateProgress(0);
  EXPECT_EQ(view.calls.last().b, 0);
}

TEST_F(ProgressFixture, BusyKeepsTheLastMessageAndIsIndeterminate) {
  SetProgressMessage(QStringLiteral("earlier operation"));
  SetProgressMaximum(40);
  ShowBusyProgress();
  EXPECT_EQ(ProgressMaximum(), 0);
  EXPECT_EQ(view.calls.last().message, QStringLiteral("earlier operation"));
  EXPECT_EQ(view.calls.last().a, 0);
  bool sawMode0 = false;
  // An update follows the show, so the show has to be searched for in the whole list.
  for (const auto& c : view.calls) sawMode0 |= (c.what == QStringLiteral("show") && c.a == 0);
  EXPECT_TRUE(sawMode0);
}

TEST_F(ProgressFixture, UpdateWithoutShowStaysInvisibleAndCloseIsHarmless) {
  UpdateProgress(3);
  EXPECT_TRUE(view.open);
  EXPECT_FALSE(view.visible);
  CloseProgress();
  CloseProgress();
  EXPECT_FALSE(view.open);
  EXPECT_EQ(ProgressValue(), 0);
}

TEST_F(ProgressFixture, CancelOutlivesCloseUntilTheNextShow) {
  ShowProgress(1);
  // Cancelling closes the window but leaves the flag up, so a run that polls later still learns of
  // it.
  scoped.service().cancelFromWindow();
  EXPECT_TRUE(ProgressCancelled());
  EXPECT_FALSE(view.open);
  CloseProgress();
  EXPECT_TRUE(ProgressCancelled());
  ShowProgress(0);
  EXPECT_FALSE(ProgressCancelled());
}

// A worker reports progress and polls the flag; the window is only ever
// touched on the GUI thread, and the cancel set there reaches the worker.
TEST_F(ProgressFixture, WorkerThreadUpdatesArriveOnTheGuiThread) {
  SetProgressMaximum(1000);
  std::atomic<bool> sawCancel{false};
  std::atomic<bool> started{false};
  std::thread worker([&] {
    ShowProgress(1);
    // The main thread spins without handling events until this is set, so a ShowProgress that
    // waited for the GUI thread would hang the test.
    started = true;
    for (int i = 1; i <= 1000 && !sawCancel; ++i) {
      UpdateProgress(i);
      if (ProgressCancelled()) sawCancel = true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    CloseProgress();
  });
  while (!started) std::this_thread::yield();
  // About 50 x 2 ms = 100 ms of event handling, while 1000 steps of at least 0.2 ms take 200 ms or
  // more; the cancel is meant to land mid-run.
  for (int spin = 0; spin < 50; ++spin) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  scoped.service().setCancelled(true);
  worker.join();
  // Joining ends the thread but delivers nothing; the close it queued arrives here.
  QCoreApplication::processEvents();

  EXPECT_TRUE(sawCancel.load());
  EXPECT_FALSE(view.offGuiThread);
  ASSERT_FALSE(view.calls.isEmpty());
  EXPECT_EQ(view.calls.last().what, QStringLiteral("close"));
  EXPECT_FALSE(view.open);
  // Coalesced: far fewer window refreshes than updates.
  int updates = 0;
  for (const auto& c : view.calls) updates += c.what == QStringLiteral("update");
  EXPECT_LT(updates, 1000);
}

TEST(Progress, QueuedCallsToAGoneServiceAreDropped) {
  FakeProgressView view;
  {
    ScopedProgressService scoped;
    scoped.service().setView(&view);
    // No events are handled before the scope ends, so the update is still queued when the service
    // is destroyed.
    std::thread([] { UpdateProgress(5); }).join();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.calls.isEmpty());
}
