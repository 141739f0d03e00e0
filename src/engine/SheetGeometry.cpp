#include "engine/SheetGeometry.h"

#include <algorithm>
#include <stdexcept>

#include "base/Colors.h"
#include "engine/PictureSheetDevice.h"
#include "settings/SettingsValue.h"

namespace engine {

SheetLayout ComputeSheetLayout(const SheetInput& in) {
  SheetLayout s;
  s.MediaWidth = in.MediaWidthField;
  s.MediaHeight = in.MediaHeightField;
  s.MediaX = in.MediaX;
  s.MediaY = in.MediaY;
  s.GrippertoTrim = in.GrippertoTrim;
  s.TrimmedOutputMode = in.OutputMethod == 0 && in.TrimmedOutputMode;

  if (in.HorizontalRepeat < 0 || in.VerticalRepeat < 0 ||
      in.VerticalFoldingSpace.size() < size_t(in.HorizontalRepeat) + 1 ||
      in.HorizontalFoldingSpace.size() < size_t(in.VerticalRepeat) + 1)
    throw std::out_of_range("a gap list lacks entries for the grid");
  // The sheet edges (first and last entries) are not part of the block.
  for (int i = 1; i <= in.HorizontalRepeat - 1; ++i) s.TotalFoldingSpaceX += in.VerticalFoldingSpace.at(size_t(i));
  for (int i = 1; i <= in.VerticalRepeat - 1; ++i) s.TotalFoldingSpaceY += in.HorizontalFoldingSpace.at(size_t(i));
  s.TotalCropWidth = s.TotalFoldingSpaceX + in.CropedWidthMain * in.HorizontalRepeat;
  s.TotalCropHeight = s.TotalFoldingSpaceY + in.CropedHeightMain * in.VerticalRepeat;
  const double TCW = s.TotalCropWidth, TCH = s.TotalCropHeight;
  const double MW = s.MediaWidth, MH = s.MediaHeight;

  if (in.OutputMethod == 0) {
    s.PlatePreviewMode = false;
    double PW = MW, PH = MH;
    if (in.ProofOutputFlag) {
      // A proof is the paper, whatever trimming and lay marks ask.
    } else if (s.TrimmedOutputMode) {
      const double g = in.GripperField;
      PW = TCW + 2 * g;
      PH = TCH + 2 * g;
      s.PlateGripper = g;
      s.MediaX = (PW - MW) / 2;
      s.MediaY = (PH - MH) / 2;
    } else if (in.LayMarkCheckBox) {
      PW = MW + 2 * in.SideLayWidth;
      s.MediaX = in.SideLayWidth;
    }
    s.PlateWidth = PW;
    s.PlateHeight = PH;
    if (s.TrimmedOutputMode && !in.ProofOutputFlag) {
      s.StartingX = in.GripperField;
      s.StartingY = in.GripperField;
    } else {
      s.StartingX = std::max(0.0, (PW - TCW) / 2);
      s.StartingY = std::max(0.0, (PH - TCH) / 2);
    }
    s.GrippertoTrim = 0;
  } else {
    s.PlatePreviewMode = true;
    const double PW = in.SignatureWidthField, PH = in.SignatureHeightField;
    s.PlateWidth = PW;
    s.PlateHeight = PH;
    s.StartingX = (PW - TCW) / 2;
    s.MediaX = (PW - MW) / 2;
    const double LE = in.LeadingEdgeField, g = in.GripperField;
    s.PlateGripper = g;
    s.MediaY = LE - g;
    const double margin = std::max(in.CropMarkOffset, in.FoldingMarkOffset) + 15;
    switch (in.GripperTypePopup) {
      case qint32(GripperType::OnGripperSide):
        switch (in.GripperAllowPopup) {
          case qint32(GripperAllow::Default):
            s.StartingY = LE + margin;
            s.GrippertoTrim = margin;
            break;
          case qint32(GripperAllow::TrimMarksToGripperMargin):
            s.StartingY = LE;
            s.GrippertoTrim = 0;
            break;
          case qint32(GripperAllow::TrimMarksToBottomPaperEdge):
            s.StartingY = LE - g;
            s.GrippertoTrim = -g;
            break;
          default:
            break;
        }
        break;
      case qint32(GripperType::OnPaperCenter):
        s.StartingY = in.PlatePerfectingCenterField - TCH / 2;
        s.GrippertoTrim = s.StartingY - LE;
        break;
      default:
        if (in.GripperAllowCheckBox) {
          s.StartingY = LE;
          s.GrippertoTrim = 0;
        } else {
          s.StartingY = LE + g;
          s.GrippertoTrim = g;
        }
        break;
    }
  }

  // Duplex alignment: a positive X moves the block right, a positive Y down
  // the sheet; the page and the paper stay.
  const double X = in.PlateOffsetXField, Y = in.PlateOffsetYField;
  double sense = 0;
  switch (in.PlateOffsetFieldPopup) {
    case qint32(DuplexShift::MoveBoth):
      sense = 1;
      break;
    case qint32(DuplexShift::MoveFrontOnly):
      sense = in.IsBackSide ? 0 : 1;
      break;
    case qint32(DuplexShift::MoveBackOnly):
      sense = in.IsBackSide ? 1 : 0;
      break;
    case qint32(DuplexShift::MoveBothOpposite):
      sense = in.IsBackSide ? -1 : 1;
      break;
    default:
      break;
  }
  if (sense != 0) {
    s.StartingX += sense * X;
    s.StartingY -= sense * Y;
  }
  return s;
}

PreviewColors PreviewColors::Standard() {
  PreviewColors c;
  c.Plate = QColor(86, 157, 213);
  c.Paper = base::CMYColor(0.07, 0.06, 0.05);
  c.Margin = base::CMYColor(0.14, 0.14, 0.13);
  return c;
}

std::vector<BackgroundFill> SheetBackgroundFills(const SheetLayout& s, const PreviewColors& colors) {
  const QRectF whole(0, 0, s.PlateWidth, s.PlateHeight);
  const QRectF paper(s.MediaX, s.MediaY, s.MediaWidth, s.MediaHeight);
  if (s.PlatePreviewMode) return {{whole, colors.Plate}, {paper, colors.Paper}};
  if (s.TrimmedOutputMode) return {{whole, colors.Paper}};
  return {{whole, colors.Margin}, {paper, colors.Paper}};
}

QImage MakeSheetPreviewPicture(const SheetLayout& s, const PreviewColors& colors) {
  const qint32 w = settings::truncateToInt(s.PlateWidth), h = settings::truncateToInt(s.PlateHeight);
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;
  picture.fill(Qt::white);
  PictureSheetDevice device(picture, PictureSheetDevice::sheetTransform(s.PlateHeight, 1));
  for (const BackgroundFill& fill : SheetBackgroundFills(s, colors)) {
    device.setFillInk(Ink::rgb(fill.Color.red(), fill.Color.green(), fill.Color.blue()));
    device.rectangle(fill.Rect, Paint::Fill);
  }
  return picture;
}

double PreviewRatio(const QImage& picture, double plateWidth, double plateHeight) {
  if (picture.isNull() || plateWidth <= 0 || plateHeight <= 0) return 0;
  return std::min(picture.width() / plateWidth, picture.height() / plateHeight);
}

}  // namespace engine
