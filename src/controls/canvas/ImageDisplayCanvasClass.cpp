/*
 * Composes a page preview or a blank ground into one image and hands it to the backdrop.
 * MakePreview takes its placement from FitPreview, publishes it in the Preview fields, then paints
 * picture and shadows in an order set by fitToCanvas. With TransparentGround a second image of the
 * same size becomes the alpha; otherwise the preview stays opaque. The canvas size, ZoomFactor and
 * Boarders are read at the call, so a later change shows only after another call.
 */
#include "controls/canvas/ImageDisplayCanvasClass.h"

#include <QPainter>

#include "controls/FramedBox.h"
#include "controls/canvas/DropShadow.h"

namespace controls {

namespace {
// The view is composed as an opaque picture and a separate grey mask (white
// clear, black opaque), as the shadows are drawn into both; the backdrop
// takes the mask as its alpha.
QImage withMask(const QImage& pic, const QImage& mask) {
  QImage out = pic.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The mask is read with the picture's coordinates as 32-bit pixels, so it must be RGB32 and at
    // least as large as pic.
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < out.width(); ++x)
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - qRed(m[x]));
  }
  return out;
}
}  // namespace

ImageDisplayCanvasClass::ImageDisplayCanvasClass(QWidget* parent) : BackdropCanvas(parent) {}

void ImageDisplayCanvasClass::Event_Open() {
  ZoomFactor = 1.0;
  Boarders = 16;
  emit Open();
}

void ImageDisplayCanvasClass::MakePreview(const QImage& pic, bool dropShadow, bool whiteGround, bool edgeShadows,
                                          bool keepBoarders, bool fitToCanvas) {
  const int w = width(), h = height();
  if (pic.isNull() || pic.width() <= 0 || pic.height() <= 0) {
    MakeBlank();
    return;
  }
  try {
    // The zero stays in the field, so a later call with keepBoarders also fits without a margin
    // until Boarders is set again.
    if (!keepBoarders) Boarders = 0;
    const std::optional<PreviewLayout> layout = FitPreview(w, h, Boarders, pic.width(), pic.height());
    if (!layout) {
      MakeBlank();
      return;
    }
    PreviewRatio = layout->ratio;
    picWidth_ = layout->picWidth;
    picHeight_ = layout->picHeight;
    PreviewX = layout->x;
    PreviewY = layout->y;
    const QRect preview(PreviewX, PreviewY, picWidth_, picHeight_);

    QImage p(w, h, QImage::Format_RGB32);
    p.fill(TransparentGround ? QColor(255, 255, 255) : whiteGround ? QColor(255, 255, 255) : QColor(200, 200, 200));
    {
      QPainter g(&p);
      g.setRenderHint(QPainter::SmoothPixmapTransform);
      auto edges = [&] {
        if (!edgeShadows) return;
        // Both boxes lie just outside the canvas, ending at x 0 and y 0, so only their shadows
        // fall inside, along the left and top edges.
        DrawDropShadow(g, -8, -8, 8, h + 16, false);
        DrawDropShadow(g, -16, -8, w + 32, 8, false);
      };
      const double zoom = ZoomFactor > 0 ? ZoomFactor : 1.0;
      // Zoom enlarges the top left part: at 2 an 800 × 600 picture gives a 400 × 300 source
      // stretched over the whole preview.
      const QRect source(0, 0, std::max(1, int(pic.width() / zoom)), std::max(1, int(pic.height() / zoom)));
      if (fitToCanvas) {
        edges();
        g.drawImage(preview, pic, source);
      } else {
        g.drawImage(0, 0, pic);
        // Here the shadows come after the picture, which starts at the canvas corner and would
        // cover them.
        edges();
      }
      if (dropShadow) DrawDropShadow(g, PreviewX, PreviewY, picWidth_, picHeight_, false);
    }
    if (TransparentGround) {
      QImage mask(w, h, QImage::Format_RGB32);
      mask.fill(Qt::white);
      QPainter m(&mask);
      m.fillRect(preview, Qt::black);
      if (dropShadow) controls::DrawFramedBox(m, PreviewX, PreviewY, picWidth_, picHeight_);
      m.end();
      setBackdrop(withMask(p, mask));
    } else {
      setBackdrop(p.convertToFormat(QImage::Format_ARGB32));
    }
  } catch (...) {
    // The view stays as it was; a preview that cannot be drawn is no error
    // worth a message.
  }
}

void ImageDisplayCanvasClass::MakeBlank() { MakeBlank(false); }

void ImageDisplayCanvasClass::MakeBlank(bool topShadow) {
  const int w = std::max(0, width()), h = std::max(0, height());
  if (w == 0 || h == 0) {
    setBackdrop(QImage());
    return;
  }
  QImage p(w, h, QImage::Format_ARGB32);
  p.fill(TransparentGround ? QColor(Qt::transparent) : QColor(191, 191, 191));
  if (topShadow) DrawDropShadow(p, -16, -16, w + 32, 16, false);
  setBackdrop(p);
}

}  // namespace controls
