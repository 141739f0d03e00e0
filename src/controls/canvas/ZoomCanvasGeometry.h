#pragma once

#include <QLineF>
#include <QPointF>
#include <QTransform>
#include <QVector>

namespace controls {

// Where the preview canvas shows the sheet picture (one pixel per point)
// and how presses, drags and zooms move it. Canvas pixels have their origin
// at the canvas's top-left corner; a sheet point (sx, sy) is shown at
// (PreviewX + sx * PreviewRatio, PreviewY + sy * PreviewRatio).
struct ZoomCanvasGeometry {
  // The margin kept free around a fitted sheet, in canvas pixels.
  static constexpr int Margin = 32;
  static constexpr double MinZoom = 0.1;
  static constexpr double MaxZoom = 1.4;

  // Requested scale; 0 asks the next layout to fit the sheet.
  double Zoomedto = 0;
  double PreviewRatio = 0;
  double Picwidth = 0, PicHeight = 0;
  double PreviewX = 0, PreviewY = 0;
  int PIcCentreX = 0, PIcCentreY = 0;
  // Panning: where the drag has put the sheet, where it started, the last
  // drag position and the press.
  double CurrentZoomX = 0, CurrentZoomY = 0;
  double PreviousmoveX = 0, PreviousmoveY = 0;
  double DraggedX = 0, DraggedY = 0;
  double MouseStartX = 0, MouseStartY = 0;

  // Places a sheet of pw x ph points in a canvas of w x h pixels: at the
  // requested scale where the sheet was, fitted and centred when none is
  // requested, and about the sheet's last centre when zooming. The pan
  // starts from the placed sheet, so a drag after a zoom does not jump.
  void layout(int w, int h, int pw, int ph, bool zooming);
  // Multiplies the requested scale within MinZoom and MaxZoom; the caller
  // lays the sheet out again with zooming set.
  void zoom(double factor);
  // The canvas shows no sheet: the next layout fits it again.
  void blank() { Zoomedto = 0; }
  // A click without a drag keeps the sheet where it is.
  void SetopeningMouseClick() {
    CurrentZoomX = PreviewX;
    CurrentZoomY = PreviewY;
  }

  void press(double x, double y) {
    MouseStartX = x;
    MouseStartY = y;
  }
  // The sheet follows the pointer's travel from the press; false when the
  // pointer is where the last drag left it. While nothing is shown at a
  // scale the sheet stays put.
  bool drag(double x, double y);
  // The next drag starts from where this one ended.
  void release() {
    PreviousmoveX = CurrentZoomX;
    PreviousmoveY = CurrentZoomY;
  }

  QPointF toSheet(QPointF canvas) const;
  // Sheet points (y up from the plate's lower-left corner) to canvas pixels
  // for a plate `plateHeight` points high as the canvas shows it: the one
  // transform the picture is drawn with and the rulers read by.
  QTransform sheetToCanvas(double plateHeight) const;
};

// What the ruler read-outs measure from, in sheet points (y up from the
// plate's lower-left corner), as the engine left it for the side on show.
struct RulerOrigins {
  double plateHeight = 0;
  double startingX = 0, startingY = 0, totalCropHeight = 0;
  double mediaX = 0, mediaY = 0, mediaHeight = 0;
  bool plateOutput = false;
};

struct RulerReading {
  double x = 0, y = 0;
  // The origin used: a plate corner without plate output falls back to the
  // paper's bottom-left corner (2).
  int mode = 0;
};

// The pointer's position on the sheet in whole points from the corner that
// `mode` names: 0 crop bottom-left, 1 crop top-left, 2 paper bottom-left, 3
// paper top-left, 4 plate bottom-left, 5 plate top-left; y grows upwards
// from a bottom corner. No job open reads 0, 0.
RulerReading RulerValues(const ZoomCanvasGeometry& g, int x, int y, int mode, const RulerOrigins& origins,
                         bool jobOpen);

// The seven lines of the paper outline with its bottom-right corner folded
// over, for a paper of mediaWidth x mediaHeight points centred on the shown
// sheet; none when the paper is not larger than the 50-point fold.
QVector<QLineF> PaperOutline(const ZoomCanvasGeometry& g, double mediaWidth, double mediaHeight);

// Wheel deltas in Qt's eighths of a degree: 120 make one step. A delta of 0
// moves nothing; small deltas of a smooth wheel add up.
class WheelSteps {
 public:
  // Whole steps reached, positive towards the rows below.
  int add(int angleDeltaY);

 private:
  int pending_ = 0;
};

// The signature list row after `steps` wheel steps from `row` in a list of
// `count` rows, kept within the list; -1 (nothing selected) stays.
int SignatureRowAfterWheel(int row, int count, int steps);

}  // namespace controls
