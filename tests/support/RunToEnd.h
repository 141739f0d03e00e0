#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <type_traits>

#include "output/ExportSignatures.h"

namespace testsupport {

// Lets the GUI thread's events run, as the program's own loop does, until
// no export is under way: its end (and the start of a batch's next part)
// comes by queued signals from the worker.
inline void waitForExport() {
  QEventLoop loop;
  while (output::ExportRunning()) {
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The worker goes once its end has been handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts output (Make Output, an export, a batch) and returns once every run
// it started has ended and told its end, with what the start returned.
template <typename Start>
auto runToEnd(Start start) {
  if constexpr (std::is_void_v<decltype(start())>) {
    start();
    waitForExport();
  } else {
    auto started = start();
    waitForExport();
    return started;
  }
}

}  // namespace testsupport
