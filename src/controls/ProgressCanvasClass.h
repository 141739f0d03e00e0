#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace controls {

// A horizontal progress bar drawn from small pictures: a gray track and a
// blue fill (left cap, stretched middle, right cap), and a white highlight
// that slides along a full blue bar while the bar is indeterminate.
class ProgressCanvasClass : public QWidget {
  Q_OBJECT
 public:
  // The seven pictures of the bar; only the first column of a middle picture
  // is used, stretched to the width needed.
  struct Images {
    QImage grayLeft, grayMiddle, grayRight;
    QImage blueLeft, blueMiddle, blueRight;
    QImage whiteMiddle;
  };
  // Our own artwork, drawn for a bar of the given height.
  static Images defaultImages(int height);

  explicit ProgressCanvasClass(QWidget* parent = nullptr);

  // Width of the cap pictures.
  static constexpr int LeftRightImagewidth = 3;

  int Maximum() const { return m_Maximum; }
  // 0 selects the indeterminate bar (Maximum then reads as the bar width and
  // Value is set to it); any other value the determinate bar.
  void setMaximum(int maximum);

  int Value = 0;
  bool Inderminate = false;
  int InDeterminateTimerValue = 0;

  void setImages(const Images& images);

  // Pixels of fill for a value on a bar of the given width: value × width /
  // maximum, divided in that order in double precision and truncated, as the
  // bar has always drawn it. With no maximum there is nothing to fill.
  static int fillWidth(int value, int maximum, int width);

  // Draws the whole bar at the canvas's size.
  void paintBar(QPainter& p);

  // The animation step of the timer: the highlight moves 8 pixels right.
  void timerTick();
  QTimer* animationTimer() { return &ProgressIndeterminateTimer; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Images& images();

  int m_Maximum = 0;
  QTimer ProgressIndeterminateTimer;
  Images images_;
  bool customImages_ = false;
  int imagesHeight_ = -1;
};

}  // namespace controls
