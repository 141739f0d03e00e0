#include <gtest/gtest.h>
#include <tiffio.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "MediaTestSupport.h"
#include "platform/pdf/ImageError.h"
#include "platform/pdf/ImageReader.h"
#include "platform/pdf/RasterImageWriter.h"
#include "platform/pdf/RasterRenderer.h"
#include "support/FullDisk.h"

using namespace pdf;
using namespace mediatest;

namespace {

// A 200 x 100 page: black square at the media box's lower left (outside the
// crop box), red square at the upper right, crop box from x 50 on, trim box
// only defined on request.
void buildMarkedPage(QPDF& pdf, bool withTrim = false) {
  pdf.emptyPDF();
  QPDFObjectHandle page = addPage(pdf, 200, 100, "0 g 0 0 20 20 re f 1 0 0 rg 180 80 20 20 re f\n");
  page.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle({50, 0, 200, 100}));
  if (withTrim) page.replaceKey("/TrimBox", QPDFObjectHandle::newFromRectangle({100, 50, 200, 100}));
}

bool isBlack(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool isWhite(QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }

}  // namespace

TEST(RasterRenderer, RendersTheNamedBoxOnWhite) {
  QPDF pdf;
  buildMarkedPage(pdf, true);
  struct Case {
    RasterBox box;
    QSize size;    // at 72 per inch
    QPoint black;  // where the black square shows, or (-1, -1)
    QPoint red;    // where the red square shows
  } cases[] = {
      {RasterBox::Media, {200, 100}, {10, 90}, {190, 10}},
      {RasterBox::Crop, {150, 100}, {-1, -1}, {140, 10}},
      {RasterBox::Trim, {100, 50}, {-1, -1}, {90, 10}},
      {RasterBox::Art, {150, 100}, {-1, -1}, {140, 10}},  // absent: the crop box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.box));
    RasterResult result = RasterRenderer::render(pdf, 0, c.box, 72);
    ASSERT_EQ(result.image.size(), c.size);
    EXPECT_FALSE(result.scaledDown);
    EXPECT_EQ(result.image.depth(), 32);
    if (c.black.x() >= 0) {
      EXPECT_TRUE(isBlack(result.image.pixel(c.black)));
    }
    EXPECT_TRUE(isRed(result.image.pixel(c.red)));
    // Nothing is drawn in the middle: white, not transparent.
    EXPECT_TRUE(isWhite(result.image.pixel(c.size.width() / 2, c.size.height() / 2)));
    if (c.box == RasterBox::Crop) {
      EXPECT_TRUE(isWhite(result.image.pixel(5, 95)));
    }
  }
  // Twice the resolution, twice the pixels; a size instead of a resolution.
  EXPECT_EQ(RasterRenderer::render(pdf, 0, RasterBox::Media, 144).image.size(), QSize(400, 200));
  EXPECT_EQ(RasterRenderer::render(pdf, 0, RasterBox::Media, 0, QSize(50, 25)).image.size(), QSize(50, 25));
}

TEST(RasterRenderer, ScalesDownWhatWouldNeedAnAbsurdPicture) {
  QPDF pdf;
  buildMarkedPage(pdf);
  RasterResult result = RasterRenderer::render(pdf, 0, RasterBox::Media, 1e9, {}, 20000);
  EXPECT_TRUE(result.scaledDown);
  EXPECT_LE(static_cast<long long>(result.image.width()) * result.image.height(), 20000);
  EXPECT_NEAR(result.image.width(), 2 * result.image.height(), 2);
  EXPECT_NEAR(result.xResolution, result.image.width() * 72.0 / 200, 1e-6);
  EXPECT_TRUE(isBlack(result.image.pixel(2, result.image.height() - 3)));
  EXPECT_THROW(RasterRenderer::render(pdf, 0, RasterBox::Media, std::numeric_limits<double>::infinity()), RasterError);
  EXPECT_THROW(RasterRenderer::render(pdf, 0, RasterBox::Media, 0), RasterError);
}

TEST(RasterRenderer, ReportsBrokenEncryptedAndMissingInput) {
  QTemporaryDir folder;
  QPDF pdf;
  buildMarkedPage(pdf);
  const QString good = folder.filePath("good.pdf");
  writePdf(pdf, good);
  EXPECT_TRUE(isRed(RasterRenderer::renderFile(good, 0, RasterBox::Media, 72).image.pixel(190, 10)));
  EXPECT_TRUE(isRed(RasterRenderer::renderMemory(readAll(good), 0, RasterBox::Media, 72).image.pixel(190, 10)));

  const QString locked = folder.filePath("locked.pdf");
  {
    const QByteArray name = QFile::encodeName(locked);
    QPDFWriter writer(pdf, name.constData());
    writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
  }
  writeAll(folder.filePath("text.pdf"), "this is not a PDF file at all");
  writeAll(folder.filePath("empty.pdf"), "");
  struct Case {
    QString path;
    int page;
    RasterError::Kind kind;
    const char* mentions;
  } cases[] = {
      {locked, 0, RasterError::Kind::File, "password"},
      {folder.filePath("text.pdf"), 0, RasterError::Kind::File, "cannot be read"},
      {folder.filePath("empty.pdf"), 0, RasterError::Kind::File, "cannot be read"},
      {folder.filePath("missing.pdf"), 0, RasterError::Kind::File, "does not exist"},
      {good, 1, RasterError::Kind::Value, "no page 2"},
      {good, -1, RasterError::Kind::Value, "no page"},
  };
  for (const Case& c : cases) {
    try {
      RasterRenderer::renderFile(c.path, c.page, RasterBox::Media, 72);
      ADD_FAILURE() << c.path.toStdString() << " rendered";
    } catch (const RasterError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
  // With its password the encrypted file renders.
  EXPECT_TRUE(isRed(RasterRenderer::renderFile(locked, 0, RasterBox::Media, 72, {}, "user").image.pixel(190, 10)));
}

// A page found in a file read from disk is rendered with what it draws
// and what it inherits from its branch of the tree (resources given there
// directly, a form that names itself among its own resources), its
// annotation and its place in the tree left out; and without reading the
// rest of the tree, which here holds a branch that lists itself.
TEST(RasterRenderer, APageFoundInItsTreeRendersWithWhatItInheritsAlone) {
  QTemporaryDir folder;
  const QString file = folder.filePath("branches.pdf");
  {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "0 g 0 0 20 20 re f\n");
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, 200, 100}));
    form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
    form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Self", form);
    QPDFObjectHandle branch = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 2 >>"));
    branch.replaceKey("/Parent", root);
    branch.replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
    branch.getKey("/Resources").getKey("/XObject").replaceKey("/Fm0", form);
    std::vector<QPDFObjectHandle> kids;
    for (const char* colour : {"1 0 0 rg", "0 0 1 rg"}) {
      QPDFObjectHandle page =
          pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 100] >>"));
      page.replaceKey("/Parent", branch);
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                       &pdf, std::string("q /Fm0 Do Q ") + colour + " 180 80 20 20 re f\n"));
      QPDFObjectHandle note = pdf.makeIndirectObject(
          QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /Rect [80 30 120 70] /C [0 1 0] >>"));
      note.replaceKey("/P", page);
      page.replaceKey("/Annots", QPDFObjectHandle::newArray({note}));
      kids.push_back(page);
    }
    branch.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    QPDFObjectHandle loop = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
    loop.replaceKey("/Parent", root);
    loop.replaceKey("/Kids", QPDFObjectHandle::newArray({loop}));
    root.replaceKey("/Kids", QPDFObjectHandle::newArray({branch, loop}));
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(3));
    writePdf(pdf, file);
  }
  QPDF pdf;
  pdf.processFile(QFile::encodeName(file).constData());
  QPDFObjectHandle pages = pdf.getRoot().getKey("/Pages").getKey("/Kids").getArrayItem(0).getKey("/Kids");
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const QImage picture = RasterRenderer::render(pdf, pages.getArrayItem(n), RasterBox::Media, 72).image;
    ASSERT_EQ(picture.size(), QSize(200, 100));
    EXPECT_TRUE(isBlack(picture.pixel(10, 90))) << "the inherited form was not drawn";
    const QRgb corner = picture.pixel(190, 10);
    EXPECT_TRUE(n == 0 ? isRed(corner) : qBlue(corner) > 200 && qRed(corner) < 60) << "the page's own contents";
    EXPECT_TRUE(isWhite(picture.pixel(100, 50))) << "the annotation was drawn";
  }
  // The source file is as it was read: nothing was made indirect in it.
  EXPECT_FALSE(pdf.getRoot().getKey("/Pages").getKey("/Kids").getArrayItem(0).getKey("/Resources").isIndirect());
}

namespace {

struct TiffFacts {
  uint16_t compression = 0, photometric = 0, bits = 0, samples = 0, unit = 0;
  float x = 0, y = 0;
  uint32_t width = 0, height = 0;
};

TiffFacts readTiffFacts(const QString& path) {
  TiffFacts f;
  TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
  if (!tif) return f;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &f.compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f.photometric);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &f.bits);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
  TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &f.unit);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f.x);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f.y);
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height);
  TIFFClose(tif);
  return f;
}

}  // namespace

TEST(RasterImageWriter, WritesTheAskedFormatCompressionAndResolution) {
  QTemporaryDir folder;
  QPDF pdf;
  buildMarkedPage(pdf);
  const RasterResult page = RasterRenderer::render(pdf, 0, RasterBox::Media, 150);
  struct Case {
    const char* name;
    int mode, compression, format;
    uint16_t tiffCompression, photometric, bits, samples;
  } cases[] = {
      {"rgb-flate.tiff", 2, 0, 0, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, 8, 3},
      {"gray-lzw.tiff", 1, 4, 0, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 8, 1},
      {"bitmap-lzw.tiff", 0, 4, 0, COMPRESSION_LZW, PHOTOMETRIC_MINISWHITE, 1, 1},
      {"rgb-jpeg.tiff", 2, 1, 0, COMPRESSION_JPEG, PHOTOMETRIC_YCBCR, 8, 3},
      {"gray-jpeg.tiff", 1, 1, 0, COMPRESSION_JPEG, PHOTOMETRIC_MINISBLACK, 8, 1},
      {"rgb.jpg", 2, 1, 1, 0, 0, 8, 3},
      {"gray.jpg", 1, 1, 1, 0, 0, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(c.name);
    RasterImageWriter::write(page.image, path, page.xResolution, page.yResolution, c.mode, c.compression, c.format);
    if (c.format == 1) {
      const ImageInfo info = ImageReader::readInfo(path);
      EXPECT_EQ(info.format, ImageFileFormat::Jpeg);
      EXPECT_EQ(info.components, c.samples);
      EXPECT_EQ(info.width, 417);
      EXPECT_NEAR(info.xResolution, 150, 0.01);
      EXPECT_NEAR(info.yResolution, 150, 0.01);
      continue;
    }
    const TiffFacts f = readTiffFacts(path);
    EXPECT_EQ(f.compression, c.tiffCompression);
    EXPECT_EQ(f.photometric, c.photometric);
    EXPECT_EQ(f.bits, c.bits);
    EXPECT_EQ(f.samples, c.samples);
    EXPECT_EQ(f.width, 417u);  // 200 x 100 points at 150 per inch
    EXPECT_EQ(f.height, 208u);
    EXPECT_EQ(f.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(f.x, 150);
    EXPECT_FLOAT_EQ(f.y, 150);
    int code = -1;
    runTool("tiffinfo", {"-D", path}, &code);
    EXPECT_EQ(code, 0);
    // The pixels survive: the black corner reads back black.
    const DecodedImage back = ImageReader::decode(path);
    if (c.bits == 1) {
      EXPECT_TRUE(back.invertedGray);
      EXPECT_EQ(static_cast<unsigned char>(back.pixels[(back.height - 2) * ((back.width + 7) / 8)]) & 0x80, 0x80);
    } else {
      const size_t channels = c.samples;
      EXPECT_LT(static_cast<unsigned char>(back.pixels[((back.height - 2) * back.width + 1) * channels]), 60);
    }
  }
  // Only the finished files are left: no temporary beside them.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), static_cast<int>(std::size(cases)));
}

// The writer converts a picture row by row as the encoder takes it: the
// renderer's premultiplied pixels, straight alpha and opaque pixels give the
// same file, transparency lies on white, and a width that is no multiple of
// eight keeps its last dots.
TEST(RasterImageWriter, EveryPictureFormLandsOnWhiteAlike) {
  constexpr int kWidth = 21;
  const QRgb columns[] = {qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 128), qRgba(255, 0, 0, 255),
                          qRgba(255, 255, 255, 255)};
  QImage straight(kWidth, 8, QImage::Format_ARGB32);
  for (int y = 0; y < straight.height(); ++y)
    for (int x = 0; x < kWidth; ++x) straight.setPixel(x, y, x == kWidth - 1 ? qRgba(0, 0, 0, 255) : columns[x % 5]);
  const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage opaque(kWidth, 8, QImage::Format_RGB32);
  opaque.fill(Qt::black);
  QTemporaryDir folder;
  const struct {
    const char* name;
    int mode, compression;
  } cases[] = {{"rgb.tiff", 2, 0}, {"gray.tiff", 1, 4}, {"bitmap.tiff", 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString a = folder.filePath(QStringLiteral("straight-") + c.name);
    const QString b = folder.filePath(QStringLiteral("premultiplied-") + c.name);
    RasterImageWriter::write(straight, a, 72, 72, c.mode, c.compression, 0);
    RasterImageWriter::write(premultiplied, b, 72, 72, c.mode, c.compression, 0);
    const DecodedImage one = ImageReader::decode(a), two = ImageReader::decode(b);
    ASSERT_EQ(one.width, kWidth);
    EXPECT_EQ(one.pixels, two.pixels);
    // Made ready for its file first and left to a batch, as a run does with
    // a large page: the same file, there only once the batch puts it in place.
    platform::SaveBatch batch;
    const QString ready = folder.filePath(QStringLiteral("prepared-") + c.name);
    RasterImageWriter::write(RasterImageWriter::prepare(premultiplied, c.mode, 0), ready, 72, 72, c.compression, 0,
                             &batch);
    EXPECT_FALSE(QFileInfo::exists(ready));
    EXPECT_TRUE(batch.commit().empty());
    EXPECT_EQ(readAll(ready), readAll(b));
    const auto at = [&](int x) {  // row 0, first channel; 1-bit: 0 black, 255 white
      if (c.mode == 0) return (static_cast<unsigned char>(one.pixels[size_t(x / 8)]) & (0x80 >> (x % 8))) ? 0 : 255;
      return int(static_cast<unsigned char>(one.pixels[size_t(x) * (c.mode == 2 ? 3 : 1)]));
    };
    EXPECT_EQ(at(0), 255);  // nothing drawn: paper
    EXPECT_EQ(at(1), 0);
    if (c.mode != 0) EXPECT_NEAR(at(2), 127, 1);  // half-covering black on white
    EXPECT_EQ(at(4), 255);
    EXPECT_EQ(at(kWidth - 1), 0);            // the last, lone dot of the row
    if (c.mode == 2) EXPECT_EQ(at(3), 255);  // red's red channel
    // An opaque picture: every dot black, none past the width.
    const QString full = folder.filePath(QStringLiteral("opaque-") + c.name);
    RasterImageWriter::write(opaque, full, 72, 72, c.mode, c.compression, 0);
    const DecodedImage black = ImageReader::decode(full);
    if (c.mode == 0)
      EXPECT_EQ(black.pixels.substr(0, 3), std::string("\xff\xff\xf8", 3));
    else
      EXPECT_EQ(black.pixels.find_first_not_of('\0'), std::string::npos);
  }
}

TEST(RasterImageWriter, LeavesTheOldFileWhenItCannotWrite) {
  QTemporaryDir folder;
  const QString target = folder.filePath("missing-folder/out.tiff");
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  EXPECT_THROW(RasterImageWriter::write(image, target, 72, 72, 2, 0, 0), ImageError);
  EXPECT_THROW(RasterImageWriter::write(QImage(), folder.filePath("x.tiff"), 72, 72, 2, 0, 0), ImageError);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// The disk fills while an image is written, at its first byte or part way
// through, for each kind of writer: the error says the disk is full and is
// told apart, the earlier file under the name stays as it was and nothing
// else is left in the folder. With room again the image is written.
TEST(RasterImageWriter, FullDiskIsSaidAndLeavesTheEarlierFile) {
  // Random pixels do not compress: the image takes many writes.
  QImage noise(400, 400, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, QRandomGenerator::global()->generate());
  const struct {
    const char* name;
    int mode, compression, format;
    qint64 room;
  } cases[] = {{"out.tiff", 2, 0, 0, 0},
               {"out.tiff", 2, 0, 0, 100000},
               {"out.tiff", 0, 4, 0, 2000},
               {"out.jpg", 2, 1, 1, 0},
               {"out.jpg", 1, 1, 1, 40000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " mode " << c.mode << " room " << c.room);
    QTemporaryDir folder;
    const QString target = folder.filePath(c.name);
    {
      QFile earlier(target);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
      earlier.write("previous image");
    }
    testsupport::FullDisk disk(c.room);
    ASSERT_TRUE(disk.available());
    try {
      RasterImageWriter::write(noise, target, 300, 300, c.mode, c.compression, c.format);
      ADD_FAILURE() << "written on a full disk";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.kind(), ImageError::Kind::DiskFull);
      EXPECT_EQ(std::string(e.what()).rfind("The disk is full.", 0), 0u) << e.what();
    }
    EXPECT_EQ(readAll(target), QByteArray("previous image"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
  }
  QTemporaryDir folder;
  for (const char* name : {"out.tiff", "out.jpg"}) {
    const QString target = folder.filePath(name);
    RasterImageWriter::write(noise, target, 300, 300, 2, 0, QString(name).endsWith("jpg") ? 1 : 0);
    EXPECT_EQ(ImageReader::readInfo(target).width, 400) << name;
  }
}
