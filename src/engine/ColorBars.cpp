#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/Colors.h"
#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PageRasteriser.h"
#include "settings/LocalDatabaseSchema.h"

namespace engine {

namespace {

constexpr double kPatchHeight = 13;

QString labelFont() {
  const QString name = settings::DefaultFontName();
  return name.isEmpty() ? QStringLiteral("Arial") : name;
}

}  // namespace

void SideMarks::GetSeparationColours() {
  try {
    if (!pdf) return;
    // Every colorant of the colour spaces this side prints, in handle order;
    // an ink named twice (in any letter case) keeps its first colour space.
    // A one-file output holds the earlier sides' inks too: they are not this
    // side's.
    SeparationsListClass unique;
    for (const int h : pdf->GetPageColorSpaces()) {
      const std::optional<pdf::PdfColorSpaceInfo> space = pdf->GetColorSpaceObj(h);
      if (!space) continue;
      for (const QString& colorant : space->Colorants) {
        const bool known = std::any_of(
            unique.entries.begin(), unique.entries.end(),
            [&colorant](const SeparationEntry& e) { return e.Colorants.compare(colorant, Qt::CaseInsensitive) == 0; });
        if (!known) unique.entries.push_back(SeparationEntry{colorant, h, space->Type});
      }
    }
    MySeparationslist = std::move(unique);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-018"));
  }
}

// The strip is laid out once per target: the output strip and the preview
// strip hold different sets (the preview knows no spot inks), so each keeps
// its own count from the side's starting count.
void SideMarks::DrawColorCalibrationBar(bool colorBar, bool grayBar) {
  try {
    if (!colorBar && !grayBar) return;
    TotalSwatchWidth = sheet.TotalCropWidth + 2 * settings.CropMarkOffset;
    TotalSwatchCount = int(std::floor(TotalSwatchWidth / kPatchHeight));
    // A strip shorter than one patch has no patch width: draw no strip.
    if (TotalSwatchCount <= 0) return;
    const double w = TotalSwatchWidth / TotalSwatchCount;
    const double startX = sheet.StartingX - settings.CropMarkOffset;
    const int startCount = ElapsedSwatchCount;
    const bool recordInPdfPass = !preview;

    for (int target = 0; target < 2; ++target) {
      const bool toPdf = target == 0;
      if (toPdf ? !pdf : !(preview && showMarks)) continue;
      stripToPdf_ = toPdf;
      ElapsedSwatchCount = startCount;
      SwatchX = startX;
      SwatchY = sheet.StartingY + sheet.TotalCropHeight + settings.ColorbarOffset;
      SwatchYPreview = int(sheet.StartingYPreview - (sheet.TotalCropHeight + settings.ColorbarOffset + kPatchHeight));
      if (toPdf) pdf->SetFontEx(labelFont(), 0, 4.0, true, 2);
      const bool record = toPdf ? recordInPdfPass : true;

      if (settings.ColorBarMenuListIndex != 0) {
        DrawCustomColorBars();
      } else if (colorBar) {
        bool full = false;
        while (!full) {
          bool drew = false;
          for (size_t i = 0; i < MySeparationslist.entries.size() && !full; ++i) {
            const QString& name = MySeparationslist.entries[i].Colorants;
            const int before = ElapsedSwatchCount;
            if (name.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0) {
              if (toPdf && settings.ColorMode >= 0 && settings.ColorMode <= 2) {
                if (!pdf->SetColorSpace(settings.ColorMode == 2 ? pdf::kDeviceGray : pdf::kDeviceCMYK))
                  base::ShowMessage(QStringLiteral("PDF Color Space setup failed."));
              }
              full = DrawSwatchSet(settings.ColorMode, w, kPatchHeight, 100);
            } else if (name.compare(QStringLiteral("Black"), Qt::CaseInsensitive) != 0 && toPdf) {
              pdf->SetExtColorSpace(MySeparationslist.entries[i].ColourHandles);
              full = DrawSwatchSet(9, w, kPatchHeight, 0);
            }
            drew = drew || ElapsedSwatchCount != before;
          }
          if (settings.DoSmallColorBarCheckBox) {
            // The small strip follows one pass, and only where there is room.
            if (!full) {
              if (toPdf) pdf->SetExtColorSpace(RegistrationColorHandle);
              DrawSwatchSet(999, w, kPatchHeight, 100);
            }
            break;
          }
          // A pass that draws nothing would repeat for ever.
          if (!drew) break;
        }
        if (record)
          MakeEditableObject(EditableMarkList.get(), int(startX), int(SwatchYPreview - 0.25 * kPatchHeight),
                             int((ElapsedSwatchCount - startCount) * w), int(1.5 * kPatchHeight), markkind::ColorBar);
      }

      if (grayBar) {
        SwatchX = sheet.StartingX - settings.CropMarkOffset - w - 3;
        SwatchY = sheet.StartingY + (sheet.TotalCropHeight - 2 * settings.CropMarkOffset) - 3;
        // The preview strip stands where the output strip stands.
        SwatchYPreview =
            int(sheet.StartingYPreview - (sheet.TotalCropHeight - 2 * settings.CropMarkOffset - 3) - kPatchHeight);
        if (toPdf) pdf->SetExtColorSpace(RegistrationColorHandle);
        DrawSwatchSet(888, w, kPatchHeight, 100);
        if (record)
          MakeEditableObject(EditableMarkList.get(), int(SwatchX), int(SwatchYPreview - 9 * kPatchHeight), int(w),
                             int(10 * kPatchHeight), markkind::GrayBar);
      }
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-009"));
  }
}

bool SideMarks::DrawSwatchSet(int setKind, double patchWidth, double patchHeight, quint32 previewSpotColour) {
  try {
    const bool toPdf = stripToPdf_;
    if (toPdf ? !pdf : !preview) return false;
    auto countStep = [this, patchWidth] {
      SwatchX += patchWidth;
      ++ElapsedSwatchCount;
      return ElapsedSwatchCount >= TotalSwatchCount;
    };

    if (toPdf) {
      pdf->SetTextDrawMode(0);
      auto labelled = [&](quint32 colour, const QString& label) {
        pdf->SetColors(colour);
        pdf->SetLineWidth(0);
        pdf->Rectangle(SwatchX, SwatchY, patchWidth, patchHeight, pdf::kPathFill);
        const double x = SwatchX + (patchWidth - pdf->GetTextWidth(label)) / 2;
        pdf->WriteTextAnsi(x, SwatchY + patchHeight, label);
        return countStep();
      };
      const bool process = settings.SwatchColorType == 0 || settings.SwatchColorType == 1;
      const bool spots = settings.SwatchColorType == 0 || settings.SwatchColorType == 2;
      switch (setKind) {
        case 0:
        case 1: {
          if (!process) return false;
          for (const base::PdfBarPatch& patch : base::PdfColorBarPatches())
            if (labelled(patch.color, patch.label)) return true;
          const base::Colors& c = base::AppColors();
          for (quint32 colour : {c.PdfCyan100, c.PdfMagenta100, c.PdfYellow100, c.PdfBlack100}) {
            pdf->SetColors(colour);
            for (int j = 0; j <= int(patchWidth); ++j) {
              pdf->SetLineWidth(0.4);
              pdf->MoveTo(SwatchX + j, SwatchY);
              pdf->LineTo(SwatchX + j, SwatchY + patchHeight);
              pdf->StrokePath();
            }
            if (countStep()) return true;
            for (int j = 0; j <= int(patchHeight - 1); ++j) {
              pdf->SetLineWidth(0.4);
              pdf->MoveTo(SwatchX, SwatchY + j + 0.53);
              pdf->LineTo(SwatchX + patchWidth, SwatchY + j + 0.53);
              pdf->StrokePath();
            }
            if (countStep()) return true;
          }
          return false;
        }
        case 2:
          pdf->SetColors(0);
          pdf->Rectangle(SwatchX, SwatchY, patchWidth, patchHeight, pdf::kPathFill);
          return countStep();
        case 9:
          if (!spots) return false;
          if (labelled(255, QStringLiteral("#100"))) return true;
          if (labelled(178, QStringLiteral("#70"))) return true;
          return labelled(102, QStringLiteral("#40"));
        case 999:
          if (!process) return false;
          for (int percent : {2, 5, 10, 40, 70})
            if (labelled(quint32(percent * 2.55), QString::number(percent))) return true;
          return false;
        case 888:
          for (int k = 9; k >= 1; --k) {
            pdf->SetColors(quint32(k * 25.5));
            pdf->Rectangle(SwatchX, SwatchY, patchWidth, patchHeight, pdf::kPathFill);
            SwatchY -= patchHeight;
          }
          return false;
        default:
          return false;
      }
    }

    QPainter painter(preview);
    QFont font(labelFont());
    font.setPixelSize(4);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    auto labelled = [&](const QColor& colour, const QString& label) {
      painter.fillRect(int(SwatchX), SwatchYPreview, int(patchWidth), int(patchHeight), colour);
      painter.setPen(colour);
      const double x = SwatchX + (patchWidth - metrics.horizontalAdvance(label)) / 2;
      painter.drawText(int(x), SwatchYPreview, label);
      return countStep();
    };
    switch (setKind) {
      case 0:
      case 1:
        for (const base::PreviewBarPatch& patch : base::PreviewColorBarPatches())
          if (labelled(patch.color, patch.label)) return true;
        return false;
      case 2:
        for (const base::PreviewBarPatch& patch : base::PreviewGreyBarPatches())
          if (labelled(patch.color, patch.label)) return true;
        return false;
      case 9:
        if (labelled(base::CMYKScreenColor(previewSpotColour, 100), QStringLiteral("100"))) return true;
        if (labelled(base::CMYKScreenColor(previewSpotColour, 70), QStringLiteral("70"))) return true;
        return labelled(base::CMYKScreenColor(previewSpotColour, 40), QStringLiteral("40"));
      case 999: {
        const int percents[] = {20, 25, 35, 45, 55, 75};
        for (int i = 0; i < 6; ++i) {
          const int g = int(percents[i] * 2.55);
          if (labelled(QColor(g, g, g), QString::number(6 - i))) return true;
        }
        return false;
      }
      case 888:
        for (int k = 1; k <= 9; ++k) {
          const int g = int(k * 25.5);
          painter.fillRect(int(SwatchX), SwatchYPreview, int(patchWidth), int(patchHeight), QColor(g, g, g));
          SwatchY += patchHeight;
          SwatchYPreview = int(SwatchYPreview + patchHeight);
        }
        return false;
      default:
        return false;
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-014"));
    return false;
  }
}

void SideMarks::DrawCustomColorBars() {
  try {
    const QString file = settings.CustomColorBarFile;
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const double x = sheet.StartingX;
    const double y = sheet.StartingY + sheet.TotalCropHeight + settings.ColorbarOffset;
    if (stripToPdf_) {
      if (!pdf) return;
      double w = 0, h = 0;
      const int handle = templates->ImportResourcePDFAsTemplate(*pdf, file, 1, w, h);
      if (handle < 0) return;
      pdf->Rectangle(x, y, sheet.TotalCropWidth, h, pdf::kPathNoPaint);
      pdf->SaveGraphicState();
      pdf->ClipPath(pdf::kClipNonZero, pdf::kPathNoPaint);
      pdf->PlaceTemplateEx(handle, x, y, w, h);
      pdf->RestoreGraphicState();
      return;
    }
    if (!preview) return;
    if (customBarPictureFile_ != file) {
      customBarPicture_ = services::RenderPDFPageToPicture(file, 1);
      customBarPictureFile_ = file;
    }
    if (customBarPicture_.isNull()) return;
    const int ph = customBarPicture_.height();
    const double py = sheet.StartingYPreview - (sheet.TotalCropHeight + settings.ColorbarOffset + ph);
    QPainter painter(preview);
    painter.drawImage(QRect(int(x), int(py), int(sheet.TotalCropWidth), ph), customBarPicture_);
    MakeEditableObject(EditableMarkList.get(), int(x), int(py), int(sheet.TotalCropWidth), ph, markkind::ColorBar);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

void SideMarks::DrawSeparationDetails() {
  try {
    if (!pdf || settings.DonotAddSeparationCheck) return;
    // After the slug line the names continue it; without one they start
    // where the slug line would have started.
    double sx = SeparationColorSlugX, sy = SeparationColorSlugY;
    if (!slugEndKnown_) slugAnchor(sx, sy);
    const bool turned = slugPosition() == 0;
    double x = turned ? sy : sx;
    const double y = turned ? -sx : sy;
    if (turned) {
      pdf->SaveGraphicState();
      pdf->RotateCoords(90, 0, 0);
    }
    pdf->SetFont(settings.SlugFontName, 0, settings.SlugFontSize, true, 39);
    pdf->SetTextDrawMode(0);
    auto write = [this, &x, y](const QString& name) {
      pdf->WriteText(x, y, name);
      x += pdf->GetTextWidth(name) + 3;
    };
    for (const SeparationEntry& entry : MySeparationslist.entries) {
      const QString& name = entry.Colorants;
      if (name.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0) {
        if ((settings.ColorMode == 0 || settings.ColorMode == 1) &&
            (settings.SwatchColorType == 0 || settings.SwatchColorType == 1)) {
          pdf->SetColorSpace(pdf::kDeviceCMYK);
          const std::pair<const char*, quint32> inks[] = {{"Cyan", base::PackCMYK(255, 0, 0, 0)},
                                                          {"Magenta", base::PackCMYK(0, 255, 0, 0)},
                                                          {"Yellow", base::PackCMYK(0, 0, 255, 0)},
                                                          {"Black", base::PackCMYK(0, 0, 0, 255)}};
          for (const auto& [ink, colour] : inks) {
            pdf->SetColors(colour);
            write(QString::fromLatin1(ink));
          }
          pdf->SetColorSpace(pdf::kDeviceCMYK);
        } else if (settings.ColorMode == 2) {
          pdf->SetColorSpace(pdf::kDeviceGray);
          pdf->SetColors(0);
          write(QStringLiteral("Black"));
        }
      } else if (name.compare(QStringLiteral("Black"), Qt::CaseInsensitive) != 0) {
        pdf->SetExtColorSpace(entry.ColourHandles);
        pdf->SetColors(255);
        write(name);
      }
    }
    if (turned) pdf->RestoreGraphicState();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-013"));
  }
}

}  // namespace engine
