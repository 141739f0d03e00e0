#include "services/PageRasteriser.h"

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/RasterRenderer.h"

namespace services {

QImage RenderPDFPageToPicture(const QString& file, int pageNumber, QString* problem) {
  if (problem) problem->clear();
  try {
    if (pageNumber < 1) return QImage();
    // The media box at 72 dpi is one pixel per point; the renderer refuses or
    // shrinks a page whose box would need an absurd allocation.
    const pdf::RasterResult result = pdf::RasterRenderer::renderFile(file, pageNumber - 1, pdf::RasterBox::Media, 72);
    if (result.image.isNull()) return QImage();
    return result.image.convertToFormat(QImage::Format_RGB32);
  } catch (const pdf::RasterError& e) {
    base::Log::write(QStringLiteral("Page preview: ") + QString::fromStdString(e.what()));
    if (problem) *problem = QString::fromStdString(e.what());
    return QImage();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace services
