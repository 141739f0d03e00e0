#include "platform/pdf/RasterImageWriter.h"

#include <jerror.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/CheckedSaveFile.h"
#include "platform/pdf/ImageError.h"
#include "platform/pdf/ImageTiffFile.h"

namespace pdf {

namespace {

constexpr int kJpegQuality = 90;

struct Pixels {
  int width = 0;
  int height = 0;
  int components = 0;  // 3 RGB, 1 grey; 0 for packed 1-bit rows
  size_t rowBytes = 0;
  std::vector<unsigned char> data;
};

// Gray as pdftoppm weighs red, green and blue (0.30, 0.59, 0.11, in 16-bit
// fixed point): a strong red stays as dark as the printed colour looks.
inline unsigned char grayOf(QRgb p) {
  return static_cast<unsigned char>((19661u * qRed(p) + 38666u * qGreen(p) + 7209u * qBlue(p) + 32768u) >> 16);
}

// The thresholds of an 8 x 8 ordered dither: a solid tint becomes its share
// of black dots instead of all white or all black at a single cut.
constexpr unsigned char kBayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                         {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                         {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                         {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The rows of a picture as opaque pixels: where it is transparent, as it
// lies on white paper.
class OpaqueRows {
 public:
  explicit OpaqueRows(const QImage& picture)
      : source_(
            picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                ? picture
                : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32)),
        opaque_(source_.format() == QImage::Format_RGB32),
        row_(opaque_ ? 0 : size_t(source_.width())) {}

  const QRgb* operator()(int y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(source_.constScanLine(y));
    if (opaque_) return line;
    for (size_t x = 0; x < row_.size(); ++x) {
      const QRgb p = line[x];
      const unsigned a = qAlpha(p);
      if (a == 255) {
        row_[x] = p;
      } else if (a == 0) {
        row_[x] = 0xffffffffu;
      } else {
        const unsigned white = 255 * (255 - a) + 127;
        row_[x] = qRgb(int((qRed(p) * a + white) / 255), int((qGreen(p) * a + white) / 255),
                       int((qBlue(p) * a + white) / 255));
      }
    }
    return row_.data();
  }

 private:
  QImage source_;
  bool opaque_;
  std::vector<QRgb> row_;
};

// 1-bit rows with a set bit for black, as a white-is-zero TIFF stores them.
Pixels toPixels(const QImage& picture, int colorMode) {
  Pixels p;
  p.width = picture.width();
  p.height = picture.height();
  OpaqueRows rows(picture);
  if (colorMode == RasterImageWriter::RGB) {
    p.components = 3;
    p.rowBytes = size_t(p.width) * 3;
    p.data.resize(p.rowBytes * p.height);
    for (int y = 0; y < p.height; ++y) {
      const QRgb* line = rows(y);
      unsigned char* out = &p.data[y * p.rowBytes];
      for (int x = 0; x < p.width; ++x, out += 3) {
        out[0] = static_cast<unsigned char>(qRed(line[x]));
        out[1] = static_cast<unsigned char>(qGreen(line[x]));
        out[2] = static_cast<unsigned char>(qBlue(line[x]));
      }
    }
    return p;
  }
  if (colorMode == RasterImageWriter::Gray) {
    p.components = 1;
    p.rowBytes = size_t(p.width);
    p.data.resize(p.rowBytes * p.height);
    for (int y = 0; y < p.height; ++y) {
      const QRgb* line = rows(y);
      unsigned char* out = &p.data[y * p.rowBytes];
      for (int x = 0; x < p.width; ++x) out[x] = grayOf(line[x]);
    }
    return p;
  }
  p.components = 0;
  p.rowBytes = (size_t(p.width) + 7) / 8;
  p.data.assign(p.rowBytes * p.height, 0);
  for (int y = 0; y < p.height; ++y) {
    const QRgb* line = rows(y);
    const unsigned char* thresholds = kBayer8[y % 8];
    unsigned char* out = &p.data[y * p.rowBytes];
    for (int x = 0; x < p.width; ++x)
      // Threshold (t + 0.5) * 4: black stays black, white stays white.
      if (grayOf(line[x]) * 2u < thresholds[x % 8] * 8u + 4u) out[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
  }
  return p;
}

// The file's own failure (a full disk) is told by the caller from `out`;
// what is thrown here is the encoder's.
void writeTiff(const Pixels& p, platform::CheckedSaveFile& out, const QString& path, double xRes, double yRes,
               int compression) {
  ImageTiffFile file(path, out);
  TIFF* tif = file.handle();
  const bool bilevel = p.components == 0;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(bilevel ? 1 : p.components));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xRes));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yRes));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // JPEG cannot hold 1-bit pixels: a bitmap asked with JPEG is stored LZW.
  if (bilevel && compression == RasterImageWriter::Jpeg) compression = RasterImageWriter::Lzw;
  uint16_t photometric = bilevel             ? PHOTOMETRIC_MINISWHITE
                         : p.components == 3 ? PHOTOMETRIC_RGB
                                             : PHOTOMETRIC_MINISBLACK;
  switch (compression) {
    case RasterImageWriter::Jpeg:
      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
      TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kJpegQuality);
      if (p.components == 3) {
        photometric = PHOTOMETRIC_YCBCR;
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      }
      break;
    case RasterImageWriter::Lzw:
      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
      if (!bilevel) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
      break;
    case RasterImageWriter::Flate:
    default:
      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
      if (!bilevel) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
      break;
  }
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  std::vector<unsigned char> row(p.rowBytes);
  for (int y = 0; y < p.height; ++y) {
    std::memcpy(row.data(), &p.data[y * p.rowBytes], p.rowBytes);
    if (TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) {
      if (out.failed()) return;
      file.fail("The TIFF file \"" + path.toStdString() + "\" cannot be written");
    }
  }
  if (!file.close() && !out.failed())
    throw ImageError(ImageError::Kind::File,
                     "The TIFF file \"" + path.toStdString() + "\" cannot be written (" + file.lastError() + ").");
}

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// libjpeg's output in blocks through the checked file. A block the file
// does not take stops the compression, by libjpeg's own error exit; the
// file keeps why.
struct CheckedDestination {
  jpeg_destination_mgr base;
  platform::CheckedSaveFile* out;
  JOCTET block[16384];
};

void startBlock(j_compress_ptr info) {
  auto* d = reinterpret_cast<CheckedDestination*>(info->dest);
  d->base.next_output_byte = d->block;
  d->base.free_in_buffer = sizeof d->block;
}

boolean writeBlock(j_compress_ptr info) {
  auto* d = reinterpret_cast<CheckedDestination*>(info->dest);
  if (!d->out->write(reinterpret_cast<const char*>(d->block), qint64(sizeof d->block))) ERREXIT(info, JERR_FILE_WRITE);
  startBlock(info);
  return TRUE;
}

void writeLastBlock(j_compress_ptr info) {
  auto* d = reinterpret_cast<CheckedDestination*>(info->dest);
  const size_t used = sizeof d->block - d->base.free_in_buffer;
  if (used > 0 && !d->out->write(reinterpret_cast<const char*>(d->block), qint64(used))) ERREXIT(info, JERR_FILE_WRITE);
}

// Kept free of C++ objects with destructors: libjpeg leaves by longjmp.
bool compressJpeg(CheckedDestination* destination, const unsigned char* data, int width, int height, int components,
                  size_t rowBytes, unsigned xDensity, unsigned yDensity, char* message) {
  jpeg_compress_struct info;
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegError;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    return false;
  }
  jpeg_create_compress(&info);
  destination->base.init_destination = startBlock;
  destination->base.empty_output_buffer = writeBlock;
  destination->base.term_destination = writeLastBlock;
  info.dest = &destination->base;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  info.write_JFIF_header = TRUE;
  info.density_unit = 1;  // dots per inch
  info.X_density = static_cast<UINT16>(xDensity);
  info.Y_density = static_cast<UINT16>(yDensity);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(data + size_t(info.next_scanline) * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

unsigned density(double resolution) {
  return static_cast<unsigned>(std::clamp<long>(std::lround(resolution), 1, 65535));
}

// As writeTiff: the file's own failure is told by the caller.
void writeJpeg(const Pixels& p, platform::CheckedSaveFile& out, const QString& path, double xRes, double yRes) {
  auto destination = std::make_unique<CheckedDestination>();
  destination->out = &out;
  char message[JMSG_LENGTH_MAX] = "";
  const bool ok = compressJpeg(destination.get(), p.data.data(), p.width, p.height, p.components, p.rowBytes,
                               density(xRes), density(yRes), message);
  if (!ok && !out.failed())
    throw ImageError(ImageError::Kind::File,
                     "The JPEG file \"" + path.toStdString() + "\" cannot be written (" + message + ").");
}

// A file that could not be written whole: a full disk said as such, and
// that nothing under the name was changed.
ImageError notWritten(const QString& path, const platform::CheckedSaveFile& out) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  if (out.diskFull())
    return ImageError(ImageError::Kind::DiskFull, "The disk is full. The image file \"" + name +
                                                      "\" was not written; any earlier file of that name is left "
                                                      "as it was.");
  return ImageError(ImageError::Kind::File,
                    "The image file \"" + name + "\" cannot be written: " + out.errorString().toStdString() + ".");
}

}  // namespace

void RasterImageWriter::write(const QImage& image, const QString& path, double xResolution, double yResolution,
                              int colorMode, int compression, int format) {
  if (image.isNull()) throw ImageError(ImageError::Kind::Value, "There is no picture to write.");
  if (colorMode != Bitmap && colorMode != Gray && colorMode != RGB) colorMode = RGB;
  if (xResolution <= 0) xResolution = 72;
  if (yResolution <= 0) yResolution = 72;
  // A JPEG file has no 1-bit form: a bitmap becomes grey.
  Pixels pixels = toPixels(image, format == JpegFile && colorMode == Bitmap ? Gray : colorMode);

  // Written beside the target and renamed over it only once the disk has
  // taken all of it.
  platform::CheckedSaveFile out(QFileInfo(path).absoluteFilePath());
  if (!out.open()) throw notWritten(path, out);
  try {
    if (format == JpegFile)
      writeJpeg(pixels, out, path, xResolution, yResolution);
    else
      writeTiff(pixels, out, path, xResolution, yResolution, compression);
  } catch (const ImageError&) {
    // The encoder gave up because the file did (the TIFF header not taken).
    if (out.failed()) throw notWritten(path, out);
    throw;
  }
  if (out.failed() || !out.commit()) throw notWritten(path, out);
}

}  // namespace pdf
