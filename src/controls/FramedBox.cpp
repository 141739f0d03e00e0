/*
 * Paints a grey outline with a shadow made of five small pictures: two strips stretched along the
 * right and bottom edges, two fading ends and a corner. The overload without pictures builds the
 * standard set once and passes it to the other. The shadow lies outside the w by h box, so
 * painting reaches that many pixels further right and down.
 */
#include "controls/FramedBox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"

namespace controls {

ShadowImages ShadowImages::standard(int s) {
  const QColor dark(0, 0, 0, 90), clear(0, 0, 0, 0);
  auto image = [](int w, int h) {
    QImage im(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the half-transparent gradients blend with what
    // is there.
    im.fill(Qt::transparent);
    return im;
  };
  ShadowImages sh;
  sh.rightStrip = image(s, s);
  {
    // The enclosing block ends this painter before the strip is read as the source for rightTop.
    QPainter p(&sh.rightStrip);
    QLinearGradient g(0, 0, s, 0);
    g.setColorAt(0, dark);
    g.setColorAt(1, clear);
    p.fillRect(sh.rightStrip.rect(), g);
  }
  sh.bottomStrip = image(s, s);
  {
    QPainter p(&sh.bottomStrip);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, dark);
    g.setColorAt(1, clear);
    p.fillRect(sh.bottomStrip.rect(), g);
  }
  // The ends fade in along the strip, the corner fades outward.
  sh.rightTop = image(s, s);
  {
    QPainter p(&sh.rightTop);
    p.drawImage(0, 0, sh.rightStrip);
    // DestinationIn keeps the strip's colour and scales its alpha by the gradient's: 0 at the top,
    // nearly full at the bottom, where rightStrip takes over.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(sh.rightTop.rect(), g);
  }
  sh.bottomLeft = image(s, s);
  {
    QPainter p(&sh.bottomLeft);
    p.drawImage(0, 0, sh.bottomStrip);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient g(0, 0, s, 0);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(sh.bottomLeft.rect(), g);
  }
  sh.corner = image(s, s);
  {
    QPainter p(&sh.corner);
    QRadialGradient g(0, 0, s);
    g.setColorAt(0, dark);
    g.setColorAt(1, clear);
    p.fillRect(sh.corner.rect(), g);
  }
  return sh;
}

void DrawFramedBox(QPainter& g, int x, int y, int w, int h) {
  static const ShadowImages shadow = ShadowImages::standard();
  DrawFramedBox(g, x, y, w, h, shadow);
}

void DrawFramedBox(QPainter& g, int x, int y, int w, int h, const ShadowImages& shadow) {
  try {
    // Tested before any drawing, so a missing picture leaves the whole box unpainted, frame
    // included.
    if (shadow.rightTop.isNull() || shadow.rightStrip.isNull() || shadow.bottomLeft.isNull() ||
        shadow.bottomStrip.isNull() || shadow.corner.isNull())
      throw base::NilObjectException("shadow picture missing");
    const int s = shadow.rightTop.width();
    const QRect unit(0, 0, s, s);
    g.drawImage(x + w, y, shadow.rightTop);
    // With h = 60 and s = 5 the strip is stretched to 55 rows, y + 5 to y + 59; a box no taller
    // than s gets only the end piece.
    if (h - s > 0) g.drawImage(QRect(x + w, y + s, s, h - s), shadow.rightStrip, unit);
    g.drawImage(x, y + h, shadow.bottomLeft);
    if (w - s > 0) g.drawImage(QRect(x + s, y + h, w - s, s), shadow.bottomStrip, unit);
    g.drawImage(x + w, y + h, shadow.corner);
    const QColor frame(115, 115, 115);  // FrameGrey of the interface colours
    g.save();
    g.setPen(QPen(frame, 1));
    g.setBrush(Qt::NoBrush);
    // A w by h outline covering exactly the pixels x .. x + w - 1.
    g.drawRect(QRect(x, y, w - 1, h - 1));
    g.restore();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-010"));
  }
}

}  // namespace controls
