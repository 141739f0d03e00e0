#pragma once

// Creep: when the sheets of a section are nested and bound, every inner
// sheet stands out further at the fore-edge than the sheets around it. Each
// page is corrected by its spread number (how deep its sheet lies in its
// section) times the creep per sheet, either by shrinking the page across its
// binding or by moving it towards the binding.

#include <QString>
#include <QtGlobal>
#include <cmath>

#include "base/ErrorReporting.h"
#include "engine/CreepValues.h"

namespace engine {

// The sheet, counted from 0 at the outside of its section, that carries the
// page: saddle stitch counts the whole book (link number plus the layout's
// offset), other bindings the signature's page number within its section.
// Never negative: the middle page of an odd section lies on the innermost
// sheet. A page beyond the signature's sections is reported
// ("PDF Engine-1-016") and gets 0.
qint32 CreepSpreadNumber(const SpreadLayout& layout, qint32 linkNumber, qint32 pageNumber);

// The message a cell without a binding side carries while creep is on.
QString BindingSideNotSetText();

// Corrects the placement of one cell for creep and applies the link's page
// shift to the template's origin. The cell has just had its template and
// mask computed, so nothing accumulates between calls. Works on
// any page-cell record with the placement fields.
template <class Cell>
void CalculateCreepValue(Cell& cell, const CreepParameters& p) {
  try {
    const double E = double(cell.CreepSpreadNumber) * p.CreepValueMasterNew;
    const int angle = cell.RotationAngle;
    const bool turned = angle == 90 || angle == 270;
    const double tx = turned ? cell.TemplateHeight : cell.TemplateWidth;
    const double ty = turned ? cell.TemplateWidth : cell.TemplateHeight;
    // A cell without a trimmed size gets no scale rather than a division by 0.
    const double sx = cell.CropedWidth != 0 ? (cell.CropedWidth - E) / cell.CropedWidth : 1.0;
    const double sy = cell.CropedHeight != 0 ? (cell.CropedHeight - E) / cell.CropedHeight : 1.0;
    const double mx = (tx - cell.CropedWidth) / 2;
    const double my = (ty - cell.CropedHeight) / 2;
    const double c = mx - mx * sx;
    const double d = my - my * sy;
    const int side = cell.BindingSide;

    auto noteNoBindingSide = [&] {
      if (p.CreepEnabled) cell.Errormessages += base::LineBreak() + base::LineBreak() + BindingSideNotSetText();
    };

    if (p.CreepMethodPopupmenu == CreepShrink) {
      bool scaled = true;
      if (side == 1 || side == 3) {
        (turned ? cell.TemplateHeight : cell.TemplateWidth) = sx * tx;
        cell.MaskedWidth -= E;
        if (side == 3) cell.MaskX += E;
      } else if (side == 2 || side == 4) {
        (turned ? cell.TemplateWidth : cell.TemplateHeight) = sy * ty;
        cell.MaskedHeight -= E;
        if (side == 2) cell.MaskY += E;
      } else if (side == 0) {
        scaled = false;
        noteNoBindingSide();
      }
      // The origin moves by the shrunk margin, and by E where the origin
      // lies at the edge that gives up the creep.
      switch (side) {
        case 1:
          if (angle == 90)
            cell.TemplateY += E + c;
          else if (angle == 180)
            cell.TemplateX += E + c;
          else if (angle == 270)
            cell.TemplateY += c;
          else
            cell.TemplateX += c;
          break;
        case 3:
          if (angle == 90)
            cell.TemplateY += c;
          else if (angle == 180)
            cell.TemplateX += c;
          else if (angle == 270)
            cell.TemplateY += E + c;
          else
            cell.TemplateX += E + c;
          break;
        case 2:
          if (angle == 90)
            cell.TemplateX += E + d;
          else if (angle == 180)
            cell.TemplateY += d;
          else if (angle == 270)
            cell.TemplateX += d;
          else
            cell.TemplateY += E + d;
          break;
        case 4:
          if (angle == 90)
            cell.TemplateX += d;
          else if (angle == 180)
            cell.TemplateY += E + d;
          else if (angle == 270)
            cell.TemplateX += E + d;
          else
            cell.TemplateY += d;
          break;
        default:
          break;
      }
      if (scaled) {
        if (cell.TemplateWidth < 10) cell.TemplateWidth = 10;
        if (cell.TemplateHeight < 10) cell.TemplateHeight = 10;
      }
    } else if (p.CreepMethodPopupmenu == CreepMove) {
      // The page moves E towards its binding side; the clip stays.
      switch (side) {
        case 1:
          if (angle == 90)
            cell.TemplateY += E;
          else if (angle == 180)
            cell.TemplateX += E;
          else if (angle == 270)
            cell.TemplateY -= E;
          else
            cell.TemplateX -= E;
          break;
        case 3:
          if (angle == 90)
            cell.TemplateY -= E;
          else if (angle == 180)
            cell.TemplateX -= E;
          else if (angle == 270)
            cell.TemplateY += E;
          else
            cell.TemplateX += E;
          break;
        case 2:
          if (angle == 90)
            cell.TemplateX += E;
          else if (angle == 180)
            cell.TemplateY -= E;
          else if (angle == 270)
            cell.TemplateX -= E;
          else
            cell.TemplateY += E;
          break;
        case 4:
          if (angle == 90)
            cell.TemplateX -= E;
          else if (angle == 180)
            cell.TemplateY += E;
          else if (angle == 270)
            cell.TemplateX += E;
          else
            cell.TemplateY -= E;
          break;
        case 0:
          noteNoBindingSide();
          break;
        default:
          break;
      }
    }

    // The link's page shift, in the page's own orientation.
    cell.TemplateX += cell.TemplateShiftX;
    if (turned)
      cell.TemplateY += cell.TemplateShiftY;
    else
      cell.TemplateY -= cell.TemplateShiftY;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

}  // namespace engine
