#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "services/Log.h"

// Every test program runs inside a QApplication on the offscreen platform, so
// widget tests and QPainter-based tests share one entry point.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Tests provoke failures on purpose; the log goes to stderr only when asked.
  services::Log::setEchoToStderr(qEnvironmentVariableIsSet("QB_TEST_LOG"));
  return RUN_ALL_TESTS();
}
