#pragma once

#include <QDialog>
#include <QLabel>

namespace ui {

// The About box: the product's icon, name, version and copyright notice in a
// small fixed window that a click on its background closes.
class AboutWindow : public QDialog {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  // The open About box, or a new one that deletes itself when it closes.
  static AboutWindow* instance();

  QLabel* AboutCanvas() const { return canvas_; }
  QLabel* NameLabel() const { return name_; }
  QLabel* Label2() const { return version_; }
  QLabel* Label3() const { return notice_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* canvas_;
  QLabel* name_;
  QLabel* version_;
  QLabel* notice_;
};

}  // namespace ui
