// Draws the mark artwork PDFs with the PDF layer and renders their preview
// pictures from the same files, so the preview and the press show one shape.
//
// Usage: qb_markpdfs <output folder>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QtPdf/QPdfDocument>

#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/ProgramEntry.h"
#include "platform/pdf/PdfDocument.h"

using pdf::PdfDocument;

namespace {

constexpr double kHairline = 0.5;

// A document with one page of the given size and a registration colour.
struct Artwork {
  PdfDocument doc;
  int all = -1;
  bool failed = false;

  Artwork(const QString& file, double w, double h) {
    doc.setErrorHandler([this](const pdf::PdfError& e) {
      std::fprintf(stderr, "markpdfs: %s\n", qPrintable(e.message));
      failed = true;
    });
    doc.CreateNewPDF(file);
    doc.SetPDFVersion(5);
    doc.SetDocInfo(pdf::kInfoCreator, QStringLiteral("Quirebind"));
    doc.Append();
    doc.SetPageWidth(w);
    doc.SetPageHeight(h);
    doc.SetBBox(pdf::kTrimBox, 0, 0, w, h);
    // Full tint of "All" prints on every plate.
    all = doc.CreateSeparationCS(QStringLiteral("All"), pdf::kDeviceGray, 0, 0);
  }
  void useRegistration() {
    doc.SetExtColorSpace(all);
    doc.SetColors(255);
  }
  void line(double x1, double y1, double x2, double y2) {
    doc.MoveTo(x1, y1);
    doc.LineTo(x2, y2);
    doc.StrokePath();
  }
  void circle(double cx, double cy, double r, int mode) {
    const int steps = 64;
    doc.MoveTo(cx + r, cy);
    for (int i = 1; i < steps; ++i) {
      const double a = 2 * M_PI * i / steps;
      doc.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    doc.ClosePath(mode);
  }
  bool finish() { return doc.CloseFile() && !failed; }
};

// Registration target: circle, inner disc and cross hairs, 14 pt square.
bool registrationMark(const QString& file, double size) {
  Artwork a(file, size, size);
  a.useRegistration();
  const double c = size / 2;
  a.doc.SetLineWidth(kHairline);
  a.circle(c, c, size * 0.34, pdf::kPathStroke);
  a.circle(c, c, size * 0.14, pdf::kPathFill);
  a.line(0, c, size, c);
  a.line(c, 0, c, size);
  return a.finish();
}

// Fold cross: a plus whose centre marks where two folds cross.
bool foldingCrossMark(const QString& file) {
  const double size = 14, c = size / 2;
  Artwork a(file, size, size);
  a.useRegistration();
  a.doc.SetLineWidth(kHairline);
  a.line(0, c, size, c);
  a.line(c, 0, c, size);
  a.circle(c, c, 2.5, pdf::kPathStroke);
  return a.finish();
}

// Side-lay mark: a bar astride the paper's edge with an arrow pointing at the
// guide, mirrored for the right-hand side.
bool sideLayMark(const QString& file, bool right) {
  const double w = 24, h = 40;
  Artwork a(file, w, h);
  a.useRegistration();
  const auto mx = [&](double x) { return right ? w - x : x; };
  a.doc.Rectangle(std::min(mx(10.5), mx(13.5)), 0, 3, h, pdf::kPathFill);
  a.doc.SetLineWidth(1);
  a.line(mx(2), h / 2, mx(22), h / 2);
  a.doc.MoveTo(mx(2), h / 2);
  a.doc.LineTo(mx(7), h / 2 + 4);
  a.doc.LineTo(mx(7), h / 2 - 4);
  a.doc.ClosePath(pdf::kPathFill);
  return a.finish();
}

// Fills text as outlines, so the artwork needs no font.
void fillText(PdfDocument& doc, const QString& text, double x, double baseline, double size) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(100);
  font.setBold(true);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const double scale = size / 100.0;
  bool any = false;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    if (poly.size() < 3) continue;
    doc.MoveTo(x + poly[0].x() * scale, baseline - poly[0].y() * scale);
    for (int i = 1; i < poly.size(); ++i) doc.LineTo(x + poly[i].x() * scale, baseline - poly[i].y() * scale);
    any = true;
  }
  if (any) doc.ClosePath(pdf::kPathFill);
}

// The default company info bar: a framed strip with the program's name in
// process black.
bool companyInfoBar(const QString& file) {
  const double w = 200, h = 14;
  Artwork a(file, w, h);
  a.doc.SetColorSpace(pdf::kDeviceCMYK);
  a.doc.SetColors(pdf::CMYK(0, 0, 0, 255));
  a.doc.SetLineWidth(kHairline);
  a.doc.Rectangle(0.25, 0.25, w - 0.5, h - 0.5, pdf::kPathStroke);
  fillText(a.doc, QStringLiteral("Quirebind"), 6, 3.5, 9);
  return a.finish();
}

// The preview picture of a mark: its PDF rendered at one pixel per point on
// a transparent ground.
bool renderPicture(const QString& pdfFile, const QString& pngFile) {
  QPdfDocument doc;
  if (doc.load(pdfFile) != QPdfDocument::Error::None) return false;
  const QSize size = doc.pagePointSize(0).toSize();
  QImage image = doc.render(0, size);
  if (image.isNull()) return false;
  return image.convertToFormat(QImage::Format_ARGB32).save(pngFile, "PNG");
}

}  // namespace

int programMain(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qb_markpdfs <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists() && !QDir().mkpath(out.path())) return 1;
  const auto at = [&](const char* name) { return out.filePath(QString::fromLatin1(name)); };
  bool ok = registrationMark(at("RegistrationMarkPDF.pdf"), 14) && foldingCrossMark(at("FoldingMarksPDF.pdf")) &&
            sideLayMark(at("SideLayLPDF.pdf"), false) && sideLayMark(at("SideLayRPDF.pdf"), true) &&
            registrationMark(at("TileMarkPDF.pdf"), 20) && companyInfoBar(at("CompanyInfoBar.pdf"));
  ok = ok && renderPicture(at("RegistrationMarkPDF.pdf"), at("RegistrationMarkimage.png")) &&
       renderPicture(at("FoldingMarksPDF.pdf"), at("FoldingMarkImage.png")) &&
       renderPicture(at("SideLayLPDF.pdf"), at("SideLayImageL.png")) &&
       renderPicture(at("SideLayRPDF.pdf"), at("SideLayImageR.png"));
  if (!ok) std::fprintf(stderr, "markpdfs: failed\n");
  return ok ? 0 : 1;
}
