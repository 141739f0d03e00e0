#pragma once

// What the tests of the PDF utilities' windows share.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <optional>

#include "../utilities/UtilityTestSupport.h"
#include "output/OutputLauncher.h"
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

}  // namespace utilwindowtest
