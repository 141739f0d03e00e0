// Rasterising of PdfDocument: pages of the output document to pictures and
// image files.

#include <cmath>

#include "platform/pdf/ImageError.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/RasterImageWriter.h"
#include "platform/pdf/RasterRenderer.h"

namespace pdf {

namespace {

bool validBox(int box) { return box >= kArtBox && box <= kMediaBox; }

}  // namespace

std::optional<QImage> PdfDocument::RenderPageToPicture(int page, int box, double resolution, QSize size) {
  try {
    if (!HaveOpenDoc()) {
      reportError(ErrorKind::Value, QStringLiteral("RenderPageToPicture: no document is open."),
                  codes::kNoOpenDocument);
      return std::nullopt;
    }
    if (page < 1 || page > GetPageCount() || !validBox(box)) {
      reportError(ErrorKind::Value, QStringLiteral("RenderPageToPicture: page %1 does not exist.").arg(page),
                  codes::kBadArgument);
      return std::nullopt;
    }
    // The open page's drawing is only in the page once it is ended.
    if (hasOpenPage()) EndPage();
    finishFonts();
    RasterResult result = RasterRenderer::render(outputPdf(), page - 1, static_cast<RasterBox>(box), resolution, size);
    if (result.scaledDown)
      reportError(ErrorKind::Warning,
                  QStringLiteral("Page %1 is too large to render at that size; it was rendered at %2 pixels per inch.")
                      .arg(page)
                      .arg(result.xResolution, 0, 'f', 1));
    return result.image;
  } catch (const RasterError& e) {
    reportError(e.kind() == RasterError::Kind::File ? ErrorKind::File : ErrorKind::Value,
                QString::fromStdString(e.what()));
    return std::nullopt;
  } catch (...) {
    reportCurrentException("RenderPageToPicture");
    return std::nullopt;
  }
}

bool PdfDocument::RenderPageToImage(int page, const QString& file, int resolution, int width, int height, int /*flags*/,
                                    int colorMode, int compression, int format) {
  try {
    if (file.isEmpty()) return failBool(ErrorKind::Value, QStringLiteral("RenderPageToImage: no file was given."));
    if (resolution <= 0 && (width <= 0 || height <= 0))
      return failBool(ErrorKind::Value,
                      QStringLiteral("RenderPageToImage: neither a resolution nor a size was given."));
    const QSize pixels = resolution > 0 ? QSize() : QSize(width, height);
    // The picture is the page's media box at the resolution.
    std::optional<QImage> picture = RenderPageToPicture(page, kMediaBox, resolution, pixels);
    if (!picture) return false;
    // The picture carries its resolution in whole dots per metre: the file
    // gets the asked resolution itself unless the picture had to be shrunk.
    const auto stored = [resolution](int dotsPerMeter) {
      const double dpi = dotsPerMeter * 0.0254;
      return resolution > 0 && std::fabs(dpi - resolution) < 0.05 ? double(resolution) : dpi;
    };
    const double xResolution = stored(picture->dotsPerMeterX());
    const double yResolution = stored(picture->dotsPerMeterY());
    try {
      RasterImageWriter::write(*picture, file, xResolution, yResolution, colorMode, compression, format);
    } catch (const ImageError& e) {
      return failBool(e.kind() == ImageError::Kind::Value ? ErrorKind::Value : ErrorKind::File,
                      QString::fromStdString(e.what()));
    }
    return true;
  } catch (...) {
    reportCurrentException("RenderPageToImage");
    return false;
  }
}

}  // namespace pdf
