// Images of PdfDocument: read, embedded once per document, drawn into a
// rectangle.

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

#include "platform/pdf/ImageReader.h"
#include "platform/pdf/ImageXObject.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentMedia.h"
#include "platform/pdf/PdfFormat.h"

namespace pdf {

namespace {

// A full disk and a file failure both become File here; errorCode is what tells them apart.
ErrorKind errorKind(const ImageError& e) {
  return e.kind() == ImageError::Kind::Value ? ErrorKind::Value : ErrorKind::File;
}

// Any kind other than DiskFull and File yields kBadArgument.
int errorCode(const ImageError& e) {
  if (e.kind() == ImageError::Kind::DiskFull) return codes::kDiskFull;
  return e.kind() == ImageError::Kind::File ? codes::kFileFailure : codes::kBadArgument;
}

}  // namespace

PdfImageState& PdfDocument::imageState() {
  if (!images_) images_ = std::make_unique<PdfImageState>();
  return *images_;
}

bool PdfDocument::ReadImageFormat(const QString& file, int& width, int& height, int& bitsPerPixel, int& useZip) {
  try {
    // The outputs are assigned only once the read has succeeded, so on false they keep the
    // caller's values.
    const ImageInfo info = ImageReader::readInfo(file, 1);
    width = info.width;
    height = info.height;
    // Three components of 8 bits give 24; a component count of 0 counts as 1.
    bitsPerPixel = info.bitsPerComponent * std::max(1, info.components);
    useZip = info.format == ImageFileFormat::Jpeg && info.jpegEmbeddable ? 0 : 1;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PdfDocument::ReadImageResolution(const QString& file, int index, int& resolutionX, int& resolutionY) {
  try {
    const ImageInfo info = ImageReader::readInfo(file, index);
    // Rounded, not cut: 299.9994 becomes 300. A value under 0.5 becomes 0, which InsertImageEx
    // takes as no resolution.
    resolutionX = static_cast<int>(std::lround(info.xResolution));
    resolutionY = static_cast<int>(std::lround(info.yResolution));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int PdfDocument::InsertImageEx(double x, double y, double width, double height, const QString& file, int index) {
  try {
    if (!requireOpenPage("InsertImageEx")) return codes::kNoOpenDocument;
    if (!isWritableNumber(x) || !isWritableNumber(y) || !isWritableNumber(width) || !isWritableNumber(height) ||
        width < 0 || height < 0)
      return reportError(ErrorKind::Value, QStringLiteral("InsertImageEx: the rectangle is not valid."),
                         codes::kBadArgument);
    const QFileInfo source(file);
    if (!source.isFile())
      return reportError(ErrorKind::File, QStringLiteral("The image \"%1\" does not exist.").arg(file),
                         codes::kFileFailure);
    PdfImageState& images = imageState();
    // Size and modification time make a file rewritten under the same name count as a new image.
    // The transparency setting is part of the key because it goes into ImageXObject::create: one
    // file drawn with it on and then off gets two handles.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(source.absoluteFilePath())
                            .arg(index)
                            .arg(source.size())
                            .arg(source.lastModified().toMSecsSinceEpoch())
                            .arg(useTransparency_ ? 1 : 0);
    int handle = -1;
    if (auto known = images.byFile.find(key); known != images.byFile.end()) {
      handle = known->second;
    } else {
      try {
        // A throw here leaves the vector and the cache as they were, so the next call with this
        // file tries again.
        images.images.push_back(ImageXObject::create(outputPdf(), file, index, nullptr, useTransparency_));
      } catch (const ImageError& e) {
        return reportError(errorKind(e), QString::fromStdString(e.what()), errorCode(e));
      }
      // The handle is the position in the vector, so entries must not be removed or reordered.
      handle = static_cast<int>(images.images.size() - 1);
      images.byFile[key] = handle;
    }
    QPDFObjectHandle image = images.images[size_t(handle)];
    QPDFObjectHandle dict = image.getDict();
    const double pixelsWide = double(dict.getKey("/Width").getIntValue());
    const double pixelsHigh = double(dict.getKey("/Height").getIntValue());
    if (width == 0 || height == 0) {
      if (width == 0 && height == 0) {
        // Natural size: the stored resolution, 72 per inch where there is none.
        int resolutionX = 0, resolutionY = 0;
        // A failed read leaves both at 0, and 72 is used instead. At 300 per inch, 600 pixels
        // become 144 points.
        ReadImageResolution(file, index, resolutionX, resolutionY);
        width = pixelsWide * 72.0 / (resolutionX > 0 ? resolutionX : 72);
        height = pixelsHigh * 72.0 / (resolutionY > 0 ? resolutionY : 72);
      } else if (width == 0) {
        // The missing side follows the pixel proportions: 600 by 300 pixels at height 100 give
        // width 200.
        width = height * pixelsWide / pixelsHigh;
      } else {
        height = width * pixelsHigh / pixelsWide;
      }
    }
    // The numbers first: one that cannot be written leaves the page as it was.
    std::string matrix;
    // PDF draws an image in the unit square, and this matrix stretches it over the rectangle. It
    // must come after the zero sides are filled in, since toPdfY needs the final height.
    appendMatrix(matrix, width, 0, 0, height, x, toPdfY(y, height));
    const std::string name = addPageResource("/XObject", image, "Im");
    // q and Q confine the matrix to this image; without them it would also act on later content.
    const std::string ops = "q " + matrix + " cm " + name + " Do Q\n";
    if (!appendContent(ops)) return codes::kGeneralFailure;
    return handle;
  } catch (...) {
    return reportCurrentException("InsertImageEx");
  }
}

}  // namespace pdf
