#include "AppPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace controlart {

namespace {

// The icon: a stack of three folded sheets, the top one blue, with a stitched
// spine, drawn into a square of side s at its origin.
void drawIcon(QPainter& p, qreal s) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal u = s / 100.0;
  const QColor sheets[] = {QColor(214, 220, 228), QColor(236, 240, 245), QColor(58, 112, 186)};
  for (int i = 0; i < 3; ++i) {
    const qreal off = (2 - i) * 7 * u;
    QRectF page(14 * u + off, 10 * u + off * 0.6, 62 * u, 76 * u);
    p.setPen(QPen(QColor(60, 70, 90), 1.6 * u));
    p.setBrush(sheets[i]);
    p.drawRoundedRect(page, 4 * u, 4 * u);
  }
  // The spine's stitches on the top sheet.
  const QRectF top(14 * u, 10 * u, 62 * u, 76 * u);
  p.setPen(QPen(Qt::white, 2.2 * u, Qt::DashLine, Qt::RoundCap));
  p.drawLine(QPointF(top.left() + 9 * u, top.top() + 8 * u), QPointF(top.left() + 9 * u, top.bottom() - 8 * u));
  // A "Q" on the cover.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(int(44 * u));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(top.adjusted(10 * u, 0, 0, 0), Qt::AlignCenter, QStringLiteral("Q"));
  p.restore();
}

QImage icon(int size) {
  QImage im(size, size, QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  QPainter p(&im);
  drawIcon(p, size);
  return im;
}

// The icon with a yellow note on its corner, for the settings-reset window.
QImage iconWithNote(int size) {
  QImage im = icon(size);
  QPainter p(&im);
  p.setRenderHint(QPainter::Antialiasing);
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
