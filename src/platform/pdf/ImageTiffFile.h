#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/pdf/ImageError.h"

struct tiff;

namespace platform {
class CheckedSaveFile;
}

namespace pdf {

// A libtiff handle that closes itself and keeps libtiff's messages to
// itself: they end up in the ImageError that the caller throws, never on
// stderr, and never in a process-wide handler that another thread shares.
class ImageTiffFile {
 public:
  // mode is libtiff's: "r" to read, "w" to write. Throws ImageError when
  // the file cannot be opened.
  ImageTiffFile(const QString& path, const char* mode);
  // A new TIFF file written through `out`, which must stay open while this
  // lives; `name` is for the messages. A failed write (a full disk) stays
  // with `out`, which tells it.
  ImageTiffFile(const QString& name, platform::CheckedSaveFile& out);
  ~ImageTiffFile();
  ImageTiffFile(const ImageTiffFile&) = delete;
  ImageTiffFile& operator=(const ImageTiffFile&) = delete;

  tiff* handle() const { return tif_; }
  // libtiff's last error message, or an empty text.
  const std::string& lastError() const { return error_; }
  // Closes (and for a written file, flushes) now; false when that failed.
  bool close();
  // Throws ImageError with `what` and libtiff's own message.
  [[noreturn]] void fail(const std::string& what, ImageError::Kind kind = ImageError::Kind::File) const;

 private:
  static int onError(tiff*, void* self, const char* module, const char* format, va_list args);
  static int onWarning(tiff*, void* self, const char* module, const char* format, va_list args);
  tiff* tif_ = nullptr;
  std::string error_;
  // Where libtiff's writes go through `out`.
  struct Sink {
    platform::CheckedSaveFile* out = nullptr;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
  };
  std::unique_ptr<Sink> sink_;
};

}  // namespace pdf
