// Renders every page of a PDF file into images beside it.
//
// Usage: qb_bench_pdf_to_image <source.pdf> rgb|gray|bitmap <dpi>
//   rgb: RGB JPEG; gray: grayscale TIFF (LZW); bitmap: 1-bit TIFF (LZW).

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/AppContext.h"
#include "platform/ProgramEntry.h"
#include "services/PdfQueries.h"
#include "support/QuietControl.h"
#include "utilities/PdfToImageRun.h"

int programMain(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  base::ScopedContext context;
  if (argc != 4) {
    std::fprintf(stderr, "usage: qb_bench_pdf_to_image <source.pdf> rgb|gray|bitmap <dpi>\n");
    return 2;
  }
  utilities::PdfToImageParameters p;
  p.pdfFile = QString::fromLocal8Bit(argv[1]);
  if (std::strcmp(argv[2], "rgb") == 0) {
    p.options.colorModeRow = 0;
    p.options.imageFormatRow = 0;
  } else if (std::strcmp(argv[2], "gray") == 0) {
    p.options.colorModeRow = 1;
    p.options.imageFormatRow = 1;
  } else {
    p.options.colorModeRow = 2;
    p.options.imageFormatRow = 1;
  }
  const int dpi = std::atoi(argv[3]);
  p.options.resolutionRow = -1;
  for (int row = 0; row < 8; ++row) {
    utilities::PdfToImageOptions o;
    o.resolutionRow = row;
    if (o.resolution() == dpi) p.options.resolutionRow = row;
  }
  if (p.options.resolutionRow < 0) {
    std::fprintf(stderr, "the window offers no resolution of %d dpi\n", dpi);
    return 2;
  }
  // The window has read the page count when the file was chosen.
  const std::optional<int> pages = services::ReadPdfPageCount(p.pdfFile);
  if (!pages) return 1;
  p.fromPage = 1;
  p.toPage = *pages;
  utilities::CheckMenus(p.options);
  bench::QuietControl control;
  const utilities::RunResult result = utilities::ConvertPdfToImages(p, control);
  if (!result.done() || !result.skipped.isEmpty()) {
    std::fprintf(stderr, "the run failed: %s %s\n",
                 result.failure ? qPrintable(result.failure->message + ' ' + result.failure->explanation) : "",
                 qPrintable(result.skipped.join('\n')));
    return 1;
  }
  return 0;
}
