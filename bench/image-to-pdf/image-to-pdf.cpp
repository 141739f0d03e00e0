// Converts one image to a PDF beside it, as the Image to PDF window does.
//
// Usage: qb_bench_image_to_pdf <image>
// The last line on standard output is the run's time, from the call to the
// file closed: what the printer waits for in a program long started.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "base/AppContext.h"
#include "platform/ProgramEntry.h"
#include "support/QuietControl.h"
#include "utilities/ImageToPdfRun.h"

int programMain(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  base::ScopedContext context;
  if (argc != 2) {
    std::fprintf(stderr, "usage: qb_bench_image_to_pdf <image>\n");
    return 2;
  }
  bench::QuietControl control;
  utilities::ImageToPdfParameters parameters;
  parameters.image = QString::fromLocal8Bit(argv[1]);
  QElapsedTimer timer;
  timer.start();
  const utilities::RunResult result = utilities::ConvertImagesToPdf(parameters, control);
  std::printf("run %.4f s\n", double(timer.nsecsElapsed()) / 1e9);
  if (!result.done()) {
    std::fprintf(
        stderr, "the run failed: %s\n",
        result.failure ? qPrintable(result.failure->message + QLatin1Char(' ') + result.failure->explanation) : "");
    return 1;
  }
  return 0;
}
