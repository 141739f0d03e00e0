/*
 * Keeps where the sheet lies on the canvas and turns pointer positions into sheet positions and
 * ruler values. zoom changes only the wanted ratio Zoomedto; layout makes ratio, size, corner and
 * centre from it, while drag moves the corner and leaves the centre to the next layout.
 * RulerValues and PaperOutline read the placement, so they need a layout first. WheelSteps and
 * SignatureRowAfterWheel stand apart and turn wheel travel into a list row.
 */
#include "controls/canvas/ZoomCanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/PictureSheetDevice.h"

namespace controls {

namespace {
int whole(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

void ZoomCanvasGeometry::layout(int w, int h, int pw, int ph, bool zooming) {
  if (pw <= 0 || ph <= 0) return;
  // Zoomedto 0 asks for a fit and is then overwritten with the ratio found, so later calls keep
  // that size until it is 0 again.
  const bool fit = Zoomedto == 0;
  if (fit) {
    PreviewRatio = std::max(0.0, std::min(double(w - Margin) / pw, double(h - Margin) / ph));
  } else {
    PreviewRatio = Zoomedto;
  }
  Picwidth = pw * PreviewRatio;
  PicHeight = ph * PreviewRatio;
  if (fit) {
    PreviewX = ((w - Margin) - Picwidth) / 2 + Margin / 2.0;
    PreviewY = ((h - Margin) - PicHeight) / 2 + Margin / 2.0;
  }
  if (zooming) {
    // Zooming holds the centre saved by the last layout: centre 300 and width 200 growing to 400
    // move the corner from 200 to 100. It has to come before the centre is worked out anew.
    PreviewX = PIcCentreX - Picwidth / 2;
    PreviewY = PIcCentreY - PicHeight / 2;
  }
  PIcCentreX = whole(PreviewX + Picwidth / 2);
  PIcCentreY = whole(PreviewY + PicHeight / 2);
  if (fit) Zoomedto = PreviewRatio;
  if (fit || zooming) {
    // The pan starts from the sheet as now placed: the release after a
    // zooming press copies CurrentZoom over Previousmove, so both move.
    PreviousmoveX = CurrentZoomX = PreviewX;
    PreviousmoveY = CurrentZoomY = PreviewY;
  }
}

void ZoomCanvasGeometry::zoom(double factor) { Zoomedto = std::max(MinZoom, std::min(MaxZoom, factor * Zoomedto)); }

bool ZoomCanvasGeometry::drag(double x, double y) {
  if (x == DraggedX && y == DraggedY) return false;
  if (x != DraggedX) {
    // Counted from the press, not the last move: Previousmove 40, start 100 and x 130 give 70.
    CurrentZoomX = PreviousmoveX + (x - MouseStartX);
    DraggedX = x;
  }
  if (y != DraggedY) {
    CurrentZoomY = PreviousmoveY + (y - MouseStartY);
    DraggedY = y;
  }
  if (Zoomedto != 0) {
    PreviewX = CurrentZoomX;
    PreviewY = CurrentZoomY;
  }
  return true;
}

QPointF ZoomCanvasGeometry::toSheet(QPointF canvas) const {
  if (PreviewRatio <= 0) return QPointF();
  return QPointF((canvas.x() - PreviewX) / PreviewRatio, (canvas.y() - PreviewY) / PreviewRatio);
}

QTransform ZoomCanvasGeometry::sheetToCanvas(double plateHeight) const {
  return engine::PictureSheetDevice::sheetTransform(plateHeight, PreviewRatio, QPointF(PreviewX, PreviewY));
}

RulerReading RulerValues(const ZoomCanvasGeometry& g, int X, int Y, int mode, const RulerOrigins& o, bool jobOpen) {
  RulerReading r;
  r.mode = mode;
  if (!jobOpen) return r;
  if (mode > 3 && !o.plateOutput) r.mode = mode = 2;
  // A scale of 0 cannot be inverted, so the reading stays at its defaults apart from the mode.
  if (g.PreviewRatio <= 0) return r;
  // The pointer on the sheet, then from the corner asked for. Without plate
  // output the paper is the whole sheet picture.
  const QPointF at = g.sheetToCanvas(o.plateHeight).inverted().map(QPointF(X, Y));
  const double sx = at.x(), sy = at.y();
  const double paperX = o.plateOutput ? o.mediaX : 0, paperY = o.plateOutput ? o.mediaY : 0;
  const double paperTop = o.plateOutput ? o.mediaY + o.mediaHeight : o.plateHeight;
  double x = 0, y = 0;
  switch (mode) {
    case 0:
      x = sx - o.startingX;
      y = sy - o.startingY;
      break;
    case 1:
      x = sx - o.startingX;
      y = o.startingY + o.totalCropHeight - sy;
      break;
    case 2:
      x = sx - paperX;
      y = sy - paperY;
      break;
    case 3:
      x = sx - paperX;
      y = paperTop - sy;
      break;
    case 4:
      x = sx;
      y = sy;
      break;
    case 5:
      x = sx;
      // The odd modes take y from the far edge: plateHeight 800 and sy 200 read 600 here, 200 in
      // mode 4.
      y = o.plateHeight - sy;
      break;
    default:
      break;
  }
  r.x = whole(x);
  r.y = whole(y);
  return r;
}

QVector<QLineF> PaperOutline(const ZoomCanvasGeometry& g, double mediaWidth, double mediaHeight) {
  const double R = g.PreviewRatio;
  const int q = whole(50 * R), wp = whole(mediaWidth * R), hp = whole(mediaHeight * R);
  // A corner fold as large as the paper leaves no outline to draw.
  if (!(q < wp && q < hp)) return {};
  const int xp = whole(g.PreviewX + (g.Picwidth - wp) / 2), yp = whole(g.PreviewY + (g.PicHeight - hp) / 2);
  return {
      QLineF(xp, yp, xp + wp, yp),
      QLineF(xp, yp, xp, yp + hp),
      QLineF(xp, yp + hp, xp + wp - q, yp + hp),
      QLineF(xp + wp, yp, xp + wp, yp + hp - q),
      QLineF(xp + wp, yp + hp - q, xp + wp - q, yp + hp),
      QLineF(xp + wp - q, yp + hp - q, xp + wp - q, yp + hp),
      QLineF(xp + wp - q, yp + hp - q, xp + wp, yp + hp - q),
  };
}

int WheelSteps::add(int angleDeltaY) {
  if (angleDeltaY == 0) return 0;
  // Qt's positive delta turns the wheel away from the user: up the list.
  if ((pending_ > 0 && angleDeltaY > 0) || (pending_ < 0 && angleDeltaY < 0)) pending_ = 0;
  pending_ -= angleDeltaY;
  // Division cuts toward zero and the rest is kept: three deltas of 50 make -150, which is one
  // step of -1 with -30 left over.
  const int steps = pending_ / 120;
  pending_ -= steps * 120;
  return steps;
}

int SignatureRowAfterWheel(int row, int count, int steps) {
  if (row < 0 || count <= 0) return row;
  return std::clamp(row + steps, 0, count - 1);
}

}  // namespace controls
