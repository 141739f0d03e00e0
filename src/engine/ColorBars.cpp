/*
 * Lays out and draws the colour strip above the block, the grey column to the left of the strip
 * and the line of ink names. GetSeparationColours fills the separation list and has to run first,
 * since both the strip and the names walk it. DrawColorCalibrationBar sets the patch width and the
 * start point, then DrawSwatchSet paints patch after patch, moving the shared SwatchX and
 * ElapsedSwatchCount until the strip is full. A custom bar file can take the strip's place. Each
 * method catches its own exceptions and reports them under its own code.
 */
#include <QFileInfo>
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

}  // namespace

void SideMarks::GetSeparationColours() {
  try {
    if (!pdf) {
      // Without an output page the strip is laid out for the registration
      // colour every sheet prints in.
      MySeparationslist = SeparationsListClass{};
      MySeparationslist.entries.push_back(SeparationEntry{QStringLiteral("All"), -1, pdf::kCsSeparation});
      return;
    }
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
    // Stored only once it is complete: an exception on the way leaves the former list as it was.
    MySeparationslist = std::move(unique);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-018"));
  }
}

// The strip is laid out once, in sheet points, and drawn through the device:
// the press gets its inks, the screen shows each as it prints.
void SideMarks::DrawColorCalibrationBar(bool colorBar, bool grayBar) {
  try {
    if (!colorBar && !grayBar) return;
    TotalSwatchWidth = sheet.TotalCropWidth + 2 * settings.CropMarkOffset;
    // Whole patches at least 13 points wide: a strip of 500 points takes 38 of them, and w below
    // then stretches each to about 13.16, so that together they fill the width exactly.
    TotalSwatchCount = int(std::floor(TotalSwatchWidth / kPatchHeight));
    // A strip shorter than one patch has no patch width: draw no strip.
    if (TotalSwatchCount <= 0) return;
    const double w = TotalSwatchWidth / TotalSwatchCount;
    const double startX = sheet.StartingX - settings.CropMarkOffset;
    // The count is not set back to zero here, so the width given to device.region is worked out
    // from the difference.
    const int startCount = ElapsedSwatchCount;
    SwatchX = startX;
    SwatchY = sheet.StartingY + sheet.TotalCropHeight + settings.ColorbarOffset;

    if (settings.ColorBarMenuListIndex != 0) {
      DrawCustomColorBars();
    } else if (colorBar) {
      drawMarks(SheetPart::ColorBar, [&](SheetDevice& device) {
        bool full = false;
        // Each pass goes through all the separations, and passes repeat until the strip is full,
        // so it may end in the middle of a set. An entry named Black gets no tints of its own:
        // sets 0 and 1 hatch black and set 2 is a black patch.
        while (!full) {
          bool drew = false;
          for (size_t i = 0; i < MySeparationslist.entries.size() && !full; ++i) {
            const SeparationEntry& entry = MySeparationslist.entries[i];
            const int before = ElapsedSwatchCount;
            if (entry.Colorants.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0)
              full = DrawSwatchSet(device, settings.ColorMode, w, kPatchHeight, entry.ColourHandles);
            else if (entry.Colorants.compare(QStringLiteral("Black"), Qt::CaseInsensitive) != 0)
              full = DrawSwatchSet(device, 9, w, kPatchHeight, entry.ColourHandles);
            // A set may add nothing, as when SwatchColorType leaves its inks out, so progress is
            // judged by the count and not by the returned value.
            drew = drew || ElapsedSwatchCount != before;
          }
          if (settings.DoSmallColorBarCheckBox) {
            // The small strip follows one pass, and only where there is room.
            if (!full) DrawSwatchSet(device, 999, w, kPatchHeight, -1);
            break;
          }
          // A pass that draws nothing would repeat for ever.
          if (!drew) break;
        }
        // A quarter of a patch is added below and above, 19.5 points in all for patches of 13,
        // which makes room for the labels over the patches.
        device.region(
            QRectF(startX, SwatchY - 0.25 * kPatchHeight, (ElapsedSwatchCount - startCount) * w, 1.5 * kPatchHeight));
      });
    }

    if (grayBar) {
      SwatchX = sheet.StartingX - settings.CropMarkOffset - w - 3;
      SwatchY = sheet.StartingY + (sheet.TotalCropHeight - 2 * settings.CropMarkOffset) - 3;
      // Taken before drawing, because set 888 lowers SwatchY as it goes: nine patches of 13 leave
      // it 117 lower, one patch below the last one drawn. Adding a patch height back gives the
      // column's bottom, and the region comes out 117 high.
      const double top = SwatchY + kPatchHeight;
      drawMarks(SheetPart::GrayBar, [&](SheetDevice& device) {
        DrawSwatchSet(device, 888, w, kPatchHeight, -1);
        device.region(QRectF(SwatchX, SwatchY + kPatchHeight, w, top - (SwatchY + kPatchHeight)));
      });
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-009"));
  }
}

// Draws one set of patches from SwatchX and SwatchY on, and returns true once the strip is full,
// when the caller must stop. Sets 0 to 2 follow the colour mode, 9 is one spot ink, 999 the small
// strip and 888 the grey column; only set 9 uses separationHandle. False means that room is left,
// also when the set drew nothing or an exception was caught.
bool SideMarks::DrawSwatchSet(SheetDevice& device, int setKind, double patchWidth, double patchHeight,
                              int separationHandle) {
  try {
    // Called after the patch is drawn, so the patch that takes the last place is kept: with 38
    // places, the step from 37 to 38 returns true.
    auto countStep = [this, patchWidth] {
      SwatchX += patchWidth;
      ++ElapsedSwatchCount;
      return ElapsedSwatchCount >= TotalSwatchCount;
    };
    const QString font = settings.LabelFontName;
    // A patch with its label above it, both in the patch's ink.
    auto labelled = [&](const Ink& ink, const QString& label) {
      device.setFillInk(ink);
      device.rectangle(QRectF(SwatchX, SwatchY, patchWidth, patchHeight), Paint::Fill);
      TextRun run;
      run.text = label;
      run.font = font;
      run.size = 4;
      run.codePage = 2;
      run.ansi = true;
      run.width = textWidth(font, 4, label, 2);
      // Centred over the patch: a label 7 points wide on a patch of 13 starts 3 points in. A wider
      // label gives a negative margin and hangs over equally on both sides.
      run.origin = QPointF(SwatchX + (patchWidth - run.width) / 2, SwatchY + patchHeight);
      device.text(run);
      return countStep();
    };
    // SwatchColorType 0 lets both kinds through, 1 the process sets and 2 the spot tints. Sets 2
    // and 888 do not ask.
    const bool process = settings.SwatchColorType == 0 || settings.SwatchColorType == 1;
    const bool spots = settings.SwatchColorType == 0 || settings.SwatchColorType == 2;
    switch (setKind) {
      case 0:
      case 1: {
        if (!process) return false;
        for (const base::PdfBarPatch& patch : base::PdfColorBarPatches()) {
          const Ink ink{Ink::Space::CMYK, patch.color, -1, QColor()};
          if (labelled(ink, patch.label)) return true;
        }
        // Each process ink hatched across, then along.
        const base::Colors& c = base::AppColors();
        // Each ink takes two places in the strip. On a patch 13.16 wide the first gets 14 upright
        // lines, at 0 to 13 points; the second gets 13 level lines, at 0.53 to 12.53, which keeps
        // them inside the height of 13.
        device.setLineWidth(0.4);
        for (quint32 colour : {c.PdfCyan100, c.PdfMagenta100, c.PdfYellow100, c.PdfBlack100}) {
          device.setStrokeInk(Ink{Ink::Space::CMYK, colour, -1, QColor()});
          for (int j = 0; j <= int(patchWidth); ++j)
            device.line(QLineF(SwatchX + j, SwatchY, SwatchX + j, SwatchY + patchHeight));
          if (countStep()) return true;
          for (int j = 0; j <= int(patchHeight - 1); ++j)
            device.line(QLineF(SwatchX, SwatchY + j + 0.53, SwatchX + patchWidth, SwatchY + j + 0.53));
          if (countStep()) return true;
        }
        return false;
      }
      case 2:
        device.setFillInk(Ink::gray(0));
        device.rectangle(QRectF(SwatchX, SwatchY, patchWidth, patchHeight), Paint::Fill);
        return countStep();
      case 9:
        if (!spots) return false;
        // The tints run on a scale of 0 to 255: 178 is about 70 per cent and 102 is 40. Each early
        // return keeps the rest of the set from running past the strip's end.
        if (labelled(Ink::separation(separationHandle, 255, QColor()), QStringLiteral("#100"))) return true;
        if (labelled(Ink::separation(separationHandle, 178, QColor()), QStringLiteral("#70"))) return true;
        return labelled(Ink::separation(separationHandle, 102, QColor()), QStringLiteral("#40"));
      case 999:
        if (!process) return false;
        // Per cent turned to the same scale and cut to a whole number: 5 gives 12.75, so 12.
        for (int percent : {2, 5, 10, 40, 70})
          if (labelled(Ink::registration(int(percent * 2.55)), QString::number(percent))) return true;
        return false;
      case 888:
        // From the strongest tint, 229.5 cut to 229, down to 25, each patch below the one before.
        // No step is counted, so the column uses up no place in the strip and leaves SwatchX
        // alone.
        for (int k = 9; k >= 1; --k) {
          device.setFillInk(Ink::registration(int(k * 25.5)));
          device.rectangle(QRectF(SwatchX, SwatchY, patchWidth, patchHeight), Paint::Fill);
          SwatchY -= patchHeight;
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
    int handle = -1;
    double w = 0, h = 0;
    if (!artworkOf(file, handle, w, h)) return;
    // Only the preview needs a picture, and it is rendered again only when the file's name
    // changes.
    if (preview && customBarPictureFile_ != file) {
      customBarPicture_ = services::RenderPDFPageToPicture(file, 1);
      customBarPictureFile_ = file;
    }
    // The bar at its own size, cut to the block's width.
    Placement bar;
    bar.box = QRectF(sheet.StartingX, sheet.StartingY + sheet.TotalCropHeight + settings.ColorbarOffset, w, h);
    // A bar 700 points wide over a block of 600 shows its first 600; a narrower one is not
    // stretched.
    bar.clip = QRectF(bar.box.x(), bar.box.y(), sheet.TotalCropWidth, h);
    bar.pdfTemplate = handle;
    bar.picture = customBarPicture_;
    drawMarks(SheetPart::ColorBar, [&](SheetDevice& device) {
      device.place(bar);
      device.region(*bar.clip);
    });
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
    // Shared by all the names: each starts 3 points after the end of the one before, so after
    // names of 20 and 30 points the third starts at 56. At slug position 0 the line runs along y
    // with the text turned.
    double advance = 0;
    drawMarks(SheetPart::SeparationName, [&](SheetDevice& device) {
      device.setAudience(Audience::Press);
      auto write = [&](const Ink& ink, const QString& name) {
        TextRun run;
        run.text = name;
        run.font = settings.SlugFontName;
        run.size = settings.SlugFontSize;
        run.width = textWidth(run.font, run.size, name);
        run.origin = turned ? QPointF(sx, sy + advance) : QPointF(sx + advance, sy);
        if (turned) run.rotation = 90;
        device.setFillInk(ink);
        device.text(run);
        advance += run.width + 3;
      };
      for (const SeparationEntry& entry : MySeparationslist.entries) {
        const QString& name = entry.Colorants;
        // All is not written as a name itself: the process inks it covers are named instead, by
        // colour mode. A separate Black entry is passed over below.
        if (name.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0) {
          if ((settings.ColorMode == 0 || settings.ColorMode == 1) &&
              (settings.SwatchColorType == 0 || settings.SwatchColorType == 1)) {
            write(Ink::cmyk(255, 0, 0, 0), QStringLiteral("Cyan"));
            write(Ink::cmyk(0, 255, 0, 0), QStringLiteral("Magenta"));
            write(Ink::cmyk(0, 0, 255, 0), QStringLiteral("Yellow"));
            write(Ink::cmyk(0, 0, 0, 255), QStringLiteral("Black"));
          } else if (settings.ColorMode == 2) {
            write(Ink::gray(0), QStringLiteral("Black"));
          }
        } else if (name.compare(QStringLiteral("Black"), Qt::CaseInsensitive) != 0) {
          write(Ink::separation(entry.ColourHandles, 255, QColor()), name);
        }
      }
    });
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-013"));
  }
}

}  // namespace engine
