#include <gtest/gtest.h>
#include <tiffio.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "UtilityTestSupport.h"
#include "utilities/PdfToImageRun.h"
#include "utilities/UtilityFiles.h"

using namespace utilities;
using namespace utiltest;

namespace {

QImage readTiff(const QString& path) {
  TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
  if (!tif) return QImage();
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(size_t(w) * h);
  QImage image;
  if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    image = QImage(int(w), int(h), QImage::Format_RGB32);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t p = raster[size_t(y) * w + x];
        image.setPixel(int(x), int(y), qRgb(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)));
      }
  }
  TIFFClose(tif);
  return image;
}

QString tiffField(const QString& path, const char* field) {
  for (const QString& line : runTool("tiffinfo", {path}).split('\n'))
    if (line.trimmed().startsWith(QLatin1String(field))) return line.section(':', 1).trimmed();
  return QString();
}

// The mean of each `block` x `block` square: a dithered picture and a gray
// one that look alike from a little way off read the same.
QImage blockAverages(const QImage& image, int block) {
  QImage out(image.width() / block, image.height() / block, QImage::Format_RGB32);
  for (int by = 0; by < out.height(); ++by)
    for (int bx = 0; bx < out.width(); ++bx) {
      int sum = 0;
      for (int y = 0; y < block; ++y)
        for (int x = 0; x < block; ++x) sum += qGray(image.pixel(bx * block + x, by * block + y));
      const int g = sum / (block * block);
      out.setPixel(bx, by, qRgb(g, g, g));
    }
  return out;
}

// pdftoppm's gray rendering of every page, as pictures in page order.
std::vector<QImage> pdftoppmGray(const QString& pdf, int dpi) {
  const QString prefix = pdf + ".gray";
  runTool("pdftoppm", {"-r", QString::number(dpi), "-gray", pdf, prefix});
  std::vector<QImage> pages;
  for (int page = 1;; ++page) {
    const QString file = QStringLiteral("%1-%2.pgm").arg(prefix).arg(page);
    if (!QFile::exists(file)) break;
    pages.push_back(QImage(file).convertToFormat(QImage::Format_RGB32));
    QFile::remove(file);
  }
  return pages;
}

PdfToImageOptions options(int colorRow, int resolutionRow, int formatRow, int compressionRow) {
  PdfToImageOptions o;
  o.colorModeRow = colorRow;
  o.resolutionRow = resolutionRow;
  o.imageFormatRow = formatRow;
  o.compressionRow = compressionRow;
  return o;
}

}  // namespace

TEST(PdfToImage, OptionRulesKeepFormatAndCompressionConsistent) {
  struct Case {
    int color, format, compression;   // rows before
    int wantFormat, wantCompression;  // rows after
  } cases[] = {
      {2, 0, 2, 1, 1},  // Bitmap + JPEG: TIFF with LZW
      {2, 0, 0, 1, 1},  // Bitmap + JPEG + Flate: TIFF with LZW
      {2, 1, 1, 1, 1},  // Bitmap + TIFF + LZW: as it is
      {0, 0, 0, 0, 2},  // RGB + JPEG + Flate: JPEG compression
      {1, 0, 1, 0, 2},  // Grayscale + JPEG + LZW: JPEG compression
      {0, 1, 2, 1, 1},  // RGB + TIFF + JPEG: LZW
      {1, 1, 0, 1, 1},  // Grayscale + TIFF + Flate: LZW
      {0, 0, 2, 0, 2},  // already consistent
  };
  for (const Case& c : cases) {
    PdfToImageOptions o = options(c.color, 0, c.format, c.compression);
    const bool changed = CheckMenus(o);
    EXPECT_EQ(o.imageFormatRow, c.wantFormat);
    EXPECT_EQ(o.compressionRow, c.wantCompression);
    EXPECT_EQ(changed, c.format != c.wantFormat || c.compression != c.wantCompression);
    EXPECT_FALSE(CheckMenus(o));  // a second pass finds nothing to change
  }
  const DynaExportImagePropertiyClass fresh;
  EXPECT_EQ(fresh.Resolution, 72);
  EXPECT_EQ(fresh.Colormode, 1);
  EXPECT_EQ(fresh.PictureFormat, 0);
  const DynaExportImagePropertiyClass p = RenderPropertiesFor(options(0, 5, 0, 2), "/x.pdf");
  EXPECT_EQ(p.Colormode, 2);
  EXPECT_EQ(p.Resolution, 300);
  EXPECT_EQ(p.PictureFormat, 1);
  EXPECT_EQ(p.Compression, 1);
}

TEST(PdfToImage, PageRangeChecks) {
  QTemporaryDir dir;
  const QString pdf = writeArtPdf(dir.filePath("a.pdf"), {{144, 216}, {144, 216}, {144, 216}});
  struct Case {
    QString file;
    double from, to;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", 1, 3, "Please select a PDF file to convert", "BevelButton1"},
      {dir.filePath("gone.pdf"), 1, 3, "PDF file not exist!", "BevelButton1"},
      {pdf, 0, 3, "Please enter a valid page number", "FromTextField"},
      {pdf, 1, 4, "Please enter a valid page number", "ToTextField"},
      {pdf, 3, 2, "Please enter valid page numbers", "ToTextField"},
  };
  for (const Case& c : cases) {
    std::optional<PageRangeProblem> problem = CheckPagenumberLogics(c.file, c.from, c.to, 3);
    ASSERT_TRUE(problem) << c.message;
    EXPECT_EQ(problem->message, QLatin1String(c.message));
    EXPECT_EQ(problem->focus, QLatin1String(c.focus));
  }
  EXPECT_FALSE(CheckPagenumberLogics(pdf, 1, 3, 3));
  EXPECT_FALSE(CheckPagenumberLogics(pdf, 2, 2, 3));
}

// Against pdftoppm at the same resolution: exactly its pixel size, also on a
// page whose size at the resolution is a fraction of a pixel more than a
// whole number, close pixels, and the TIFF compression and photometric that
// were chosen. A crop box smaller than the media box and a /Rotate do not
// change the size: the image is the media box as shown.
TEST(PdfToImage, MatchesPdftoppm) {
  QTemporaryDir dir;
  const QString pdf =
      writeArtPdf(dir.filePath("brochure.pdf"),
                  {{144, 216}, {144, 216, 0, 0, 0, 1, true}, {216, 144, 0, 0, 90, 2}, {100.3, 200.7, 0, 0, 0, 3}});
  constexpr int kPages = 4;
  struct Case {
    PdfToImageOptions options;
    const char* toppmMode;
    const char* compression;  // tiffinfo's words; empty for JPEG
    const char* photometric;
    double minPsnr;
    bool dithered = false;  // compared as 8 x 8 block means with pdftoppm's gray
  } cases[] = {
      {options(0, 3, 0, 2), "-png", "", "", 26},                        // RGB JPEG, 150 dpi
      {options(1, 3, 1, 1), "-gray", "LZW", "min-is-black", 30},        // gray TIFF LZW
      {options(0, 1, 1, 1), "-png", "LZW", "RGB color", 30},            // RGB TIFF LZW, 72 dpi
      {options(2, 3, 1, 1), "-gray", "LZW", "min-is-white", 22, true},  // bitmap TIFF, dithered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toppmMode + std::string(" ") + c.compression + " " + c.photometric);
    PdfToImageParameters p;
    p.options = c.options;
    p.pdfFile = pdf;
    p.fromPage = 1;
    p.toPage = kPages;
    base::DirectRunControl control;
    RunResult result = ConvertPdfToImages(p, control);
    ASSERT_TRUE(result.done());
    ASSERT_TRUE(result.skipped.isEmpty()) << result.skipped.join('\n').toStdString();
    ASSERT_EQ(result.outputFiles.size(), kPages);
    const int format = p.options.imageFormatTag();
    const int dpi = p.options.resolution();
    EXPECT_EQ(result.outputFiles[0], PdfImageOutputPath(pdf, 1, format));
    std::vector<QImage> reference = QLatin1String(c.toppmMode) == QLatin1String("-gray")
                                        ? pdftoppmGray(pdf, dpi)
                                        : rasterPages(pdf, dpi, {QLatin1String(c.toppmMode)});
    ASSERT_EQ(reference.size(), size_t(kPages));
    for (int page = 0; page < kPages; ++page) {
      const QString file = result.outputFiles[page];
      QImage ours = format == 1 ? QImage(file).convertToFormat(QImage::Format_RGB32) : readTiff(file);
      ASSERT_FALSE(ours.isNull()) << file.toStdString();
      EXPECT_EQ(ours.size(), reference[size_t(page)].size()) << "page " << page + 1;
      // 100.3 x 200.7 points at 150 dpi are 208.96 x 418.13 pixels.
      if (page == 3 && dpi == 150) {
        EXPECT_EQ(ours.size(), QSize(209, 419));
      }
      QImage theirs = reference[size_t(page)];
      if (c.dithered) {
        ours = blockAverages(ours, 8);
        theirs = blockAverages(theirs, 8);
      }
      // The uneven page is drawn over the whole last pixel, where pdftoppm
      // leaves its fraction blank: edges move by under a pixel.
      EXPECT_GE(psnr(ours, theirs), page == 3 ? std::min(c.minPsnr, 18.0) : c.minPsnr) << "page " << page + 1;
      if (format == 0) {
        EXPECT_EQ(tiffField(file, "Compression Scheme"), QLatin1String(c.compression));
        EXPECT_EQ(tiffField(file, "Photometric Interpretation"), QLatin1String(c.photometric));
      }
    }
  }
}

// A solid spot red keeps its darkness in gray, where a weighting that
// favours red lightened it, and becomes a field of dots in 1-bit output,
// where a cut at half made it white. White paper and black type stay as
// they are.
TEST(PdfToImage, GrayAndBitmapKeepASolidRedSpotPatch) {
  QTemporaryDir dir;
  QPDF doc;
  doc.emptyPDF();
  QPDFObjectHandle resources = QPDFObjectHandle::parse(
      "<< /ColorSpace << /Red [/Separation /Red /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
      "/C1 [0 1 1 0] /N 1 >>] >> >>");
  mediatest::addPage(doc, 144, 72, "/Red cs 1 scn 0 0 96 72 re f 0 g 120 0 24 72 re f", resources);
  const QString pdf = dir.filePath("spot.pdf");
  mediatest::writePdf(doc, pdf);
  const std::vector<QImage> reference = pdftoppmGray(pdf, 72);
  ASSERT_EQ(reference.size(), 1u);
  const int toppmRed = qGray(reference[0].pixel(48, 36));

  for (int colorRow : {1, 2}) {
    PdfToImageParameters p;
    p.options = options(colorRow, 1, 1, 1);
    p.pdfFile = pdf;
    base::DirectRunControl control;
    RunResult result = ConvertPdfToImages(p, control);
    ASSERT_TRUE(result.done());
    ASSERT_EQ(result.outputFiles.size(), 1);
    const QImage image = readTiff(result.outputFiles[0]);
    ASSERT_EQ(image.size(), QSize(144, 72));
    auto share = [&](int x0, int x1) {  // the black share of the columns x0..x1-1
      int black = 0;
      for (int y = 0; y < 72; ++y)
        for (int x = x0; x < x1; ++x) black += qGray(image.pixel(x, y)) < 128;
      return black / double((x1 - x0) * 72);
    };
    if (colorRow == 1) {
      EXPECT_NEAR(qGray(image.pixel(48, 36)), toppmRed, 16) << "pdftoppm reads " << toppmRed;
    } else {
      EXPECT_NEAR(share(0, 96), 1 - toppmRed / 255.0, 0.1);
      EXPECT_EQ(share(98, 118), 0);
      EXPECT_EQ(share(122, 142), 1);
    }
  }
}

// A run renders every page from the file as it opened it: taking the file
// away after the first page leaves the others to be written all the same.
TEST(PdfToImage, EveryPageComesFromOneOpeningOfTheFile) {
  QTemporaryDir dir;
  const QString pdf = writeArtPdf(dir.filePath("a.pdf"), {{72, 72}, {72, 72, 0, 0, 0, 1}, {72, 72, 0, 0, 0, 2}});
  class RemovingControl : public base::DirectRunControl {
   public:
    QString file;
    void progress(int value, int maximum, const QString& message) override {
      base::DirectRunControl::progress(value, maximum, message);
      if (value == 1) QFile::remove(file);
    }
  } control;
  control.file = pdf;
  PdfToImageParameters p;
  p.options = options(0, 1, 0, 2);
  p.pdfFile = pdf;
  p.fromPage = 1;
  p.toPage = 3;
  RunResult result = ConvertPdfToImages(p, control);
  ASSERT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(result.done());
  EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join('\n').toStdString();
  EXPECT_EQ(result.outputFiles.size(), 3);
}

// A run of more images than are put into place together: at its end every
// image is in place under its own page's name (each page a width of its own),
// listed in page order, and no temporary file is left beside them.
TEST(PdfToImage, EveryImageOfALongRunIsInPlaceUnderItsPagesName) {
  QTemporaryDir dir;
  constexpr int kPages = 70;
  std::vector<PageSpec> pages;
  for (int i = 0; i < kPages; ++i) pages.push_back({40.0 + i, 30});
  const QString pdf = writeArtPdf(dir.filePath("long.pdf"), pages);
  PdfToImageParameters p;
  p.options = options(0, 1, 0, 2);
  p.pdfFile = pdf;
  p.fromPage = 1;
  p.toPage = kPages;
  base::DirectRunControl control;
  RunResult result = ConvertPdfToImages(p, control);
  ASSERT_TRUE(result.done());
  QStringList expected;
  for (int page = 1; page <= kPages; ++page) expected << PdfImageOutputPath(pdf, page, 1);
  EXPECT_EQ(result.outputFiles, expected);
  for (int page = 1; page <= kPages; ++page) EXPECT_EQ(QImage(expected[page - 1]).width(), 39 + page) << page;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kPages + 1);
}

// A throw that ends a run part way (here from its progress report, as
// memory running out would from anywhere in the page loop) keeps every image
// finished before it, in place and listed, within the first batch and past
// it, and leaves no temporary file.
TEST(PdfToImage, AThrowPartWayKeepsTheImagesFinishedBeforeIt) {
  constexpr int kPages = 45;
  std::vector<PageSpec> pages(kPages, PageSpec{40, 30});
  for (const int throwAtPage : {2, 5, 41}) {
    SCOPED_TRACE(throwAtPage);
    QTemporaryDir dir;
    const QString pdf = writeArtPdf(dir.filePath("a.pdf"), pages);
    class ThrowingControl : public base::DirectRunControl {
     public:
      int throwAt = 0;
      void progress(int value, int maximum, const QString& message) override {
        base::DirectRunControl::progress(value, maximum, message);
        if (value + 1 == throwAt) throw std::bad_alloc();
      }
    } control;
    control.throwAt = throwAtPage;
    PdfToImageParameters p;
    p.options = options(0, 1, 0, 2);
    p.pdfFile = pdf;
    p.fromPage = 1;
    p.toPage = kPages;
    RunResult result = ConvertPdfToImages(p, control);
    EXPECT_TRUE(result.failed());
    QStringList expected;
    for (int page = 1; page < throwAtPage; ++page) expected << PdfImageOutputPath(pdf, page, 1);
    EXPECT_EQ(result.outputFiles, expected);
    for (const QString& image : expected) EXPECT_EQ(QImage(image).width(), 40) << image.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), throwAtPage);
  }
}

// The window's preview of an image is shown only once the image is written;
// a preview that fails then (of either kind of throw) is the preview's
// failure alone: the image is in place, so it is listed as made, not
// skipped, and the run goes on to the pages after it.
TEST(PdfToImage, APreviewThatThrowsLeavesItsImageListedAsMade) {
  struct NotAStdException {};
  const std::function<void()> throws[] = {[] { throw std::runtime_error("preview failed"); },
                                          [] { throw NotAStdException{}; }};
  for (const std::function<void()>& fail : throws) {
    QTemporaryDir dir;
    const QString pdf = writeArtPdf(dir.filePath("a.pdf"), {{72, 72}, {72, 72, 0, 0, 0, 1}, {72, 72, 0, 0, 0, 2}});
    PdfToImageParameters p;
    p.options = options(0, 1, 0, 2);
    p.pdfFile = pdf;
    p.fromPage = 1;
    p.toPage = 3;
    int previews = 0;
    p.onImageWritten = [&](const QImage&) {
      if (++previews == 2) fail();
    };
    base::DirectRunControl control;
    RunResult result = ConvertPdfToImages(p, control);
    EXPECT_TRUE(result.done());
    EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join('\n').toStdString();
    QStringList expected;
    for (int page = 1; page <= 3; ++page) expected << PdfImageOutputPath(pdf, page, 1);
    EXPECT_EQ(result.outputFiles, expected);
    for (const QString& image : expected) EXPECT_EQ(QImage(image).width(), 72) << image.toStdString();
    EXPECT_EQ(previews, 3);
  }
}

// A run that wrote no image ends as a failure that says why, for a file and
// for a folder whose only PDF cannot be read.
TEST(PdfToImage, ARunThatWroteNothingFails) {
  QTemporaryDir dir;
  const QString broken = dir.filePath("broken.pdf");
  mediatest::writeAll(broken, "%PDF-1.4\nbroken");
  PdfToImageParameters file;
  file.options = options(0, 1, 0, 2);
  file.pdfFile = broken;
  PdfToImageParameters folder;
  folder.options = file.options;
  folder.folder = dir.path();
  for (const PdfToImageParameters& p : {file, folder}) {
    base::DirectRunControl control;
    RunResult result = ConvertPdfToImages(p, control);
    EXPECT_TRUE(result.failed());
    ASSERT_TRUE(result.failure);
    EXPECT_EQ(result.failure->message, QLatin1String("No image was written"));
    EXPECT_TRUE(result.failure->explanation.startsWith("broken.pdf")) << result.failure->explanation.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"broken.pdf"});
  }
}

TEST(PdfToImage, APageRenderedSmallerThanAskedIsNamedByItsSourcePage) {
  QTemporaryDir dir;
  // At 600 dpi the strip would be 116,667 pixels wide.
  const QString pdf = writeArtPdf(dir.filePath("strip.pdf"), {{144, 216}, {14000, 12}});
  PdfToImageParameters p;
  p.options = options(0, 7, 0, 2);
  p.pdfFile = pdf;
  p.fromPage = 1;
  p.toPage = 2;
  base::DirectRunControl control;
  RunResult result = ConvertPdfToImages(p, control);
  ASSERT_TRUE(result.done());
  ASSERT_EQ(result.outputFiles.size(), 2);
  EXPECT_LE(QImage(result.outputFiles[1]).width(), 32000);
  ASSERT_EQ(result.notes.size(), 1) << result.notes.join('\n').toStdString();
  EXPECT_TRUE(result.notes[0].startsWith("Page 2 of strip.pdf is too large to render at that size"))
      << result.notes[0].toStdString();
}

TEST(PdfToImage, FolderRunSkipsUnreadableFilesAndCancelStopsAtThePage) {
  QTemporaryDir dir;
  writeArtPdf(dir.filePath("x.pdf"), {{72, 72}, {72, 72}});
  writeArtPdf(dir.filePath("y.pdf"), {{72, 72}});
  mediatest::writeAll(dir.filePath("z.pdf"), "%PDF-1.4\nbroken");
  mediatest::writeAll(dir.filePath("notes.txt"), "text");
  PdfToImageParameters p;
  p.options = options(0, 1, 0, 2);
  p.folder = dir.path();
  base::DirectRunControl control;
  RunResult result = ConvertPdfToImages(p, control);
  ASSERT_TRUE(result.done());
  EXPECT_EQ(result.outputFiles,
            (QStringList{dir.filePath("y.pdf-001.jpg"), dir.filePath("x.pdf-001.jpg"), dir.filePath("x.pdf-002.jpg")}));
  ASSERT_EQ(result.skipped.size(), 1);
  EXPECT_TRUE(result.skipped[0].startsWith("z.pdf")) << result.skipped[0].toStdString();
  EXPECT_TRUE(control.messages.contains("Converting Page 2 of x.pdf  (3 of 3)"))
      << control.messages.join('\n').toStdString();

  QTemporaryDir single;
  const QString pdf = writeArtPdf(single.filePath("a.pdf"), {{72, 72}, {72, 72}, {72, 72}});
  PdfToImageParameters file;
  file.options = options(1, 1, 1, 1);
  file.pdfFile = pdf;
  file.fromPage = 1;
  file.toPage = 3;
  base::DirectRunControl cancelling;
  cancelling.cancelAfter(1);
  RunResult cancelled = ConvertPdfToImages(file, cancelling);
  EXPECT_TRUE(cancelled.cancelled());
  // The page in hand is finished and complete; nothing else, no temporary.
  EXPECT_EQ(QDir(single.path()).entryList(QDir::Files), (QStringList{"a.pdf", "a.pdf-001.tiff"}));
  EXPECT_FALSE(readTiff(single.filePath("a.pdf-001.tiff")).isNull());
  EXPECT_EQ(CheckPdfToImage(PdfToImageParameters{}),
            (UserMessage{"No PDF File Selected", "Please select a PDF file to convert"}));
}
