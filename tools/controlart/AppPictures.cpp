/*
 * Paints the icon-based pictures in memory with QPainter and passes each finished image with its
 * name to the callback; nothing here touches a file. The mark comes from ProgramIcon, so a change
 * to that drawing reaches the icons, the note variant, the splash and the credits alike. Pictures
 * are made one after another, so an exception thrown by the callback leaves the later ones
 * undrawn.
 */
#include "AppPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ShellArt.h"

namespace controlart {

namespace {

QImage icon(int size) { return ProgramIcon(size); }

// The mark drawn into a square of side s at the painter's origin.
void drawIcon(QPainter& p, qreal s) {
  // For a whole-number s the mark is rendered at exactly the size it is drawn, so it is not
  // resampled; a fractional s would be rendered at the truncated size and stretched.
  const int side = int(s);
  p.drawImage(QRectF(0, 0, s, s), ProgramIcon(side));
}

// The icon with a yellow note on its corner, for the settings-reset window.
QImage iconWithNote(int size) {
  QImage im = icon(size);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  // One unit is a hundredth of the side, so the note keeps its proportions: at size 70 a unit is
  // 0.7 pixels and the note runs from 36.4 to 67.2.
  const qreal u = size / 100.0;
  QRectF note(52 * u, 52 * u, 44 * u, 44 * u);
  p.setPen(QPen(QColor(150, 130, 40), 1.5 * u));
  p.setBrush(QColor(252, 255, 194));
  p.drawRect(note);
  p.setPen(QPen(QColor(120, 110, 60), 2 * u));
  for (int i = 1; i <= 3; ++i)
    p.drawLine(QPointF(note.left() + 7 * u, note.top() + i * 10 * u),
               QPointF(note.right() - 7 * u, note.top() + i * 10 * u));
  return im;
}

QImage splash() {
  QImage im(656, 300, QImage::Format_ARGB32);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, 300);
  back.setColorAt(0, QColor(250, 251, 253));
  back.setColorAt(1, QColor(214, 224, 238));
  p.fillRect(im.rect(), back);
  // Saving and restoring confines the shift to the icon; without it the text rectangles below
  // would move by 40 and 60 as well.
  p.save();
  p.translate(40, 60);
  drawIcon(p, 150);
  p.restore();
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setBold(true);
  title.setPixelSize(52);
  p.setFont(title);
  p.setPen(QColor(34, 52, 86));
  p.drawText(QRectF(220, 90, 420, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quirebind"));
  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(18);
  p.setFont(sub);
  p.setPen(QColor(70, 86, 112));
  p.drawText(QRectF(224, 160, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Imposition for book printing"));
  return im;
}

QImage credits() {
  QImage im(167, 216, QImage::Format_ARGB32);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(im.rect(), QColor(246, 248, 251));
  p.save();
  p.translate(53, 12);
  drawIcon(p, 60);
  p.restore();
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(QColor(40, 50, 70));
  p.drawText(QRectF(8, 84, 151, 124), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Quirebind\n\nMade by the Quirebind team\nwith Qt, qpdf, PDFium,\nFreeType, HarfBuzz,\n"
                            "SQLite, libjpeg, libtiff,\nlibzip and zlib."));
  return im;
}

}  // namespace

void drawAppPictures(const std::function<void(const QString&, const QImage&)>& save) {
  save(QStringLiteral("quirebindicon65"), icon(65));
  save(QStringLiteral("QuirebindIconlite100"), icon(100));
  save(QStringLiteral("QuirebindIconwithNote70"), iconWithNote(70));
  save(QStringLiteral("mainSplashScreen"), splash());
  save(QStringLiteral("Tovrawdetails"), credits());
}

}  // namespace controlart
