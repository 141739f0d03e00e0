/*
 * Checks how image files become PDF image objects: JPEG data and suitable PNG rows are passed
 * through as stored, while other images are decoded to plain samples first. The tests make their
 * own inputs, from Qt images and libtiff output to files assembled byte by byte, and compare
 * dictionary entries, stream data or rendered pages with values known beforehand. ImageReader
 * supplies the file information and the decoded pixels, and ImageXObject builds the PDF object
 * from a file or from such decoded pixels. The refusal tests look at ImageError and its kind,
 * which separates excessive sizes from unreadable files.
 */
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <vector>

#include "MediaTestSupport.h"
#include "platform/pdf/ImageReader.h"
#include "platform/pdf/ImageXObject.h"
#include "platform/pdf/RasterRenderer.h"
#include "support/ImageFixtures.h"

using namespace pdf;
using namespace mediatest;

namespace {

// A TIFF of w x h whose pixel (x, y) sample s is value(x, y, s).
struct TiffKind {
  // Also serves as the file name and the trace label in the table of kinds, so it has to be unique
  // there.
  const char* name;
  uint16_t photometric;
  // Counts the extra samples too: RGB with alpha has 4 samples and one entry in extras, which
  // leaves 3 colour channels.
  uint16_t samples;
  uint16_t bits;
  std::vector<uint16_t> extras;
  // The defaults for planar and tiled let most cases leave both out and get contiguous strips.
  uint16_t planar = PLANARCONFIG_CONTIG;
  bool tiled = false;
};

void writeTiff(const QString& path, const TiffKind& kind, int w, int h, float resolution, uint16_t unit,
               std::function<unsigned(int, int, int)> value) {
  testsupport::TiffLayout layout;
  layout.photometric = kind.photometric;
  layout.samples = kind.samples;
  layout.bits = kind.bits;
  layout.extras = kind.extras;
  layout.planar = kind.planar;
  layout.tiled = kind.tiled;
  layout.xResolution = resolution;
  // The vertical resolution is half the horizontal one, so swapped axes cannot go unnoticed: 300
  // gives 300 by 150.
  layout.yResolution = resolution / 2;
  layout.unit = unit;
  testsupport::writeTiff(path, layout, w, h, value);
}

// Gives the /Decode array as text, or an empty string when the image has none, so that both
// outcomes can be checked with one comparison.
std::string decodeArray(QPDFObjectHandle image) {
  QPDFObjectHandle decode = image.getDict().getKey("/Decode");
  return decode.isArray() ? decode.unparse() : std::string();
}

}  // namespace

TEST(ImageXObject, EmbedsJpegBytesUnchanged) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    QImage::Format format;
    const char* colorSpace;
    int components;
  } cases[] = {{"rgb.jpg", QImage::Format_RGB32, "/DeviceRGB", 3},
               {"gray.jpg", QImage::Format_Grayscale8, "/DeviceGray", 1}};
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  std::string content;
  int n = 0;
  for (const Case& c : cases) {
    QImage image(40, 30, c.format);
    image.fill(QColor(200, 50, 50));
    // 11811 dots per metre times 0.0254 is 299.9994 per inch, and 5906 gives 150.0124; the checks
    // below therefore allow a tolerance of 0.5.
    image.setDotsPerMeterX(11811);  // 300 per inch
    image.setDotsPerMeterY(5906);   // 150 per inch
    const QString path = folder.filePath(c.name);
    ASSERT_TRUE(image.save(path, "JPG"));
    ImageInfo info;
    QPDFObjectHandle xobject = ImageXObject::create(pdf, path, 1, &info);
    EXPECT_EQ(info.format, ImageFileFormat::Jpeg);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 30);
    EXPECT_EQ(info.components, c.components);
    EXPECT_NEAR(info.xResolution, 300, 0.5);
    EXPECT_NEAR(info.yResolution, 150, 0.5);
    EXPECT_EQ(xobject.getDict().getKey("/Filter").getName(), "/DCTDecode");
    EXPECT_EQ(xobject.getDict().getKey("/ColorSpace").getName(), c.colorSpace);
    // RGB and gray samples already run the way PDF expects, so no /Decode entry may appear.
    EXPECT_EQ(decodeArray(xobject), "");
    // The names /Im0 and /Im1 follow the order of the cases, which the loop over the written file
    // relies on to pair each stream with its source.
    const std::string name = "/Im" + std::to_string(n++);
    xobjects.replaceKey(name, xobject);
    content += "q 40 0 0 30 0 0 cm " + name + " Do Q\n";
  }
  addPage(pdf, 100, 100, content, QPDFObjectHandle::parse("<< >>"));
  // The page was added with empty resources, so the images are attached to the page's own
  // dictionary here, before the file is written.
  QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Resources").replaceKey("/XObject", xobjects);
  const QString out = folder.filePath("jpeg.pdf");
  writePdf(pdf, out);
  QString check;
  EXPECT_TRUE(qpdfCheckClean(out, &check)) << check.toStdString();

  // What a reader finds in the written file is the JPEG file itself.
  QPDF back;
  back.processFile(QFile::encodeName(out).constData());
  QPDFObjectHandle written =
      QPDFPageDocumentHelper(back).getAllPages()[0].getObjectHandle().getKey("/Resources").getKey("/XObject");
  for (int i = 0; i < 2; ++i) {
    // Raw stream data is taken before any filter is undone. Decoded data would be pixels and could
    // not equal the JPEG file.
    auto raw = written.getKey("/Im" + std::to_string(i)).getRawStreamData();
    const QByteArray file = readAll(folder.filePath(cases[i].name));
    // Both strings are built with explicit lengths because JPEG data contains zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
              std::string(file.constData(), file.size()));
  }
  EXPECT_TRUE(runTool("pdfimages", {"-list", out}).contains("jpeg"));
}

TEST(ImageXObject, AdobeCmykJpegGetsTheInvertedDecodeArray) {
  QTemporaryDir folder;
  const QString path = folder.filePath("cmyk.jpg");
  testsupport::writeCmykJpeg(path, 16, 8);
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle xobject = ImageXObject::create(pdf, path);
  EXPECT_EQ(xobject.getDict().getKey("/ColorSpace").getName(), "/DeviceCMYK");
  EXPECT_EQ(xobject.getDict().getKey("/Filter").getName(), "/DCTDecode");
  // Adobe CMYK JPEGs store their inks inverted. As the JPEG data stays as it is, the array turns
  // each of the four channels round for the reader, so a stored 255 means no ink.
  EXPECT_EQ(decodeArray(xobject), "[ 1 0 1 0 1 0 1 0 ]");
  EXPECT_EQ(ImageReader::readInfo(path).components, 4);
}

TEST(ImageXObject, TiffKindsBecomeTheirColourSpaces) {
  QTemporaryDir folder;
  struct Case {
    TiffKind layout;
    const char* colorSpace;
    int bits;
    bool mask;
    // Left empty for the bilevel case, whose pixels are packed eight to a byte, and the comparison
    // is then skipped.
    std::string firstPixel;  // decoded colour samples of pixel (0, 0)
  };
  // Sample s of pixel (0, 0) is 10 * (s + 1); alpha is 128.
  const std::vector<Case> cases = {
      {{"rgb", PHOTOMETRIC_RGB, 3, 8, {}}, "/DeviceRGB", 8, false, "\x0a\x14\x1e"},
      {{"rgba", PHOTOMETRIC_RGB, 4, 8, {EXTRASAMPLE_UNASSALPHA}}, "/DeviceRGB", 8, true, "\x0a\x14\x1e"},
      {{"rgb-unspecified-extra", PHOTOMETRIC_RGB, 4, 8, {EXTRASAMPLE_UNSPECIFIED}},
       "/DeviceRGB",
       8,
       false,
       "\x0a\x14\x1e"},
      {{"rgb16", PHOTOMETRIC_RGB, 3, 16, {}}, "/DeviceRGB", 8, false, "\x0a\x14\x1e"},
      {{"rgb-planar", PHOTOMETRIC_RGB, 3, 8, {}, PLANARCONFIG_SEPARATE}, "/DeviceRGB", 8, false, "\x0a\x14\x1e"},
      {{"rgb-tiled", PHOTOMETRIC_RGB, 3, 8, {}, PLANARCONFIG_CONTIG, true}, "/DeviceRGB", 8, false, "\x0a\x14\x1e"},
      {{"cmyk", PHOTOMETRIC_SEPARATED, 4, 8, {}}, "/DeviceCMYK", 8, false, "\x0a\x14\x1e\x28"},
      {{"cmyka", PHOTOMETRIC_SEPARATED, 5, 8, {EXTRASAMPLE_UNASSALPHA}}, "/DeviceCMYK", 8, true, "\x0a\x14\x1e\x28"},
      {{"gray", PHOTOMETRIC_MINISBLACK, 1, 8, {}}, "/DeviceGray", 8, false, "\x0a"},
      {{"gray-white-is-zero", PHOTOMETRIC_MINISWHITE, 1, 8, {}}, "/DeviceGray", 8, false, "\xf5"},
      {{"graya", PHOTOMETRIC_MINISBLACK, 2, 8, {EXTRASAMPLE_ASSOCALPHA}}, "/DeviceGray", 8, true, "\x14"},
      {{"bilevel", PHOTOMETRIC_MINISWHITE, 1, 1, {}}, "/DeviceGray", 1, false, ""},
  };
  for (const Case& c : cases) {
    const QString path = folder.filePath(QString(c.layout.name) + ".tif");
    const bool hasAlpha = c.mask;
    // The number of colour channels is also the index of the first extra sample: 4 - 1 = 3 for RGB
    // with alpha.
    const int colour = c.layout.samples - int(c.layout.extras.size());
    writeTiff(path, c.layout, 20, 20, 0, RESUNIT_INCH, [&](int x, int y, int s) -> unsigned {
      // A checkerboard of single bits, since a one-bit sample can hold only 0 or 1.
      if (c.layout.bits == 1) return (x + y) % 2;
      // The unspecified extra sample is not treated as alpha: it gets 10 * (3 + 1) = 40 and must
      // produce no mask.
      if (hasAlpha && s == colour) return 128;
      // Premultiplied gray: 10 stored under alpha 128 reads as 20.
      if (c.layout.extras == std::vector<uint16_t>{EXTRASAMPLE_ASSOCALPHA}) return 10;
      // All pixels but the first are 99, so a decoder that starts at the wrong row, tile or plane
      // does not return the expected samples.
      return (x == 0 && y == 0) ? 10 * (s + 1) : 99;
    });
    SCOPED_TRACE(c.layout.name);
    const DecodedImage decoded = ImageReader::decode(path);
    EXPECT_EQ(decoded.bitsPerComponent, c.bits);
    EXPECT_EQ(decoded.alpha.empty(), !c.mask);
    if (!c.firstPixel.empty()) {
      // White-is-zero gray is inverted while decoding, 255 - 10 = 245 or 0xF5. Premultiplied gray
      // is divided by its alpha, 10 * 255 / 128 = 19.9, and rounds to 20 or 0x14.
      EXPECT_EQ(decoded.pixels.substr(0, c.firstPixel.size()), c.firstPixel);
    }
    if (c.mask) {
      // Without the cast, 128 would read as -128 where char is signed.
      EXPECT_EQ(static_cast<unsigned char>(decoded.alpha[0]), 128);
    }

    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle xobject = ImageXObject::create(pdf, path);
    EXPECT_EQ(xobject.getDict().getKey("/ColorSpace").getName(), c.colorSpace);
    EXPECT_EQ(xobject.getDict().getKey("/BitsPerComponent").getIntValue(), c.bits);
    // A missing key reads as a null object, so isStream() is false for the kinds without alpha.
    EXPECT_EQ(xobject.getDict().getKey("/SMask").isStream(), c.mask);
    // The one-bit image keeps its stored bits, where 0 is white, and leaves the inversion to
    // /Decode. The 8-bit white-is-zero image is already inverted and must not be turned round a
    // second time.
    EXPECT_EQ(decodeArray(xobject), c.bits == 1 ? "[ 1 0 ]" : "");
    auto data = xobject.getStreamData();
    const std::string space = c.colorSpace;
    const size_t channels = space == "/DeviceCMYK" ? 4 : space == "/DeviceRGB" ? 3 : 1;
    // Rows end on whole bytes: 20 one-bit pixels need 3 bytes, while 20 RGB pixels need 60. The
    // RGB stream is then 60 * 20 = 1200 bytes, with no alpha mixed in.
    const size_t rowBytes = c.bits == 1 ? 3 : 20 * channels;
    EXPECT_EQ(data->getSize(), rowBytes * 20);
  }
}

TEST(ImageReader, ReadsTiffResolutionInInchesAndCentimetres) {
  QTemporaryDir folder;
  const TiffKind gray{"gray", PHOTOMETRIC_MINISBLACK, 1, 8, {}};
  struct Case {
    // The value goes to the file as the horizontal resolution. 118.110236 per centimetre times
    // 2.54 is 300 per inch, and the halved vertical value gives 150.
    float stored;
    uint16_t unit;
    double x;
    double y;
  } cases[] = {{300, RESUNIT_INCH, 300, 150},
               {118.110236f, RESUNIT_CENTIMETER, 300, 150},
               {300, RESUNIT_NONE, 0, 0},
               {0, RESUNIT_INCH, 0, 0}};
  for (const Case& c : cases) {
    const QString path = folder.filePath("res.tif");
    writeTiff(path, gray, 8, 4, c.stored, c.unit, [](int, int, int) { return 0u; });
    const ImageInfo info = ImageReader::readInfo(path);
    EXPECT_EQ(info.format, ImageFileFormat::Tiff);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.components, 1);
    // Zero stands for no known resolution: it is expected when the file states no unit, even with
    // 300 stored, and when the stored value is itself 0.
    EXPECT_NEAR(info.xResolution, c.x, 0.01) << c.unit;
    EXPECT_NEAR(info.yResolution, c.y, 0.01) << c.unit;
  }
}

namespace {

// A TIFF header that claims `width` x `height` gray pixels over 16 bytes.
QByteArray hostileTiff(uint32_t width, uint32_t height) {
  // Little-endian TIFF header whose first directory starts at byte 8. The length is passed
  // explicitly because the literal contains zero bytes.
  QByteArray bytes("II*\0\x08\0\0\0", 8);
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  const Entry entries[] = {{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},      {259, 3, 1, 1}, {262, 3, 1, 1},
                           {273, 4, 1, 200},   {277, 3, 1, 1},      {278, 4, 1, height}, {279, 4, 1, 16}};
  // Taken from the table, so an added entry is counted without further change. The padding below
  // also adapts, as long as the directory ends before byte 200.
  const uint16_t count = sizeof entries / sizeof entries[0];
  bytes.append(reinterpret_cast<const char*>(&count), 2);
  // Fields are copied in the byte order of the host, which has to be little-endian to match the
  // header. In that order a 16-bit value written as 32 bits also lands in the first two bytes of
  // its field, as TIFF requires.
  for (const Entry& e : entries) {
    bytes.append(reinterpret_cast<const char*>(&e.tag), 2);
    bytes.append(reinterpret_cast<const char*>(&e.type), 2);
    bytes.append(reinterpret_cast<const char*>(&e.count), 4);
    bytes.append(reinterpret_cast<const char*>(&e.value), 4);
  }
  bytes.append(QByteArray(4, '\0'));
  // The directory ends at 8 + 2 + 9 * 12 + 4 = 122, so 94 filler bytes bring the file to 216. The
  // strip, declared at offset 200 with 16 bytes, therefore lies inside the file, and only the
  // claimed size is unreasonable.
  bytes.append(QByteArray(200 - bytes.size() + 16, '\x7f'));
  return bytes;
}

// A JPEG that is only a start marker and a frame header.
QByteArray hostileJpeg(uint16_t width, uint16_t height) {
  QByteArray bytes("\xff\xd8\xff\xc0\x00\x11\x08", 7);
  // A JPEG frame header stores the height before the width, each with its high byte first.
  bytes.append(char(height >> 8)).append(char(height & 0xff)).append(char(width >> 8)).append(char(width & 0xff));
  bytes.append("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xd9", 12);
  return bytes;
}

}  // namespace

TEST(ImageReader, RefusesHostileAndBrokenFilesWithoutCrashing) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    QByteArray bytes;
    // Value is expected where the file parses but claims too large a size, File where the contents
    // cannot be read as an image.
    ImageError::Kind kind;
  };
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::red);
  png.save(folder.filePath("good.png"));
  const QByteArray goodPng = readAll(folder.filePath("good.png"));
  // The claimed sizes strain integer arithmetic: 1000000 * 1000000 pixels does not fit in 32 bits,
  // 4000000000 exceeds a signed 32-bit width, and 65535 * 65535 fits unsigned 32 bits only until
  // it is multiplied by three components.
  const Case cases[] = {
      {"huge.tif", hostileTiff(1000000, 1000000), ImageError::Kind::Value},
      {"wide.tif", hostileTiff(4000000000u, 1), ImageError::Kind::Value},
      {"huge.jpg", hostileJpeg(65535, 65535), ImageError::Kind::Value},
      {"truncated.png", goodPng.left(goodPng.size() / 2), ImageError::Kind::File},
      {"text.tif", QByteArray("hello, not an image"), ImageError::Kind::File},
      {"empty.jpg", QByteArray(), ImageError::Kind::File},
  };
  for (const Case& c : cases) {
    const QString path = folder.filePath(c.name);
    writeAll(path, c.bytes);
    QPDF pdf;
    pdf.emptyPDF();
    try {
      ImageXObject::create(pdf, path);
      // Reaching this line means no exception came. An exception of another type is not caught
      // here and fails the test through the framework.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
    }
  }
  // A TIFF asked for an image it does not hold.
  const QString gray = folder.filePath("gray.tif");
  writeTiff(gray, {"gray", PHOTOMETRIC_MINISBLACK, 1, 8, {}}, 4, 4, 0, RESUNIT_INCH, [](int, int, int) { return 1u; });
  // The file holds a single image, so asking for number 2 has to throw and not fall back to the
  // first.
  EXPECT_THROW(ImageReader::readInfo(gray, 2), ImageError);
  EXPECT_THROW(ImageReader::readInfo(folder.filePath("missing.tif")), ImageError);
}

// Palette and JPEG-in-TIFF images are converted to RGB; their colours
// survive the conversion.
TEST(ImageReader, ConvertsPaletteAndJpegCompressedTiffToRgb) {
  QTemporaryDir folder;
  const QString palette = folder.filePath("palette.tif");
  {
    TIFF* tif = TIFFOpen(QFile::encodeName(palette).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 8u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    std::vector<uint16_t> red(256, 0), green(256, 0), blue(256, 0);
    // TIFF colour maps use 16 bits per channel, so 65535 is full intensity and must come out as
    // 255. Index 1 becomes red and index 2 blue.
    red[1] = 65535;
    blue[2] = 65535;
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    std::vector<unsigned char> row(8, 1);
    // Seven red pixels followed by a blue one; the checks read pixel 0 and pixel 7, the latter at
    // byte 7 * 3 = 21.
    row[7] = 2;
    for (uint32_t y = 0; y < 8; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
    // Closing writes the directory and ends the file, which has to happen before the reader opens
    // it.
    TIFFClose(tif);
  }
  const QString jpegTiff = folder.filePath("ycbcr.tif");
  {
    TIFF* tif = TIFFOpen(QFile::encodeName(jpegTiff).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32u);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    // Lets the rows be handed over as RGB while libtiff stores YCbCr. The tag belongs to the JPEG
    // codec, so it can be set only after the compression has been chosen.
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // JPEG strips need a height that is a multiple of the coding block, 16 rows with the usual
    // chroma subsampling; the 32 rows make two strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
    std::vector<unsigned char> row(32 * 3);
    for (int x = 0; x < 32; ++x) {
      row[x * 3] = 20;
      row[x * 3 + 1] = 200;
      row[x * 3 + 2] = 40;
    }
    for (uint32_t y = 0; y < 32; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
  }
  const DecodedImage fromPalette = ImageReader::decode(palette);
  EXPECT_EQ(fromPalette.colorSpace, ImageColorSpace::RGB);
  EXPECT_EQ(fromPalette.pixels.substr(0, 3), std::string("\xff\x00\x00", 3));
  EXPECT_EQ(fromPalette.pixels.substr(7 * 3, 3), std::string("\x00\x00\xff", 3));
  EXPECT_TRUE(fromPalette.alpha.empty());

  const DecodedImage fromJpeg = ImageReader::decode(jpegTiff);
  EXPECT_EQ(fromJpeg.colorSpace, ImageColorSpace::RGB);
  // Stops the test here if the size is wrong, because the next lines index into the pixels; 32 *
  // 32 * 3 is 3072 bytes.
  ASSERT_EQ(fromJpeg.pixels.size(), 32u * 32 * 3);
  // JPEG is lossy, and the colour also goes to YCbCr and back, so each channel may differ by up to
  // 8.
  EXPECT_NEAR(static_cast<unsigned char>(fromJpeg.pixels[0]), 20, 8);
  EXPECT_NEAR(static_cast<unsigned char>(fromJpeg.pixels[1]), 200, 8);
  EXPECT_NEAR(static_cast<unsigned char>(fromJpeg.pixels[2]), 40, 8);
}

namespace {

// The JPEG with its JFIF block replaced by an Exif block that states
// `perUnit` pixels per `unit` (2 inch, 3 centimetre), big-endian.
QByteArray withExifResolution(const QByteArray& jpeg, unsigned perUnit, unsigned unit) {
  // An Exif block contains a small TIFF file. This one is big-endian, its directory starts at byte
  // 8, and its offsets count from this header and not from the start of the JPEG.
  QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
  auto be16 = [](QByteArray& b, unsigned v) { b.append(char(v >> 8)).append(char(v & 0xff)); };
  auto be32 = [&](QByteArray& b, unsigned long v) {
    be16(b, unsigned(v >> 16));
    be16(b, unsigned(v & 0xffff));
  };
  be16(tiff, 3);
  // The values follow the header, the entry count, three entries of 12 bytes and the link to a
  // next directory: 8 + 2 + 36 + 4 = 50. Each rational takes 8 bytes, so the second one is at 58.
  const unsigned long rationals = 8 + 2 + 3 * 12 + 4;
  // The entries stand in ascending tag order, as TIFF demands: horizontal resolution, vertical
  // resolution, then the unit.
  be16(tiff, 0x011A);
  be16(tiff, 5);
  be32(tiff, 1);
  be32(tiff, rationals);
  be16(tiff, 0x011B);
  be16(tiff, 5);
  be32(tiff, 1);
  be32(tiff, rationals + 8);
  be16(tiff, 0x0128);
  be16(tiff, 3);
  be32(tiff, 1);
  // A 16-bit value sits in the first half of its four-byte field, so a zero half follows it.
  be16(tiff, unit);
  be16(tiff, 0);
  // A zero link says that no further directory follows.
  be32(tiff, 0);
  be32(tiff, perUnit);
  be32(tiff, 1);
  // Half the horizontal value, by integer division: 240 gives 120 and 100 gives 50.
  be32(tiff, perUnit / 2);
  be32(tiff, 1);
  QByteArray segment("Exif\0\0", 6);
  segment.append(tiff);
  QByteArray app1("\xff\xe1", 2);
  // A segment length includes its own two bytes but not the marker. Here it is 6 + 66 + 2 = 74.
  be16(app1, unsigned(segment.size() + 2));
  app1.append(segment);
  // Drop the APP0 block that follows the start marker.
  const int app0Length = (static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]);
  // The APP0 length also counts itself but not its marker, so the block ends at 4 + length. With a
  // length of 16 the copy resumes at byte 20.
  return jpeg.left(2) + app1 + jpeg.mid(4 + app0Length);
}

}  // namespace

TEST(ImageReader, TakesJpegResolutionFromExifWhenThereIsNoJfifDensity) {
  QTemporaryDir folder;
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::gray);
  const QString plain = folder.filePath("plain.jpg");
  ASSERT_TRUE(image.save(plain, "JPG"));
  const QByteArray jpeg = readAll(plain);
  // withExifResolution() cuts out whatever block follows the start marker, so the test first makes
  // sure that it is APP0.
  ASSERT_EQ(static_cast<unsigned char>(jpeg[3]), 0xE0);
  struct Case {
    unsigned perUnit, unit;
    double x, y;
  } cases[] = {{240, 2, 240, 120}, {100, 3, 254, 127}, {240, 1, 0, 0}};
  for (const Case& c : cases) {
    const QString path = folder.filePath("exif.jpg");
    writeAll(path, withExifResolution(jpeg, c.perUnit, c.unit));
    const ImageInfo info = ImageReader::readInfo(path);
    EXPECT_EQ(info.width, 8);
    EXPECT_NEAR(info.xResolution, c.x, 0.01) << c.unit;
    EXPECT_NEAR(info.yResolution, c.y, 0.01) << c.unit;
  }
}

namespace {

// The image drawn over a whole page of its own size, rendered.
QImage renderedImage(QPDFObjectHandle (*make)(QPDF&, const QString&), const QString& path, int w, int h) {
  // Each call builds a document of its own, so the two ways of making an image cannot share
  // objects. The image comes from the function passed in, and everything else on the page is
  // identical.
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle image = make(pdf, path);
  QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
  resources.getKey("/XObject").replaceKey("/Im", pdf.makeIndirectObject(image));
  addPage(pdf, w, h, "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im Do Q", resources);
  return RasterRenderer::render(pdf, 0, RasterBox::Media, 144).image;
}

// The reference path: the file is fully decoded, whatever its format. Its signature must match
// createdImage() so that either can be passed to renderedImage().
QPDFObjectHandle decodedImage(QPDF& pdf, const QString& path) {
  return ImageXObject::fromDecoded(pdf, ImageReader::decode(path));
}
QPDFObjectHandle createdImage(QPDF& pdf, const QString& path) { return ImageXObject::create(pdf, path); }

}  // namespace

// PNGs whose rows a PDF carries as stored go in copied, and show the very
// pixels that decoding them gives; the rest are still decoded.
TEST(ImageXObject, PngRowsAreCopiedWherePdfTakesThemAndShowTheDecodedPixels) {
  QTemporaryDir folder;
  // At one bit per pixel 37 columns fill 5 bytes with 3 bits left over, so mistakes in row padding
  // show up in the bilevel case.
  const int w = 37, h = 23;
  auto colour = [](int x, int y) { return qRgb((x * 7) % 256, (y * 11) % 256, (x * y) % 256); };
  QVector<QRgb> palette;
  for (int i = 0; i < 5; ++i) palette << qRgb(40 * i, 255 - 30 * i, (i * 90) % 256);
  struct Kind {
    const char* name;
    QImage::Format format;
    // Whether the stored rows are expected in the PDF unchanged. Images with alpha, 16-bit samples
    // or a transparent palette entry take the decoding path.
    bool copied;
  };
  const Kind kinds[] = {
      {"rgb", QImage::Format_RGB32, true},
      {"gray", QImage::Format_Grayscale8, true},
      {"bilevel", QImage::Format_Mono, true},
      {"palette", QImage::Format_Indexed8, true},
      {"alpha", QImage::Format_ARGB32, false},
      {"gray16", QImage::Format_Grayscale16, false},
      {"transparent", QImage::Format_Indexed8, false},
  };
  for (const Kind& kind : kinds) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) picture.setPixel(x, y, colour(x, y));
    if (kind.format == QImage::Format_Indexed8 || kind.format == QImage::Format_Mono) {
      QVector<QRgb> table =
          kind.format == QImage::Format_Mono ? QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)} : palette;
      // A single fully transparent entry is enough to rule out copying, although the pixels are
      // still palette indexes.
      if (std::string(kind.name) == "transparent") table[2] = qRgba(0, 0, 0, 0);
      QImage indexed(w, h, kind.format);
      // The colour table goes in before the pixels, because for an indexed image setPixel() takes
      // an index and rejects one outside the table.
      indexed.setColorTable(table);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) indexed.setPixel(x, y, uint((x + 3 * y) % table.size()));
      picture = indexed;
    } else if (kind.format == QImage::Format_ARGB32) {
      picture = picture.convertToFormat(kind.format);
      // Only the top row is translucent, with alpha rising from 0 to 36 * 6 = 216; the rows below
      // stay opaque.
      for (int x = 0; x < w; ++x) picture.setPixel(x, 0, qRgba(10, 20, 30, x * 6));
    } else {
      picture = picture.convertToFormat(kind.format);
    }
    const QString path = folder.filePath(QString(kind.name) + ".png");
    picture.setDotsPerMeterX(11811);  // 300 per inch
    picture.setDotsPerMeterY(5906);
    ASSERT_TRUE(picture.save(path, "PNG")) << kind.name;
    // The page size comes from the resolution the decoded picture has.
    const QImage decoded(path);
    const ImageInfo info = ImageReader::readInfo(path);
    // PNG stores dots per metre as whole numbers, so both ways of reading the file must give the
    // same product, not merely a close one.
    EXPECT_DOUBLE_EQ(info.xResolution, decoded.dotsPerMeterX() * 0.0254) << kind.name;
    EXPECT_DOUBLE_EQ(info.yResolution, decoded.dotsPerMeterY() * 0.0254) << kind.name;
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle made = ImageXObject::create(pdf, path);
    // /DecodeParms tells a PDF reader how to undo the PNG row filters, so its presence marks rows
    // that were copied.
    EXPECT_EQ(made.getDict().getKey("/DecodeParms").isDictionary(), kind.copied) << kind.name;
    const QImage before = renderedImage(&decodedImage, path, w, h);
    const QImage after = renderedImage(&createdImage, path, w, h);
    ASSERT_FALSE(before.isNull()) << kind.name;
    // Compared without tolerance, since copying the rows must not change a single rendered pixel.
    EXPECT_EQ(before, after) << kind.name;
  }
}

// A PNG that does not hold together is refused with the reader's message,
// never copied into the PDF as it is.
TEST(ImageXObject, DamagedPngIsRefusedNotCopied) {
  QTemporaryDir folder;
  QImage picture(30, 20, QImage::Format_RGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) picture.setPixel(x, y, qRgb(x * 8, y * 12, 99));
  const QString good = folder.filePath("good.png");
  ASSERT_TRUE(picture.save(good, "PNG", 0));
  const QByteArray bytes = readAll(good);
  QByteArray flipped = bytes;
  // Position of the chunk's type. Its length is in the 4 bytes before, its data starts 4 bytes
  // after, so idat + 10 below is the seventh data byte.
  const int idat = int(flipped.indexOf("IDAT"));
  ASSERT_GT(idat, 0);
  flipped[idat + 10] = char(flipped[idat + 10] ^ 0x55);  // the CRC no longer matches
  // Image data whose CRC matches but whose rows do not hold together: the
  // CRC is only a check of the copying.
  const auto withRows = [](const QByteArray& rows, int height) {
    const auto chunk = [](const char* type, const QByteArray& body) {
      // The checksum of a PNG chunk covers type and data but not the length, and the length counts
      // the data alone.
      QByteArray typed = QByteArray(type, 4) + body;
      const uLong c =
          crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
      QByteArray out;
      for (int shift = 24; shift >= 0; shift -= 8) out.append(char((body.size() >> shift) & 0xFF));
      out += typed;
      for (int shift = 24; shift >= 0; shift -= 8) out.append(char((c >> shift) & 0xFF));
      return out;
    };
    QByteArray header;
    // Width 30 and the claimed height, high byte first. The height is independent of the number of
    // rows passed in, which is how too few or too many rows are made.
    for (const unsigned long v : {30UL, static_cast<unsigned long>(height)})
      for (int shift = 24; shift >= 0; shift -= 8) header.append(char((v >> shift) & 0xFF));
    header += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, not interlaced
    // Reserves the worst case. compress() then sets size to the bytes actually used, and the
    // buffer is cut to that below.
    uLongf size = compressBound(uLong(rows.size()));
    QByteArray packed(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.constData()),
             uLong(rows.size()));
    packed.resize(int(size));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", QByteArray());
  };
  // Each row is a filter byte, 0 for none, followed by 30 * 3 colour bytes, 91 in all.
  const QByteArray row = QByteArray(1, '\0') + QByteArray(30 * 3, char(0x80));
  QByteArray badFilter = row.repeated(20);
  // Overwrites the filter byte of the sixth row, at offset 5 * 91 = 455. PNG defines only the
  // filter types 0 to 4.
  badFilter[5 * row.size()] = char(7);
  // A byte of the compressed data changed and its CRC made anew.
  QByteArray rewritten = bytes;
  {
    const uchar* at = reinterpret_cast<const uchar*>(rewritten.constData()) + idat - 4;
    // The chunk length is read from the file because the new checksum has to span exactly the type
    // and that many data bytes.
    const int length = int((uint(at[0]) << 24) | (uint(at[1]) << 16) | (uint(at[2]) << 8) | at[3]);
    rewritten[idat + 10] = char(rewritten[idat + 10] ^ 0x55);
    const uLong c =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(rewritten.constData()) + idat, uInt(length + 4));
    // The checksum directly follows the data, high byte first.
    for (int i = 0; i < 4; ++i) rewritten[idat + 4 + length + i] = char((c >> (24 - 8 * i)) & 0xFF);
  }
  const std::pair<const char*, QByteArray> cases[] = {
      {"cut.png", bytes.left(bytes.size() - 20)},         {"flipped.png", flipped},
      {"short-rows.png", withRows(row.repeated(12), 20)}, {"long-rows.png", withRows(row.repeated(21), 20)},
      {"bad-filter.png", withRows(badFilter, 20)},        {"rewritten.png", rewritten},
  };
  // cut.png loses the 12-byte end chunk and the 8 bytes before it. The two row cases hold 12 and
  // 21 rows under a header that claims 20.
  for (const auto& [name, data] : cases) {
    const QString path = folder.filePath(name);
    writeAll(path, data);
    QPDF pdf;
    pdf.emptyPDF();
    try {
      QPDFObjectHandle made = ImageXObject::create(pdf, path);
      // An image that is returned after all passes only if it was decoded and not copied;
      // otherwise an ImageError of kind File is expected.
      EXPECT_FALSE(made.getDict().getKey("/DecodeParms").isDictionary()) << name << " was copied";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::File) << name;
      // The message has to contain the file name, so that a user can tell which picture was
      // refused.
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}
