#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace engine {

// Text drawing into the sheet preview picture: texts turned with the page
// they belong to, centred on their anchor along the writing direction and
// standing on it as on a baseline. The program's default font stands in for
// the fonts the texts were designed with (a free font of the install).
// The family the picture texts are set in: the program's default font.
QString PictureTextFamily();
// The advance of `text` at `size` in `family` as the picture draws it.
double NaturalTextWidth(const QString& family, double size, const QString& text);

class PictureWithStringDraw {
 public:
  explicit PictureWithStringDraw(QImage& picture) : picture_(picture) {}

  // Up to three lines inside the rectangle, turned to suit a page rotated by
  // `angle` (0, 90, 180, 270): the first at `size` in orange, the others at a
  // quarter of it in dark grey. An empty second text leaves its line out.
  void DrawStringShape(const QString& first, const QString& second, const QString& third, int left, int top, int width,
                       int height, int size, int angle);
  // One text beginning at (x, y), running right, down, left or up for
  // angles 0, 90, 180 and 270, in the current text settings below.
  void DrawStringShape(const QString& text, int x, int y, int angle);

  // The text settings of the one-text form.
  QString TextFont;
  double TextSize = 12;
  QColor ForeColor = Qt::black;
  bool Bold = false;

  // The anchors of the three lines, for a rotation of the text (tests).
  struct Anchors {
    int x[3];
    int y[3];
  };
  static Anchors threeLineAnchors(int left, int top, int width, int height, int size, bool hasSecond, int textAngle);
  static int textAngleForPage(int pageAngle);

 private:
  void drawAt(const QString& text, int x, int y, double size, const QColor& color, bool bold, int angle,
              const QString& family);
  QImage& picture_;
};

}  // namespace engine
