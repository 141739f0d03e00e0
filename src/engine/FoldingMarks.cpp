#include <QPainter>

#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"
#include "services/Colors.h"
#include "services/ErrorReporting.h"

namespace engine {

void SideMarks::DraWWhiteSafeAreas(const MarkCell& cell) {
  try {
    const double e = settings.CropMarkOffset;
    if (pdf) {
      pdf->SetFillColorSpace(pdf::kDeviceCMYK);
      pdf->SetFillColor(services::PackCMYK(0, 0, 0, 0));
      pdf->SetLineWidth(0);
      pdf->Rectangle(cell.CropX - e, cell.CropY - e, cell.CropedWidth + 2 * e, cell.CropedHeight + 2 * e,
                     pdf::kPathFill);
    }
    if (preview) {
      QPainter painter(preview);
      painter.fillRect(int(cell.CropX - e), int(cell.CropYPreview - e), int(2 * e + cell.CropedWidth),
                       int(2 * e + cell.CropedHeight), services::CMYColor(0.07, 0.06, 0.05));
    }
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-0311"));
  }
}

void SideMarks::DrawFoldingMarks(const FoldingMarkList& f) {
  try {
    if (!settings.FoldingEnabled) return;
    if (pdf) {
      pdf->SetLineWidth(settings.FoldingMarklineWidth);
      if (settings.ColorMode == 2) {
        pdf->SetColorSpace(pdf::kDeviceGray);
        pdf->SetStrokeColor(0);
      } else {
        pdf->SetExtColorSpace(RegistrationColorHandle);
        pdf->SetStrokeColor(255);
      }
      for (int i = 0; i < f.FordingMarkVerX.size(); ++i) {
        pdf->MoveTo(f.FordingMarkVerX[i], f.FordingMarkVerY[i]);
        pdf->LineTo(f.FordingMarkVerX[i], f.FordingMarkVerY2[i]);
        pdf->StrokePath();
      }
      for (int i = 0; i < f.FordingMarkHorX.size(); ++i) {
        pdf->MoveTo(f.FordingMarkHorX[i], f.FordingMarkHorY[i]);
        pdf->LineTo(f.FordingMarkHorX2[i], f.FordingMarkHorY[i]);
        pdf->StrokePath();
      }
    }
    if (preview && showMarks) {
      QPainter painter(preview);
      painter.setPen(QPen(Qt::black, 1));
      for (int i = 0; i < f.FordingMarkVerX.size(); ++i)
        painter.drawLine(int(f.FordingMarkVerX[i] - 1), int(f.FordingMarkVerYPreview[i] - 1),
                         int(f.FordingMarkVerX[i] - 1), int(f.FordingMarkVerYPreview2[i] - 1));
      for (int i = 0; i < f.FordingMarkHorX.size(); ++i)
        painter.drawLine(int(f.FordingMarkHorX[i] - 1), int(f.FordingMarkHorYPreview[i] - 1),
                         int(f.FordingMarkHorX2[i] - 1), int(f.FordingMarkHorYPreview[i] - 1));
    }
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-011"));
  }
}

void SideMarks::MakeFoldingCrossMarks(const FoldingMarkList& f) {
  try {
    if (!settings.FoldingEnabled) return;
    if (pdf) {
      double w = 0, h = 0;
      const int handle = templates.ImportResourcePDFAsTemplate(*pdf, artwork.FoldingMarksFile, 1, w, h);
      if (handle >= 0) {
        const double r = w / 2;
        for (int i = 0; i < f.FoldingCrossX.size(); ++i)
          pdf->PlaceTemplateEx(handle, f.FoldingCrossX[i] - r, f.FoldingCrossY[i] - r, w, h);
      }
    }
    if (preview && showMarks && !artwork.FoldingMarkImage.isNull()) {
      QPainter painter(preview);
      const int s = artwork.FoldingMarkImage.width();
      const double r = s / 2.0;
      for (int i = 0; i < f.FoldingCrossX.size(); ++i) {
        const double px = f.FoldingCrossX[i] - r, py = f.FoldingCrossYPreview[i] - r;
        painter.drawImage(int(px), int(py), artwork.FoldingMarkImage);
        MakeEditableObject(&editableMarks, int(px - r), int(py - r), 2 * s, 2 * s, markkind::FoldingMark);
      }
    }
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

}  // namespace engine
