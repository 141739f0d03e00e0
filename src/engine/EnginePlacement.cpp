// Placing the current page cell: its page template on the output page, or
// its picture, frames and page information in the sheet preview. Both use
// the cell's one geometry (Mask*, Template*, Crop*).

#include <QFileInfo>
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/PictureWithStringDraw.h"
#include "settings/Store.h"

namespace engine {

namespace {

QImage resourcePicture(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  if (!store) return QImage();
  return QImage::fromData(store->projectFiles.file(name));
}

QImage newPicture(double width, double height) {
  const int w = settings::truncateToPixel(width), h = settings::truncateToPixel(height);
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  return picture;
}

// White in the device space the output uses.
std::uint32_t whiteIn(int colorMode) {
  switch (colorMode) {
    case pdf::kDeviceRGB:
      return pdf::PdfRGB(255, 255, 255);
    case pdf::kDeviceCMYK:
      return pdf::CMYK(0, 0, 0, 0);
    default:
      return 255;
  }
}

}  // namespace

bool MyDynapdfMBS::PlaceImage() {
  try {
    if (!MyData) return false;
    const PlacePDFData& cell = *MyData;
    if (writePDF()) {
      const qint32 handle = ImportPageAsTemplate();
      if (handle < 0) {
        if (handle == pdf::codes::kOutOfMemory) Run->OutOfMemoryFlag = true;
        ErrorFound = true;
        return false;
      }
      // The knock-out is paper white whatever colour space the marks left
      // selected.
      const int space = ColorMode >= pdf::kDeviceRGB && ColorMode <= pdf::kDeviceGray ? ColorMode : pdf::kDeviceCMYK;
      SetFillColorSpace(space);
      SetFillColor(whiteIn(space));
      SetLineWidth(0);
      Rectangle(cell.MaskX, cell.MaskY, cell.MaskedWidth, cell.MaskedHeight, pdf::kPathFill);
      Rectangle(cell.MaskX, cell.MaskY, cell.MaskedWidth, cell.MaskedHeight, pdf::kPathNoPaint);
      SaveGraphicState();
      ClipPath(pdf::kClipNonZero, pdf::kPathNoPaint);
      RotateCoords(cell.RotationAngle, 0, 0);
      if (!callBool(PlaceTemplateEx(handle, cell.TemplateX, cell.TemplateY, cell.TemplateWidth, cell.TemplateHeight),
                    QStringLiteral("PDF place failed.")))
        ErrorFound = true;
      RestoreGraphicState();
      ClosePath(pdf::kPathNoPaint);
      CloseImportFile();
      if (ErrorFound) return false;
    }

    if (drawPreview()) {
      if (!Run->ShowPagesFlag) return true;
      QImage& sheet = Run->SheetPreviewPicture;
      QImage page = newPicture(cell.TemplateWidth, cell.TemplateHeight);
      if (!page.isNull() && !sheet.isNull()) {
        const bool linked = !cell.PDFFile.isEmpty();
        QImage source;
        bool final = false;
        if (Run->ShowPreviewFlag && DonotUsePagePreview) {
          final = linked;
        } else if (Run->ShowPreviewFlag && linked) {
          source = LoadpreviewFromDatabase(cell.LinkPreviewID);
          final = !source.isNull();
        }
        if (source.isNull()) source = newPicture(cell.LinkWidth, cell.LinkHeight);
        if (source.isNull()) source = newPicture(1, 1);
        if (!final) source.fill(base::AppColors().LinkDisplayColor(static_cast<int>(cell.LinkDisplayColorCode)));
        {
          QPainter p(&page);
          p.drawImage(QRect(0, 0, page.width(), page.height()), source, source.rect());
        }
        // Turned as the output turns the page: counter-clockwise, so that at
        // 90 degrees the head of the page points left.
        if (cell.RotationAngle != 0) page = page.transformed(QTransform().rotate(-cell.RotationAngle));

        const bool modified = cell.Errormessages == linktext::modified();
        if (cell.LinkDisplayColorCode == LinkDisplayColor::Missing || modified) {
          QPainter p(&page);
          p.fillRect(page.rect(), QColor(255, 255, 255, 155));
          // A missing icon leaves the page dimmed without it.
          const QImage icon = resourcePicture(modified ? QStringLiteral("Filemodified_big_Yellow.png")
                                                       : QStringLiteral("Filemodified_big_Red.png"));
          if (!icon.isNull())
            p.drawImage(int((page.width() - icon.width()) / 2.0), int((page.height() - icon.height()) / 2.0), icon);
        }
        QPainter p(&sheet);
        using settings::truncateToPixel;
        const QRect from(truncateToPixel(cell.MaskXLocal), truncateToPixel(cell.MaskYLocalPreview),
                         truncateToPixel(cell.MaskedWidth), truncateToPixel(cell.MaskedHeight));
        const QRect to(truncateToPixel(cell.MaskX), truncateToPixel(cell.MaskYPreview),
                       truncateToPixel(cell.MaskedWidth), truncateToPixel(cell.MaskedHeight));
        p.drawImage(to, page, from);
      }
      DrawPageinfo();
      MakeBoarder();
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-031"));
    return false;
  }
}

void MyDynapdfMBS::MakeBoarder() {
  try {
    if (!MyData || !drawPreview() || !Run->ShowGuidesFlag || !Run->ShowPagesFlag) return;
    QImage& sheet = Run->SheetPreviewPicture;
    if (sheet.isNull()) return;
    const PlacePDFData& cell = *MyData;
    QPainter p(&sheet);
    // Outlines cover whole pixels: the width and height are the pixels spanned.
    auto outline = [&](double x, double y, double w, double h, const QColor& color) {
      const int iw = settings::truncateToPixel(std::ceil(w)), ih = settings::truncateToPixel(std::ceil(h));
      if (iw <= 0 || ih <= 0) return;
      p.setPen(QPen(color, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(settings::truncateToPixel(x), settings::truncateToPixel(y), iw - 1, ih - 1));
    };
    outline(cell.MaskX, cell.MaskYPreview, cell.MaskedWidth, cell.MaskedHeight, base::CMYColor(0, 1, 1));
    outline(cell.CropX, cell.CropYPreview, cell.CropedWidth, cell.CropedHeight, base::AppColors().PageFrameColor);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-024"));
  }
}

void MyDynapdfMBS::DrawPageinfo() {
  try {
    if (!MyData || !drawPreview() || !Run->ShowGuidesFlag) return;
    QImage& sheet = Run->SheetPreviewPicture;
    if (sheet.isNull()) return;
    const PlacePDFData& cell = *MyData;

    // Whole pixels, truncated and held in range whatever the cell's numbers;
    // an offset is added before that, so that it cannot overflow either.
    using settings::truncateToPixel;
    const auto offset = [](double v, int by) { return truncateToPixel(std::trunc(v) + by); };
    const int q = truncateToPixel(std::min(CropedWidthMain / 3, CropedHeightMain / 3));
    const double r = q / 200.0;
    const int s = truncateToPixel(r * CropedWidthMain / 100);
    // Until the main window has told its canvas size the ratio is 1.
    double ratio = 1;
    if (Run->PreviewCanvasWidth > 0 && Run->PreviewCanvasHeight > 0)
      ratio =
          std::min(double(sheet.width()) / Run->PreviewCanvasWidth, double(sheet.height()) / Run->PreviewCanvasHeight);
    const double w = std::max(1.0, ratio);
    const int fontSize = std::max(30, truncateToPixel(30 + 30 * w));

    static const int arrows[4][16] = {
        {100, 0, 200, 120, 150, 120, 150, 200, 50, 200, 50, 120, 0, 120, 100, 0},
        {0, 100, 120, 0, 120, 50, 200, 50, 200, 150, 120, 150, 120, 200, 0, 100},
        {100, 200, 200, 80, 150, 80, 150, 0, 50, 0, 50, 80, 0, 80, 100, 200},
        {200, 100, 80, 0, 80, 50, 0, 50, 0, 150, 80, 150, 80, 200, 200, 100},
    };
    int index = -1, a = 0, b = 0;
    switch (cell.RotationAngle) {
      case 0:
        index = 0;
        a = truncateToPixel(cell.CropX + (cell.CropedWidth / 2 - q / 2.0));
        b = offset(cell.CropYPreview + s, 30);
        break;
      case 90:
        index = 1;
        a = offset(cell.CropX + s, 30);
        b = truncateToPixel((cell.CropYPreview + cell.CropedHeight / 2) - q / 2.0);
        break;
      case 180:
        index = 2;
        a = truncateToPixel(cell.CropX + (cell.CropedWidth / 2 - q / 2.0));
        b = offset((cell.CropYPreview + cell.CropedHeight) - (q + s), -30);
        break;
      case 270:
        index = 3;
        a = offset((cell.CropX + cell.CropedWidth) - (q + s), -30);
        b = truncateToPixel((cell.CropYPreview + cell.CropedHeight / 2) - q / 2.0);
        break;
    }
    if (index >= 0) {
      QPolygon arrow;
      for (int i = 0; i < 16; i += 2)
        arrow << QPoint(offset(r * arrows[index][i], a), offset(r * arrows[index][i + 1], b));
      QPainter p(&sheet);
      p.setPen(QPen(base::AppColors().PageFrameColor, std::max(1, truncateToPixel(r * 4))));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(arrow);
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
    PictureWithStringDraw(sheet).DrawStringShape(first, second, third, truncateToPixel(cell.CropX),
                                                 truncateToPixel(cell.CropYPreview), truncateToPixel(cell.CropedWidth),
                                                 truncateToPixel(cell.CropedHeight), fontSize, cell.RotationAngle);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-012"));
  }
}

}  // namespace engine
