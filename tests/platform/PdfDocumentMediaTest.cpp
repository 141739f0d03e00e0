#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <qpdf/QPDF.hh>

#include "MediaTestSupport.h"
#include "PdfTestSupport.h"
#include "platform/pdf/FontFace.h"
#include "platform/pdf/PdfDocument.h"
#include "support/ImageFixtures.h"

using namespace pdf;

namespace {

const QString kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct WordBox {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// pdftotext's word boxes, y measured from the top of the page.
std::map<QString, WordBox> wordBoxes(const QString& pdfPath, const QString& htmlPath) {
  mediatest::runTool("pdftotext", {"-bbox", pdfPath, htmlPath});
  std::map<QString, WordBox> words;
  QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  const QString html = QString::fromUtf8(mediatest::readAll(htmlPath));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    words[m.captured(5)] = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                            m.captured(4).toDouble()};
  }
  return words;
}

// Writes a one-page document at `path` with a word set in the font found by
// the name "Quirefont", and reads back the name of the one font its page
// uses, its subset tag cut off.
void writeQuirefontWord(PdfDocument& doc, const ErrorLog& log, const QString& path, std::string* embedded) {
  ASSERT_TRUE(doc.CreateNewPDF(path));
  ASSERT_TRUE(doc.Append());
  ASSERT_GE(doc.SetFont("Quirefont", 0, 12, true, 39), 0);
  ASSERT_TRUE(doc.WriteText(20, 20, "Quire"));
  ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
  QPDF back;
  back.processFile(QFile::encodeName(path).constData());
  QPDFObjectHandle page = back.getAllPages()[0];
  QPDFObjectHandle fonts = page.getKey("/Resources").getKey("/Font");
  ASSERT_EQ(fonts.getKeys().size(), 1u);
  const std::string name = fonts.getKey(*fonts.getKeys().begin()).getKey("/BaseFont").getName();
  *embedded = name.substr(name.find('+') + 1);
}

QRect colourRegion(const QImage& image, std::function<bool(QRgb)> match) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (match(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// The slug-line and colour-bar calls as the marks make them: a font that is
// not installed, Unicode and Windows-1252 text, bottom-up and top-down pages,
// text in the fill colour.
TEST(PdfDocumentText, WritesSearchableSubsetTextThatMeasuresAsDrawn) {
  QTemporaryDir folder;
  const QString path = folder.filePath("text.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(path));
  ASSERT_TRUE(doc.Append());
  doc.SetPageWidth(400);
  doc.SetPageHeight(300);
  EXPECT_LT(doc.GetTextWidth("no font yet"), 1e-9);  // reported, not a crash
  log.errors.clear();

  ASSERT_GE(doc.SetFont("Verdana", 0, 12, true, 39), 0);
  ASSERT_EQ(doc.fontSubstitutions().size(), 1);
  EXPECT_TRUE(doc.fontSubstitutions()[0].startsWith("Verdana -> ")) << doc.fontSubstitutions()[0].toStdString();
  const double slugWidth = doc.GetTextWidth("Catalogue");
  EXPECT_GT(slugWidth, 30);
  EXPECT_NEAR(doc.GetTextWidth("Catalogue   "), slugWidth + 3 * doc.GetTextWidth(" "), 1e-9);
  ASSERT_TRUE(doc.WriteText(50, 40, "Catalogue"));

  // Magenta text: the fill colour of the colour space in force.
  ASSERT_TRUE(doc.SetColorSpace(kDeviceCMYK));
  ASSERT_TRUE(doc.SetFillColor(CMYK(0, 255, 0, 0)));
  ASSERT_GE(doc.SetFontEx("DejaVu Sans", 0, 40, true, 2), 0);
  ASSERT_TRUE(doc.SetTextDrawMode(0));
  ASSERT_TRUE(doc.WriteTextAnsi(50, 150, QString::fromUtf8("Magenta\u2192")));
  const double magentaWidth = doc.GetTextWidth("Magenta?");

  // Top-down: the baseline lies 30 points below the top edge.
  ASSERT_TRUE(doc.SetPageCoords(1));
  ASSERT_TRUE(doc.SetFillColor(CMYK(0, 0, 0, 255)));
  ASSERT_GE(doc.SetFont("DejaVu Sans", 0, 10, true, 39), 0);
  ASSERT_TRUE(doc.WriteText(50, 30, QString::fromUtf8("Oben\u00e4")));
  EXPECT_FALSE(doc.SetTextDrawMode(9));
  EXPECT_TRUE(log.has(ErrorKind::Value));
  log.errors.clear();

  ASSERT_TRUE(doc.EndPage());
  std::optional<QImage> picture = doc.RenderPageToPicture(1, kMediaBox, 72);
  ASSERT_TRUE(picture);
  const QRect magenta =
      colourRegion(*picture, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) > 100; });
  ASSERT_FALSE(magenta.isEmpty());
  EXPECT_NEAR(magenta.left(), 50, 4);
  EXPECT_NEAR(magenta.right(), 50 + magentaWidth, 5);
  EXPECT_NEAR(magenta.top(), 300 - 150 - 40 * 0.73, 4);  // cap height above the baseline

  ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  QString check;
  EXPECT_TRUE(qpdfCheckClean(path, &check)) << check.toStdString();

  auto words = wordBoxes(path, folder.filePath("words.html"));
  ASSERT_TRUE(words.count("Catalogue") && words.count("Magenta?") && words.count(QString::fromUtf8("Oben\u00e4")))
      << mediatest::runTool("pdftotext", {path, "-"}).toStdString();
  EXPECT_NEAR(words["Catalogue"].xMin, 50, 0.01);
  EXPECT_NEAR(words["Catalogue"].xMax - words["Catalogue"].xMin, slugWidth, 0.01);
  EXPECT_NEAR(words["Magenta?"].xMax - words["Magenta?"].xMin, magentaWidth, 0.01);
  // pdftotext measures from the top: the bottom-up line sits near the foot,
  // the top-down one near the head.
  EXPECT_GT(words["Catalogue"].yMin, 240);
  EXPECT_LT(words[QString::fromUtf8("Oben\u00e4")].yMin, 30);
  EXPECT_GT(words[QString::fromUtf8("Oben\u00e4")].yMax, 25);

  // One embedded subset per face, far smaller than the face itself.
  QPDF back;
  back.processFile(QFile::encodeName(path).constData());
  QPDFObjectHandle firstPage = back.getAllPages()[0];
  QPDFObjectHandle fonts = firstPage.getKey("/Resources").getKey("/Font");
  std::set<QPDFObjGen> programs;
  for (auto [name, font] : fonts.ditems()) {
    QPDFObjectHandle file =
        font.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor").getKey("/FontFile2");
    ASSERT_TRUE(file.isStream()) << name;
    EXPECT_LT(file.getStreamData()->getSize(), size_t(QFile(kDejaVu).size() / 20)) << name;
    programs.insert(file.getObjGen());
  }
  EXPECT_EQ(fonts.getKeys().size(), programs.size());
}

// One object writes document after document with the font of a search
// folder: a font file replaced between two of them is read again.
TEST(PdfDocumentText, AFontFileReplacedBetweenDocumentsIsReadAgain) {
  QTemporaryDir folder;
  const QString font = folder.filePath("Quirefont.ttf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.AddFontSearchPath(folder.path(), false));
  const struct {
    const char* file;
    const char* name;
  } rounds[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans"},
                {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans"},
                {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVuSans-Bold"}};
  int n = 0;
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.name);
    if (QFile::exists(font) && n == 2) {
      ASSERT_TRUE(QFile::remove(font));
    }
    if (!QFile::exists(font)) {
      ASSERT_TRUE(QFile::copy(QString::fromLatin1(round.file), font));
    }
    std::string embedded;
    ASSERT_NO_FATAL_FAILURE(
        writeQuirefontWord(doc, log, folder.filePath(QStringLiteral("doc %1.pdf").arg(n++)), &embedded));
    EXPECT_EQ(embedded, round.name);
  }
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
}

// A font file rewritten in place, to the same size and within the same
// millisecond, is another font all the same: the next document embeds it,
// not the face read before.
TEST(PdfDocumentText, AFontFileRewrittenInPlaceAtTheSameSizeAndTimeIsReadAgain) {
  QTemporaryDir folder;
  const QString font = folder.filePath("Quirefont.ttf");
  QByteArray regular = mediatest::readAll("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  QByteArray bold = mediatest::readAll("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  ASSERT_FALSE(regular.isEmpty());
  ASSERT_FALSE(bold.isEmpty());
  // A face's tables are found from its directory: bytes after them are not read.
  const qsizetype size = std::max(regular.size(), bold.size());
  regular.append(size - regular.size(), '\0');
  bold.append(size - bold.size(), '\0');
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.AddFontSearchPath(folder.path(), false));
  const struct {
    const QByteArray* bytes;
    long nanoseconds;
    const char* name;
  } rounds[] = {{&regular, 100000, "DejaVuSans"}, {&bold, 400000, "DejaVuSans-Bold"}};
  int n = 0;
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.name);
    QFile file(font);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(*round.bytes), size);
    file.close();
    const timespec times[2] = {{1700000000, round.nanoseconds}, {1700000000, round.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(font).constData(), times, 0), 0);
    std::string embedded;
    ASSERT_NO_FATAL_FAILURE(
        writeQuirefontWord(doc, log, folder.filePath(QStringLiteral("doc %1.pdf").arg(n++)), &embedded));
    EXPECT_EQ(embedded, round.name);
  }
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
}

TEST(PdfDocumentText, FontCallsWithoutADocumentOrFontFail) {
  PdfDocument doc;
  ErrorLog log(doc);
  EXPECT_LT(doc.SetFont("DejaVu Sans", 0, 12, true, 39), 0);
  ASSERT_TRUE(doc.CreateNewPDF());
  EXPECT_FALSE(doc.WriteText(10, 10, "no page"));
  ASSERT_TRUE(doc.Append());
  EXPECT_FALSE(doc.WriteText(10, 10, "no font"));
  EXPECT_LT(doc.SetFont("DejaVu Sans", 0, 0, true, 39), 0);
  EXPECT_LT(doc.SetFont("DejaVu Sans", 0, std::nan(""), true, 39), 0);
  ASSERT_GE(doc.SetFont("DejaVu Sans", 0, 12, true, 39), 0);
  EXPECT_TRUE(doc.WriteText(10, 10, ""));  // nothing to draw is no failure
  EXPECT_EQ(log.errors.size(), 5u) << log.text().toStdString();
  for (const auto& e : log.errors) EXPECT_EQ(e.kind, ErrorKind::Value);
}

namespace {

// A black 8-bit gray TIFF with its resolution stored.
void writeGrayTiff(const QString& path, int w, int h, float xRes, float yRes, uint16_t unit) {
  testsupport::TiffLayout gray;
  gray.photometric = PHOTOMETRIC_MINISBLACK;
  gray.samples = 1;
  gray.compression = COMPRESSION_NONE;
  gray.xResolution = xRes;
  gray.yResolution = yRes;
  gray.unit = unit;
  testsupport::writeTiff(path, gray, w, h, [](int, int, int) { return 0u; });
}

}  // namespace

// The image-to-PDF conversion: format and resolution read, the page sized
// from them, the image drawn over it; a JPEG arrives in the file unchanged.
TEST(PdfDocumentImages, ConvertsImagesToPages) {
  QTemporaryDir folder;
  const QString tiff = folder.filePath("scan.tif");
  writeGrayTiff(tiff, 300, 240, 300, 150, RESUNIT_INCH);
  QImage photo(60, 40, QImage::Format_RGB32);
  photo.fill(QColor(220, 20, 20));
  photo.setDotsPerMeterX(5906);  // 150 per inch
  photo.setDotsPerMeterY(5906);
  const QString jpeg = folder.filePath("photo.jpg");
  ASSERT_TRUE(photo.save(jpeg, "JPG"));

  PdfDocument doc;
  ErrorLog log(doc);
  int width = 0, height = 0, bits = 0, zip = -1, resX = -1, resY = -1;
  ASSERT_TRUE(doc.ReadImageFormat(tiff, width, height, bits, zip));
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 240);
  EXPECT_EQ(bits, 8);
  ASSERT_TRUE(doc.ReadImageResolution(tiff, 1, resX, resY));
  EXPECT_EQ(resX, 300);
  EXPECT_EQ(resY, 150);
  ASSERT_TRUE(doc.ReadImageFormat(jpeg, width, height, bits, zip));
  EXPECT_EQ(bits, 24);
  EXPECT_EQ(zip, 0);
  EXPECT_FALSE(doc.ReadImageFormat(folder.filePath("missing.jpg"), width, height, bits, zip));
  EXPECT_TRUE(log.errors.empty());  // queries answer; they report nothing

  const QString out = folder.filePath("photo.jpg.pdf");
  ASSERT_TRUE(doc.CreateNewPDF(out));
  ASSERT_TRUE(doc.SetPDFVersion(3));
  ASSERT_TRUE(doc.Append());
  ASSERT_TRUE(doc.SetPageWidth(60));
  ASSERT_TRUE(doc.SetPageHeight(40));
  const int handle = doc.InsertImageEx(0, 0, 60, 40, jpeg, 1);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(doc.InsertImageEx(10, 10, 0, 0, jpeg, 1), handle);  // stored once
  EXPECT_LT(doc.InsertImageEx(0, 0, 60, 40, folder.filePath("missing.jpg"), 1), 0);
  EXPECT_TRUE(log.has(ErrorKind::File));
  log.errors.clear();
  ASSERT_TRUE(doc.EndPage());
  std::optional<QImage> picture = doc.RenderPageToPicture(1, kMediaBox, 72);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), QSize(60, 40));
  EXPECT_GT(qRed(picture->pixel(30, 20)), 180);
  EXPECT_LT(qGreen(picture->pixel(30, 20)), 80);
  ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
  QString check;
  EXPECT_TRUE(qpdfCheckClean(out, &check)) << check.toStdString();

  QPDF back;
  back.processFile(QFile::encodeName(out).constData());
  EXPECT_EQ(back.getPDFVersion(), "1.3");
  QPDFObjectHandle firstPage = back.getAllPages()[0];
  QPDFObjectHandle xobjects = firstPage.getKey("/Resources").getKey("/XObject");
  ASSERT_EQ(xobjects.getKeys().size(), 1u);
  auto raw = xobjects.getKey(*xobjects.getKeys().begin()).getRawStreamData();
  const QByteArray bytes = mediatest::readAll(jpeg);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()),
            std::string(bytes.constData(), bytes.size()));
  // The natural size of a 150-per-inch image.
  EXPECT_NE(pageContent(out, 0).find("28.8 0 0 19.2 10 10 cm"), std::string::npos) << pageContent(out, 0);
}

// Page to image: a page imported from a file, written as TIFF and JPEG at the
// asked resolution.
TEST(PdfDocumentRaster, RendersAnImportedPageToImageFiles) {
  QTemporaryDir folder;
  const QString source = folder.filePath("source.pdf");
  {
    QPDF pdf;
    pdf.emptyPDF();
    mediatest::addPage(pdf, 144, 72, "0 g 0 0 10 10 re f\n");
    mediatest::writePdf(pdf, source);
  }
  struct Case {
    const char* name;
    int colorMode, compression, format;
  } cases[] = {{"page.tiff", 1, 4, 0}, {"page.jpg", 2, 1, 1}};
  for (const Case& c : cases) {
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF());
    ASSERT_GE(doc.OpenImportFile(source, 0, ""), 0);
    ASSERT_TRUE(doc.Append());
    ASSERT_GE(doc.ImportPageEx(1, 1.0, 1.0), 0);
    ASSERT_TRUE(doc.EndPage());
    const QString out = folder.filePath(c.name);
    ASSERT_TRUE(doc.RenderPageToImage(1, out, 150, 144, 72, 0, c.colorMode, c.compression, c.format))
        << log.text().toStdString();
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
    int width = 0, height = 0, bits = 0, zip = 0, resX = 0, resY = 0;
    ASSERT_TRUE(doc.ReadImageFormat(out, width, height, bits, zip));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 150);
    ASSERT_TRUE(doc.ReadImageResolution(out, 1, resX, resY));
    EXPECT_EQ(resX, 150);
    EXPECT_EQ(resY, 150);
    EXPECT_FALSE(doc.RenderPageToImage(2, out, 150, 144, 72, 0, c.colorMode, c.compression, c.format));
    EXPECT_TRUE(log.has(ErrorKind::Value));
    doc.FreePDF();
  }
}

// Alpha becomes a soft mask, or with transparency off is flattened onto
// white: a half-transparent black pixel turns mid gray, a clear one white.
TEST(PdfDocumentImages, TransparencyOffFlattensAlphaOntoWhite) {
  QTemporaryDir folder;
  const QString path = folder.filePath("rgba.tif");
  {
    testsupport::TiffLayout rgba;
    rgba.samples = 4;
    rgba.extras = {EXTRASAMPLE_UNASSALPHA};
    rgba.compression = COMPRESSION_NONE;
    // Black, half transparent on the left and clear on the right.
    ASSERT_NO_FATAL_FAILURE(
        testsupport::writeTiff(path, rgba, 2, 1, [](int x, int, int s) { return s == 3 && x == 0 ? 128u : 0u; }));
  }
  for (bool transparency : {true, false}) {
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.SetUseTransparency(transparency));
    const QString out = folder.filePath(transparency ? "with.pdf" : "without.pdf");
    ASSERT_TRUE(doc.CreateNewPDF(out));
    ASSERT_TRUE(doc.Append());
    ASSERT_GE(doc.InsertImageEx(0, 0, 20, 10, path, 1), 0) << log.text().toStdString();
    ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
    QPDF back;
    back.processFile(QFile::encodeName(out).constData());
    QPDFObjectHandle page = back.getAllPages()[0];
    QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
    QPDFObjectHandle image = xobjects.getKey(*xobjects.getKeys().begin());
    EXPECT_EQ(image.getDict().getKey("/SMask").isStream(), transparency);
    auto data = image.getStreamData();
    ASSERT_EQ(data->getSize(), 6u);
    const unsigned char* p = data->getBuffer();
    if (transparency) {
      EXPECT_EQ(p[0], 0);
    } else {
      EXPECT_NEAR(p[0], 127, 1);
      EXPECT_EQ(p[3], 255);
    }
  }
}

// The slug line and tile mark set only the stroke colour after choosing the
// registration colour; their filled text must still print, at full tint.
TEST(PdfDocumentText, TextAfterChoosingASeparationPrintsAtFullTint) {
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.Append());
  doc.SetPageWidth(300);
  doc.SetPageHeight(100);
  const int all = doc.CreateSeparationCS("All", kDeviceCMYK, -1, CMYK(255, 255, 255, 255));
  ASSERT_GE(all, 0);
  ASSERT_TRUE(doc.SetFillColor(0));
  ASSERT_TRUE(doc.SetExtColorSpace(all));
  ASSERT_TRUE(doc.SetStrokeColor(255));
  ASSERT_GE(doc.SetFont("Verdana", 0, 20, true, 39), 0);
  ASSERT_TRUE(doc.WriteText(10, 40, "Tile 2 of 3 (Page 5)"));
  ASSERT_TRUE(doc.EndPage());
  std::optional<QImage> picture = doc.RenderPageToPicture(1, kMediaBox, 72);
  ASSERT_TRUE(picture);
  const QRect ink = colourRegion(*picture, [](QRgb p) { return qGray(p) < 100; });
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.left(), 10, 3);
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
}
