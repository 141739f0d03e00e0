// Imposes a book 8-up (4 x 2, the top row turned) on sheets with crop and
// registration marks, through the PDF layer, as the imposition does.
//
// Usage: qb_bench_pdf_impose <book.pdf> <sheets.pdf> [registration mark.pdf]

#include <QString>

#include <cstdio>

#include "platform/ProgramEntry.h"
#include "platform/pdf/PdfDocument.h"

namespace {

constexpr double kPageW = 419.53, kPageH = 595.28;  // A5

int impose(const QString& in, const QString& out, const QString& marks) {
  pdf::PdfDocument doc;
  bool failed = false;
  doc.setErrorHandler([&](const pdf::PdfError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message));
    failed = true;
  });
  const int cols = 4, rows = 2, margin = 40;
  const double sheetW = cols * kPageW + 2 * margin, sheetH = rows * kPageH + 2 * margin;
  doc.CreateNewPDF(out);
  doc.SetPDFVersion(5);
  const int all = doc.CreateSeparationCS("All", pdf::kDeviceGray, 0, 0);
  doc.SetImportFlags(0x80000000);
  doc.SetImportFlags2(3);
  if (doc.OpenImportFile(in, 0, QString()) < 0) return 1;
  const int pages = doc.GetInPageCount();
  int registration = -1;
  for (int first = 1; first <= pages; first += cols * rows) {
    doc.Append();
    doc.SetPageWidth(sheetW);
    doc.SetPageHeight(sheetH);
    doc.SetBBox(pdf::kTrimBox, margin, margin, sheetW - margin, sheetH - margin);
    for (int cell = 0; cell < cols * rows && first + cell <= pages; ++cell) {
      const int row = cell / cols, col = cell % cols;
      const double x = margin + col * kPageW, y = margin + row * kPageH;
      // As the imposition does: each cell opens its page's file (parsed once).
      doc.CloseImportFile();
      doc.OpenImportFile(in, 0, QString());
      const int handle = doc.ImportPage(first + cell);
      doc.SetFillColorSpace(pdf::kDeviceCMYK);
      doc.SetFillColor(pdf::CMYK(0, 0, 0, 0));
      doc.SetLineWidth(0);
      doc.Rectangle(x, y, kPageW, kPageH, pdf::kPathFill);
      doc.Rectangle(x, y, kPageW, kPageH, pdf::kPathNoPaint);
      doc.SaveGraphicState();
      doc.ClipPath(pdf::kClipNonZero, pdf::kPathNoPaint);
      // The top row stands on its head, as on a work-and-turn sheet.
      const bool turned = row == 1;
      doc.RotateCoords(turned ? 180 : 0, 0, 0);
      if (turned) doc.PlaceTemplateEx(handle, -(x + kPageW), -(y + kPageH), kPageW, kPageH);
      else doc.PlaceTemplateEx(handle, x, y, kPageW, kPageH);
      doc.RestoreGraphicState();
      doc.ClosePath(pdf::kPathNoPaint);
    }
    doc.CloseImportFile();
    // Crop marks in the registration colour, registration marks as artwork.
    doc.SetExtColorSpace(all);
    doc.SetStrokeColor(255);
    doc.SetLineWidth(0.25);
    for (int c = 0; c <= cols; ++c) {
      const double x = margin + c * kPageW;
      doc.MoveTo(x, 5);
      doc.LineTo(x, margin - 5);
      doc.StrokePath();
      doc.MoveTo(x, sheetH - margin + 5);
      doc.LineTo(x, sheetH - 5);
      doc.StrokePath();
    }
    if (!marks.isEmpty() && doc.OpenImportFile(marks, 0, QString()) >= 0) {
      registration = doc.ImportPage(1);
      doc.PlaceTemplateEx(registration, sheetW / 2 - 7, sheetH - margin + 8, 0, 0);
      doc.PlaceTemplateEx(registration, sheetW / 2 - 7, margin - 22, 0, 0);
      doc.CloseImportFile();
    }
    doc.EndPage();
  }
  const bool closed = doc.CloseFile();
  return closed && !failed ? 0 : 1;
}

}  // namespace

int programMain(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: qb_bench_pdf_impose <book.pdf> <sheets.pdf> [mark.pdf]\n");
    return 2;
  }
  return impose(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
}
