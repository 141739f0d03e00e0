#pragma once

// Cutting every page of a PDF file into vertical tiles with overlap, slug
// space, tile marks and a slug line, written beside the source.

#include <QString>
#include <optional>

#include "utilities/UtilityRun.h"

namespace utilities {

// What the tile window hands to the run; lengths in points.
struct TileParameters {
  QString source;
  QString tileMarkFile;  // page 1 is the tile mark ("TileMarkPDF.pdf")
  int splitCount = 2;    // tiles per page, 2 to 10
  double overlap = 0;
  double slugSpace = 0;
  int marksPlacement = 0;  // MarksPopupMenu: 0 outside the content, any other inside
  double markOffset = 0;
  QString fontName;  // the slug line's font; the default font when empty

  QString destination() const;
};

// The sizes of one tile page of a source page W x H.
struct TileGeometry {
  double tileWidth = 0;
  double pageWidth = 0;
  double pageHeight = 0;
  // Lower-left corner of the source page on tile `index` (from 0).
  double templateX(int index) const { return leftCut - index * tileWidth; }
  double templateY = 0;
  double leftCut = 0;  // x of the tile's left cut line; the right one is leftCut + tileWidth
};
TileGeometry ComputeTileGeometry(double width, double height, int splitCount, double overlap, double slugSpace);

// Where the four marks and the slug line go on a tile page (Y0 the bottom of
// the source content, H its height, mw x mh the mark's whole-point size).
struct TileMarkLayout {
  double markX[4] = {0, 0, 0, 0};  // top left, top right, bottom left, bottom right
  double markY[4] = {0, 0, 0, 0};
  double slugX = 0;
  double slugY = 0;
};
TileMarkLayout ComputeTileMarkLayout(bool outside, double markOffset, double x0, double y0, double tileWidth,
                                     double height, double markWidth, double markHeight);
// "Tile 2 of 3 (Page 5)".
QString TileSlugText(int tileIndex, int splitCount, int page);

// The checks before the run, on the GUI thread: the source, its folder, the
// tile count and the tile mark file.
std::optional<UserMessage> CheckTile(const TileParameters& parameters);

// The run. The output is written through a temporary file and appears under
// its name only when complete. A cancel takes effect after the page in hand:
// the tiles of the pages finished so far are written as a complete file. A
// failed run, or one cancelled before any tile was made, leaves nothing
// there (an earlier output of the same name stays as it was).
RunResult SplitPDFFile(const TileParameters& parameters, base::RunControl& control);

}  // namespace utilities
