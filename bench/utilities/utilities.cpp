// Runs one of the PDF utilities' runs on a file.
//
// Usage: qb_bench_utilities combine <source.pdf> <out.pdf> [pages]
//        qb_bench_utilities tile <source.pdf> <tiles> <tile mark.pdf>
//        qb_bench_utilities rotate <source.pdf>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

#include "base/AppContext.h"
#include "platform/ProgramEntry.h"
#include "services/PdfQueries.h"
#include "support/QuietControl.h"
#include "utilities/CombineRun.h"
#include "utilities/RotateRun.h"
#include "utilities/TileRun.h"

namespace {

// The run as the window starts it, in a program long started: its time,
// from the call to the file closed, is the last line on standard output.
template <typename Run>
utilities::RunResult timed(Run run) {
  QElapsedTimer timer;
  timer.start();
  utilities::RunResult result = run();
  std::printf("run %.4f s\n", double(timer.nsecsElapsed()) / 1e9);
  return result;
}

int report(const utilities::RunResult& result) {
  if (!result.done()) {
    std::fprintf(
        stderr, "the run failed: %s\n",
        result.failure ? qPrintable(result.failure->message + QLatin1Char(' ') + result.failure->explanation) : "");
    return 1;
  }
  if (!result.skipped.isEmpty()) std::fprintf(stderr, "skipped: %s\n", qPrintable(result.skipped.join('\n')));
  return result.skipped.isEmpty() ? 0 : 1;
}

}  // namespace

int programMain(int argc, char** argv) {
  // No window system: the runs need none, and the program has its own set up
  // long before any run starts.
  QCoreApplication app(argc, argv);
  base::ScopedContext context;
  bench::QuietControl control;
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "combine") == 0) {
    const QString source = QString::fromLocal8Bit(argv[2]);
    // The window has listed the pages before Combine is pressed; given the
    // count, only the combining is timed.
    const std::optional<int> pages =
        argc == 5 ? std::optional<int>(std::atoi(argv[4])) : services::ReadPdfPageCount(source);
    if (!pages) return 1;
    utilities::CombineParameters p;
    p.destination = QString::fromLocal8Bit(argv[3]);
    for (int page = 1; page <= *pages; ++page) p.pages.push_back({source, page});
    return report(timed([&] { return utilities::CombinePDFFile(p, control); }));
  }
  if (argc == 5 && std::strcmp(argv[1], "tile") == 0) {
    utilities::TileParameters p;
    p.source = QString::fromLocal8Bit(argv[2]);
    p.splitCount = std::atoi(argv[3]);
    p.tileMarkFile = QString::fromLocal8Bit(argv[4]);
    return report(timed([&] { return utilities::SplitPDFFile(p, control); }));
  }
  if (argc == 3 && std::strcmp(argv[1], "rotate") == 0) {
    utilities::RotateParameters p{QString::fromLocal8Bit(argv[2]), 2};
    return report(timed([&] { return utilities::RotatePDFFile(p, control); }));
  }
  std::fprintf(stderr, "usage: qb_bench_utilities combine|tile|rotate ...\n");
  return 2;
}
