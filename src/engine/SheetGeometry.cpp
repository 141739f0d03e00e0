/*
 * Works out where the plate, the paper and the block of pages lie for one side, then paints that
 * arrangement as the preview's background. ComputeSheetLayout sizes the block first, since every
 * starting position depends on it, then takes the digital or the press branch and shifts the block
 * last. SheetBackgroundFills picks its rectangles from the resulting layout, and
 * MakeSheetPreviewPicture draws them in order, so later fills cover earlier ones.
 */
#include "engine/SheetGeometry.h"

#include <algorithm>
#include <stdexcept>

#include "base/Colors.h"
#include "engine/PictureSheetDevice.h"
#include "engine/SideLayout.h"
#include "engine/SideRequest.h"
#include "settings/SettingsValue.h"

namespace engine {

SheetLayout ComputeSheetLayout(const SideGrid& grid, const RunSnapshot& job, const SideRequest& side) {
  const BookSettings& book = job.book;
  const bool digital = book.Method == OutputMethod::DigitalOrFilm;
  SheetLayout s;
  s.MediaWidth = book.MediaWidth;
  s.MediaHeight = book.MediaHeight;
  s.TrimmedOutputMode = digital && book.TrimOutputPDF;

  // Negative counts are tested first: a repeat of -1 cast to size_t and raised by one wraps to 0,
  // and the size tests would let it through. A grid of n columns needs n + 1 gaps, both edges
  // included.
  if (grid.HorizontalRepeat < 0 || grid.VerticalRepeat < 0 ||
      grid.VerticalFoldingSpace.size() < size_t(grid.HorizontalRepeat) + 1 ||
      grid.HorizontalFoldingSpace.size() < size_t(grid.VerticalRepeat) + 1)
    throw std::out_of_range("a gap list lacks entries for the grid");
  // The sheet edges (first and last entries) are not part of the block.
  for (int i = 1; i <= grid.HorizontalRepeat - 1; ++i) s.TotalFoldingSpaceX += grid.VerticalFoldingSpace.at(size_t(i));
  for (int i = 1; i <= grid.VerticalRepeat - 1; ++i) s.TotalFoldingSpaceY += grid.HorizontalFoldingSpace.at(size_t(i));
  // Four columns of 200 with inner gaps of 0, 20 and 0 make a block 820 wide.
  s.TotalCropWidth = s.TotalFoldingSpaceX + grid.CropedWidthMain * grid.HorizontalRepeat;
  s.TotalCropHeight = s.TotalFoldingSpaceY + grid.CropedHeightMain * grid.VerticalRepeat;
  const double TCW = s.TotalCropWidth, TCH = s.TotalCropHeight;
  const double MW = s.MediaWidth, MH = s.MediaHeight;

  if (digital) {
    s.PlatePreviewMode = false;
    double PW = MW, PH = MH;
    if (side.Proof) {
      // A proof is the paper, whatever trimming and lay marks ask.
    } else if (s.TrimmedOutputMode) {
      const double g = book.Gripper;
      // The page shrinks to the block plus the gripper on each side, so the paper may overhang it:
      // a block of 800 with gripper 20 gives a page of 840, and paper 1000 wide then starts at
      // -80.
      PW = TCW + 2 * g;
      PH = TCH + 2 * g;
      s.PlateGripper = g;
      s.MediaX = (PW - MW) / 2;
      s.MediaY = (PH - MH) / 2;
    } else if (job.marks.LayMarkCheckBox) {
      // The side-lay picture's pixels are taken as points.
      const double sideLayWidth = job.artwork.SideLayImageL.width();
      // Room is added on both sides but the paper moves by one width, which keeps it centred on
      // the page.
      PW = MW + 2 * sideLayWidth;
      s.MediaX = sideLayWidth;
    }
    s.PlateWidth = PW;
    s.PlateHeight = PH;
    if (s.TrimmedOutputMode && !side.Proof) {
      s.StartingX = book.Gripper;
      s.StartingY = book.Gripper;
    } else {
      // A block larger than the page starts at 0 instead of a negative position; the duplex shift
      // below can still move it from there.
      s.StartingX = std::max(0.0, (PW - TCW) / 2);
      s.StartingY = std::max(0.0, (PH - TCH) / 2);
    }
    s.GrippertoTrim = 0;
  } else {
    s.PlatePreviewMode = true;
    const double PW = book.SignatureWidth, PH = book.SignatureHeight;
    s.PlateWidth = PW;
    s.PlateHeight = PH;
    s.StartingX = (PW - TCW) / 2;
    s.MediaX = (PW - MW) / 2;
    const double LE = book.LeadingEdge, g = book.Gripper;
    s.PlateGripper = g;
    // The paper's lower edge lies one gripper below the leading edge: 60 and 12 put it at 48.
    s.MediaY = LE - g;
    const double margin = std::max(job.marks.CropMarkOffset, job.marks.FoldingMarkOffset) + 15;
    switch (qint32(book.Gripping)) {
      case qint32(GripperType::OnGripperSide):
        switch (qint32(book.GripperAllowance)) {
          case qint32(GripperAllow::Default):
            s.StartingY = LE + margin;
            s.GrippertoTrim = margin;
            break;
          case qint32(GripperAllow::TrimMarksToGripperMargin):
            s.StartingY = LE;
            s.GrippertoTrim = 0;
            break;
          case qint32(GripperAllow::TrimMarksToBottomPaperEdge):
            // This equals MediaY, so the block starts on the paper's lower edge and its distance
            // from the leading edge is negative.
            s.StartingY = LE - g;
            s.GrippertoTrim = -g;
            break;
          default:
            break;
        }
        break;
      case qint32(GripperType::OnPaperCenter):
        s.StartingY = book.PlatePerfectingCenter - TCH / 2;
        // Centred on the perfecting line, the distance follows from the position: centre 400,
        // block height 600 and leading edge 60 start the block at 100, 40 above the edge.
        s.GrippertoTrim = s.StartingY - LE;
        break;
      default:
        if (book.GripperAllowCheck) {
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
  const double X = book.PlateOffsetX, Y = book.PlateOffsetY;
  double sense = 0;
  switch (qint32(book.PlateOffset)) {
    case qint32(DuplexShift::MoveBoth):
      sense = 1;
      break;
    case qint32(DuplexShift::MoveFrontOnly):
      sense = side.IsBack ? 0 : 1;
      break;
    case qint32(DuplexShift::MoveBackOnly):
      sense = side.IsBack ? 1 : 0;
      break;
    case qint32(DuplexShift::MoveBothOpposite):
      // With an X of 3 the front moves 3 to the right and the back 3 to the left.
      sense = side.IsBack ? -1 : 1;
      break;
    default:
      break;
  }
  if (sense != 0) {
    s.StartingX += sense * X;
    // Y is subtracted because sheet coordinates run upward. GrippertoTrim keeps the distance from
    // before the shift.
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
  // One pixel stands for one point, matching the scale of 1 given to the sheet transform below.
  const qint32 w = settings::truncateToInt(s.PlateWidth), h = settings::truncateToInt(s.PlateHeight);
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  // Qt returns a null image when it cannot allocate one; the caller gets that null picture
  // unpainted.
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
  // The smaller ratio lets the whole plate fit: a 500 by 400 picture of a 1000 by 1000 plate gives
  // 0.4. A result of 0 means there is nothing to scale.
  return std::min(picture.width() / plateWidth, picture.height() / plateHeight);
}

}  // namespace engine
