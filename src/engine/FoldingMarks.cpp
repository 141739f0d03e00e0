#include <QPainter>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"
#include "settings/SettingsValue.h"

namespace engine {

void SideMarks::DraWWhiteSafeAreas(const PlacePDFData& cell) {
  try {
    const double e = settings.CropMarkOffset;
    if (pdf) {
      pdf->SetFillColorSpace(pdf::kDeviceCMYK);
      pdf->SetFillColor(base::PackCMYK(0, 0, 0, 0));
      pdf->SetLineWidth(0);
      pdf->Rectangle(cell.CropX - e, cell.CropY - e, cell.CropedWidth + 2 * e, cell.CropedHeight + 2 * e,
                     pdf::kPathFill);
    }
    if (preview) {
      QPainter painter(preview);
      using settings::truncateToPixel;
      painter.fillRect(truncateToPixel(cell.CropX - e), truncateToPixel(cell.CropYPreview - e),
                       truncateToPixel(2 * e + cell.CropedWidth), truncateToPixel(2 * e + cell.CropedHeight),
                       base::CMYColor(0.07, 0.06, 0.05));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-0311"));
  }
}

void SideMarks::DrawFoldingMarks(const DataObjectListClass& f) {
  try {
    if (!settings.FoldingEnabled) return;
    if (pdf) {
      strokeAsMarks(settings.FoldingMarklineWidth);
      for (const VerticalFoldingMark& m : f.FoldingMarksVertical) {
        pdf->MoveTo(m.X, m.Y);
        pdf->LineTo(m.X, m.Y2);
        pdf->StrokePath();
      }
      for (const HorizontalFoldingMark& m : f.FoldingMarksHorizontal) {
        pdf->MoveTo(m.X, m.Y);
        pdf->LineTo(m.X2, m.Y);
        pdf->StrokePath();
      }
    }
    if (preview && showMarks) {
      QPainter painter(preview);
      painter.setPen(QPen(Qt::black, 1));
      using settings::truncateToPixel;
      for (const VerticalFoldingMark& m : f.FoldingMarksVertical)
        painter.drawLine(truncateToPixel(m.X - 1), truncateToPixel(m.YPreview - 1), truncateToPixel(m.X - 1),
                         truncateToPixel(m.YPreview2 - 1));
      for (const HorizontalFoldingMark& m : f.FoldingMarksHorizontal)
        painter.drawLine(truncateToPixel(m.X - 1), truncateToPixel(m.YPreview - 1), truncateToPixel(m.X2 - 1),
                         truncateToPixel(m.YPreview - 1));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-011"));
  }
}

void SideMarks::MakeFoldingCrossMarks(const DataObjectListClass& f) {
  try {
    if (!settings.FoldingEnabled) return;
    if (pdf) {
      double w = 0, h = 0;
      const int handle = templates->ImportResourcePDFAsTemplate(*pdf, artwork.FoldingMarksFile, 1, w, h);
      if (handle >= 0) {
        const double r = w / 2;
        for (const FoldingCross& c : f.FoldingCrosses) pdf->PlaceTemplateEx(handle, c.X - r, c.Y - r, w, h);
      }
    }
    if (preview && showMarks && !artwork.FoldingMarkImage.isNull()) {
      QPainter painter(preview);
      const int s = artwork.FoldingMarkImage.width();
      const double r = s / 2.0;
      for (const FoldingCross& c : f.FoldingCrosses) {
        const double px = c.X - r, py = c.YPreview - r;
        using settings::truncateToPixel;
        painter.drawImage(truncateToPixel(px), truncateToPixel(py), artwork.FoldingMarkImage);
        MakeEditableObject(EditableMarkList.get(), truncateToPixel(px - r), truncateToPixel(py - r), 2 * s, 2 * s,
                           markkind::FoldingMark);
      }
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

}  // namespace engine
