/*
 * Paints a laid-out side from the bottom layer up, so the order of the calls in DrawSide decides
 * what covers what. Pages, their frames and their information go through drawOnSheet, which
 * records the drawing once and replays it onto the open output page and the preview picture, then
 * adds it to the side's recording. Background and pick regions go straight into that recording.
 * The audience set on the device separates what the press gets from what only the screen shows.
 * With an output document, each page must be imported through the placer before it can be placed.
 */
#include "engine/SidePainting.h"

#include <QFileInfo>
#include <cmath>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/PdfSheetDevice.h"
#include "engine/PictureSheetDevice.h"
#include "engine/PictureWithStringDraw.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SheetGeometry.h"
#include "engine/SideDrawing.h"
#include "engine/SideLayout.h"
#include "engine/SideMarks.h"
#include "engine/SideRequest.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PdfQueries.h"
#include "settings/SettingsValue.h"

namespace engine {

namespace {

// One pixel is enough for a flat colour, because the box of the placement that uses the picture
// gives its size on the sheet.
QImage filled(const QColor& color) {
  QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
  picture.fill(color);
  return picture;
}

// Paper white in the device space the output uses.
Ink whiteIn(int colorMode) {
  switch (colorMode) {
    case pdf::kDeviceRGB:
      return Ink::rgb(255, 255, 255);
    case pdf::kDeviceGray:
      return Ink::gray(255);
    // Any other mode is taken as CMYK. White there means no ink, so all four values are 0, where
    // RGB and gray need the full 255.
    default:
      return Ink::cmyk(0, 0, 0, 0);
  }
}

// The mask is the area the page may cover, used for its clip and its knock-out; the crop below is
// the trimmed page itself.
QRectF maskOf(const PlacePDFData& cell) { return QRectF(cell.MaskX, cell.MaskY, cell.MaskedWidth, cell.MaskedHeight); }
QRectF cropOf(const PlacePDFData& cell) { return QRectF(cell.CropX, cell.CropY, cell.CropedWidth, cell.CropedHeight); }

// The parts of the sheet that pick a cell's page and the gaps beside it.
void markCellRegions(RecordingSheetDevice& d, const SideLayout& side, const PlacePDFData& cell, int index, int row,
                     int column) {
  const double x = cell.CropX, y = cell.CropY, w = cell.CropedWidth, h = cell.CropedHeight;
  d.setTag(SheetTag(SheetPart::Page, index));
  d.region(QRectF(x, y, w, h));
  d.setTag(SheetTag(SheetPart::PagePick, index));
  // The pick area stays 20 points inside the page on each side, which leaves the edges to the gap
  // strips: a page of 300 by 400 gets 260 by 360.
  d.region(QRectF(x + 20, y + 20, w - 40, h - 40));
  const std::vector<double>& verticalGaps = side.grid.VerticalFoldingSpace;
  const std::vector<double>& horizontalGaps = side.grid.HorizontalFoldingSpace;
  // A vertical gap runs the full height of the block, so the cells of the first row are enough to
  // mark each column's gap once.
  if (row == 0) {
    // A column without an entry in the list counts as a gap of 0 and still gets a strip 40 points
    // wide.
    const double left = size_t(column) < verticalGaps.size() ? verticalGaps[size_t(column)] : 0;
    d.setTag(SheetTag(SheetPart::GapVertical, column));
    // The strip covers the gap to the left of the cell and 20 points beyond it on both sides. With
    // the cell at x 100 and a gap of 10, it runs from 70 to 120.
    d.region(QRectF(x - (left + 20), side.sheet.StartingY, left + 40, side.sheet.TotalCropHeight));
  }
  // The same for the gap below the cell: it spans the block's width, so the first column marks
  // each row's gap once.
  if (column == 0) {
    const double lower = size_t(row) < horizontalGaps.size() ? horizontalGaps[size_t(row)] : 0;
    d.setTag(SheetTag(SheetPart::GapHorizontal, row));
    d.region(QRectF(side.sheet.StartingX, y - (lower + 20), side.sheet.TotalCropWidth, lower + 40));
  }
  // Clears the tag, so that calls recorded next are not picked as this cell's last gap.
  d.setTag(-1);
}

}  // namespace

// `draw` runs exactly once, into a recording, and the targets replay that recording. They
// therefore get the same calls, and a callback with side effects does not repeat them for each
// target.
bool drawOnSheet(const SideTargets& t, double plateHeight, const std::function<void(SheetDevice&)>& draw) {
  RecordingSheetDevice calls;
  draw(calls);
  // Stays true when no output page is open, since only a replay onto that page can fail the call.
  bool drawn = true;
  if (t.pdf && t.pdf->HaveOpenDoc()) {
    PdfSheetDevice page(*t.pdf, t.RegistrationColorHandle);
    drawn = calls.replay(page);
  }
  if (t.previewing && t.preview && !t.preview->isNull()) {
    // The plate's height goes into the transform because sheet points count y upward from the
    // plate's lower edge, while picture rows count downward. The scale of 1 gives one pixel per
    // point.
    PictureSheetDevice picture(*t.preview, PictureSheetDevice::sheetTransform(plateHeight, 1));
    calls.replay(picture);
  }
  // Appended after what the drawing already holds, so the recording keeps the painting order
  // across calls.
  if (t.drawing) t.drawing->calls.append(calls);
  return drawn;
}

namespace {

// The plate, the paper and the margins under everything else, in the
// side's drawing only: the preview picture was made with them.
void drawBackground(SideDrawing& drawing, const SheetLayout& s) {
  drawing.PlateWidth = s.PlateWidth;
  drawing.PlateHeight = s.PlateHeight;
  // What the engine draws into its picture it records here too: the
  // background below, the pages and the marks.
  drawing.HoldsPicture = true;
  RecordingSheetDevice& d = drawing.calls;
  d.setAudience(Audience::Preview);
  d.setTag(SheetTag(SheetPart::Background));
  // The fills are recorded in the order they are given, so a later one lies over an earlier one.
  for (const BackgroundFill& fill : SheetBackgroundFills(s, PreviewColors::Standard())) {
    d.setFillInk(Ink::rgb(fill.Color.red(), fill.Color.green(), fill.Color.blue()));
    d.rectangle(fill.Rect, Paint::Fill);
  }
  // Puts back a default device state, so that the background's settings do not carry over into the
  // calls recorded after it.
  d.setState(DeviceState());
}

}  // namespace

void DrawSide(const SideLayout& side, const RunSnapshot& job, SideMarks& marks, const SideTargets& targets,
              PagePlacer& placer) {
  const std::vector<PlacePDFData>& cells = side.cells;
  // At least one column, because the cell index is divided by this number below.
  const int columns = std::max(side.grid.HorizontalRepeat, 1);
  // Neither the list nor the grid is overrun: a grid of 2 rows by 4 columns draws 8 of 10 cells,
  // but only 6 when the list holds 6. A negative row count is raised to 0 before the cast to an
  // unsigned size, which would turn it into a huge number.
  const size_t count = std::min(cells.size(), size_t(std::max(side.grid.VerticalRepeat, 0)) * size_t(columns));
  const DataObjectListClass& folds = side.folds;
  // Has to come first, since the recording is painted in order and the background would cover
  // whatever stood before it.
  if (targets.drawing) drawBackground(*targets.drawing, side.sheet);

  // Cells are stored row by row, so with 4 columns index 5 is row 1, column 1, both counted from
  // 0.
  for (size_t i = 0; i < count; ++i) {
    if (targets.drawing)
      markCellRegions(targets.drawing->calls, side, cells[i], int(i), int(i) / columns, int(i) % columns);
    if (marks.settings.DoCropMarkCheckBox) marks.DrawCropMarks(cells[i]);
  }
  // A loop of its own, so that the white areas come after the crop marks of all cells and not just
  // after those of their own cell.
  for (size_t i = 0; i < count; ++i) marks.DraWWhiteSafeAreas(cells[i]);
  if (marks.settings.FoldingEnabled) {
    marks.DrawFoldingMarks(folds);
    marks.MakeFoldingCrossMarks(folds);
  }
  marks.MakeSugAndRegistrationMarks();
  // The pages cover the marks drawn so far. The returned flag is not used here, so a cell that
  // could not be placed does not keep the others from being drawn.
  for (size_t i = 0; i < count; ++i) PlaceImage(cells[i], int(i), side, marks.artwork, targets, placer);
  // Drawn after the pages, so that no page's knock-out or picture hides a collating mark.
  if (marks.settings.DoCollattingMarkCheckBox)
    for (size_t i = 0; i < count; ++i)
      if (cells[i].CollattingMark) marks.DrawCollattingMarks(cells[i]);
  if (targets.previewing && targets.showGuides) marks.DrawGripperStrip();
  marks.GetSeparationColours();
  // The switches for the two bars come from the run's output options, not from the mark settings
  // that govern the marks above.
  marks.DrawColorCalibrationBar(job.output.DoColorBar, job.output.DoGrayBar);
  marks.DrawSeparationDetails();
}

namespace {

// Picks what stands for the page on screen. The link's thumbnail is used when previews are on and
// one exists; with page previews switched off, a linked cell turns white. In the remaining cases,
// an empty cell or a link without a thumbnail among them, the cell is filled with the colour for
// its link's state.
QImage pagePicture(const PlacePDFData& cell, const SideLayout& side, const SideTargets& t, PagePlacer& placer) {
  const bool linked = !cell.PDFFile.isEmpty();
  QImage source;
  bool final = false;
  if (t.showPreview && side.DonotUsePagePreview) {
    // Settled without a picture: `source` stays null here, and that is what makes the cell white
    // further down.
    final = linked;
  } else if (t.showPreview && linked) {
    source = placer.thumbnail(cell.LinkPreviewID);
    final = !source.isNull();
  }
  if (!final)
    source = filled(base::AppColors().LinkDisplayColor(static_cast<int>(cell.LinkDisplayColorCode)));
  else if (source.isNull())
    source = filled(Qt::white);
  return source;
}

// Gives nothing whenever the cell shows a plain colour or a blank page, so a redraw does not
// render a page the preview left out.
std::optional<PageSource> pageSource(const PlacePDFData& cell, const SideLayout& side, const SideTargets& t) {
  // The page itself where the link's own picture would show, for a preview
  // that renders pages at its zoom; the same page and box the press places.
  if (!t.showPreview || side.DonotUsePagePreview) return std::nullopt;
  if (cell.PDFFile.isEmpty() || cell.BlankPage || cell.BlankPageUser) return std::nullopt;
  // A stored value that names no known page box falls back to the media box.
  const int box = services::LibraryPageBox(cell.BoundingBoxValue).value_or(pdf::kMediaBox);
  // An absolute path keeps the source valid even if the working directory has changed by the time
  // of a redraw.
  return PageSource{QFileInfo(cell.PDFFile).absoluteFilePath(), cell.PDFPagenumber, box};
}

void missingIcon(SheetDevice& device, const PlacePDFData& cell, const MarkArtwork& artwork, const Placement& page);

}  // namespace

bool PlaceImage(const PlacePDFData& cell, int index, const SideLayout& side, const MarkArtwork& artwork,
                const SideTargets& t, PagePlacer& placer) {
  try {
    // Stays at -1 for a side without an output document, where no page is imported.
    qint32 handle = -1;
    if (t.pdf) {
      handle = placer.importPage(cell);
      // A failed import ends the cell before anything is drawn, so the preview and the recording
      // get nothing of it either.
      if (handle < 0) return false;
    }
    const bool showPage = t.previewing && t.showPages;
    Placement page;
    page.box = QRectF(cell.TemplateX, cell.TemplateY, cell.TemplateWidth, cell.TemplateHeight);
    page.rotation = cell.RotationAngle;
    // Has to be set before the drawing below, which reads the clip again as the rectangle of the
    // knock-out.
    page.clip = maskOf(cell);
    page.pdfTemplate = handle;
    if (showPage) {
      page.picture = pagePicture(cell, side, t, placer);
      page.dimmed =
          cell.LinkDisplayColorCode == LinkDisplayColor::Missing || cell.Errormessages == linktext::modified();
    }
    // The page a redraw of the side renders, whichever run recorded it.
    if (showPage || !t.previewing) page.source = pageSource(cell, side, t);

    const bool placed = drawOnSheet(t, side.sheet.PlateHeight, [&](SheetDevice& device) {
      device.setTag(SheetTag(SheetPart::Page, index));
      // The knock-out is paper white whatever colour space the marks left
      // selected; the screen shows it only where it shows the page.
      device.setAudience(showPage ? Audience::Both : Audience::Press);
      device.setFillInk(whiteIn(side.marks.ColorMode));
      // Painted before the page and over the same area as its clip, so marks already drawn there
      // do not show through transparent parts of the page.
      device.rectangle(*page.clip, Paint::Fill);
      // Back to both audiences for the page itself; left at Press, the page would be missing from
      // a preview that hides pages.
      device.setAudience(Audience::Both);
      device.place(page);
      device.setAudience(Audience::Preview);
      if (showPage) missingIcon(device, cell, artwork, page);
      DrawPageinfo(device, cell, side, t);
      MakeBoarder(device, cell, t);
    });
    if (t.pdf) {
      // The placer hears of success and failure alike, so this call has to stand before the early
      // return.
      placer.pagePlaced(placed);
      if (!placed) return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-031"));
    return false;
  }
}

namespace {

// Draws the icon for a link whose file is missing or has changed. A changed file is tested first,
// so its icon wins when both conditions hold.
void missingIcon(SheetDevice& device, const PlacePDFData& cell, const MarkArtwork& artwork, const Placement& page) {
  const bool modified = cell.Errormessages == linktext::modified();
  if (cell.LinkDisplayColorCode != LinkDisplayColor::Missing && !modified) return;
  // A missing icon leaves the page dimmed without it. The icon stands
  // upright in the middle of the page, one pixel per point.
  const QImage& icon = modified ? artwork.LinkModifiedIcon : artwork.LinkMissingIcon;
  if (icon.isNull()) return;
  // The box is given before the page's rotation, so it is turned first and its centre taken
  // afterwards. The icon's own placement gets no rotation, which keeps it upright.
  const QPointF centre = SheetRotation(page.rotation).mapRect(page.box).center();
  Placement mark;
  // Half the icon's size is taken off the centre: an icon of 32 by 32 centred on (300, 400) starts
  // at (284, 384).
  mark.box = QRectF(centre.x() - icon.width() / 2.0, centre.y() - icon.height() / 2.0, icon.width(), icon.height());
  // Shares the page's clip, so an icon larger than the visible page does not spill over its
  // neighbours.
  mark.clip = page.clip;
  mark.picture = icon;
  device.place(mark);
}

}  // namespace

void MakeBoarder(SheetDevice& device, const PlacePDFData& cell, const SideTargets& t) {
  try {
    if (!t.previewing || !t.showGuides || !t.showPages) return;
    // Hairlines: one pixel at any zoom.
    device.setLineWidth(0);
    device.setStrokeInk(Ink::rgb(255, 0, 0));
    device.rectangle(maskOf(cell), Paint::Stroke);
    const QColor frame = base::AppColors().PageFrameColor;
    device.setStrokeInk(Ink::rgb(frame.red(), frame.green(), frame.blue()));
    // The crop frame comes after the red mask frame and so stays visible where the two coincide.
    device.rectangle(cropOf(cell), Paint::Stroke);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-024"));
  }
}

void DrawPageinfo(SheetDevice& device, const PlacePDFData& cell, const SideLayout& side, const SideTargets& t) {
  try {
    if (!t.previewing || !t.showGuides) return;
    const QImage* sheet = t.preview;
    // The arrow is as long as a third of the page's shorter side. A page of 600 by 840 gives q =
    // 200, the scale r = 1 against the 200-unit shapes below, and a margin s of 6.
    const double q = std::trunc(std::min(side.grid.CropedWidthMain / 3, side.grid.CropedHeightMain / 3));
    const double r = q / 200.0;
    const double s = std::trunc(r * side.grid.CropedWidthMain / 100);
    // Until the main window has told its canvas size the ratio is 1.
    double ratio = 1;
    // Picture pixels per canvas pixel, by the tighter direction: a sheet of 1600 by 1200 on a
    // canvas of 800 by 400 gives the smaller of 2 and 3, so 2.
    if (t.canvasWidth > 0 && t.canvasHeight > 0 && sheet && !sheet->isNull())
      ratio = std::min(double(sheet->width()) / t.canvasWidth, double(sheet->height()) / t.canvasHeight);
    const double w = std::max(1.0, ratio);
    // The text grows with the ratio to stay readable when the sheet is shown reduced: 1 gives a
    // size of 60, 2 gives 90.
    const int fontSize = std::max(30, settings::truncateToPixel(30 + 30 * w));

    // The arrow to the head of the page, drawn on a frame of the page's top
    // edge with y running down, as the shapes below are given.
    static const int arrows[4][16] = {
        {100, 0, 200, 120, 150, 120, 150, 200, 50, 200, 50, 120, 0, 120, 100, 0},
        {0, 100, 120, 0, 120, 50, 200, 50, 200, 150, 120, 150, 120, 200, 0, 100},
        {100, 200, 200, 80, 150, 80, 150, 0, 50, 0, 50, 80, 0, 80, 100, 200},
        {200, 100, 80, 0, 80, 50, 0, 50, 0, 150, 80, 150, 80, 200, 200, 100},
    };
    // The sheet's y runs upward, so the page's top edge is its crop origin plus its height.
    const double left = cell.CropX, top = cell.CropY + cell.CropedHeight;
    const double width = cell.CropedWidth, height = cell.CropedHeight;
    // An angle other than the four below leaves the index at -1, and the page gets no arrow.
    int index = -1;
    double a = 0, b = 0;  // right of the page's left edge, down from its top
    switch (cell.RotationAngle) {
      case 0:
        // Centred across the top edge: with width 600, q = 200 and s = 6, the arrow starts 200
        // from the left and 36 down.
        index = 0, a = width / 2 - q / 2, b = s + 30;
        break;
      case 90:
        index = 1, a = s + 30, b = height / 2 - q / 2;
        break;
      case 180:
        // Measured back from the far edge. At height 840 the arrow starts 604 down and ends at
        // 804, which leaves the same 36 at the foot.
        index = 2, a = width / 2 - q / 2, b = height - (q + s) - 30;
        break;
      case 270:
        index = 3, a = width - (q + s) - 30, b = height / 2 - q / 2;
        break;
    }
    if (index >= 0) {
      const QColor frame = base::AppColors().PageFrameColor;
      device.setStrokeInk(Ink::rgb(frame.red(), frame.green(), frame.blue()));
      // The line grows with the arrow but stays at least 1 wide: r = 1 gives 4, and r = 0.2 gives
      // 0.8, which truncates to 0 and is raised to 1.
      device.setLineWidth(std::max(1.0, std::trunc(r * 4)));
      auto point = [&](int i) {
        // Subtracting from the top turns the shape's downward y into the sheet's upward y.
        return QPointF(left + a + r * arrows[index][i], top - (b + r * arrows[index][i + 1]));
      };
      // Sixteen numbers make eight points, the last equal to the first, so these seven lines close
      // the outline.
      for (int i = 0; i + 3 < 16; i += 2) device.line(QLineF(point(i), point(i + 2)));
    }

    // The arrow is drawn in every edit mode, the text lines only in mode 1.
    if (t.editMode != 1) return;
    QString first, second;
    if (cell.SymbolicPageNumber > 0) {
      first = QString::number(cell.DynamicPageNumber);
      second = QStringLiteral("(Master %1)").arg(cell.SymbolicPageNumber);
    } else {
      first = QStringLiteral("0");
      second = QStringLiteral("Master Page Number not defined !");
    }
    QString third = cell.Errormessages;
    if (!cell.LinkNote.isEmpty()) third += (third.isEmpty() ? QString() : QStringLiteral(" ")) + cell.LinkNote;
    if (cell.SymbolicPageNumber > 0 && !cell.PDFFile.isEmpty() && !cell.BlankPage) {
      // The last 20 characters are kept, so a long name loses its beginning and not its extension.
      const QString name = QFileInfo(cell.PDFFile).fileName();
      third += name.right(20) + QStringLiteral(": Page ") + QString::number(cell.PDFPagenumber);
    }
    // The lines stand where the picture text of the page information puts
    // them, given down from the page's top edge and turned clockwise on the
    // screen; on the sheet they are text runs centred on their anchors.
    using A = PictureWithStringDraw;
    const int turn = A::textAngleForPage(cell.RotationAngle);
    // The anchors are worked out for a page at the origin with y running down; the page's real
    // position is added when each line is placed.
    const A::Anchors anchors = A::threeLineAnchors(
        0, 0, settings::truncateToPixel(width), settings::truncateToPixel(height), fontSize, !second.isEmpty(), turn);
    const QString family = PictureTextFamily();
    const QColor orange = base::AppColors().TextShapeOrange, gray = base::CMYColor(0.7, 0.7, 0.7);
    auto line = [&](int i, const QString& text, double size, const QColor& color) {
      if (text.isEmpty() || size < 1) return;
      TextRun run;
      run.text = text;
      run.font = family;
      run.size = std::trunc(size);
      // Measured at the truncated size, so the size must be set first. A quarter of 90 is 22.5 and
      // is set and measured as 22.
      run.width = NaturalTextWidth(family, run.size, text);
      // The sign changes because the anchors' angle runs clockwise and the sheet's rotation the
      // other way.
      run.rotation = -turn;
      const QPointF along = SheetRotation(run.rotation).map(QPointF(run.width / 2, 0));
      // A run starts at its left end, so half its width, turned with the text, is taken off the
      // anchor. An unturned run 80 wide starts 40 to the left of it.
      run.origin = QPointF(left + anchors.x[i], top - anchors.y[i]) - along;
      device.setFillInk(Ink::rgb(color.red(), color.green(), color.blue()));
      device.text(run);
    };
    line(0, first, fontSize, orange);
    if (!second.isEmpty()) {
      line(1, second, fontSize * 0.25, gray);
      line(2, third, fontSize * 0.25, gray);
    } else {
      // The third line takes the second's place.
      line(1, third, fontSize * 0.25, gray);
    }
  } catch (...) {
    // The exception ends here, so a failure costs this cell its page information but not the rest
    // of the side.
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-012"));
  }
}

}  // namespace engine
