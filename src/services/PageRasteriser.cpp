#include "services/PageRasteriser.h"

#include <QPainter>
#include <cmath>

#include "platform/pdf/PdfDocument.h"
#include "services/ErrorReporting.h"
#include "services/Log.h"

namespace services {

namespace {
// Pictures larger than this are refused rather than allocated: a page box
// from a damaged file must not decide how much memory is taken.
constexpr double kMaxSide = 14400;  // 200 inches
}  // namespace

QImage RenderPDFPageToPicture(const QString& file, int pageNumber) {
  try {
    if (pageNumber < 1) return QImage();
    // An in-memory document with the page imported as its only page.
    pdf::PdfDocument engine;
    engine.setErrorHandler([](const pdf::PdfError& e) {
      Log::write(QStringLiteral("Page preview: ") + QString::fromLatin1(pdf::errorKindName(e.kind)) +
                 QStringLiteral(" - ") + e.message);
    });
    engine.CreateNewPDF();
    engine.OpenImportFile(file, 0, QString());
    if (engine.GetInPageCount() < pageNumber) return QImage();
    engine.SetImportFlags(0x80000000u);
    engine.Append();
    engine.ImportPageEx(pageNumber, 1.0, 1.0);
    engine.EndPage();
    const std::optional<pdf::PdfPageInfo> page = engine.GetPage(1);
    const std::optional<pdf::PdfRect> media = page ? page->BBox(pdf::kMediaBox) : std::nullopt;
    if (!media) return QImage();
    const double w = std::trunc(media->width());
    const double h = std::trunc(media->height());
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) return QImage();
    // One pixel per point, on white.
    const std::optional<QImage> picture = engine.RenderPageToPicture(1, pdf::kMediaBox, 0, QSize(int(w), int(h)));
    engine.FreePDF();
    if (!picture || picture->isNull()) return QImage();
    return picture->convertToFormat(QImage::Format_RGB32);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace services
