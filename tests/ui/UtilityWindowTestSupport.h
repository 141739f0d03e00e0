#pragma once

// What the tests of the PDF utilities' windows share.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "../utilities/UtilityTestSupport.h"
#include "base/Progress.h"
#include "output/OutputLauncher.h"
#include "platform/pdf/SourceStore.h"
#include "support/TempSupportFolders.h"

namespace utilwindowtest {

// Waits on the GUI thread until the window's run has ended and its end has
// been delivered.
template <typename Window>
void waitForRun(Window& w) {
  ASSERT_TRUE(w.worker());
  w.worker()->wait();
  for (int i = 0; i < 500 && w.running(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The messages shown so far, without their explanations.
inline QStringList messagesShown(const testsupport::TempSupportFolders& t) {
  QStringList list;
  for (const auto& m : t.messages.shown) list << m.message;
  return list;
}

// After a Cancel during the window's run into `out`. Cancelled after some
// pages, the window named the file kept instead of opening it, and the file
// is sound: answers its pages' boxes. A run that ended before it saw the
// cancel opened its file: answers nothing.
template <typename Window>
std::optional<QStringList> keptAfterCancel(Window& w, const testsupport::TempSupportFolders& t,
                                           const output::ScopedLaunchRecorder& launched, const QString& out,
                                           const QString& message, const QString& explanation) {
  waitForRun(w);
  if (!w.worker() || !w.worker()->lastResult()) {
    ADD_FAILURE() << "no run ended";
    return std::nullopt;
  }
  if (!w.worker()->lastResult()->cancelled()) {
    EXPECT_EQ(launched.launched, QStringList{out});
    return std::nullopt;
  }
  EXPECT_EQ(messagesShown(t), QStringList{message});
  if (!t.messages.shown.isEmpty()) {
    EXPECT_EQ(t.messages.shown[0].explanation, explanation);
  }
  EXPECT_TRUE(launched.launched.isEmpty());
  EXPECT_TRUE(mediatest::qpdfCheckClean(out));
  return utiltest::pageBoxes(out);
}

// The program's progress window while a chosen file is read, as a test
// sees it: how it was opened, what it said and how far its bar went; and a
// timer of the window's own event loop that ticks all along and, when
// asked, presses Cancel once the reading is under way. A file read on the
// GUI thread would let the timer tick only once it has been read.
class ReadingWatch : public base::ProgressView {
 public:
  ReadingWatch() {
    progress.service().setView(this);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!reading()) return;
      ++ticksWhileReading;
      if (cancel) progress.service().cancelFromWindow();
    });
    timer_.start();
  }
  ~ReadingWatch() override { progress.service().setView(nullptr); }

  void showWindow(int mode) override {
    open = true;
    cancelMode = mode;
  }
  void updateWindow(const QString& text, int max, int value) override {
    message = text;
    maximum = max;
    if (open && max > 0) highest = std::max(highest, value);
  }
  void closeWindow() override {
    open = false;
    if (!file.isEmpty()) fileKnownAtClose = bool(pdf::SourceStore::shared().known(file));
  }
  // Forgets what an earlier reading showed.
  void reset() {
    cancelMode = -1;
    highest = -1;
    ticksWhileReading = 0;
    message.clear();
  }
  // Open, its bar past the start.
  bool reading() const { return open && maximum > 0 && highest > 0; }

  base::ScopedProgressService progress;
  bool cancel = false;
  bool open = false;
  int cancelMode = -1;
  int maximum = 0;
  int highest = -1;
  int ticksWhileReading = 0;
  QString message;
  // Whether the program's store had read `file` as the window closed: the
  // page the window's picker shows next is then taken from that reading,
  // not read on the window's thread.
  QString file;
  bool fileKnownAtClose = false;

 private:
  QTimer timer_;
};

}  // namespace utilwindowtest
