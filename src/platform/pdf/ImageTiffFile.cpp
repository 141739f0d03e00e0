#include "platform/pdf/ImageTiffFile.h"

#include <tiffio.h>

#include <QFile>
#include <cstdarg>
#include <cstdio>

namespace pdf {

// libtiff refuses any single allocation above this; a header that claims a
// huge strip is refused before memory is taken for it.
static constexpr tmsize_t kMaxTiffAllocation = tmsize_t(1) << 30;

ImageTiffFile::ImageTiffFile(const QString& path, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, &ImageTiffFile::onError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &ImageTiffFile::onWarning, this);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  QByteArray local = QFile::encodeName(path);
  tif_ = TIFFOpenExt(local.constData(), mode, options);
  TIFFOpenOptionsFree(options);
  if (!tif_) {
    std::string message = "The TIFF file \"" + path.toStdString() + "\" cannot be opened";
    if (!error_.empty()) message += ": " + error_;
    throw ImageError(ImageError::Kind::File, message + ".");
  }
}

ImageTiffFile::~ImageTiffFile() { close(); }

bool ImageTiffFile::close() {
  if (!tif_) return true;
  error_.clear();
  TIFFClose(tif_);
  tif_ = nullptr;
  return error_.empty();
}

void ImageTiffFile::fail(const std::string& what, ImageError::Kind kind) const {
  std::string message = what;
  if (!error_.empty()) message += " (" + error_ + ")";
  throw ImageError(kind, message);
}

int ImageTiffFile::onError(tiff*, void* self, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  auto* file = static_cast<ImageTiffFile*>(self);
  file->error_ = module ? std::string(module) + ": " + text : std::string(text);
  return 1;
}

int ImageTiffFile::onWarning(tiff*, void*, const char*, const char*, va_list) {
  return 1;  // unknown tags and the like: the image is still usable
}

}  // namespace pdf
