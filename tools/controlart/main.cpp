// Draws the pictures of the shared controls into the resource folder given
// as the only argument. Shadow pieces are grey on white: the program turns
// their grey into opacity when it loads them.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "AppPictures.h"
#include "ItemArt.h"
#include "RotatePictures.h"
#include "ShellArt.h"
#include "ToolSupport.h"
#include "platform/ProgramEntry.h"

namespace {

QString outDir;

void save(const QString& name, const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG encoding failed");
  tools::writeFileAtomically(outDir + QLatin1Char('/') + name + QStringLiteral(".png"), bytes);
}

// Darkness of a shadow at a distance d (0 at the casting edge) for thickness t.
int shadowGrey(double d, int t) {
  const double f = std::clamp(1.0 - d / t, 0.0, 1.0);
  return int(std::lround(255 - 110 * f * f));
}

QImage greyImage(int w, int h) {
  QImage im(w, h, QImage::Format_RGB32);
  im.fill(Qt::white);
  return im;
}

void shadowSet(int t, const QString& suffix) {
  QImage strip = greyImage(t, t), bottom = greyImage(t, t), top = greyImage(t, t), left = greyImage(t, t),
         corner = greyImage(t, t);
  for (int y = 0; y < t; ++y) {
    for (int x = 0; x < t; ++x) {
      const int gx = shadowGrey(x + 0.5, t), gy = shadowGrey(y + 0.5, t);
      strip.setPixel(x, y, qRgb(gx, gx, gx));
      bottom.setPixel(x, y, qRgb(gy, gy, gy));
      // The ends fade in from the corner of the box they shadow.
      const double in = std::clamp((y + 0.5) / t, 0.0, 1.0);
      const int gt = int(std::lround(255 - (255 - gx) * in));
      top.setPixel(x, y, qRgb(gt, gt, gt));
      const double inx = std::clamp((x + 0.5) / t, 0.0, 1.0);
      const int gl = int(std::lround(255 - (255 - gy) * inx));
      left.setPixel(x, y, qRgb(gl, gl, gl));
      const int gc = shadowGrey(std::hypot(x + 0.5, y + 0.5), t);
      corner.setPixel(x, y, qRgb(gc, gc, gc));
    }
  }
  save(QStringLiteral("RightShadowtop") + suffix, top);
  save(QStringLiteral("RightShadowStrip") + suffix, strip);
  save(QStringLiteral("BottomShadowLeft") + suffix, left);
  save(QStringLiteral("BottomShadowStrip") + suffix, bottom);
  save(QStringLiteral("cornerShadow") + suffix, corner);
}

// A button background of height h: a vertical gradient with a rounded rim.
QImage buttonPiece(int w, int h, bool pressed, int edge) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, pressed ? QColor(150, 150, 150) : QColor(250, 250, 250));
  g.setColorAt(1, pressed ? QColor(185, 185, 185) : QColor(214, 214, 214));
  // edge: -1 left end, 0 middle, 1 right end; the ends are drawn as part of a
  // rounded rectangle that extends past the piece.
  QRectF r(0.5, 0.5, w - 1, h - 1);
  if (edge == 0) r.adjust(-6, 0, 6, 0);
  if (edge < 0) r.adjust(0, 0, 6, 0);
  if (edge > 0) r.adjust(-6, 0, 0, 0);
  p.setPen(QPen(QColor(140, 140, 140), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 4, 4);
  return im;
}

void buttonPieces() {
  struct Size {
    int h;
    QString left, centre, right, pLeft, pCentre, pRight;
  } sizes[] = {
      {24, "icongroudpicture_left", "icongroudpicture_Centre", "icongroudpicture_Right", "icongroudpicturePressed_Left",
       "icongroudpicturePressed_Centre", "icongroudpicturePressed_Right"},
      {32, "icongroudpicture_big_left", "icongroudpicture_big_centre", "icongroudpicture_big_right",
       "icongroudpicturePressed_big_left", "icongroudpicturePressed_big_centre", "icongroudpicturePressed_big_right"},
  };
  for (const Size& s : sizes) {
    save(s.left, buttonPiece(6, s.h, false, -1));
    save(s.centre, buttonPiece(6, s.h, false, 0));
    save(s.right, buttonPiece(6, s.h, false, 1));
    save(s.pLeft, buttonPiece(6, s.h, true, -1));
    save(s.pCentre, buttonPiece(6, s.h, true, 0));
    save(s.pRight, buttonPiece(6, s.h, true, 1));
  }
  QImage under(32, 32, QImage::Format_ARGB32);
  under.fill(QColor(120, 120, 120));
  save(QStringLiteral("icongroudpicturePressed"), under);

  QImage face(16, 16, QImage::Format_ARGB32);
  {
    face.fill(Qt::transparent);
    QPainter p(&face);
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, QColor(140, 140, 140, 200));
    g.setColorAt(1, QColor(175, 175, 175, 200));
    p.fillRect(face.rect(), g);
  }
  save(QStringLiteral("canvasbuttonpressed"), face);
}

QImage triangle(int w, int h, const QPolygonF& shape, const QColor& colour) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(shape);
  return im;
}

// The warning sign of the layout reset question: a rounded amber triangle
// with an exclamation mark.
QImage resetWarning() {
  QImage im(85, 80, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath sign;
  sign.moveTo(42.5, 6);
  sign.lineTo(80, 72);
  sign.lineTo(5, 72);
  sign.closeSubpath();
  QLinearGradient fill(0, 6, 0, 72);
  fill.setColorAt(0, QColor(255, 214, 80));
  fill.setColorAt(1, QColor(236, 160, 20));
  p.setPen(QPen(QColor(150, 95, 10), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(sign);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 30, 10));
  p.drawRoundedRect(QRectF(38.5, 26, 8, 28), 4, 4);
  p.drawEllipse(QPointF(42.5, 62), 4.5, 4.5);
  return im;
}

// The small icons of a list's button bar, drawn on size x size pixels.
QImage smallIcon(const std::function<void(QPainter&)>& draw, int size = 14) {
  QImage im(size, size, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return im;
}

QImage removeIcon() {
  return smallIcon([](QPainter& p) {
    QRadialGradient fill(QPointF(5.5, 5), 8);
    fill.setColorAt(0, QColor(236, 96, 80));
    fill.setColorAt(1, QColor(188, 40, 30));
    p.setPen(QPen(QColor(140, 30, 22), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6.2, 6, 1.8), 0.8, 0.8);
  });
}

// An arrow pointing up, or down when `down`.
QImage arrowIcon(bool down) {
  return smallIcon([down](QPainter& p) {
    if (down) {
      p.translate(0, 14);
      p.scale(1, -1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawPolygon(QPolygonF({{7, 1.5}, {12.5, 7.5}, {9, 7.5}, {9, 12.5}, {5, 12.5}, {5, 7.5}, {1.5, 7.5}}));
  });
}

// A page with a folded corner and a red band: a PDF file.
QImage pdfIcon() {
  return smallIcon(
      [](QPainter& p) {
        QPainterPath page;
        page.moveTo(2.5, 0.5);
        page.lineTo(9.5, 0.5);
        page.lineTo(13.5, 4.5);
        page.lineTo(13.5, 15.5);
        page.lineTo(2.5, 15.5);
        page.closeSubpath();
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setBrush(QColor(225, 225, 225));
        p.drawPolygon(QPolygonF({{9.5, 0.5}, {9.5, 4.5}, {13.5, 4.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(QRectF(0.5, 8, 11, 5));
        p.setBrush(Qt::white);
        for (double x : {2.0, 5.0, 8.0}) p.drawRect(QRectF(x, 9.5, 2, 2));
      },
      16);
}

// A bound book seen from its head: the covers, a fan of leaves and the
// spine they are bound at.
QImage bookBinding() {
  QImage im(112, 93, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF spine(56, 80);
  p.setPen(QPen(QColor(120, 120, 120), 1.2));
  for (int i = 0; i < 6; ++i) {
    const double spread = 8 + i * 7;
    QPainterPath leaf;
    leaf.moveTo(spine);
    leaf.cubicTo(spine.x() - spread * 0.3, 40, spine.x() - spread, 30 - i, spine.x() - spread - 6, 24 - i);
    leaf.moveTo(spine);
    leaf.cubicTo(spine.x() + spread * 0.3, 40, spine.x() + spread, 30 - i, spine.x() + spread + 6, 24 - i);
    p.setBrush(Qt::NoBrush);
    p.drawPath(leaf);
  }
  p.setPen(QPen(QColor(30, 70, 140), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath covers;
  covers.moveTo(8, 20);
  covers.cubicTo(20, 60, 40, 80, spine.x(), 86);
  covers.cubicTo(72, 80, 92, 60, 104, 20);
  p.drawPath(covers);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 30));
  p.drawEllipse(spine, 5, 5);
  return im;
}

// The link status list's row pictures: a green tick for a good link, a
// yellow or red warning triangle for a modified or a missing one.
QImage okTick(int size, bool round, bool done = true) {
  QImage im(size, size, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 16.0;
  if (round) {
    QRadialGradient fill(QPointF(6 * s, 5 * s), 10 * s);
    // A step not done yet is the same tick in grey.
    fill.setColorAt(0, done ? QColor(120, 210, 100) : QColor(205, 205, 208));
    fill.setColorAt(1, done ? QColor(40, 140, 40) : QColor(140, 140, 145));
    p.setPen(QPen(done ? QColor(30, 100, 30) : QColor(110, 110, 115), s));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1 * s, 1 * s, 14 * s, 14 * s));
  }
  p.setPen(QPen(round ? QColor(Qt::white) : QColor(40, 150, 40), 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({{4 * s, 8.5 * s}, {7 * s, 11.5 * s}, {12 * s, 4.5 * s}}));
  return im;
}

// Drawn on a 16-pixel grid and scaled, so the preview's big mark of a
// missing or changed page is the list's small one, only larger.
QImage warningTriangle(const QColor& light, const QColor& dark, int size = 16) {
  QImage im(size, size, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  QLinearGradient fill(0, 1, 0, 15);
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(140), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14.5}, {1, 14.5}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 20, 10));
  p.drawRoundedRect(QRectF(7.1, 5, 1.8, 5.5), 0.9, 0.9);
  p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
  return im;
}

}  // namespace

int programMain(int argc, char** argv) {
  return tools::runGenerator(argc, argv, "controlart", [](const QString& folder) {
    outDir = folder;
    drawItemEditorPictures(folder);
    shadowSet(5, QString());
    shadowSet(8, QStringLiteral("_Big"));
    buttonPieces();
    save(QStringLiteral("menu_Triangle_icon"),
         triangle(12, 12, QPolygonF({{2, 4}, {10, 4}, {6, 9}}), QColor(60, 60, 60)));
    save(QStringLiteral("left_button_icon"),
         triangle(16, 16, QPolygonF({{11, 3}, {11, 13}, {4, 8}}), QColor(70, 70, 70)));
    save(QStringLiteral("right_button_icon"),
         triangle(16, 16, QPolygonF({{5, 3}, {5, 13}, {12, 8}}), QColor(70, 70, 70)));
    save(QStringLiteral("signature_reset_warning"), resetWarning());
    save(QStringLiteral("Book_binding_Icon"), bookBinding());
    save(QStringLiteral("Ok_icon_Green_List"), okTick(16, false));
    save(QStringLiteral("OK_Icon_Round_green"), okTick(16, true));
    save(QStringLiteral("OK_Icon_Round_gray"), okTick(16, true, false));
    save(QStringLiteral("warning_icons_yellow"), warningTriangle(QColor(255, 226, 90), QColor(230, 170, 20)));
    save(QStringLiteral("warning_icons_red"), warningTriangle(QColor(250, 110, 90), QColor(200, 30, 20)));
    save(QStringLiteral("Filemodified_big_Yellow"),
         warningTriangle(QColor(255, 226, 90), QColor(230, 170, 20), 64));
    save(QStringLiteral("Filemodified_big_Red"), warningTriangle(QColor(250, 110, 90), QColor(200, 30, 20), 64));
    drawShellPictures(folder);
    save(QStringLiteral("removebuttonIcon_small"), removeIcon());
    save(QStringLiteral("UpArrowIcon_small"), arrowIcon(false));
    save(QStringLiteral("DownArrowIcon_small"), arrowIcon(true));
    save(QStringLiteral("icon_pdf_Plain"), pdfIcon());
    controlart::drawAppPictures(save);
    controlart::drawRotatePictures(save);
  });
}
