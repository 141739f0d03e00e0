#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTime>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "engine/PictureWithStringDraw.h"
#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PageRasteriser.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {

QFont previewFont(const QString& family, double size) {
  QFont font(family);
  font.setPixelSize(std::max(1, int(size)));
  font.setBold(false);
  return font;
}

}  // namespace

int SideMarks::slugPosition() const {
  // The preferences offer 0 to 2 only; anything else stored is read as the
  // first choice rather than drawing the slug nowhere.
  const int p = settings.SlugPositionPopupMenu;
  return (p >= 0 && p <= 2) ? p : 0;
}

void SideMarks::slugAnchor(double& x, double& y) const {
  const double c = std::max(sheet.PageBleed, settings.CropMarkOffset);
  const double i = std::max(4.0, settings.CropMarkOffset);
  switch (slugPosition()) {
    case 1:
      x = sheet.StartingX + i;
      y = sheet.StartingY + sheet.TotalCropHeight + c + 2;
      break;
    case 2:
      x = sheet.StartingX + i;
      y = sheet.StartingY - c - settings.SlugFontSize - 1;
      break;
    default:
      x = sheet.StartingX - (c + settings.SlugFontSize / 2);
      y = sheet.StartingY + std::max(6.0, settings.CropMarkOffset);
      break;
  }
}

QString SideMarks::GetSluglineDetails(bool forPdf, const QString& shortDate, const QString& shortTime) const {
  try {
    QString text = side.CurrentJobName + QStringLiteral("  ") + settings.JobSluglineField + QStringLiteral("  ");
    text += QStringLiteral("Form ") + QString::number(side.SignatureNumber);
    if (side.SignaturePerFormPopup == 1) text += side.IsBackSide ? QStringLiteral(".2") : QStringLiteral(".1");
    text += QStringLiteral(" (") + QString::number(side.SideSequenceNumber) + QStringLiteral(")");
    if (forPdf && side.BatchOutputEnabled) {
      const int n = side.BatchNumber, L = side.OutputLastSide;
      if (side.BatchMode == 0)
        text += QStringLiteral(" Sec-%1 (%2-%3) ").arg(n).arg(side.OutputFirstSide).arg(side.OutputLastSide);
      else if (side.BatchMode == 1)
        text += QStringLiteral(" Sec-%1 (%2-%3) ").arg(n).arg((n - 1) * L + 1).arg(n * L);
    }
    text += QStringLiteral("  ") + shortDate + QStringLiteral("-") + shortTime;
    return text;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-019"));
    return QString();
  }
}

QString SideMarks::GetSluglineDetails(bool forPdf) const {
  const QLocale locale;
  return GetSluglineDetails(forPdf, locale.toString(QDate::currentDate(), QLocale::ShortFormat),
                            locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

bool SideMarks::MakeSugAndRegistrationMarks() {
  try {
    if (pdf) {
      registrationMarks(true);
      selectRegistration(255);
      applicationInfoLine();
      if (settings.DoSlugCheckBox) {
        selectRegistration(255);
        slugLinePdf();
        companyInfoBar(true);
        sideLayMarks(true);
      }
    }
    if (preview && showMarks) {
      registrationMarks(false);
      if (settings.DoSlugCheckBox) {
        slugLinePreview();
        companyInfoBar(false);
      }
      sideLayMarks(false);
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
    return false;
  }
}

void SideMarks::registrationMarks(bool toPdf) {
  if (!settings.DoRegisterMarkCheckBox) return;
  const bool corners = !settings.NoCornerMarksCheckBox;
  const double SX = sheet.StartingX, SY = sheet.StartingY, SYP = sheet.StartingYPreview;
  const double TW = sheet.TotalCropWidth, TH = sheet.TotalCropHeight, O = settings.CropMarkOffset;
  struct Spot {
    bool corner;
    double x, y;
  };
  if (toPdf) {
    double w = 0, h = 0;
    const int handle = templates->ImportResourcePDFAsTemplate(*pdf, artwork.RegistrationMarkFile, 1, w, h);
    if (handle < 0) return;
    // Lower-left corners; the marks centre on the edges by their own width
    // across and height up, so an artwork that is not square still sits
    // centred and clear of the block.
    const std::array<Spot, 8> spots = {{{true, SX - (O + w), SY + TH + O},
                                        {false, SX + (TW / 2 - w / 2), SY + TH + O},
                                        {true, SX + TW + O, SY + TH + O},
                                        {false, SX - (O + w), SY + TH / 2 - h / 2},
                                        {false, SX + TW + O, SY + TH / 2 - h / 2},
                                        {true, SX - (O + w), SY - (O + h)},
                                        {false, SX + (TW / 2 - w / 2), SY - (O + h)},
                                        {true, SX + TW + O, SY - (O + h)}}};
    for (const Spot& s : spots)
      if (corners || !s.corner) pdf->PlaceTemplateEx(handle, s.x, s.y, w, h);
    return;
  }
  const QImage& mark = artwork.RegistrationMarkimage;
  if (mark.isNull()) return;
  const std::array<Spot, 8> spots = {{{true, SX - (O + 14), (SYP - TH) - (14 + O)},
                                      {false, SX + (TW / 2 - 7), (SYP - TH) - (14 + O)},
                                      {true, SX + TW + O, (SYP - TH) - (14 + O)},
                                      {false, SX - (O + 14), SYP - (7 + TH / 2)},
                                      {false, SX + TW + O, SYP - (7 + TH / 2)},
                                      {true, SX - (O + 14), SYP + O},
                                      {false, SX + (TW / 2 - 7), SYP + O},
                                      {true, SX + TW + O, SYP + O}}};
  QPainter painter(preview);
  for (const Spot& s : spots) {
    if (!corners && s.corner) continue;
    painter.drawImage(int(s.x), int(s.y), mark);
    MakeEditableObject(EditableMarkList.get(), int(s.x - 7), int(s.y - 7), 28, 28, markkind::CropMark);
  }
}

void SideMarks::applicationInfoLine() {
  const QString text =
      settings.DoNotShowAppInfoCheckBox ? QString() : QStringLiteral("Quirebind ") + services::ShortVersionText();
  pdf->SetFont(settings.SlugFontName, 0, 0.75 * settings.SlugFontSize, true, 39);
  const int w = int(pdf->GetTextWidth(text));
  const double x = sheet.StartingX + sheet.TotalCropWidth - settings.CropMarkOffset - w;
  const double y = sheet.StartingY - std::max(sheet.PageBleed, settings.CropMarkOffset) - (settings.SlugFontSize + 1);
  if (!text.isEmpty()) pdf->WriteText(x, y, text);
}

void SideMarks::slugLinePdf() {
  double x = 0, y = 0;
  slugAnchor(x, y);
  if (slugPosition() == 0) {
    pdf->SaveGraphicState();
    pdf->RotateCoords(90, 0, 0);
    const QString text = GetSluglineDetails(true);
    pdf->SetFont(settings.SlugFontName, 0, settings.SlugFontSize, true, 39);
    pdf->WriteText(y, -x, text);
    const int w = int(pdf->GetTextWidth(text + QStringLiteral("   ")));
    SeparationColorSlugX = x;
    SeparationColorSlugY = y + w;
    pdf->RestoreGraphicState();
  } else {
    const QString text = GetSluglineDetails(true);
    pdf->SetFont(settings.SlugFontName, 0, settings.SlugFontSize, true, 39);
    pdf->WriteText(x, y, text);
    const int w = int(pdf->GetTextWidth(text + QStringLiteral("   ")));
    SeparationColorSlugX = x + w;
    SeparationColorSlugY = y;
  }
  slugEndKnown_ = true;
}

void SideMarks::slugLinePreview() {
  const double c = std::max(sheet.PageBleed, settings.CropMarkOffset);
  const double i = std::max(4.0, settings.CropMarkOffset);
  const double size = settings.SlugFontSize;
  double x = 0, y = 0;
  switch (slugPosition()) {
    case 1:
      x = sheet.StartingX + i;
      y = sheet.StartingYPreview - sheet.TotalCropHeight - c - 2;
      break;
    case 2:
      x = sheet.StartingX + i;
      y = sheet.StartingYPreview + c + size + 1;
      break;
    default:
      x = sheet.StartingX - (c + 4);
      y = sheet.StartingYPreview - c;
      break;
  }
  const QString text = GetSluglineDetails(false);
  const QFont font = previewFont(settings.SlugFontName, size);
  const int w = int(QFontMetrics(font).horizontalAdvance(text));
  if (slugPosition() == 0) {
    // Turned to read upward, starting at the anchor.
    PictureWithStringDraw shape(*preview);
    shape.TextFont = settings.SlugFontName;
    shape.TextSize = size;
    shape.ForeColor = Qt::black;
    shape.Bold = false;
    shape.DrawStringShape(text, int(x), int(y), 270);
    MakeEditableObject(EditableMarkList.get(), int(x - 1.5 * size), int(y - w), int(2 * size), w, markkind::Slugline);
  } else {
    QPainter painter(preview);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(int(x), int(y), text);
    MakeEditableObject(EditableMarkList.get(), int(x), int(y - 1.5 * size), w, int(2 * size), markkind::Slugline);
  }
}

QString SideMarks::companyInfoBarFile() const {
  // The path comes from the job, which may come from someone else: only a
  // readable regular file that is a PDF is taken; a folder, a device or any
  // other file falls back to the default artwork.
  const QString chosen = settings.CompanyInfoImagePathfield;
  const QFileInfo info(chosen);
  if (!chosen.isEmpty() && info.isAbsolute() && info.isFile() && info.isReadable()) {
    QFile file(chosen);
    if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-") return chosen;
  }
  if (!artwork.CompanyInfoBarFile.isEmpty() && QFileInfo(artwork.CompanyInfoBarFile).isFile())
    return artwork.CompanyInfoBarFile;
  return QString();
}

void SideMarks::companyInfoBar(bool toPdf) {
  if (!settings.DoCompanyInfoBarCheckBox) return;
  const QString file = companyInfoBarFile();
  if (file.isEmpty()) return;
  const double x = sheet.StartingX + sheet.TotalCropWidth + 1.5 * settings.CropMarkOffset;
  if (toPdf) {
    double w = 0, h = 0;
    const int handle = templates->ImportResourcePDFAsTemplate(*pdf, file, 1, w, h);
    if (handle < 0) return;
    const double y = sheet.StartingY + settings.CropMarkOffset;
    pdf->SaveGraphicState();
    pdf->RotateCoords(90, 0, 0);
    pdf->PlaceTemplateEx(handle, y, -(x + h), w, h);
    pdf->RestoreGraphicState();
    return;
  }
  if (!showPreview) return;
  if (companyInfoPictureFile_ != file) {
    // The preview shows the artwork the output places, turned the same way.
    const QImage page = services::RenderPDFPageToPicture(file, 1);
    companyInfoPicture_ = page.isNull() ? QImage() : page.transformed(QTransform().rotate(-90));
    companyInfoPictureFile_ = file;
  }
  if (companyInfoPicture_.isNull()) return;
  const double y = sheet.StartingYPreview - companyInfoPicture_.height() - settings.CropMarkOffset;
  QPainter painter(preview);
  painter.drawImage(int(x), int(y), companyInfoPicture_);
  MakeEditableObject(EditableMarkList.get(), int(x), int(y), companyInfoPicture_.width(), companyInfoPicture_.height(),
                     markkind::CompanyInfo);
}

void SideMarks::sideLayMarks(bool toPdf) {
  if (!settings.LayMarkCheckBox || side.TrimmedOutputMode) return;
  const bool right = side.IsBackSide && side.PaperTurningPopupMenu == 0;
  // One placement for both targets: astride the paper's edge, its lower edge
  // the mark's height plus 100 points above the block's lower edge, and only
  // where the paper has room beside the block.
  auto place = [this, right](double w, double h, double& x, double& yBottom) {
    if (sheet.TotalCropWidth + w >= sheet.MediaWidth) return false;
    x = right ? sheet.MediaX + sheet.MediaWidth - w / 1.9 : sheet.MediaX - w / 2.1;
    yBottom = sheet.StartingY + h + 100;
    return true;
  };
  if (toPdf) {
    double w = 0, h = 0;
    const int handle =
        templates->ImportResourcePDFAsTemplate(*pdf, right ? artwork.SideLayRFile : artwork.SideLayLFile, 1, w, h);
    if (handle < 0) return;
    double x = 0, y = 0;
    if (place(w, h, x, y)) pdf->PlaceTemplateEx(handle, x, y, w, h);
    return;
  }
  const QImage& picture = right ? artwork.SideLayImageR : artwork.SideLayImageL;
  if (picture.isNull()) return;
  double x = 0, yBottom = 0;
  if (!place(picture.width(), picture.height(), x, yBottom)) return;
  const double y = sheet.PlateHeight - (yBottom + picture.height());
  QPainter painter(preview);
  painter.drawImage(int(x), int(y), picture);
  MakeEditableObject(EditableMarkList.get(), int(x), int(y), picture.width(), picture.height(), markkind::Laymark);
}

void SideMarks::DrawGripperStrip() {
  try {
    if (!preview || sheet.OutputMethod == 0 || sheet.MediaWidth <= 0 || sheet.PlateGripper <= 0) return;
    const int x = int(sheet.MediaX), y = int(sheet.MediaYPreview + sheet.MediaHeight - sheet.PlateGripper);
    const int w = int(sheet.MediaWidth), h = int(sheet.PlateGripper);
    QPainter painter(preview);
    // Gray 160 through a mask of gray 100: the band covers 155 parts in 255,
    // so the paper and the pages show through it.
    painter.fillRect(x, y, w, h, QColor(160, 160, 160, 255 - 100));
    MakeEditableObject(EditableMarkList.get(), x, y, w, h, markkind::Gripper);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

}  // namespace engine
