#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <vector>

namespace platform {
class SaveBatch;
}

namespace pdf {

// Writes a rendered page to an image file. The numbers are the layer's:
// colour modes 0 bitmap (1 bit), 1 grey, 2 RGB; compressions 0 Flate,
// 1 JPEG, 4 LZW (TIFF only; a JPEG file is always JPEG); formats 0 TIFF,
// 1 JPEG. The resolution is stored in the file. The file is written beside
// the target under a temporary name and renamed into place when complete. A
// picture with transparency is written as it shows on white paper.
class RasterImageWriter {
 public:
  enum ColorMode { Bitmap = 0, Gray = 1, RGB = 2 };
  enum Compression { Flate = 0, Jpeg = 1, Lzw = 4 };
  enum FileFormat { Tiff = 0, JpegFile = 1 };

  // A picture in the file's own pixel form, a fraction of the picture's
  // size (a 1-bit page is a 32nd of it): what waits to be written need not
  // hold the rendered page.
  struct Pixels {
    int width = 0;
    int height = 0;
    int components = 0;  // 3 RGB, 1 grey; 0 for packed 1-bit rows
    size_t rowBytes = 0;
    std::vector<unsigned char> data;
  };

  // With a batch, the complete file waits in it to be synced and put into
  // place with the others. Throws ImageError.
  static void write(const QImage& image, const QString& path, double xResolution, double yResolution, int colorMode,
                    int compression, int format, platform::SaveBatch* batch = nullptr);
  // The picture as write() would store it in `format` and `colorMode`.
  // Throws ImageError.
  static Pixels prepare(const QImage& image, int colorMode, int format);
  // Writes what prepare() made, in the format it was made for. With a
  // batch, the complete file waits in it to be synced and put into place
  // with the others. Throws ImageError.
  static void write(const Pixels& pixels, const QString& path, double xResolution, double yResolution, int compression,
                    int format, platform::SaveBatch* batch = nullptr);
};

}  // namespace pdf
