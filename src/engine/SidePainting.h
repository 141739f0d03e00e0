#pragma once

// Drawing an imposed side: the parts of the sheet that pick its pages, its
// cells' pages and the printer's marks, layer by layer in painting order,
// through the drawing device onto the side's targets (the output page, the
// preview picture, the side's recording). The side comes in laid out: every
// cell placed, the fold marks found. What only the output document can do
// (importing a page as a template) and what the run keeps from side to side
// (the links' thumbnails) is asked of a page placer.

#include <QImage>
#include <functional>
#include <memory>

#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetDevice.h"
#include "engine/SideTargets.h"

namespace engine {

class SideMarks;
struct RunSnapshot;
struct SideDrawing;
struct SideLayout;

// Draws the side laid out in `side`: the background of its drawing, the pick
// regions and crop marks of each cell, the white safe areas, the fold marks
// and crosses, the marks around the block, the pages, the collating marks,
// the preview's gripper strip, the colour strips (as the run's output options
// in `job` ask) and the ink names. `marks` draws onto the same targets.
void DrawSide(const SideLayout& side, const RunSnapshot& job, SideMarks& marks, const SideTargets& targets,
              PagePlacer& placer);

// Places the page of `cell` (the side's cell `index`) on every target; a page
// whose file is missing or has changed shows the artwork's icon. False when
// it could not be placed on the output page.
bool PlaceImage(const PlacePDFData& cell, int index, const SideLayout& side, const MarkArtwork& artwork,
                const SideTargets& targets, PagePlacer& placer);
// The preview's frames of the cell and its page information: the screen only.
void MakeBoarder(SheetDevice& device, const PlacePDFData& cell, const SideTargets& targets);
void DrawPageinfo(SheetDevice& device, const PlacePDFData& cell, const SideLayout& side, const SideTargets& targets);
// Draws once, in sheet points, onto the targets: the output page while it is
// open, the preview picture, and the side's drawing. False when the output
// page refused a call.
bool drawOnSheet(const SideTargets& targets, double plateHeight, const std::function<void(SheetDevice&)>& draw);

}  // namespace engine
