// Placing the current page cell: its page template on the output page and its
// picture, frames and page information in the sheet preview, drawn once in
// sheet points through the drawing device from the cell's one geometry
// (Mask*, Template*, Crop*), so the preview shows the page where the press
// puts it.

#include <QFileInfo>
#include <cmath>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/PdfSheetDevice.h"
#include "engine/PictureSheetDevice.h"
#include "engine/PictureWithStringDraw.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {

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
    default:
      return Ink::cmyk(0, 0, 0, 0);
  }
}

QRectF maskOf(const PlacePDFData& cell) { return QRectF(cell.MaskX, cell.MaskY, cell.MaskedWidth, cell.MaskedHeight); }
QRectF cropOf(const PlacePDFData& cell) { return QRectF(cell.CropX, cell.CropY, cell.CropedWidth, cell.CropedHeight); }

}  // namespace

bool MyDynapdfMBS::drawOnSheet(const std::function<void(SheetDevice&)>& draw) {
  RecordingSheetDevice calls;
  draw(calls);
  bool drawn = true;
  if (writePDF() && doc_.HaveOpenDoc()) {
    PdfSheetDevice page(doc_, RegistrationColorHandle);
    drawn = calls.replay(page);
  }
  if (drawPreview() && !Run->SheetPreviewPicture.isNull()) {
    PictureSheetDevice picture(Run->SheetPreviewPicture, PictureSheetDevice::sheetTransform(PlateHeight, 1));
    calls.replay(picture);
  }
  if (Drawing) Drawing->calls.append(calls);
  return drawn;
}

QImage MyDynapdfMBS::pagePicture(const PlacePDFData& cell) {
  const bool linked = !cell.PDFFile.isEmpty();
  QImage source;
  bool final = false;
  if (Run->ShowPreviewFlag && DonotUsePagePreview) {
    final = linked;
  } else if (Run->ShowPreviewFlag && linked) {
    source = LoadpreviewFromDatabase(cell.LinkPreviewID);
    final = !source.isNull();
  }
  if (!final)
    source = filled(base::AppColors().LinkDisplayColor(static_cast<int>(cell.LinkDisplayColorCode)));
  else if (source.isNull())
    source = filled(Qt::white);
  return source;
}

std::optional<PageSource> MyDynapdfMBS::pageSource(const PlacePDFData& cell) const {
  // The page itself where the link's own picture would show, for a preview
  // that renders pages at its zoom; the same page and box the press places.
  if (!Run->ShowPreviewFlag || DonotUsePagePreview) return std::nullopt;
  if (cell.PDFFile.isEmpty() || cell.BlankPage || cell.BlankPageUser) return std::nullopt;
  const int box = services::LibraryPageBox(cell.BoundingBoxValue).value_or(pdf::kMediaBox);
  return PageSource{QFileInfo(cell.PDFFile).absoluteFilePath(), cell.PDFPagenumber, box};
}

bool MyDynapdfMBS::PlaceImage() {
  try {
    if (!MyData) return false;
    const PlacePDFData& cell = *MyData;
    qint32 handle = -1;
    if (writePDF()) {
      handle = ImportPageAsTemplate();
      if (handle < 0) {
        if (handle == pdf::codes::kOutOfMemory) Run->OutOfMemoryFlag = true;
        ErrorFound = true;
        return false;
      }
    }
    const bool showPage = drawPreview() && Run->ShowPagesFlag;
    Placement page;
    page.box = QRectF(cell.TemplateX, cell.TemplateY, cell.TemplateWidth, cell.TemplateHeight);
    page.rotation = cell.RotationAngle;
    page.clip = maskOf(cell);
    page.pdfTemplate = handle;
    if (showPage) {
      page.picture = pagePicture(cell);
      page.dimmed =
          cell.LinkDisplayColorCode == LinkDisplayColor::Missing || cell.Errormessages == linktext::modified();
    }
    // The page a redraw of the side renders, whichever run recorded it.
    if (showPage || !drawPreview()) page.source = pageSource(cell);

    const bool placed = drawOnSheet([&](SheetDevice& device) {
      device.setTag(SheetTag(SheetPart::Page, MyDataCounter));
      // The knock-out is paper white whatever colour space the marks left
      // selected; the screen shows it only where it shows the page.
      device.setAudience(showPage ? Audience::Both : Audience::Press);
      device.setFillInk(whiteIn(ColorMode));
      device.rectangle(*page.clip, Paint::Fill);
      device.setAudience(Audience::Both);
      device.place(page);
      device.setAudience(Audience::Preview);
      if (showPage) missingIcon(device, page);
      DrawPageinfo(device);
      MakeBoarder(device);
    });
    if (writePDF()) {
      doc_.CloseImportFile();
      if (!placed) {
        record(QStringLiteral("PDF place failed."));
        ErrorFound = true;
        return false;
      }
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-031"));
    return false;
  }
}

void MyDynapdfMBS::missingIcon(SheetDevice& device, const Placement& page) {
  const PlacePDFData& cell = *MyData;
  const bool modified = cell.Errormessages == linktext::modified();
  if (cell.LinkDisplayColorCode != LinkDisplayColor::Missing && !modified) return;
  // A missing icon leaves the page dimmed without it. The icon stands
  // upright in the middle of the page, one pixel per point.
  const MarkArtwork& artwork = job().artwork;
  const QImage& icon = modified ? artwork.LinkModifiedIcon : artwork.LinkMissingIcon;
  if (icon.isNull()) return;
  const QPointF centre = SheetRotation(page.rotation).mapRect(page.box).center();
  Placement mark;
  mark.box = QRectF(centre.x() - icon.width() / 2.0, centre.y() - icon.height() / 2.0, icon.width(), icon.height());
  mark.clip = page.clip;
  mark.picture = icon;
  device.place(mark);
}

void MyDynapdfMBS::MakeBoarder(SheetDevice& device) {
  try {
    if (!MyData || !drawPreview() || !Run->ShowGuidesFlag || !Run->ShowPagesFlag) return;
    const PlacePDFData& cell = *MyData;
    // Hairlines: one pixel at any zoom.
    device.setLineWidth(0);
    device.setStrokeInk(Ink::rgb(255, 0, 0));
    device.rectangle(maskOf(cell), Paint::Stroke);
    const QColor frame = base::AppColors().PageFrameColor;
    device.setStrokeInk(Ink::rgb(frame.red(), frame.green(), frame.blue()));
    device.rectangle(cropOf(cell), Paint::Stroke);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-024"));
  }
}

void MyDynapdfMBS::DrawPageinfo(SheetDevice& device) {
  try {
    if (!MyData || !drawPreview() || !Run->ShowGuidesFlag) return;
    const PlacePDFData& cell = *MyData;
    const QImage& sheet = Run->SheetPreviewPicture;
    const double q = std::trunc(std::min(CropedWidthMain / 3, CropedHeightMain / 3));
    const double r = q / 200.0;
    const double s = std::trunc(r * CropedWidthMain / 100);
    // Until the main window has told its canvas size the ratio is 1.
    double ratio = 1;
    if (Run->PreviewCanvasWidth > 0 && Run->PreviewCanvasHeight > 0 && !sheet.isNull())
      ratio =
          std::min(double(sheet.width()) / Run->PreviewCanvasWidth, double(sheet.height()) / Run->PreviewCanvasHeight);
    const double w = std::max(1.0, ratio);
    const int fontSize = std::max(30, settings::truncateToPixel(30 + 30 * w));

    // The arrow to the head of the page, drawn on a frame of the page's top
    // edge with y running down, as the shapes below are given.
    static const int arrows[4][16] = {
        {100, 0, 200, 120, 150, 120, 150, 200, 50, 200, 50, 120, 0, 120, 100, 0},
        {0, 100, 120, 0, 120, 50, 200, 50, 200, 150, 120, 150, 120, 200, 0, 100},
        {100, 200, 200, 80, 150, 80, 150, 0, 50, 0, 50, 80, 0, 80, 100, 200},
        {200, 100, 80, 0, 80, 50, 0, 50, 0, 150, 80, 150, 80, 200, 200, 100},
    };
    const double left = cell.CropX, top = cell.CropY + cell.CropedHeight;
    const double width = cell.CropedWidth, height = cell.CropedHeight;
    int index = -1;
    double a = 0, b = 0;  // right of the page's left edge, down from its top
    switch (cell.RotationAngle) {
      case 0:
        index = 0, a = width / 2 - q / 2, b = s + 30;
        break;
      case 90:
        index = 1, a = s + 30, b = height / 2 - q / 2;
        break;
      case 180:
        index = 2, a = width / 2 - q / 2, b = height - (q + s) - 30;
        break;
      case 270:
        index = 3, a = width - (q + s) - 30, b = height / 2 - q / 2;
        break;
    }
    if (index >= 0) {
      const QColor frame = base::AppColors().PageFrameColor;
      device.setStrokeInk(Ink::rgb(frame.red(), frame.green(), frame.blue()));
      device.setLineWidth(std::max(1.0, std::trunc(r * 4)));
      auto point = [&](int i) {
        return QPointF(left + a + r * arrows[index][i], top - (b + r * arrows[index][i + 1]));
      };
      for (int i = 0; i + 3 < 16; i += 2) device.line(QLineF(point(i), point(i + 2)));
    }

    if (Run->EditModeFlag != 1) return;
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
      const QString name = QFileInfo(cell.PDFFile).fileName();
      third += name.right(20) + QStringLiteral(": Page ") + QString::number(cell.PDFPagenumber);
    }
    // The lines stand where the picture text of the page information puts
    // them, given down from the page's top edge and turned clockwise on the
    // screen; on the sheet they are text runs centred on their anchors.
    using A = PictureWithStringDraw;
    const int turn = A::textAngleForPage(cell.RotationAngle);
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
      run.width = NaturalTextWidth(family, run.size, text);
      run.rotation = -turn;
      const QPointF along = SheetRotation(run.rotation).map(QPointF(run.width / 2, 0));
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
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-012"));
  }
}

}  // namespace engine
