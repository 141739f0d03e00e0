/*
 * Opens a libtiff handle on a path, or on a caller's save file through callbacks, and collects
 * libtiff's errors per object. Both constructors register the object itself with the error
 * handler, so a message lands in error_, from where a constructor or fail() puts it into an
 * ImageError. For a save file, the heap-held Sink tracks position and size for the callbacks and
 * has to outlive the handle.
 */
#include "platform/pdf/ImageTiffFile.h"

#include <tiffio.h>

#include <QFile>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "platform/files/CheckedSaveFile.h"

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
  // libtiff keeps its own copy of the settings, so the options are freed before the check below
  // can throw.
  TIFFOpenOptionsFree(options);
  if (!tif_) {
    std::string message = "The TIFF file \"" + path.toStdString() + "\" cannot be opened";
    if (!error_.empty()) message += ": " + error_;
    throw ImageError(ImageError::Kind::File, message + ".");
  }
}

namespace {

tmsize_t readNothing(thandle_t, void*, tmsize_t) { return 0; }

}  // namespace

ImageTiffFile::ImageTiffFile(const QString& name, platform::CheckedSaveFile& out) : sink_(std::make_unique<Sink>()) {
  sink_->out = &out;
  const auto write = [](thandle_t handle, void* data, tmsize_t size) -> tmsize_t {
    auto* sink = static_cast<Sink*>(handle);
    if (size < 0 || !sink->out->write(static_cast<const char*>(data), qint64(size))) return -1;
    sink->position += std::uint64_t(size);
    // Seeking back to patch earlier bytes must not shrink the file: after 100 bytes, a seek to 4
    // and a write of 4 leave position 8 and size 100.
    sink->size = std::max(sink->size, sink->position);
    return size;
  };
  const auto seek = [](thandle_t handle, toff_t offset, int whence) -> toff_t {
    auto* sink = static_cast<Sink*>(handle);
    std::uint64_t to = offset;
    // A backward step arrives as a wrapped unsigned offset, and the addition wraps it back:
    // position 100 with -20 gives 80.
    if (whence == SEEK_CUR) to = sink->position + offset;
    if (whence == SEEK_END) to = sink->size + offset;
    // Position changes only once the seek has succeeded, so a refused one leaves the sink as it
    // was.
    if (to > std::uint64_t(std::numeric_limits<qint64>::max()) || !sink->out->seek(qint64(to))) return toff_t(-1);
    sink->position = to;
    return to;
  };
  // TIFFClose ends up here too; `out` stays open because it belongs to the caller.
  const auto closeNothing = [](thandle_t) { return 0; };
  const auto size = [](thandle_t handle) -> toff_t { return static_cast<Sink*>(handle)->size; };
  const auto mapNothing = [](thandle_t, void**, toff_t*) { return 0; };
  const auto unmapNothing = [](thandle_t, void*, toff_t) {};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, &ImageTiffFile::onError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &ImageTiffFile::onWarning, this);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  const QByteArray local = QFile::encodeName(name);
  // "m": nothing is mapped; the file is written through the sink only.
  tif_ = TIFFClientOpenExt(local.constData(), "wm", sink_.get(), &readNothing, write, seek, closeNothing, size,
                           mapNothing, unmapNothing, options);
  TIFFOpenOptionsFree(options);
  if (!tif_) {
    std::string message = "The TIFF file \"" + name.toStdString() + "\" cannot be created";
    if (!error_.empty()) message += ": " + error_;
    throw ImageError(ImageError::Kind::File, message + ".");
  }
}

// The result is dropped here, so a writer that must know whether the last flush worked calls
// close() first.
ImageTiffFile::~ImageTiffFile() { close(); }

bool ImageTiffFile::close() {
  if (!tif_) return true;
  // TIFFClose returns nothing, so a message arriving during it is the only sign of failure; an
  // older one left here would count as one.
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

// Each message replaces the one before, cut to 511 characters. Returning 1 tells libtiff the
// message is dealt with, which keeps it from the process-wide handler.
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
