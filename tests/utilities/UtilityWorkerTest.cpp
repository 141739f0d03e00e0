#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Progress.h"
#include "utilities/UtilityRun.h"

using namespace utilities;

// The window takes the run's result from `finished` or from lastResult();
// both must hold this run's result, also when the run threw.
TEST(UtilityWorker, KeepsEachRunsResultForTheWindowAndMakesAThrowAFailure) {
  base::ScopedProgressService progress;
  bool throwNext = false;
  UtilityWorker worker(
      [&](base::RunControl&) {
        if (throwNext) throw std::runtime_error("lost");
        RunResult result;
        result.outputFiles << QStringLiteral("done.pdf");
        return result;
      },
      true);
  std::optional<RunResult> received;
  QObject::connect(&worker, &UtilityWorker::finished, [&](const RunResult& r) {
    ASSERT_TRUE(worker.lastResult());
    EXPECT_EQ(worker.lastResult()->outputFiles, r.outputFiles);
    received = r;
  });

  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.wait(10000));
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->done());
  EXPECT_EQ(received->outputFiles, QStringList{"done.pdf"});

  // A second run starts from an empty result: nothing of the first is kept.
  throwNext = true;
  received.reset();
  ASSERT_TRUE(worker.start());
  ASSERT_TRUE(worker.wait(10000));
  ASSERT_TRUE(received);
  EXPECT_TRUE(received->failed());
  EXPECT_TRUE(received->outputFiles.isEmpty());
  ASSERT_TRUE(received->failure);
  EXPECT_EQ(received->failure->message, QStringLiteral("The conversion failed."));
}
