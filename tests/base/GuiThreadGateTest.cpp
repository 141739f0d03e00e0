#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "base/GuiThreadGate.h"

namespace {

// Runs the GUI thread's events until `done` or a generous limit.
template <typename Done>
void pumpUntil(Done done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// The work runs on the GUI thread, while that thread goes on with its
// events; on the GUI thread itself it runs at once.
TEST(GuiThreadGateTest, AWorkersCallRunsOnTheGuiThreadAndReturnsWhenDone) {
  auto gate = base::GuiThreadGate::make();
  auto ranOn = std::make_shared<QThread*>(nullptr);
  std::atomic<bool> answered{false}, returned{false};
  std::unique_ptr<QThread> worker(QThread::create([&] {
    answered = gate->call([ranOn] { *ranOn = QThread::currentThread(); });
    returned = true;
  }));
  worker->start();
  pumpUntil([&] { return returned.load(); });
  worker->wait();
  EXPECT_TRUE(answered.load());
  EXPECT_EQ(*ranOn, QCoreApplication::instance()->thread());

  bool here = false;
  EXPECT_TRUE(gate->call([&] { here = true; }));
  EXPECT_TRUE(here);
}

// Closed while a worker waits (the GUI thread is about to wait for that
// worker), the call returns false at once and its work never runs, then or
// later; calls after the close are refused.
TEST(GuiThreadGateTest, ClosingWakesAWaitingCallAndRefusesTheNextWithoutRunningTheWork) {
  auto gate = base::GuiThreadGate::make();
  auto ran = std::make_shared<int>(0);
  std::atomic<bool> calling{false};
  std::atomic<int> answers{0}, refused{0};
  std::unique_ptr<QThread> worker(QThread::create([&] {
    calling = true;
    if (!gate->call([ran] { ++*ran; })) ++refused;
    ++answers;
    if (!gate->call([ran] { ++*ran; })) ++refused;
    ++answers;
  }));
  worker->start();
  while (!calling.load()) QThread::msleep(1);
  QThread::msleep(20);
  gate->close();
  ASSERT_TRUE(worker->wait(10000));
  EXPECT_EQ(answers.load(), 2);
  EXPECT_EQ(refused.load(), 2);
  // The queued call, delivered now, finds the gate closed.
  QCoreApplication::processEvents();
  EXPECT_EQ(*ran, 0);
  EXPECT_TRUE(gate->closed());
  EXPECT_FALSE(gate->call([ran] { ++*ran; }));
  EXPECT_EQ(*ran, 0);
}

}  // namespace
