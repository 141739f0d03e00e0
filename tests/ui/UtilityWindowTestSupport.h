#pragma once

// What the tests of the PDF utilities' windows share.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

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

}  // namespace utilwindowtest
