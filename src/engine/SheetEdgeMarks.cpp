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
    // The job name carries the window's "*" marker (an untitled job always
    // has it); the plate shows the job, not the state of the window.
    QString name = side.CurrentJobName;
    while (name.endsWith(QLatin1Char('*'))) name.chop(1);
    // The default slug text is "by " and the user's name; without a name a
    // lone "by" would be printed, so it is left out.
    QString slug = settings.JobSluglineField;
    if (slug.trimmed() == QStringLiteral("by")) slug.clear();
    QString text = name + QStringLiteral("  ") + slug + QStringLiteral("  ");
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
  const QDateTime at = slugTime ? *slugTime : QDateTime::currentDateTime();
  return GetSluglineDetails(forPdf, locale.toString(at.date(), QLocale::ShortFormat),
                            locale.toString(at.time(), QLocale::ShortFormat));
}

bool SideMarks::MakeSugAndRegistrationMarks() {
  try {
    if (!pdf && !(preview && showMarks) && !recording) return true;
    registrationMarks();
    if (pdf) applicationInfoLine();
    if (settings.DoSlugCheckBox) {
      slugLine();
      companyInfoBar();
    }
    // The press gets the side-lay marks with the slug line; the screen
    // shows them by their own switch.
    sideLayMarks(settings.DoSlugCheckBox ? Audience::Both : Audience::Preview);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
    return false;
  }
}

bool SideMarks::artworkOf(const QString& file, int& handle, double& w, double& h, bool forPress) {
  handle = -1;
  if (pdf && forPress) {
    handle = templates->ImportResourcePDFAsTemplate(*pdf, file, 1, w, h);
    return handle >= 0;
  }
  return MarkArtworkSize(file, w, h);
}

double SideMarks::textWidth(const QString& font, double size, const QString& text, int codePage) {
  // Measured by the press's fonts, also while only the preview is drawn.
  thread_local pdf::PdfDocument measure;
  pdf::PdfDocument* by = pdf;
  if (!by) {
    if (!measure.HaveOpenDoc()) measure.CreateNewPDF();
    by = &measure;
  }
  if (by->SetFont(font, 0, size, true, codePage) < 0) return 0;
  return by->GetTextWidth(text);
}

void SideMarks::registrationMarks() {
  if (!settings.DoRegisterMarkCheckBox) return;
  const bool corners = !settings.NoCornerMarksCheckBox;
  const double SX = sheet.StartingX, SY = sheet.StartingY;
  const double TW = sheet.TotalCropWidth, TH = sheet.TotalCropHeight, O = settings.CropMarkOffset;
  int handle = -1;
  double w = 0, h = 0;
  if (!artworkOf(artwork.RegistrationMarkFile, handle, w, h)) return;
  struct Spot {
    bool corner;
    double x, y;
  };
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
  drawMarks(SheetPart::RegistrationMark, [&](SheetDevice& device) {
    for (const Spot& s : spots) {
      if (!corners && s.corner) continue;
      Placement mark;
      mark.box = QRectF(s.x, s.y, w, h);
      mark.pdfTemplate = handle;
      mark.picture = artwork.RegistrationMarkimage;
      mark.source = ArtworkSource(artwork.RegistrationMarkFile);
      device.place(mark);
      // Picked a little beyond the artwork, so that a small mark is found.
      device.region(mark.box.adjusted(-w / 2, -h / 2, w / 2, h / 2));
    }
  });
}

void SideMarks::applicationInfoLine() {
  if (settings.DoNotShowAppInfoCheckBox) return;
  TextRun run;
  run.text = QStringLiteral("Quirebind ") + services::ShortVersionText();
  run.font = settings.SlugFontName;
  run.size = 0.75 * settings.SlugFontSize;
  run.width = textWidth(run.font, run.size, run.text);
  run.origin =
      QPointF(sheet.StartingX + sheet.TotalCropWidth - settings.CropMarkOffset - std::trunc(run.width),
              sheet.StartingY - std::max(sheet.PageBleed, settings.CropMarkOffset) - (settings.SlugFontSize + 1));
  drawMarks(SheetPart::InfoLine, [&](SheetDevice& device) {
    device.setAudience(Audience::Press);
    device.setFillInk(Ink::registration(255));
    device.text(run);
  });
}

void SideMarks::slugLine() {
  double x = 0, y = 0;
  slugAnchor(x, y);
  TextRun run;
  run.text = GetSluglineDetails(pdf != nullptr);
  run.font = settings.SlugFontName;
  run.size = settings.SlugFontSize;
  run.width = textWidth(run.font, run.size, run.text);
  run.origin = QPointF(x, y);
  // Turned to read upward left of the block.
  const bool upward = slugPosition() == 0;
  if (upward) run.rotation = 90;
  const double w = std::trunc(textWidth(run.font, run.size, run.text + QStringLiteral("   ")));
  SeparationColorSlugX = upward ? x : x + w;
  SeparationColorSlugY = upward ? y + w : y;
  slugEndKnown_ = true;
  drawMarks(SheetPart::Slugline, [&](SheetDevice& device) {
    device.setFillInk(Ink::registration(255));
    device.text(run);
    device.region(run.sheetBounds());
  });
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

void SideMarks::companyInfoBar() {
  if (!settings.DoCompanyInfoBarCheckBox) return;
  const QString file = companyInfoBarFile();
  if (file.isEmpty()) return;
  int handle = -1;
  double w = 0, h = 0;
  if (!artworkOf(file, handle, w, h)) return;
  if (preview && showPreview && companyInfoPictureFile_ != file) {
    // The preview shows the artwork the output places.
    companyInfoPicture_ = services::RenderPDFPageToPicture(file, 1);
    companyInfoPictureFile_ = file;
  }
  // Turned a quarter to run up the block's right side.
  const double x = sheet.StartingX + sheet.TotalCropWidth + 1.5 * settings.CropMarkOffset;
  const double y = sheet.StartingY + settings.CropMarkOffset;
  Placement bar;
  bar.box = QRectF(y, -(x + h), w, h);
  bar.rotation = 90;
  bar.pdfTemplate = handle;
  if (showPreview) bar.picture = companyInfoPicture_;
  drawMarks(SheetPart::CompanyInfo, [&](SheetDevice& device) {
    device.place(bar);
    device.region(bar.sheetBounds());
  });
}

void SideMarks::sideLayMarks(Audience audience) {
  if (!settings.LayMarkCheckBox || side.TrimmedOutputMode) return;
  const bool right = side.IsBackSide && side.PaperTurningPopupMenu == 0;
  int handle = -1;
  double w = 0, h = 0;
  if (audience == Audience::Preview && !preview && !recording) return;
  if (!artworkOf(right ? artwork.SideLayRFile : artwork.SideLayLFile, handle, w, h, audience != Audience::Preview))
    return;
  // Astride the paper's edge, its lower edge the mark's height plus 100
  // points above the block's lower edge, and only where the paper has room
  // beside the block.
  if (sheet.TotalCropWidth + w >= sheet.MediaWidth) return;
  Placement mark;
  mark.box = QRectF(right ? sheet.MediaX + sheet.MediaWidth - w / 1.9 : sheet.MediaX - w / 2.1,
                    sheet.StartingY + h + 100, w, h);
  mark.pdfTemplate = handle;
  mark.picture = right ? artwork.SideLayImageR : artwork.SideLayImageL;
  mark.source = ArtworkSource(right ? artwork.SideLayRFile : artwork.SideLayLFile);
  drawMarks(SheetPart::Laymark, [&](SheetDevice& device) {
    device.setAudience(audience);
    device.place(mark);
    device.region(mark.box);
  });
}

void SideMarks::DrawGripperStrip() {
  try {
    if (sheet.OutputMethod == 0 || sheet.MediaWidth <= 0 || sheet.PlateGripper <= 0) return;
    // Gray 160 through a mask of gray 100: the band covers 155 parts in 255,
    // so the paper and the pages show through it.
    Placement band;
    band.box = QRectF(sheet.MediaX, sheet.MediaY, sheet.MediaWidth, sheet.PlateGripper);
    band.picture = QImage(1, 1, QImage::Format_ARGB32);
    band.picture.fill(QColor(160, 160, 160, 255 - 100));
    drawMarks(
        SheetPart::Gripper,
        [&](SheetDevice& device) {
          device.setAudience(Audience::Preview);
          device.place(band);
          device.region(band.box);
        },
        false);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

}  // namespace engine
