#include <gtest/gtest.h>
#include <tiffio.h>

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "UtilityTestSupport.h"
#include "support/ImageFixtures.h"
#include "utilities/ImageToPdfRun.h"
#include "utilities/UtilityFiles.h"

using namespace utilities;
using namespace utiltest;

namespace {

QString writeJpeg(const QString& path, int w, int h, double dpi, bool gray = false) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(240, 230, 200));
  {
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 40));
    p.fillRect(w / 2, h / 2, w / 2, h / 2, QColor(20, 60, 200));
  }
  if (gray) image = image.convertToFormat(QImage::Format_Grayscale8);
  if (dpi > 0) {
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  }
  image.save(path, "JPEG", 90);
  return path;
}

struct Tiff {
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t samples = 3;
  std::vector<uint16_t> extras;
  float xResolution = 0, yResolution = 0;
  uint16_t unit = RESUNIT_INCH;
  int rowsWritten = -1;  // all
};

QString writeTiff(const QString& path, const Tiff& t, int w, int h) {
  testsupport::TiffLayout layout;
  layout.photometric = t.photometric;
  layout.samples = t.samples;
  layout.extras = t.extras;
  layout.compression = COMPRESSION_NONE;
  layout.rowsPerStrip = 1;
  layout.xResolution = t.xResolution;
  layout.yResolution = t.yResolution;
  layout.unit = t.unit;
  layout.rowsWritten = t.rowsWritten;
  testsupport::writeTiff(path, layout, w, h,
                         [](int x, int y, int s) { return unsigned((x * 7 + y * 3 + s * 60) & 0xFF); });
  return path;
}

QString pageSize(const QString& pdf) {
  for (const QString& line : runTool("pdfinfo", {pdf}).split('\n'))
    if (line.startsWith("Page size:")) return line.section(':', 1).simplified();
  return QString();
}

// width, height, color, comp, bpc and enc of every image pdfimages lists.
QStringList imageList(const QString& pdf) {
  QStringList rows;
  const QStringList lines = runTool("pdfimages", {"-list", pdf}).split('\n');
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].simplified().split(' ');
    if (f.size() >= 10) rows << QStringList{f[3], f[4], f[5], f[6], f[7], f[8]}.join(' ');
  }
  return rows;
}

}  // namespace

TEST(ImageToPdf, JpegMatchesImg2pdfAndIsEmbeddedByteForByte) {
  QTemporaryDir dir;
  for (bool cmyk : {false, true}) {
    SCOPED_TRACE(cmyk ? "Adobe CMYK" : "RGB");
    const QString image = dir.filePath(cmyk ? "cmyk.jpg" : "Photo.JPG");
    if (cmyk)
      testsupport::writeCmykJpeg(image, 300, 240);
    else
      writeJpeg(image, 600, 480, 300);
    base::DirectRunControl control;
    RunResult result = ConvertImagesToPdf({image, {}}, control);
    ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : "");
    const QString ours = ImagePdfOutputPath(image);
    EXPECT_EQ(result.outputFiles, QStringList{ours});
    EXPECT_TRUE(mediatest::qpdfCheckClean(ours));

    const QString reference = dir.filePath("reference.pdf");
    // Without a stored resolution we lay the image out at 72 per inch;
    // img2pdf's default would be 96.
    QStringList args{image, "-o", reference};
    if (cmyk)
      args << "--imgsize"
           << "72dpix72dpi";
    runTool("img2pdf", args);
    EXPECT_EQ(pageSize(ours), pageSize(reference));
    EXPECT_EQ(imageList(ours), imageList(reference));
    ASSERT_EQ(imageList(ours).size(), 1);
    EXPECT_TRUE(imageList(ours)[0].endsWith(" jpeg")) << imageList(ours)[0].toStdString();
    // Adobe's inverted CMYK data shows as img2pdf shows it, not negated.
    std::vector<QImage> a = rasterPages(ours), b = rasterPages(reference);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_LE(maxDifference(a[0], b[0]), 3);

    const QString prefix = dir.filePath("extracted");
    runTool("pdfimages", {"-j", ours, prefix});
    EXPECT_EQ(mediatest::readAll(prefix + "-000.jpg"), mediatest::readAll(image));
  }
  EXPECT_EQ(pageSize(ImagePdfOutputPath(dir.filePath("Photo.JPG"))), QStringLiteral("144 x 115.2 pts"));
}

TEST(ImageToPdf, ColourSpacesFromWhatTheSamplesAre) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    Tiff tiff;
    int space;
    const char* listed;  // pdfimages' colour column
  } cases[] = {
      {"rgb.tif", {PHOTOMETRIC_RGB, 3, {}}, 0, "rgb"},
      {"rgba.tif", {PHOTOMETRIC_RGB, 4, {EXTRASAMPLE_UNASSALPHA}}, 0, "rgb"},
      {"cmyk.tif", {PHOTOMETRIC_SEPARATED, 4, {}}, 1, "cmyk"},
      {"gray.tif", {PHOTOMETRIC_MINISBLACK, 1, {}}, 2, "gray"},
      {"grayalpha.tif", {PHOTOMETRIC_MINISBLACK, 2, {EXTRASAMPLE_ASSOCALPHA}}, 2, "gray"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString image = writeTiff(dir.filePath(c.name), c.tiff, 40, 30);
    EXPECT_EQ(GetColorSpace(image), c.space);
    base::DirectRunControl control;
    ASSERT_TRUE(ConvertImagesToPdf({image, {}}, control).done());
    const QStringList listed = imageList(ImagePdfOutputPath(image));
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed[0].section(' ', 2, 2), QLatin1String(c.listed));
  }
  EXPECT_EQ(GetColorSpace(writeJpeg(dir.filePath("g.jpg"), 20, 20, 0, true)), 2);
  EXPECT_EQ(GetColorSpace(writeJpeg(dir.filePath("c.jpg"), 20, 20, 0)), 0);
  mediatest::writeAll(dir.filePath("bad.jpg"), "not a jpeg");
  EXPECT_EQ(GetColorSpace(dir.filePath("bad.jpg")), 0);
}

TEST(ImageToPdf, PageSizeFromTheStoredResolution) {
  QTemporaryDir dir;
  struct Case {
    Tiff tiff;
    int w, h;
    const char* size;
  } cases[] = {
      {{PHOTOMETRIC_RGB, 3, {}, 300, 150}, 300, 240, "72 x 115.2 pts"},
      {{PHOTOMETRIC_RGB, 3, {}, 100, 100, RESUNIT_CENTIMETER}, 254, 127, "72 x 36 pts"},  // 254 per inch
      {{PHOTOMETRIC_RGB, 3, {}, 50, 50}, 120, 80, "120 x 80 pts"},                        // below 72 counts as 72
      {{PHOTOMETRIC_RGB, 3, {}}, 120, 80, "120 x 80 pts"},                                // none stored
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString image = writeTiff(dir.filePath(QStringLiteral("r%1.tiff").arg(i++)), c.tiff, c.w, c.h);
    base::DirectRunControl control;
    ASSERT_TRUE(ConvertImagesToPdf({image, {}}, control).done());
    EXPECT_EQ(pageSize(ImagePdfOutputPath(image)), QLatin1String(c.size)) << image.toStdString();
  }
}

// An image whose header reads but whose pixels do not: the message, and no
// PDF (an earlier one of that name stays as it was).
TEST(ImageToPdf, FailedInsertionLeavesNoFile) {
  QTemporaryDir dir;
  Tiff truncated;
  truncated.rowsWritten = 3;
  const QString image = writeTiff(dir.filePath("cut.tif"), truncated, 40, 30);
  mediatest::writeAll(ImagePdfOutputPath(image), "earlier");
  base::DirectRunControl control;
  RunResult result = ConvertImagesToPdf({image, {}}, control);
  ASSERT_TRUE(result.failed());
  EXPECT_EQ(result.failure->message, QStringLiteral("Failed to insert the image into the pdf."));
  EXPECT_EQ(mediatest::readAll(ImagePdfOutputPath(image)), QByteArray("earlier"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(ImageToPdf, FolderRunGoesFromLastToFirstAndSkipsUnreadableImages) {
  QTemporaryDir dir;
  writeJpeg(dir.filePath("a.jpg"), 30, 20, 0);
  writeTiff(dir.filePath("b.tif"), {}, 30, 20);
  mediatest::writeAll(dir.filePath("c.jpeg"), "not an image");
  writeJpeg(dir.filePath("d.jpeg"), 30, 20, 0);
  mediatest::writeAll(dir.filePath("notes.txt"), "text");
  base::DirectRunControl control;
  RunResult result = ConvertImagesToPdf({{}, dir.path()}, control);
  ASSERT_TRUE(result.done());
  EXPECT_EQ(result.outputFiles,
            (QStringList{dir.filePath("d.jpeg.pdf"), dir.filePath("b.tif.pdf"), dir.filePath("a.jpg.pdf")}));
  // The image that failed is named with the reason it could not be read.
  ASSERT_EQ(result.skipped.size(), 1);
  EXPECT_TRUE(result.skipped[0].startsWith("c.jpeg: The image cannot be read: ")) << result.skipped[0].toStdString();
  EXPECT_TRUE(result.skipped[0].endsWith("c.jpeg\" is not an image that can be read."))
      << result.skipped[0].toStdString();
  ASSERT_GE(control.messages.size(), 4);
  EXPECT_EQ(control.messages[0], QStringLiteral("Creating PDF file from d.jpeg  (0 of 4)"));
  EXPECT_EQ(control.messages[3], QStringLiteral("Creating PDF file from a.jpg  (3 of 4)"));

  base::DirectRunControl cancelling;
  cancelling.cancelAfter(1);
  EXPECT_TRUE(ConvertImagesToPdf({{}, dir.path()}, cancelling).cancelled());
  EXPECT_EQ(CheckImageToPdf({dir.filePath("gone.jpg"), {}}),
            (UserMessage{"No Image File Selected", "Please select an Image file to convert"}));
}

namespace {

// A JPEG whose coded data holds, half way through its scan, bytes that
// read as a marker no decoder gets past (a second frame header).
QString brokenScanJpeg(const QString& path) {
  writeJpeg(path, 200, 160, 0);
  QByteArray bytes = mediatest::readAll(path);
  const int scan = bytes.lastIndexOf("\xFF\xDA");
  const int end = bytes.lastIndexOf("\xFF\xD9");
  const int at = scan + (end - scan) / 2;
  bytes[at] = char(0xFF);
  bytes[at + 1] = char(0xC0);
  mediatest::writeAll(path, bytes);
  return path;
}

}  // namespace

// A run that wrote no PDF says so, whatever the reason: an empty image, a
// JPEG cut short in its picture data (its header still reads), one whose
// picture data no decoder gets through, a folder whose images all fail or
// that holds none.
TEST(ImageToPdf, ARunThatWroteNothingFails) {
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty/blank.jpg");
  QDir().mkpath(dir.filePath("empty"));
  mediatest::writeAll(empty, "");
  QDir().mkpath(dir.filePath("cut"));
  const QString cut = writeJpeg(dir.filePath("cut/half.jpg"), 200, 160, 0);
  QByteArray bytes = mediatest::readAll(cut);
  mediatest::writeAll(cut, bytes.left(bytes.size() / 2));
  QDir().mkpath(dir.filePath("broken"));
  const QString broken = brokenScanJpeg(dir.filePath("broken/scan.jpg"));
  QDir().mkpath(dir.filePath("none"));
  mediatest::writeAll(dir.filePath("none/notes.txt"), "text");
  struct Case {
    ImageToPdfParameters run;
    const char* message;
  } cases[] = {
      {{empty, {}}, "The image cannot be read"},
      {{cut, {}}, "Failed to insert the image into the pdf."},
      {{broken, {}}, "Failed to insert the image into the pdf."},
      {{{}, dir.filePath("empty")}, "No PDF file was written"},
      {{{}, dir.filePath("cut")}, "No PDF file was written"},
      {{{}, dir.filePath("none")}, "No PDF file was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    base::DirectRunControl control;
    const RunResult result = ConvertImagesToPdf(c.run, control);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.failure->message, QLatin1String(c.message));
    EXPECT_TRUE(result.outputFiles.isEmpty());
    EXPECT_FALSE(control.messages.contains("Done"));
  }
  EXPECT_FALSE(QFileInfo::exists(ImagePdfOutputPath(cut)));
  EXPECT_FALSE(QFileInfo::exists(ImagePdfOutputPath(broken)));
  // The broken picture data is named with what the decoder met.
  {
    base::DirectRunControl control;
    const QString said = ConvertImagesToPdf({broken, {}}, control).failure->explanation;
    EXPECT_TRUE(said.contains("scan.jpg\" is damaged and cannot be decoded (")) << said.toStdString();
  }
  // The images that failed are named.
  base::DirectRunControl control;
  const QString why = ConvertImagesToPdf({{}, dir.filePath("cut")}, control).failure->explanation;
  EXPECT_TRUE(why.startsWith("half.jpg: Failed to insert the image into the pdf: ")) << why.toStdString();
  EXPECT_GT(why.size(), QString("half.jpg: Failed to insert the image into the pdf: ").size() + 10);
  // So is the empty image of a run of its own.
  EXPECT_TRUE(ConvertImagesToPdf({empty, {}}, control).failure->explanation.contains("blank.jpg"));
}

// Picture data damaged so that decoders go on past it, with a warning, is
// taken as before: the PDF made from it passes the check readers make.
TEST(ImageToPdf, AJpegDecodersGetThroughIsTaken) {
  QTemporaryDir dir;
  const QString image = writeJpeg(dir.filePath("smudged.jpg"), 200, 160, 0);
  QByteArray bytes = mediatest::readAll(image);
  const int scan = bytes.lastIndexOf("\xFF\xDA");
  const int end = bytes.lastIndexOf("\xFF\xD9");
  for (int i = scan + (end - scan) / 2; i < end; ++i) bytes[i] = 0;
  mediatest::writeAll(image, bytes);
  base::DirectRunControl control;
  const RunResult result = ConvertImagesToPdf({image, {}}, control);
  ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : std::string());
  EXPECT_TRUE(mediatest::qpdfCheckClean(ImagePdfOutputPath(image)));
}

namespace {

// Where the first segment of `marker` holds its data (past its length) in a
// JPEG file's bytes, walking the segments before the scan; -1 when none.
int segmentData(const QByteArray& bytes, unsigned char marker) {
  for (int at = 2; at + 4 <= bytes.size();) {
    const unsigned char m = static_cast<unsigned char>(bytes[at + 1]);
    if (m == marker) return at + 4;
    if (m == 0xDA) return -1;
    at += 2 + (static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]));
  }
  return -1;
}

}  // namespace

// A JPEG is taken without decoding its picture only where its layout leaves
// a decoder nothing to stop at: tables a frame or its scan uses undefined,
// Huffman codes that do not fit their lengths, a DC table holding a size no
// difference has, a marker in the coded data, a progressive frame, are
// each decoded, and the ones the decoder stops at refused by name.
TEST(ImageToPdf, AJpegIsDecodedWhereItsLayoutCouldStopADecoder) {
  QTemporaryDir dir;
  const QString sound = writeJpeg(dir.filePath("sound.jpg"), 200, 160, 0);
  const QByteArray bytes = mediatest::readAll(sound);
  const int frame = segmentData(bytes, 0xC0), table = segmentData(bytes, 0xC4);
  ASSERT_GT(frame, 0);
  ASSERT_GT(table, 0);
  ASSERT_EQ(bytes.indexOf("\xFF\xC4"), table - 4);
  ASSERT_EQ(static_cast<unsigned char>(bytes[table]) >> 4, 0);  // the first table is a DC one
  const int scanAt = bytes.lastIndexOf("\xFF\xDA") + 4;
  struct Case {
    const char* name;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"undefined-ac", [&](QByteArray& b) { b[scanAt + 2] = char((b[scanAt + 2] & 0xF0) | 3); }},
      {"undefined-dc", [&](QByteArray& b) { b[scanAt + 2] = char((b[scanAt + 2] & 0x0F) | 0x30); }},
      {"undefined-quant", [&](QByteArray& b) { b[frame + 8] = 3; }},
      {"overfull-codes",
       [&](QByteArray& b) {
         // Two codes of one bit, one too many, the count of codes kept.
         int shorter = 2, longest = 16;
         while (b[table + shorter] == 0) ++shorter;
         while (b[table + longest] == 0) --longest;
         b[table + shorter] = char(b[table + shorter] - 1);
         b[table + longest] = char(b[table + longest] - 1);
         b[table + 1] = char(b[table + 1] + 2);
       }},
      {"dc-size-too-large", [&](QByteArray& b) { b[table + 17] = 16; }},
      {"marker-in-scan",
       [&](QByteArray& b) {
         const int end = b.lastIndexOf("\xFF\xD9");
         b[(scanAt + end) / 2] = char(0xFF);
         b[(scanAt + end) / 2 + 1] = char(0xC0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray damaged = bytes;
    c.damage(damaged);
    const QString file = dir.filePath(QString::fromLatin1(c.name) + ".jpg");
    mediatest::writeAll(file, damaged);
    base::DirectRunControl control;
    const RunResult result = ConvertImagesToPdf({file, {}}, control);
    EXPECT_TRUE(result.failed());
    if (!result.failed()) continue;
    EXPECT_TRUE(result.failure->explanation.contains("\" is damaged and cannot be decoded ("))
        << result.failure->explanation.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ImagePdfOutputPath(file)));
  }
  // The sound file, and the same written progressive, are taken.
  const QString progressive = dir.filePath("progressive.jpg");
  {
    QImageWriter writer(progressive, "JPEG");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(QImage(sound)));
  }
  ASSERT_NE(mediatest::readAll(progressive).indexOf("\xFF\xC2"), -1);
  for (const QString& made : {sound, progressive}) {
    base::DirectRunControl control;
    ASSERT_TRUE(ConvertImagesToPdf({made, {}}, control).done());
    EXPECT_TRUE(mediatest::qpdfCheckClean(ImagePdfOutputPath(made)));
  }
}
