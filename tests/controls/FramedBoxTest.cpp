/*
 * Draws a framed box with its shadow into an image and probes single pixels. Each shadow piece
 * gets a colour of its own, so a probe tells which piece landed there. A second test covers empty
 * images and the built-in artwork.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "base/Log.h"
#include "controls/FramedBox.h"

using namespace base;
using namespace controls;

namespace {
QImage solid(int w, int h, QColor c) {
  QImage im(w, h, QImage::Format_ARGB32);
  im.fill(c);
  return im;
}
}  // namespace

TEST(FramedBox, ShadowPiecesAndFrameLandWhereTheyBelong) {
  ShadowImages sh;
  sh.rightTop = solid(8, 8, Qt::red);
  sh.rightStrip = solid(8, 8, Qt::green);
  sh.bottomLeft = solid(8, 8, Qt::blue);
  sh.bottomStrip = solid(8, 8, Qt::yellow);
  sh.corner = solid(8, 8, Qt::magenta);
  QImage out(200, 100, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  DrawFramedBox(p, 10, 20, 100, 50, sh);
  p.end();

  // The 100 x 50 box at (10, 20) ends at column 109 and row 69, so the shadow begins at column 110
  // and row 70. Pairs of probes mark opposite corners of each piece; (118, 40) and (60, 78) are
  // the first pixels beyond the 8 pixel shadow.
  struct Probe {
    int x, y;
    QColor expected;
  } probes[] = {
      {110, 20, Qt::red},
      {117, 27, Qt::red},  // top of the right shadow
      {110, 28, Qt::green},
      {117, 69, Qt::green},  // right strip (110, 28) 8 x 42
      {10, 70, Qt::blue},
      {17, 77, Qt::blue},  // left end of the bottom shadow
      {18, 70, Qt::yellow},
      {109, 77, Qt::yellow},  // bottom strip (18, 70) 92 x 8
      {110, 70, Qt::magenta},
      {117, 77, Qt::magenta},  // corner
      {10, 20, QColor(115, 115, 115)},
      {109, 69, QColor(115, 115, 115)},
      {60, 20, QColor(115, 115, 115)},
      {60, 45, Qt::white},
      {118, 40, Qt::white},
      {60, 78, Qt::white},
  };
  for (const Probe& pr : probes) EXPECT_EQ(out.pixelColor(pr.x, pr.y), pr.expected) << pr.x << "," << pr.y;
}

TEST(FramedBox, MissingArtworkIsReportedNotFatal) {
  QImage out(50, 50, QImage::Format_ARGB32);
  QPainter p(&out);
  // All the shadow images are null here. The pixels of out are not examined, so the log entry is
  // the result that counts.
  DrawFramedBox(p, 1, 1, 10, 10, ShadowImages());
  p.end();
  EXPECT_TRUE(Log::lastEntry().startsWith(QStringLiteral("TF_Drawing_Engine-010")));
  // The program's own artwork draws.
  QImage ok(50, 50, QImage::Format_ARGB32);
  ok.fill(Qt::white);
  QPainter q(&ok);
  DrawFramedBox(q, 5, 5, 30, 30);
  q.end();
  // The box at 5 with width 30 ends at column 34, so column 36 lies in the shadow.
  EXPECT_LT(ok.pixelColor(36, 20).lightness(), 255);
}
