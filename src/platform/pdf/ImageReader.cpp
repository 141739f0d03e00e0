/*
 * Tells what an image file holds and turns it into plain gray, RGB or CMYK samples, with alpha
 * kept in a buffer of its own. Both readInfo and decode begin with sniff, which picks the route by
 * the file's first bytes and not by its name. For a JPEG the facts come from a walk over its
 * markers and the pixels from Qt; a TIFF goes through readTiffFields either way and is then copied
 * sample by sample or converted by libtiff; other kinds are left to Qt, with PngFile asked for a
 * resolution first. Each call opens the file anew, image numbers count from 1, and failures found
 * here are thrown as ImageError, of kind File or Value.
 */
#include "platform/pdf/ImageReader.h"

#include <tiffio.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/pdf/ImageTiffFile.h"
#include "platform/pdf/PngFile.h"

namespace pdf {

namespace {

std::string quoted(const QString& path) { return "\"" + path.toStdString() + "\""; }

// Neither helper returns, which is why readInfo and decode can end in a call to fileError with no
// return value after it.
[[noreturn]] void fileError(const std::string& message) { throw ImageError(ImageError::Kind::File, message); }
[[noreturn]] void valueError(const std::string& message) { throw ImageError(ImageError::Kind::Value, message); }

// JPEG stores its numbers high byte first, whatever the machine: the bytes 01 2C give 1 * 256 + 44
// = 300. The caller must have two bytes at p.
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }

// The resolution an Exif block (a small TIFF structure) gives in its first
// directory, in pixels per inch; false when it gives none.
bool exifResolution(const unsigned char* d, size_t size, double& x, double& y) {
  // The header takes 8 bytes: the byte order mark, a fixed number that is not checked here, and at
  // byte 4 the offset of the first directory. Offsets count from d, so the caller has to pass the
  // block without its "Exif" prefix.
  if (size < 8) return false;
  const bool little = d[0] == 'I' && d[1] == 'I';
  if (!little && !(d[0] == 'M' && d[1] == 'M')) return false;
  // Byte order is chosen per block by its mark: 2C 01 is 300 in an "II" block, and 01 2C is 300 in
  // an "MM" block. Neither reader checks bounds, so each use below compares its offset with size
  // first.
  auto u16 = [&](size_t at) -> unsigned {
    return little ? unsigned(d[at]) | unsigned(d[at + 1]) << 8 : unsigned(d[at]) << 8 | d[at + 1];
  };
  auto u32 = [&](size_t at) -> unsigned long {
    return little ? u16(at) | (unsigned long)u16(at + 2) << 16 : (unsigned long)u16(at) << 16 | u16(at + 2);
  };
  const unsigned long ifd = u32(4);
  if (ifd + 2 > size) return false;
  const unsigned entries = u16(ifd);
  double rx = 0, ry = 0;
  // Inches are what TIFF assumes when the unit entry is absent, so a block with just the two
  // resolutions still counts.
  unsigned unit = 2;
  for (unsigned i = 0; i < entries; ++i) {
    // A directory entry is 12 bytes: tag, type, count, then a value field at byte 8. The third
    // entry (i = 2) of a directory at offset 8 starts at 8 + 2 + 24 = 34. A directory cut short
    // ends the loop, and what was read before that still counts.
    const size_t e = ifd + 2 + size_t(i) * 12;
    if (e + 12 > size) break;
    const unsigned tag = u16(e), type = u16(e + 2);
    if ((tag == 0x011A || tag == 0x011B) && type == 5) {
      // A rational is two 32-bit numbers and does not fit the 4-byte value field, so the field
      // holds an offset to it. The unit below is a 16-bit number and stands in the field itself.
      const unsigned long at = u32(e + 8);
      if (at + 8 > size) continue;
      const unsigned long num = u32(at), den = u32(at + 4);
      if (den == 0) continue;
      (tag == 0x011A ? rx : ry) = double(num) / double(den);
    } else if (tag == 0x0128 && type == 3) {
      unit = u16(e + 8);
    }
  }
  // Both axes must be given and positive. The check and the conversion wait until the loop is over
  // because the unit may come after the values it applies to.
  if (rx <= 0 || ry <= 0 || (unit != 2 && unit != 3)) return false;
  const double factor = unit == 3 ? 2.54 : 1.0;
  x = rx * factor;
  y = ry * factor;
  return true;
}

// Walks the JPEG markers up to the start of the scan, reading only the few
// segments that describe the image and seeking over the rest.
ImageInfo readJpegInfo(const QString& path) {
  // The marker walk decodes no pixels. A file that breaks off midway just ends the loop; whether
  // that is an error is decided afterwards by whether a frame header was seen.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fileError("The image " + quoted(path) + " cannot be opened.");
  unsigned char head[4];
  if (file.read(reinterpret_cast<char*>(head), 2) != 2 || head[0] != 0xFF || head[1] != 0xD8)
    fileError("The image " + quoted(path) + " is not a JPEG file.");
  ImageInfo info;
  info.format = ImageFileFormat::Jpeg;
  bool haveFrame = false;
  bool haveJfifDensity = false;
  bool haveExif = false;
  double exifX = 0, exifY = 0;
  for (;;) {
    char c = 0;
    if (!file.getChar(&c)) break;
    if (static_cast<unsigned char>(c) != 0xFF) continue;  // stray bytes between segments
    // A marker may be preceded by any number of 0xFF fill bytes, so the first other byte is the
    // marker code. If the file ends among them, marker is still 0xFF and the next test leaves the
    // outer loop.
    unsigned char marker = 0xFF;
    while (marker == 0xFF) {
      if (!file.getChar(&c)) break;
      marker = static_cast<unsigned char>(c);
    }
    // 0xD9 ends the image and 0xDA starts the compressed data, where the segment structure no
    // longer holds.
    if (marker == 0xFF || marker == 0xD9 || marker == 0xDA) break;
    // These codes stand alone, with no length after them. Reading one here would take the next
    // marker for a length and lose step with the segments.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (file.read(reinterpret_cast<char*>(head), 2) != 2) break;
    // The stated length counts its own two bytes: 16 means 14 bytes of payload. Anything below 2
    // is impossible and would make the unsigned subtraction wrap round.
    unsigned length = be16(head);
    if (length < 2) break;
    const unsigned payload = length - 2;
    // Frame headers take the codes 0xC0 to 0xCF except three: 0xC4 holds Huffman tables, 0xC8 is
    // reserved and 0xCC sets up arithmetic coding.
    const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    const bool wanted = isFrame || marker == 0xE0 || marker == 0xEE || marker == 0xE1;
    if (!wanted) {
      if (!file.seek(file.pos() + payload)) break;
      continue;
    }
    QByteArray segment = file.read(payload);
    if (segment.size() != static_cast<int>(payload)) break;
    const auto* d = reinterpret_cast<const unsigned char*>(segment.constData());
    // The first frame header settles size and components; later ones are ignored. Its payload
    // begins with the sample precision, then height before width, two bytes each, then the
    // component count at byte 5, hence at least 6 bytes.
    if (isFrame && !haveFrame && payload >= 6) {
      haveFrame = true;
      info.bitsPerComponent = d[0];
      info.height = static_cast<int>(be16(d + 1));
      info.width = static_cast<int>(be16(d + 3));
      info.components = d[5];
      // Baseline, extended and progressive Huffman coding at 8 bits is what
      // a PDF reader's DCT filter decodes.
      info.jpegEmbeddable = (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && d[0] == 8;
    } else if (marker == 0xE0 && payload >= 12 && std::memcmp(d, "JFIF", 5) == 0) {
      // After the five bytes of "JFIF" with its zero and two of version comes the unit, then the
      // two densities, ending at byte 12. Unit 0 makes them a mere aspect ratio, so
      // haveJfifDensity stays false and an Exif resolution can still be used.
      const unsigned units = d[7];
      const double x = be16(d + 8), y = be16(d + 10);
      if (units == 1 || units == 2) {
        const double factor = units == 2 ? 2.54 : 1.0;
        info.xResolution = x * factor;
        info.yResolution = y * factor;
        haveJfifDensity = true;
      }
    } else if (marker == 0xEE && payload >= 12 && std::memcmp(d, "Adobe", 5) == 0) {
      info.jpegAdobe = true;
    } else if (marker == 0xE1 && payload > 6 && std::memcmp(d, "Exif\0\0", 6) == 0) {
      haveExif = exifResolution(d + 6, payload - 6, exifX, exifY);
    }
  }
  // JFIF density first; a file that has none may say it in its Exif block.
  if (!haveJfifDensity && haveExif) {
    info.xResolution = exifX;
    info.yResolution = exifY;
  }
  // Everything else in the walk is optional, but without a frame header neither size nor
  // components are known.
  if (!haveFrame) fileError("The JPEG file " + quoted(path) + " is damaged: it has no image header.");
  if (info.width <= 0 || info.height <= 0) valueError("The JPEG file " + quoted(path) + " gives no image size.");
  // A count such as 2 matches none of the colour spaces used here: the file is then not marked for
  // embedding as it is, and colorChannels becomes 0.
  if (info.components != 1 && info.components != 3 && info.components != 4) info.jpegEmbeddable = false;
  // Four JPEG components are CMYK or YCCK, both CMYK to a PDF reader.
  info.colorChannels = info.components == 1 || info.components == 3 || info.components == 4 ? info.components : 0;
  return info;
}

// One TIFF directory's fields, as readTiffFields collects them. The initial values stay in force
// for a tag libtiff does not deliver. extraTypes points into memory libtiff owns, so use it only
// while the file is open and stands on the same directory.
struct TiffFields {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitsPerSample = 1;
  uint16_t samplesPerPixel = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t inkSet = INKSET_CMYK;
  uint16_t extraCount = 0;
  const uint16_t* extraTypes = nullptr;
  double xResolution = 0;
  double yResolution = 0;
};

TiffFields readTiffFields(ImageTiffFile& file, const QString& path, int index) {
  TIFF* tif = file.handle();
  // Callers count images from 1 and libtiff counts directories from 0. An index below 1 is refused
  // before the subtraction. The call also makes this directory the current one, which the later
  // pixel reads depend on.
  if (index < 1 || !TIFFSetDirectory(tif, static_cast<tdir_t>(index - 1)))
    valueError("The TIFF file " + quoted(path) + " has no image " + std::to_string(index) + ".");
  TiffFields f;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height))
    fileError("The TIFF file " + quoted(path) + " gives no image size.");
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &f.bitsPerSample);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &f.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &f.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &f.inkSet);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &f.extraCount, &f.extraTypes);
  // The photometric tag has no default in TIFF, so a missing one is guessed from the sample count:
  // three or more samples are taken as RGB, fewer as gray with black at 0.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f.photometric))
    f.photometric = f.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  const bool haveX = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) != 0;
  const bool haveY = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) != 0;
  // Without a unit the values are only an aspect ratio: no resolution.
  if (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER) {
    // Values per centimetre become values per inch: 100 per cm gives 254. Each axis is set on its
    // own, so one can stay 0 when the file gives only the other.
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (haveX && x > 0) f.xResolution = x * factor;
    if (haveY && y > 0) f.yResolution = y * factor;
  }
  return f;
}

int colorChannels(uint16_t photometric, uint16_t samples, uint16_t inkSet) {
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
      return 1;
    case PHOTOMETRIC_RGB:
      return 3;
    case PHOTOMETRIC_SEPARATED:
      // Separations count as CMYK only with the CMYK ink set and at least four samples. The 0
      // returned otherwise keeps decodeTiff off the direct route.
      return inkSet == INKSET_CMYK && samples >= 4 ? 4 : 0;
    default:
      return 0;
  }
}

// The sample that holds alpha, or -1. Unspecified extra samples are not
// alpha: the TIFF rules say a reader ignores them.
int alphaSample(const TiffFields& f, int channels) {
  // Extra samples follow the colour channels, so the first extra of an RGB image is sample 3. The
  // second condition stops at the real sample count even if the file lists more extras than it has
  // samples.
  for (int i = 0; i < f.extraCount && channels + i < f.samplesPerPixel; ++i)
    if (f.extraTypes[i] == EXTRASAMPLE_ASSOCALPHA || f.extraTypes[i] == EXTRASAMPLE_UNASSALPHA) return channels + i;
  return -1;
}

bool associatedAlpha(const TiffFields& f, int sample, int channels) {
  // The subtraction turns alphaSample's result back into an index into extraTypes. The test for -1
  // has to come first, or that index would be negative.
  return sample >= 0 && f.extraTypes[sample - channels] == EXTRASAMPLE_ASSOCALPHA;
}

// Reads every sample of the image into one buffer laid out as contiguous
// scanlines, whether the file is striped or tiled, chunky or planar.
std::vector<unsigned char> readTiffSamples(ImageTiffFile& file, const TiffFields& f, const QString& path) {
  TIFF* tif = file.handle();
  const size_t bytesPerSample = f.bitsPerSample / 8;
  const bool planar = f.planar == PLANARCONFIG_SEPARATE && f.samplesPerPixel > 1;
  // Bilevel rows are packed eight pixels to a byte and rounded up: 10 pixels take 2 bytes.
  // Otherwise 10 pixels of 16-bit RGB take 10 * 3 * 2 = 60. This holds for 1-bit images of one
  // sample and for 8 or 16 bits, which is what decodeTiff lets through.
  const size_t rowBytes =
      f.bitsPerSample == 1 ? (size_t(f.width) + 7) / 8 : size_t(f.width) * f.samplesPerPixel * bytesPerSample;
  std::vector<unsigned char> image(rowBytes * f.height);
  const int planes = planar ? f.samplesPerPixel : 1;
  const size_t pixelBytes = planar ? bytesPerSample : rowBytes / (f.width ? f.width : 1);
  // Copies count pixels of one row, starting at column x, to their place in the image. Chunky data
  // moves as a block. Planar data carries one sample per pixel, which is spread out at a stride of
  // a whole pixel: with three 8-bit samples, plane 1 of pixel 2 lands at byte 2 * 3 + 1 = 7.
  auto place = [&](const unsigned char* src, uint32_t row, uint32_t x, uint32_t count, int plane) {
    unsigned char* dst = image.data() + size_t(row) * rowBytes;
    if (!planar) {
      if (f.bitsPerSample == 1)
        std::memcpy(dst + x / 8, src, (size_t(count) + 7) / 8);
      else
        std::memcpy(dst + size_t(x) * pixelBytes, src, size_t(count) * pixelBytes);
      return;
    }
    const size_t stride = size_t(f.samplesPerPixel) * bytesPerSample;
    for (uint32_t i = 0; i < count; ++i)
      std::memcpy(dst + (size_t(x) + i) * stride + plane * bytesPerSample, src + i * bytesPerSample, bytesPerSample);
  };
  if (!TIFFIsTiled(tif)) {
    std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(tif)));
    // place copies this many bytes out of the line buffer, so a scanline that libtiff sizes
    // smaller than the fields imply is reported before anything is copied.
    const size_t needed = planar ? size_t(f.width) * bytesPerSample : rowBytes;
    if (line.size() < needed) file.fail("The TIFF file " + quoted(path) + " is damaged");
    // Rows run in order within one plane before the next plane starts. Compressed strips decode
    // sequentially, so jumping between planes on each row would force restarts or fail.
    for (int plane = 0; plane < planes; ++plane)
      for (uint32_t row = 0; row < f.height; ++row) {
        if (TIFFReadScanline(tif, line.data(), row, static_cast<uint16_t>(plane)) < 0)
          file.fail("The TIFF file " + quoted(path) + " cannot be read");
        place(line.data(), row, 0, f.width, plane);
      }
    return image;
  }
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t tileRowBytes = TIFFTileRowSize(tif);
  if (tileWidth == 0 || tileHeight == 0 || tileRowBytes <= 0)
    file.fail("The TIFF file " + quoted(path) + " is damaged");
  std::vector<unsigned char> tile(static_cast<size_t>(TIFFTileSize(tif)));
  // The copy below steps through the tile by tileRowBytes for up to tileHeight rows, so the buffer
  // has to cover that product.
  if (tile.size() < size_t(tileRowBytes) * tileHeight) file.fail("The TIFF file " + quoted(path) + " is damaged");
  for (int plane = 0; plane < planes; ++plane)
    for (uint32_t y = 0; y < f.height; y += tileHeight)
      for (uint32_t x = 0; x < f.width; x += tileWidth) {
        if (TIFFReadTile(tif, tile.data(), x, y, 0, static_cast<uint16_t>(plane)) < 0)
          file.fail("The TIFF file " + quoted(path) + " cannot be read");
        // Tiles at the right and bottom edges are stored at full size and padded. For a width of
        // 300 and tiles of 256, the second column copies 300 - 256 = 44 pixels per row, and the
        // row loop stops at the image height in the same way.
        const uint32_t count = std::min(tileWidth, f.width - x);
        for (uint32_t r = 0; r < tileHeight && y + r < f.height; ++r)
          place(tile.data() + size_t(r) * tileRowBytes, y + r, x, count, plane);
      }
  return image;
}

DecodedImage decodeTiffDirect(ImageTiffFile& file, const TiffFields& f, int channels, const QString& path) {
  DecodedImage out;
  out.width = static_cast<int>(f.width);
  out.height = static_cast<int>(f.height);
  out.colorSpace = channels == 1 ? ImageColorSpace::Gray : channels == 3 ? ImageColorSpace::RGB : ImageColorSpace::CMYK;
  std::vector<unsigned char> samples = readTiffSamples(file, f, path);
  // One-bit rows stay packed as they are. White-is-zero is passed on through invertedGray instead
  // of flipping the bits, while wider samples are inverted in the loop below.
  if (f.bitsPerSample == 1) {
    out.bitsPerComponent = 1;
    out.invertedGray = f.photometric == PHOTOMETRIC_MINISWHITE;
    out.pixels.assign(reinterpret_cast<const char*>(samples.data()), samples.size());
    return out;
  }
  const int alpha = alphaSample(f, channels);
  const bool premultiplied = associatedAlpha(f, alpha, channels);
  const bool wide = f.bitsPerSample == 16;
  const size_t pixels = size_t(f.width) * f.height;
  out.pixels.resize(pixels * channels);
  if (alpha >= 0) out.alpha.resize(pixels);
  bool opaque = true;
  // Reduces a sample to 8 bits. Libtiff delivers 16-bit samples in the machine's own byte order,
  // so the shift keeps the high byte: 0xABCD becomes 0xAB. memcpy avoids reading a uint16_t
  // through a pointer of another type.
  auto sample = [&](size_t pixel, int s) -> unsigned {
    const size_t at = pixel * f.samplesPerPixel + s;
    if (!wide) return samples[at];
    uint16_t v;
    std::memcpy(&v, samples.data() + at * 2, 2);
    return v >> 8;
  };
  for (size_t p = 0; p < pixels; ++p) {
    const unsigned a = alpha >= 0 ? sample(p, alpha) : 255;
    for (int c = 0; c < channels; ++c) {
      unsigned v = sample(p, c);
      // Divides the alpha back out, rounding to nearest: value 64 at alpha 128 gives (64 * 255 +
      // 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing. The cap holds
      // values brighter than their alpha allows. This must precede the white-is-zero inversion,
      // since the stored value is what was multiplied.
      if (premultiplied && a > 0 && a < 255) v = std::min(255u, (v * 255 + a / 2) / a);
      if (f.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
      out.pixels[p * channels + c] = static_cast<char>(v);
    }
    if (alpha >= 0) {
      out.alpha[p] = static_cast<char>(a);
      opaque = opaque && a == 255;
    }
  }
  // An alpha channel that is 255 throughout says nothing, so it is dropped and an empty alpha
  // buffer stands for an opaque image. The other decoders do the same.
  if (opaque) out.alpha.clear();
  return out;
}

// Palette, YCbCr, Lab and odd sample sizes: libtiff's own conversion to RGBA.
DecodedImage decodeTiffRgba(ImageTiffFile& file, const TiffFields& f, const QString& path) {
  TIFF* tif = file.handle();
  char message[1024] = "";
  // Asked before the raster is allocated, as libtiff can say here why it cannot convert the image,
  // and that reason goes into the error.
  if (!TIFFRGBAImageOK(tif, message))
    valueError("The TIFF file " + quoted(path) + " holds an image of a kind that cannot be converted (" + message +
               ").");
  std::vector<uint32_t> raster(size_t(f.width) * f.height);
  // Libtiff would by default put the bottom row first; asking for top-left gives the row order the
  // other decoders produce. The final 0 tells it not to stop at the first read error.
  if (!TIFFReadRGBAImageOriented(tif, f.width, f.height, raster.data(), ORIENTATION_TOPLEFT, 0))
    file.fail("The TIFF file " + quoted(path) + " cannot be read");
  DecodedImage out;
  out.width = static_cast<int>(f.width);
  out.height = static_cast<int>(f.height);
  out.colorSpace = ImageColorSpace::RGB;
  // The photometric kind gives no channel count on this route, so the colour samples are taken to
  // be those left after the extras.
  const bool hasAlpha = alphaSample(f, f.samplesPerPixel - f.extraCount) >= 0;
  out.pixels.resize(raster.size() * 3);
  if (hasAlpha) out.alpha.resize(raster.size());
  bool opaque = true;
  for (size_t p = 0; p < raster.size(); ++p) {
    const uint32_t v = raster[p];
    unsigned a = TIFFGetA(v), r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v);
    // libtiff hands back premultiplied colour.
    if (hasAlpha && a > 0 && a < 255) {
      r = std::min(255u, (r * 255 + a / 2) / a);
      g = std::min(255u, (g * 255 + a / 2) / a);
      b = std::min(255u, (b * 255 + a / 2) / a);
    }
    out.pixels[p * 3] = static_cast<char>(r);
    out.pixels[p * 3 + 1] = static_cast<char>(g);
    out.pixels[p * 3 + 2] = static_cast<char>(b);
    if (hasAlpha) {
      out.alpha[p] = static_cast<char>(a);
      opaque = opaque && a == 255;
    }
  }
  if (opaque) out.alpha.clear();
  return out;
}

DecodedImage decodeTiff(const QString& path, int index) {
  ImageTiffFile file(path, "r");
  TiffFields f = readTiffFields(file, path, index);
  // Has to come before any pixel buffer is allocated. The cost per pixel is at least 4 bytes,
  // since the RGBA route needs a 32-bit raster even for small samples; four 16-bit samples count
  // as 4 * 2 = 8.
  ImageReader::checkSize(f.width, f.height, std::max<long long>(4, f.samplesPerPixel * ((f.bitsPerSample + 7) / 8)));
  if (f.photometric == PHOTOMETRIC_YCBCR && f.compression == COMPRESSION_JPEG && f.planar == PLANARCONFIG_CONTIG) {
    // JPEG-in-TIFF: let the codec hand back RGB.
    TIFFSetField(file.handle(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // The samples now arrive as RGB, so the field must say so too, or colorChannels would return 0
    // and send the image to the RGBA route.
    f.photometric = PHOTOMETRIC_RGB;
  }
  const int channels = colorChannels(f.photometric, f.samplesPerPixel, f.inkSet);
  const bool bilevel = f.bitsPerSample == 1 && f.samplesPerPixel == 1 && channels == 1;
  // Samples are copied directly when their layout is one readTiffSamples understands. A 4-bit gray
  // image has a channel count but fails the depth test and goes to libtiff's conversion, as does a
  // palette image, which has no channel count here.
  const bool direct =
      channels > 0 && f.samplesPerPixel >= channels && (f.bitsPerSample == 8 || f.bitsPerSample == 16 || bilevel);
  if (direct) return decodeTiffDirect(file, f, channels, path);
  // Separations that miss the direct route are refused, not passed on to the RGBA conversion.
  if (f.photometric == PHOTOMETRIC_SEPARATED)
    valueError("The TIFF file " + quoted(path) + " holds separations other than CMYK.");
  return decodeTiffRgba(file, f, path);
}

DecodedImage decodeWithQt(const QString& path) {
  // Gives gray or RGB and nothing else, so a JPEG that readInfo reports with 4 colour channels
  // comes out of here with 3 or 1.
  QImageReader reader(path);
  const QSize size = reader.size();
  // The size in the header is checked before decoding, to refuse a huge image cheaply. Some
  // formats give no size up front, so the decoded image is checked again below. Qt's allocation
  // limit, counted in megabytes, bounds the decoding between the two.
  if (size.isValid()) ImageReader::checkSize(size.width(), size.height(), 4);
  reader.setAllocationLimit(static_cast<int>(ImageReader::kMaxDecodedBytes / (1024 * 1024)));
  QImage image = reader.read();
  if (image.isNull())
    fileError("The image " + quoted(path) + " cannot be read: " + reader.errorString().toStdString() + ".");
  ImageReader::checkSize(image.width(), image.height(), 4);
  DecodedImage out;
  out.width = image.width();
  out.height = image.height();
  const bool alpha = image.hasAlphaChannel();
  if (!alpha && image.isGrayscale()) {
    image = image.convertToFormat(QImage::Format_Grayscale8);
    out.colorSpace = ImageColorSpace::Gray;
    out.pixels.reserve(size_t(out.width) * out.height);
    // Qt pads each row to a multiple of 4 bytes: a gray row 5 pixels wide occupies 8. Copying row
    // by row takes just the pixels and leaves the padding behind.
    for (int y = 0; y < out.height; ++y)
      out.pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), size_t(out.width));
    return out;
  }
  // Format_RGBA8888 is not premultiplied, so the colours need no division by alpha as in the TIFF
  // decoders.
  image = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  out.colorSpace = ImageColorSpace::RGB;
  out.pixels.reserve(size_t(out.width) * out.height * 3);
  if (alpha) out.alpha.reserve(size_t(out.width) * out.height);
  bool opaque = true;
  for (int y = 0; y < out.height; ++y) {
    const auto* line = reinterpret_cast<const char*>(image.constScanLine(y));
    if (!alpha) {
      out.pixels.append(line, size_t(out.width) * 3);
      continue;
    }
    for (int x = 0; x < out.width; ++x) {
      out.pixels.append(line + x * 4, 3);
      out.alpha.push_back(line[x * 4 + 3]);
      opaque = opaque && static_cast<unsigned char>(line[x * 4 + 3]) == 255;
    }
  }
  if (opaque) out.alpha.clear();
  return out;
}

}  // namespace

void ImageReader::checkSize(long long width, long long height, long long bytesPerPixel) {
  if (width <= 0 || height <= 0) valueError("The image has no size.");
  // The order matters: each side is compared before the two are multiplied, and the pixel count
  // before it is multiplied by the bytes. Each product is thus formed from factors already held to
  // kMaxPixels.
  if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels ||
      width * height * bytesPerPixel > kMaxDecodedBytes)
    valueError("The image is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels).");
}

ImageFileFormat ImageReader::sniff(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return ImageFileFormat::Unknown;
  const QByteArray head = file.read(4);
  // Two bytes settle a JPEG. The TIFF marks need all four, in either byte order, with "*" for
  // classic TIFF and "+" for BigTIFF. Their lengths are passed explicitly because a zero byte
  // inside would otherwise end the text early.
  if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xD8)
    return ImageFileFormat::Jpeg;
  if (head.size() == 4 && (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4) ||
                           head == QByteArray("II+\0", 4) || head == QByteArray("MM\0+", 4)))
    return ImageFileFormat::Tiff;
  // An empty file counts as Unknown, like one that cannot be opened; anything else is left for Qt
  // to judge.
  return head.isEmpty() ? ImageFileFormat::Unknown : ImageFileFormat::Other;
}

ImageInfo ImageReader::readInfo(const QString& path, int index) {
  switch (sniff(path)) {
    case ImageFileFormat::Jpeg:
      if (index != 1) valueError("The JPEG file " + quoted(path) + " has no image " + std::to_string(index) + ".");
      return readJpegInfo(path);
    case ImageFileFormat::Tiff: {
      ImageTiffFile file(path, "r");
      ImageInfo info;
      info.format = ImageFileFormat::Tiff;
      info.imageCount = TIFFNumberOfDirectories(file.handle());
      TiffFields f = readTiffFields(file, path, index);
      // Capped because the fields are unsigned 32-bit: 4000000000 would turn negative as an int.
      // No size limit is applied here; that happens when the image is decoded.
      info.width = static_cast<int>(std::min<uint32_t>(f.width, INT32_MAX));
      info.height = static_cast<int>(std::min<uint32_t>(f.height, INT32_MAX));
      info.bitsPerComponent = f.bitsPerSample;
      info.components = f.samplesPerPixel;
      if (f.photometric == PHOTOMETRIC_YCBCR || f.photometric == PHOTOMETRIC_PALETTE)
        info.colorChannels = 3;  // both decode to RGB
      else
        info.colorChannels = colorChannels(f.photometric, f.samplesPerPixel, f.inkSet);
      info.xResolution = f.xResolution;
      info.yResolution = f.yResolution;
      return info;
    }
    case ImageFileFormat::Other: {
      QImageReader reader(path);
      if (!reader.canRead()) fileError("The file " + quoted(path) + " is not an image that can be read.");
      if (index != 1) valueError("The image " + quoted(path) + " has no image " + std::to_string(index) + ".");
      ImageInfo info;
      info.format = ImageFileFormat::Other;
      const QSize size = reader.size();
      if (!size.isValid()) fileError("The image " + quoted(path) + " gives no size.");
      info.width = size.width();
      info.height = size.height();
      const QImage::Format format = reader.imageFormat();
      const QImage probe(1, 1, format == QImage::Format_Invalid ? QImage::Format_RGB32 : format);
      info.components = probe.isGrayscale() && !probe.hasAlphaChannel() ? 1 : probe.hasAlphaChannel() ? 4 : 3;
      info.colorChannels = probe.isGrayscale() ? 1 : 3;
      // A PNG states its resolution in a chunk: read as Qt would take it
      // (pixels per metre, else a new picture's default), without the
      // decoding that would cost more than the whole conversion.
      const bool sane = static_cast<long long>(size.width()) * size.height() <= kMaxPixels / 4;
      if (std::optional<PngFile> png = sane ? PngFile::read(path, false) : std::nullopt) {
        const QImage fresh(1, 1, QImage::Format_RGB32);
        const auto stated = [&](unsigned long perMeter, int fallback) {
          return png->physicalMeters && perMeter > 0 ? static_cast<int>(perMeter) : fallback;
        };
        const int x = stated(png->pixelsPerMeterX, fresh.dotsPerMeterX());
        const int y = stated(png->pixelsPerMeterY, fresh.dotsPerMeterY());
        // Whole dots per metre do not give round inches: 11811 * 0.0254 is 299.9994, not 300, so
        // compare resolutions with some tolerance.
        if (x > 0 && y > 0) {
          info.xResolution = x * 0.0254;
          info.yResolution = y * 0.0254;
        }
        return info;
      }
      // Qt gives the stored resolution only with the pixels: decode when
      // the size is sane.
      if (sane) {
        QImage image = reader.read();
        // A failure to decode is no error at this point: size and channels are already known, and
        // the resolution is simply left unset.
        if (!image.isNull() && image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
          info.xResolution = image.dotsPerMeterX() * 0.0254;
          info.yResolution = image.dotsPerMeterY() * 0.0254;
        }
      }
      return info;
    }
    case ImageFileFormat::Unknown:
      break;
  }
  fileError("The image " + quoted(path) + " cannot be opened.");
}

DecodedImage ImageReader::decode(const QString& path, int index) {
  switch (sniff(path)) {
    case ImageFileFormat::Tiff:
      return decodeTiff(path, index);
    case ImageFileFormat::Jpeg:
    case ImageFileFormat::Other:
      // Qt is asked for the first picture only, so another number is refused instead of silently
      // giving the first one.
      if (index != 1) valueError("The image " + quoted(path) + " has no image " + std::to_string(index) + ".");
      return decodeWithQt(path);
    case ImageFileFormat::Unknown:
      break;
  }
  fileError("The image " + quoted(path) + " cannot be opened.");
}

}  // namespace pdf
