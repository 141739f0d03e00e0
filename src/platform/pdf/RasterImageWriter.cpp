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

// A pixel partly covering white paper, as it shows there.
inline QRgb onWhite(QRgb p) {
  const unsigned a = qAlpha(p);
  const unsigned white = 255 * (255 - a) + 127;
  return qRgb(int((qRed(p) * a + white) / 255), int((qGreen(p) * a + white) / 255), int((qBlue(p) * a + white) / 255));
}

// The picture's rows one at a time in the file's pixel form, each made only
// when the encoder takes it: a page is never held a second time, converted
// whole. Where the picture is transparent it is as it lies on white paper.
class PixelRows {
 public:
  PixelRows(const QImage& picture, int colorMode) : width_(picture.width()) {
    switch (picture.format()) {
      case QImage::Format_RGB32:
      case QImage::Format_ARGB32:
      case QImage::Format_ARGB32_Premultiplied:
        source_ = picture;
        break;
      default:
        // Other forms are not what the renderer gives: converted once.
        source_ = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    opaque_ = source_.format() == QImage::Format_RGB32;
    premultiplied_ = source_.format() == QImage::Format_ARGB32_Premultiplied;
    components_ = colorMode == RasterImageWriter::RGB ? 3 : colorMode == RasterImageWriter::Gray ? 1 : 0;
    rowBytes_ = components_ == 0 ? (size_t(width_) + 7) / 8 : size_t(width_) * size_t(components_);
    row_.resize(rowBytes_);
  }
  // Rows already converted.
  explicit PixelRows(const RasterImageWriter::Pixels& pixels)
      : packed_(&pixels),
        width_(pixels.width),
        components_(pixels.components),
        rowBytes_(pixels.rowBytes),
        row_(pixels.rowBytes) {}

  int width() const { return width_; }
  int height() const { return packed_ ? packed_->height : source_.height(); }
  int components() const { return components_; }  // 3 RGB, 1 grey; 0 for packed 1-bit rows
  size_t rowBytes() const { return rowBytes_; }

  // Row y; valid until the next call, and the encoder's to change (libtiff's
  // predictor works in place).
  unsigned char* operator()(int y) {
    if (packed_) {
      std::memcpy(row_.data(), packed_->data.data() + size_t(y) * rowBytes_, rowBytes_);
      return row_.data();
    }
    const QRgb* line = reinterpret_cast<const QRgb*>(source_.constScanLine(y));
    unsigned char* out = row_.data();
    if (components_ == 3) {
      for (int x = 0; x < width_; ++x, out += 3) {
        const QRgb p = pixel(line[x]);
        out[0] = static_cast<unsigned char>(qRed(p));
        out[1] = static_cast<unsigned char>(qGreen(p));
        out[2] = static_cast<unsigned char>(qBlue(p));
      }
    } else if (components_ == 1) {
      for (int x = 0; x < width_; ++x) out[x] = grayOf(pixel(line[x]));
    } else {
      // 1-bit rows with a set bit for black, as a white-is-zero TIFF stores
      // them; a dot is black where the grey is under its threshold
      // (t + 0.5) * 4, so black stays black and white stays white.
      const unsigned char* thresholds = kBayer8[y % 8];
      for (int x0 = 0, byte = 0; x0 < width_; x0 += 8, ++byte) {
        const int n = std::min(8, width_ - x0);
        // Eight dots of paper at once: all of them drawn nothing, or all white.
        QRgb any = 0, all = 0xffffffffu;
        for (int i = 0; i < n; ++i) any |= line[x0 + i], all &= line[x0 + i];
        if (any == 0 || (all | (opaque_ ? 0xff000000u : 0u)) == 0xffffffffu) {
          out[byte] = 0;
          continue;
        }
        unsigned bits = 0;
        for (int i = 0; i < n; ++i) {
          const QRgb raw = line[x0 + i];
          // Paper (nothing drawn, or white) never takes a dot.
          if (raw == 0 || raw == 0xffffffffu || (opaque_ && (raw | 0xff000000u) == 0xffffffffu)) continue;
          if (grayOf(pixel(raw)) * 2u < thresholds[i] * 8u + 4u) bits |= 0x80u >> i;
        }
        out[byte] = static_cast<unsigned char>(bits);
      }
    }
    return row_.data();
  }

 private:
  QRgb pixel(QRgb p) const {
    if (opaque_) return p | 0xff000000u;
    const unsigned a = qAlpha(p);
    if (a == 255) return p;
    if (a == 0) return 0xffffffffu;
    return onWhite(premultiplied_ ? qUnpremultiply(p) : p);
  }

  const RasterImageWriter::Pixels* packed_ = nullptr;
  QImage source_;
  int width_;
  bool opaque_ = false;
  bool premultiplied_ = false;
  int components_ = 0;
  size_t rowBytes_ = 0;
  std::vector<unsigned char> row_;
};

// The file's own failure (a full disk) is told by the caller from `out`;
// what is thrown here is the encoder's.
void writeTiff(PixelRows& p, platform::CheckedSaveFile& out, const QString& path, double xRes, double yRes,
               int compression) {
  ImageTiffFile file(path, out);
  TIFF* tif = file.handle();
  const bool bilevel = p.components() == 0;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.height()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bilevel ? 1 : 8));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(bilevel ? 1 : p.components()));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xRes));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yRes));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // JPEG cannot hold 1-bit pixels: a bitmap asked with JPEG is stored LZW.
  if (bilevel && compression == RasterImageWriter::Jpeg) compression = RasterImageWriter::Lzw;
  uint16_t photometric = bilevel               ? PHOTOMETRIC_MINISWHITE
                         : p.components() == 3 ? PHOTOMETRIC_RGB
                                               : PHOTOMETRIC_MINISBLACK;
  switch (compression) {
    case RasterImageWriter::Jpeg:
      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
      TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kJpegQuality);
      if (p.components() == 3) {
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
  for (int y = 0; y < p.height(); ++y) {
    if (TIFFWriteScanline(tif, p(y), static_cast<uint32_t>(y), 0) < 0) {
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
bool compressJpeg(CheckedDestination* destination, PixelRows* rows, unsigned xDensity, unsigned yDensity,
                  char* message) {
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
  info.image_width = static_cast<JDIMENSION>(rows->width());
  info.image_height = static_cast<JDIMENSION>(rows->height());
  info.input_components = rows->components();
  info.in_color_space = rows->components() == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  info.write_JFIF_header = TRUE;
  info.density_unit = 1;  // dots per inch
  info.X_density = static_cast<UINT16>(xDensity);
  info.Y_density = static_cast<UINT16>(yDensity);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = (*rows)(int(info.next_scanline));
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
void writeJpeg(PixelRows& p, platform::CheckedSaveFile& out, const QString& path, double xRes, double yRes) {
  auto destination = std::make_unique<CheckedDestination>();
  destination->out = &out;
  char message[JMSG_LENGTH_MAX] = "";
  const bool ok = compressJpeg(destination.get(), &p, density(xRes), density(yRes), message);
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

namespace {

// Written beside the target and renamed over it only once the disk has taken
// all of it.
void writeRows(PixelRows& pixels, const QString& path, double xResolution, double yResolution, int compression,
               int format, platform::SaveBatch* batch = nullptr) {
  if (xResolution <= 0) xResolution = 72;
  if (yResolution <= 0) yResolution = 72;
  platform::CheckedSaveFile out(QFileInfo(path).absoluteFilePath());
  if (!out.open()) throw notWritten(path, out);
  try {
    if (format == RasterImageWriter::JpegFile)
      writeJpeg(pixels, out, path, xResolution, yResolution);
    else
      writeTiff(pixels, out, path, xResolution, yResolution, compression);
  } catch (const ImageError&) {
    // The encoder gave up because the file did (the TIFF header not taken).
    if (out.failed()) throw notWritten(path, out);
    throw;
  }
  if (out.failed() || !(batch ? out.commitInto(*batch) : out.commit())) throw notWritten(path, out);
}

// A JPEG file has no 1-bit form: a bitmap becomes grey.
int storedMode(int colorMode, int format) {
  if (colorMode != RasterImageWriter::Bitmap && colorMode != RasterImageWriter::Gray)
    colorMode = RasterImageWriter::RGB;
  return format == RasterImageWriter::JpegFile && colorMode == RasterImageWriter::Bitmap ? RasterImageWriter::Gray
                                                                                         : colorMode;
}

}  // namespace

void RasterImageWriter::write(const QImage& image, const QString& path, double xResolution, double yResolution,
                              int colorMode, int compression, int format, platform::SaveBatch* batch) {
  if (image.isNull()) throw ImageError(ImageError::Kind::Value, "There is no picture to write.");
  PixelRows pixels(image, storedMode(colorMode, format));
  writeRows(pixels, path, xResolution, yResolution, compression, format, batch);
}

RasterImageWriter::Pixels RasterImageWriter::prepare(const QImage& image, int colorMode, int format) {
  if (image.isNull()) throw ImageError(ImageError::Kind::Value, "There is no picture to write.");
  PixelRows rows(image, storedMode(colorMode, format));
  Pixels pixels;
  pixels.width = rows.width();
  pixels.height = rows.height();
  pixels.components = rows.components();
  pixels.rowBytes = rows.rowBytes();
  pixels.data.resize(pixels.rowBytes * size_t(pixels.height));
  for (int y = 0; y < pixels.height; ++y)
    std::memcpy(pixels.data.data() + size_t(y) * pixels.rowBytes, rows(y), pixels.rowBytes);
  return pixels;
}

void RasterImageWriter::write(const Pixels& pixels, const QString& path, double xResolution, double yResolution,
                              int compression, int format, platform::SaveBatch* batch) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.data.size() < pixels.rowBytes * size_t(pixels.height) ||
      (format == JpegFile && pixels.components == 0))
    throw ImageError(ImageError::Kind::Value, "There is no picture to write.");
  PixelRows rows(pixels);
  writeRows(rows, path, xResolution, yResolution, compression, format, batch);
}

}  // namespace pdf
