#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "ui/main/MainWindow.h"

namespace testsupport {

// Lets the GUI thread's events run, as the program's own loop does, until
// the side the window asked for has landed (it is imposed on a worker and
// comes back by a queued signal). False when it has not after `limitMs`.
inline bool waitForPreview(ui::MainWindow& window, int limitMs = 60000) {
  QElapsedTimer waited;
  waited.start();
  QEventLoop loop;
  while (window.sideInFlight() && waited.elapsed() < limitMs) {
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // The worker goes once its end has been handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return !window.sideInFlight();
}

}  // namespace testsupport
