#pragma once

#include <QImage>
#include <QWidget>

namespace controls {

// A canvas that shows one composed picture, its backdrop, at its top-left
// corner. The picture's alpha is its mask: where it is clear, what lies
// behind the canvas shows through.
class BackdropCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit BackdropCanvas(QWidget* parent = nullptr);
  void setBackdrop(const QImage& backdrop);
  const QImage& backdrop() const { return backdrop_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage backdrop_;
};

}  // namespace controls
