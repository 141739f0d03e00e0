#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <memory>

#include "base/AppContext.h"
#include "base/Log.h"
#include "platform/ProgramEntry.h"
#include "services/PageRasteriser.h"

namespace {
// Every test runs in a fresh application context, so that no state one test
// leaves behind (a store, a job, an installed window, the log's file) reaches
// the next. A test may still build its own ScopedContext inside.
class FreshContextPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    context_ = std::make_unique<base::ScopedContext>();
    // Tests provoke failures on purpose; the log goes to stderr only when asked.
    base::Log::setEchoToStderr(qEnvironmentVariableIsSet("QB_TEST_LOG"));
  }
  void OnTestEnd(const testing::TestInfo&) override { context_.reset(); }
  std::unique_ptr<base::ScopedContext> context_;
};
}  // namespace

// Every test program runs inside a QApplication on the offscreen platform, so
// widget tests and QPainter-based tests share one entry point.
int programMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QB_DEFAULT_TEST_DATA
  if (qEnvironmentVariableIsEmpty("QB_TEST_DATA")) qputenv("QB_TEST_DATA", QB_DEFAULT_TEST_DATA);
#endif
#ifdef QB_DEFAULT_RESOURCE_DIR
  if (qEnvironmentVariableIsEmpty("QB_RESOURCE_DIR")) qputenv("QB_RESOURCE_DIR", QB_DEFAULT_RESOURCE_DIR);
#endif
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The suites' own set-up runs outside any test, in the program's context.
  base::ScopedContext programContext;
  base::Log::setEchoToStderr(qEnvironmentVariableIsSet("QB_TEST_LOG"));
  testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
  const int result = RUN_ALL_TESTS();
  // As in the program: the preview's cached parsed files go before qpdf's statics.
  services::PagePictureCache::shared().clear();
  return result;
}
