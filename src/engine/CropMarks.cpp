#include <QPainter>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

namespace {

struct Line {
  double x1, y1, x2, y2;
};

}  // namespace

void SideMarks::DrawCropMarks(const PlacePDFData& cell) {
  try {
    const double X = cell.CropX, Y = cell.CropY, W = cell.CropedWidth, H = cell.CropedHeight, T = cell.CropYPreview;
    const double O = settings.CropMarkOffset, L = settings.CropMarklength;
    // The eight lines in drawing order: the vertical ones at corners 0 to 3,
    // then the horizontal ones.
    const std::array<Line, 8> page = {{{X, Y - O, X, Y - O - L},
                                       {X, Y + H + O, X, Y + H + O + L},
                                       {X + W, Y + H + O, X + W, Y + H + O + L},
                                       {X + W, Y - O, X + W, Y - O - L},
                                       {X - O, Y, X - O - L, Y},
                                       {X - O, Y + H, X - O - L, Y + H},
                                       {X + W + O, Y + H, X + W + O + L, Y + H},
                                       {X + W + O, Y, X + W + O + L, Y}}};
    const std::array<Line, 8> picture = {{{X, T + H + O, X, T + H + O + L},
                                          {X, T - O, X, T - O - L},
                                          {X + W, T - O, X + W, T - O - L},
                                          {X + W, T + H + O, X + W, T + H + O + L},
                                          {X - O, T + H, X - O - L, T + H},
                                          {X - O, T, X - O - L, T},
                                          {X + W + O, T, X + W + O + L, T},
                                          {X + W + O, T + H, X + W + O + L, T + H}}};
    auto enabled = [&cell](int i) { return i < 4 ? cell.CropMarkVertical[i] : cell.CropMarkHorizontal[i - 4]; };

    if (pdf) {
      // A white underlay twice as wide keeps the marks readable over whatever
      // lies beneath, then the marks themselves on top.
      pdf->SetLineWidth(2 * settings.CropMarklineWidth);
      if (settings.ColorMode == 1) {
        pdf->SetColorSpace(pdf::kDeviceCMYK);
        pdf->SetStrokeColor(base::PackCMYK(0, 0, 0, 0));
      } else if (settings.ColorMode == 2) {
        pdf->SetColorSpace(pdf::kDeviceGray);
        pdf->SetStrokeColor(255);
      } else {
        pdf->SetExtColorSpace(RegistrationColorHandle);
        pdf->SetStrokeColor(0);
      }
      for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
          if (!enabled(i)) continue;
          pdf->MoveTo(page[i].x1, page[i].y1);
          pdf->LineTo(page[i].x2, page[i].y2);
          pdf->StrokePath();
        }
        strokeAsMarks(settings.CropMarklineWidth);
      }
    }
    if (preview && showMarks) {
      QPainter painter(preview);
      painter.setPen(QPen(QColor(30, 30, 30), 1));
      for (int i = 0; i < 8; ++i) {
        if (!enabled(i)) continue;
        painter.drawLine(int(picture[i].x1), int(picture[i].y1), int(picture[i].x2), int(picture[i].y2));
      }
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-010"));
  }
}

}  // namespace engine
