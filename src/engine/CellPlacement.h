#pragma once

// Where the linked page of one cell goes: the clip area (the trimmed page
// grown by bleed and its correction), the size the page template is placed
// at, and its origin for the cell's rotation. The press and the preview draw
// the page from this one geometry: the coordinate system is turned
// counter-clockwise by the cell's RotationAngle about the sheet's origin and
// the page is placed TemplateWidth x TemplateHeight at (TemplateX,
// TemplateY) of the turned system, cut to the mask.

#include <QString>

#include "base/ErrorReporting.h"
#include "engine/Creep.h"
#include "engine/SideLayout.h"

namespace engine {

// The mask and the template size of the cell.
template <class Cell>
void SetPDFDatas(Cell& cell, const SideLayout& layout) {
  const SideGrid& f = layout.grid;
  try {
    constexpr int L = 0, T = 1, R = 2, B = 3;
    cell.MaskedWidth =
        cell.CropedWidth + (cell.Bleed[L] + cell.Bleed[R]) + (cell.BleedCorrection[L] + cell.BleedCorrection[R]);
    cell.MaskedHeight =
        cell.CropedHeight + (cell.Bleed[T] + cell.Bleed[B]) + (cell.BleedCorrection[T] + cell.BleedCorrection[B]);
    cell.MaskX = cell.CropX - cell.Bleed[L] - cell.BleedCorrection[L];
    cell.MaskY = cell.CropY - cell.Bleed[B] - cell.BleedCorrection[B];
    if (cell.BlankPage) {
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
void SetCoOrdinates(Cell& cell, const SideLayout& layout) {
  try {
    const double W = cell.TemplateWidth, H = cell.TemplateHeight;
    const double w = cell.CropedWidth, h = cell.CropedHeight;
    const int angle = cell.RotationAngle;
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
    CalculateCreepValue(cell, layout.creep);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-034"));
  }
}

}  // namespace engine
