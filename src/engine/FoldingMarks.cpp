#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/SideMarks.h"
#include "settings/SettingsValue.h"

namespace engine {

void SideMarks::DraWWhiteSafeAreas(const PlacePDFData& cell) {
  try {
    const double e = settings.CropMarkOffset;
    const QRectF area(cell.CropX - e, cell.CropY - e, cell.CropedWidth + 2 * e, cell.CropedHeight + 2 * e);
    // White on the press; on the screen a faint tint, so that the band the
    // marks keep clear shows against the paper, even when marks are hidden.
    const QColor tint = base::CMYColor(0.07, 0.06, 0.05);
    drawMarks(
        SheetPart::SafeArea,
        [&](SheetDevice& device) {
          device.setAudience(Audience::Press);
          device.setFillInk(Ink::cmyk(0, 0, 0, 0));
          device.rectangle(area, Paint::Fill);
          device.setAudience(Audience::Preview);
          device.setFillInk(Ink::rgb(tint.red(), tint.green(), tint.blue()));
          device.rectangle(area, Paint::Fill);
        },
        false);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-0311"));
  }
}

void SideMarks::DrawFoldingMarks(const DataObjectListClass& f) {
  try {
    if (!settings.FoldingEnabled) return;
    drawMarks(SheetPart::FoldingMark, [&](SheetDevice& device) {
      device.setLineWidth(settings.FoldingMarklineWidth);
      device.setStrokeInk(markInk());
      for (const VerticalFoldingMark& m : f.FoldingMarksVertical) device.line(QLineF(m.X, m.Y, m.X, m.Y2));
      for (const HorizontalFoldingMark& m : f.FoldingMarksHorizontal) device.line(QLineF(m.X, m.Y, m.X2, m.Y));
    });
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-011"));
  }
}

void SideMarks::MakeFoldingCrossMarks(const DataObjectListClass& f) {
  try {
    if (!settings.FoldingEnabled) return;
    // The cross is as large on the sheet as its PDF artwork; without one, as
    // its picture at one pixel a point.
    double w = 0, h = 0;
    const int handle = pdf ? templates->ImportResourcePDFAsTemplate(*pdf, artwork.FoldingMarksFile, 1, w, h) : -1;
    if (handle < 0) w = artwork.FoldingMarkImage.width(), h = artwork.FoldingMarkImage.height();
    const double r = w / 2;
    // A double click picks the cross within its picture's width of the
    // centre.
    const double pick = artwork.FoldingMarkImage.width();
    drawMarks(SheetPart::FoldingMark, [&](SheetDevice& device) {
      for (const FoldingCross& c : f.FoldingCrosses) {
        Placement cross;
        cross.box = QRectF(c.X - r, c.Y - r, w, h);
        cross.pdfTemplate = handle;
        cross.picture = artwork.FoldingMarkImage;
        if (handle >= 0) cross.source = ArtworkSource(artwork.FoldingMarksFile);
        device.place(cross);
        if (pick > 0) device.region(QRectF(c.X - pick, c.Y - pick, 2 * pick, 2 * pick));
      }
    });
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

}  // namespace engine
