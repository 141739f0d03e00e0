#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "base/Log.h"

// Every test program runs inside a QApplication on the offscreen platform, so
// widget tests and QPainter-based tests share one entry point.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QB_DEFAULT_TEST_DATA
  if (qEnvironmentVariableIsEmpty("QB_TEST_DATA")) qputenv("QB_TEST_DATA", QB_DEFAULT_TEST_DATA);
#endif
#ifdef QB_DEFAULT_RESOURCE_DIR
  if (qEnvironmentVariableIsEmpty("QB_RESOURCE_DIR")) qputenv("QB_RESOURCE_DIR", QB_DEFAULT_RESOURCE_DIR);
#endif
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Tests provoke failures on purpose; the log goes to stderr only when asked.
  base::Log::setEchoToStderr(qEnvironmentVariableIsSet("QB_TEST_LOG"));
  return RUN_ALL_TESTS();
}
