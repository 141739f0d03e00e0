#pragma once

// Fixtures and reference tools for the tests of the PDF utilities: small
// PDFs built with qpdf, Debian's own PDF and image tools run as processes,
// and picture comparison.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cmath>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <vector>

#include "platform/MediaTestSupport.h"
#include "utilities/TileRun.h"

namespace utiltest {

using mediatest::runTool;

// A page W x H (media box at `left`, `bottom`) painted with a few filled
// rectangles that make every quarter of it different, so that a turned,
// moved or cut page cannot match by accident. `tint` varies the colours
// between pages.
struct PageSpec {
  double width = 200;
  double height = 300;
  double left = 0;
  double bottom = 0;
  int rotate = 0;
  int tint = 0;
  bool cropBox = false;  // a crop box 10 points inside the media box
};

inline std::string pageArt(const PageSpec& p) {
  const double l = p.left, b = p.bottom, w = p.width, h = p.height;
  const double t = (p.tint % 5) * 0.15;
  char buf[1024];
  std::snprintf(buf, sizeof buf,
                "%.2f 0.1 0.2 rg %.1f %.1f %.1f %.1f re f\n"  // lower-left quarter
                "0.1 %.2f 0.9 rg %.1f %.1f %.1f %.1f re f\n"  // upper-right quarter
                "0 0 0 rg %.1f %.1f %.1f %.1f re f\n"         // a bar near the top left
                "1 0.8 0 rg %.1f %.1f %.1f %.1f re f\n",      // a square right of centre
                0.9 - t, l, b, w / 2, h / 2, 0.2 + t, l + w / 2, b + h / 2, w / 2, h / 2, l + 5, b + h - 20, w / 3,
                10.0, l + w * 0.6, b + h * 0.3, w / 6, w / 6);
  return buf;
}

inline void addArtPage(QPDF& pdf, const PageSpec& p) {
  QPDFObjectHandle page = mediatest::addPage(pdf, p.width, p.height, pageArt(p));
  page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                   p.left, p.bottom, p.left + p.width, p.bottom + p.height)));
  if (p.rotate) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.rotate));
  if (p.cropBox)
    page.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                    p.left + 10, p.bottom + 10, p.left + p.width - 10, p.bottom + p.height - 10)));
}

inline QString writeArtPdf(const QString& path, const std::vector<PageSpec>& pages) {
  QPDF pdf;
  pdf.emptyPDF();
  for (const PageSpec& p : pages) addArtPage(pdf, p);
  mediatest::writePdf(pdf, path);
  return path;
}

// A PDF whose cross-reference table cannot be found, so that a reader has
// to rebuild it: sound pages in a damaged file.
inline QString writeRepairablePdf(const QString& path, const std::vector<PageSpec>& pages) {
  // A plain cross-reference table and trailer, which a reader can find by
  // scanning the file.
  const QString sound = path + QStringLiteral(".sound");
  writeArtPdf(sound, pages);
  runTool(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=disable"), sound, path});
  QFile::remove(sound);
  QByteArray bytes = mediatest::readAll(path);
  bytes.truncate(bytes.lastIndexOf("startxref"));
  bytes += "startxref\n999999\n%%EOF\n";
  mediatest::writeAll(path, bytes);
  return path;
}

// A tile run of `source` into three tiles a page, with the shipped tile mark.
inline utilities::TileParameters tileParameters(const QString& source) {
  utilities::TileParameters p;
  p.source = source;
  p.tileMarkFile = QDir(qEnvironmentVariable("QB_RESOURCE_DIR")).filePath(QStringLiteral("TileMarkPDF.pdf"));
  p.splitCount = 3;
  p.overlap = 10;
  p.slugSpace = 20;
  p.markOffset = 2;
  return p;
}

// pdftoppm's rendering of every page of a file at `dpi`, as pictures in page
// order (pdftoppm shows the media box, or with "-cropbox" the crop box, with
// the page's rotation applied).
inline std::vector<QImage> rasterPages(const QString& pdf, int dpi = 72, const QStringList& extra = {}) {
  const QString prefix = pdf + QStringLiteral(".raster");
  QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png")};
  args << extra << pdf << prefix;
  runTool(QStringLiteral("pdftoppm"), args);
  QDir dir = QFileInfo(pdf).dir();
  QStringList files = dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
  std::vector<QImage> images;
  for (const QString& f : files) {
    images.push_back(QImage(dir.filePath(f)).convertToFormat(QImage::Format_RGB32));
    QFile::remove(dir.filePath(f));
  }
  return images;
}

// The largest difference of a channel between two pictures of one size, 255
// for pictures of different sizes.
inline int maxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 255;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// Pixels that differ by more than `tolerance` in a channel, as a share.
inline double differingShare(const QImage& a, const QImage& b, int tolerance = 40) {
  if (a.size() != b.size() || a.isNull()) return 1;
  long long bad = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance)
        ++bad;
    }
  return double(bad) / (double(a.width()) * a.height());
}

// Peak signal-to-noise ratio over the RGB channels, in dB.
inline double psnr(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) sum += double(d) * d;
    }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The page boxes and rotation of every page, resolved through the page tree,
// in a form two files can be compared by.
inline QStringList pageBoxes(const QString& file) {
  const QByteArray name = QFile::encodeName(file);
  QPDF q;
  q.processFile(name.constData());
  QStringList out;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages()) {
    QStringList parts;
    for (const char* key : {"/MediaBox", "/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"}) {
      QPDFObjectHandle box = page.getAttribute(key, false);
      parts << QString::fromLatin1(key) + QLatin1Char('=') +
                   (box.isArray() ? [&] {
                     QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
                     return QStringLiteral("%1 %2 %3 %4").arg(r.llx).arg(r.lly).arg(r.urx).arg(r.ury);
                   }()
                                  : QStringLiteral("-"));
    }
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    parts << QStringLiteral("/Rotate=%1").arg(rotate.isInteger() ? rotate.getIntValueAsInt() % 360 : 0);
    out << parts.join(QLatin1Char(' '));
  }
  return out;
}

}  // namespace utiltest
