#pragma once

#include <QString>
#include <string>

#include "platform/pdf/ImageError.h"

namespace pdf {

enum class ImageFileFormat { Unknown, Jpeg, Tiff, Other };
enum class ImageColorSpace { Gray, RGB, CMYK };

// What the header of an image file says. Resolutions are pixels per inch,
// 0 where the file stores none.
struct ImageInfo {
  ImageFileFormat format = ImageFileFormat::Unknown;
  int width = 0;
  int height = 0;
  int bitsPerComponent = 8;
  int components = 0;  // colour samples plus extra samples (alpha)
  // The colour samples alone, by what the file says they are: 1 gray, 3 RGB,
  // 4 CMYK, 0 for anything else. A TIFF's alpha or other extra samples do
  // not count, so RGBA is 3 and gray with alpha is 1.
  int colorChannels = 0;
  double xResolution = 0;
  double yResolution = 0;
  int imageCount = 1;
  // JPEG only: precision 8 and no hierarchical/lossless coding, so that the
  // bytes can go into a PDF as they are.
  bool jpegEmbeddable = false;
  // JPEG only: an Adobe APP14 marker; such CMYK data is stored inverted.
  bool jpegAdobe = false;
};

// Pixels ready for a PDF image: colour samples interleaved, 8 bits each,
// or 1 bit for bilevel gray; an optional 8-bit alpha plane.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int bitsPerComponent = 8;
  ImageColorSpace colorSpace = ImageColorSpace::RGB;
  bool invertedGray = false;  // 1-bit data where a set bit is black
  std::string pixels;
  std::string alpha;  // empty: opaque
};

// Reads image files: JPEG headers by their markers (no decoding), TIFF with
// libtiff, everything else Qt can read. Every size a file states is checked
// against the limits before memory is taken for it.
class ImageReader {
 public:
  static constexpr long long kMaxPixels = 1LL << 28;        // 16384 x 16384
  static constexpr long long kMaxDecodedBytes = 1LL << 30;  // 1 GiB

  static ImageFileFormat sniff(const QString& path);
  // index counts from 1: the first image of the file. Throws ImageError.
  static ImageInfo readInfo(const QString& path, int index = 1);
  // Decodes a TIFF or another non-JPEG format (JPEGs are embedded as they
  // are and only decoded by this when they cannot be).
  static DecodedImage decode(const QString& path, int index = 1);

  // Throws a value error unless width x height x bytesPerPixel is sane.
  static void checkSize(long long width, long long height, long long bytesPerPixel);
};

}  // namespace pdf
