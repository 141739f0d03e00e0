#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "controls/canvas/BackdropCanvas.h"

namespace ui {

// The splash picture with the version line and the copyright notice. At
// start-up it closes itself on the second tick of its one-second timer,
// with a busy bar from the first tick on; Escape closes it at once. In About
// mode (Aboutme) the timer stays off and a click closes it, an Alt-click
// after showing the credits.
class StartupScreenWindow : public QDialog {
  Q_OBJECT
 public:
  explicit StartupScreenWindow(QWidget* parent = nullptr);

  bool Aboutme = false;

  QProgressBar* ProgressBar1() const { return bar_; }
  QTimer* Timer1() { return &timer_; }
  QLabel* StaticText31() const { return notice_; }
  QLabel* VersionLabel() const { return version_; }
  QPushButton* PushButton1() const { return close_; }
  int Timevalue() const { return ticks_; }

  void Timer1_Action();
  void PushButton1_Action();

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Escape (and the platform's other cancel keys) press the hidden Close.
  void reject() override;

 private:
  controls::BackdropCanvas* backdrop_;
  QProgressBar* bar_;
  QLabel* notice_;
  QLabel* version_;
  QPushButton* close_;
  QTimer timer_;
  int ticks_ = 0;
};

// The credits picture in a small window that closes on a click.
class CreditsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CreditsWindow(QWidget* parent = nullptr);
  const QImage& picture() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  controls::BackdropCanvas* backdrop_;
};

}  // namespace ui
