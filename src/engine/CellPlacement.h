#pragma once

// Where the linked page of one cell goes: the clip area (the trimmed page
// grown by bleed and its correction), the size the page template is placed
// at, and its origin for the cell's rotation, for the output page and for the
// preview picture. The same cell computed for either target shows the page
// at the same place on the sheet.
//
// Output: the coordinate system is turned counter-clockwise by the cell's
// RotationAngle about the sheet's origin and the template is placed at
// (TemplateX, TemplateY) of the turned system, cut to the mask.
// Preview: the page is drawn TemplateWidth x TemplateHeight, turned by the
// same angle, and its window of MaskedWidth x MaskedHeight at (MaskXLocal,
// MaskYLocalPreview) is copied onto the sheet at (MaskX, MaskYPreview).

#include <QString>

#include "base/ErrorReporting.h"
#include "engine/Creep.h"

namespace engine {

enum class PlacementTarget { Output, Preview };

// The engine's values the placement reads.
struct PlacementFrame {
  double PlateHeight = 0;
  qint32 BindingAxis = 0;
  double HorizontalScaleMaster = 100;  // percent
  double VerticalScaleMaster = 100;
  CreepParameters Creep;
};

// The mask and the template size of the cell for one target.
template <class Cell>
void SetPDFDatas(Cell& cell, const PlacementFrame& f, PlacementTarget target) {
  try {
    constexpr int L = 0, T = 1, R = 2, B = 3;
    cell.MaskedWidth =
        cell.CropedWidth + (cell.Bleed[L] + cell.Bleed[R]) + (cell.BleedCorrection[L] + cell.BleedCorrection[R]);
    cell.MaskedHeight =
        cell.CropedHeight + (cell.Bleed[T] + cell.Bleed[B]) + (cell.BleedCorrection[T] + cell.BleedCorrection[B]);
    cell.MaskX = cell.CropX - cell.Bleed[L] - cell.BleedCorrection[L];
    cell.MaskY = cell.CropY - cell.Bleed[B] - cell.BleedCorrection[B];
    cell.MaskYPreview = f.PlateHeight - cell.CropY - cell.CropedHeight - cell.Bleed[T] - cell.BleedCorrection[T];
    if (target == PlacementTarget::Output && cell.BlankPage) {
      // The blank page written for the output has the trimmed size.
      cell.TemplateWidth = cell.CropedWidth;
      cell.TemplateHeight = cell.CropedHeight;
    } else {
      cell.TemplateWidth = cell.LinkWidth;
      cell.TemplateHeight = cell.LinkHeight;
    }
    // The scales were exchanged with the binding axis when they were read, so
    // that the width always follows the horizontal scale setting.
    if (f.BindingAxis != 0) {
      if (f.HorizontalScaleMaster != 100) cell.TemplateHeight *= f.HorizontalScaleMaster / 100;
      if (f.VerticalScaleMaster != 100) cell.TemplateWidth *= f.VerticalScaleMaster / 100;
    } else {
      if (f.HorizontalScaleMaster != 100) cell.TemplateWidth *= f.HorizontalScaleMaster / 100;
      if (f.VerticalScaleMaster != 100) cell.TemplateHeight *= f.VerticalScaleMaster / 100;
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-035"));
  }
}

// The template's origin for the cell's rotation, the creep correction and the
// page shift. The turned page is centred on the crop box.
template <class Cell>
void SetCoOrdinates(Cell& cell, const PlacementFrame& f, PlacementTarget target) {
  try {
    const double W = cell.TemplateWidth, H = cell.TemplateHeight;
    const double w = cell.CropedWidth, h = cell.CropedHeight;
    const int angle = cell.RotationAngle;
    if (target == PlacementTarget::Output) {
      if (angle == 180) {
        cell.TemplateX = -(cell.CropX + w + (W - w) / 2);
        cell.TemplateY = -(cell.CropY + h + (H - h) / 2);
      } else if (angle == 90) {
        cell.TemplateX = cell.CropY - (W - h) / 2;
        cell.TemplateY = -(cell.CropX + w + (H - w) / 2);
      } else if (angle == 270) {
        cell.TemplateX = -(cell.CropY + h + (W - h) / 2);
        cell.TemplateY = cell.CropX - (H - w) / 2;
      } else {
        cell.TemplateX = cell.CropX - (W - w) / 2;
        cell.TemplateY = cell.CropY - (H - h) / 2;
      }
    } else {
      if (angle == 90 || angle == 270) {
        cell.TemplateX = cell.CropX - (H - w) / 2;
        cell.TemplateY = cell.CropY - (W - h) / 2;
        cell.TemplateYPreview = cell.CropYPreview - (W - h) / 2;
      } else {
        cell.TemplateX = cell.CropX - (W - w) / 2;
        cell.TemplateY = cell.CropY - (H - h) / 2;
        cell.TemplateYPreview = cell.CropYPreview - (H - h) / 2;
      }
      cell.MaskXLocal = cell.MaskX - cell.TemplateX;
      cell.MaskYLocalPreview = cell.MaskYPreview - cell.TemplateYPreview;
    }

    CalculateCreepValue(cell, f.Creep);

    // The preview window moves against the page shift, so the image moves
    // as the output template does.
    const double sx = cell.TemplateShiftX, sy = cell.TemplateShiftY;
    if (angle == 180) {
      cell.MaskXLocal += sx;
      cell.MaskYLocalPreview += sy;
    } else if (angle == 90) {
      cell.MaskXLocal += sy;
      cell.MaskYLocalPreview += sx;
    } else if (angle == 270) {
      cell.MaskXLocal -= sy;
      cell.MaskYLocalPreview -= sx;
    } else {
      cell.MaskXLocal -= sx;
      cell.MaskYLocalPreview -= sy;
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-034"));
  }
}

}  // namespace engine
