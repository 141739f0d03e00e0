#include "services/PageRasteriser.h"

#include <QPainter>
#include <QPdfDocument>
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
    // The media box, as the page defines it (or inherits it).
    pdf::PdfDocument reader;
    reader.setErrorHandler([](const pdf::PdfError& e) {
      Log::write(QStringLiteral("Page preview: ") + QString::fromLatin1(pdf::errorKindName(e.kind)) +
                 QStringLiteral(" - ") + e.message);
    });
    reader.CreateNewPDF();
    if (reader.OpenImportFile(file, 0, QString()) < 0 || reader.GetInPageCount() < pageNumber) return QImage();
    const std::optional<pdf::PdfRect> media = reader.GetInBBox(pageNumber, pdf::kMediaBox);
    reader.FreePDF();
    if (!media) return QImage();
    const double w = std::trunc(media->width());
    const double h = std::trunc(media->height());
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) return QImage();

    QPdfDocument document;
    if (document.load(file) != QPdfDocument::Error::None || document.pageCount() < pageNumber) return QImage();
    const QImage rendered = document.render(pageNumber - 1, QSize(int(w), int(h)));
    if (rendered.isNull()) return QImage();
    QImage picture(int(w), int(h), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawImage(0, 0, rendered);
    p.end();
    return picture;
  } catch (...) {
    HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace services
