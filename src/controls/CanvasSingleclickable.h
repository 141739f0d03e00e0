#pragma once

#include <QImage>
#include <QWidget>

namespace controls {

// A canvas that turns every press and release into one SingleClick, so that a
// window can use a small picture as a button. There is no double-click test:
// two clicks are two SingleClicks; telling them apart is the handler's task.
class CanvasSingleclickable : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasSingleclickable(QWidget* parent = nullptr);

  // The picture the canvas shows; a null image shows nothing.
  void setBackdrop(const QImage& backdrop);
  const QImage& backdrop() const { return backdrop_; }

 signals:
  // The position of the release, in the canvas's own coordinates.
  void SingleClick(int x, int y);
  // The canvas is shown for the first time.
  void Open();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QImage backdrop_;
  bool opened_ = false;
};

}  // namespace controls
