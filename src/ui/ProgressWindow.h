#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "base/Progress.h"
#include "controls/ProgressCanvasClass.h"

namespace ui {

// The shared progress window: a message line, the picture-drawn bar and a
// Cancel button. It is shown without blocking the caller but keeps the other
// windows' input blocked while it is up.
class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressWindow(base::ProgressService& service, QWidget* parent = nullptr);

  QLabel* ProgressmessageText() const { return label_; }
  QPushButton* PushButton1() const { return button_; }
  controls::ProgressCanvasClass* ProgressCanvas() const { return canvas_; }

  // Shows the message, maximum and value and redraws at once.
  void Update(const QString& message, int maximum, int value);
  // 0 disables the Cancel button, 1 enables it, other values change nothing.
  void SetWindowProperties(int mode);

 public slots:
  // Closing is the service's to decide: Escape does not dismiss the window.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PushButton1_Action();

  base::ProgressService& service_;
  QLabel* label_;
  QPushButton* button_;
  controls::ProgressCanvasClass* canvas_;
};

// The progress window behind the service: one window at a time, created on
// first use and gone when closed.
class QtProgressView : public base::ProgressView {
 public:
  // Becomes the service's view for its lifetime.
  explicit QtProgressView(base::ProgressService& service);
  ~QtProgressView() override;

  void showWindow(int mode) override;
  void updateWindow(const QString& message, int maximum, int value) override;
  void closeWindow() override;

  // The open window, or null.
  ProgressWindow* window() const { return window_.data(); }

 private:
  ProgressWindow* ensureWindow();

  base::ProgressService& service_;
  QPointer<ProgressWindow> window_;
  // The windows that last had the focus, the latest first. The progress
  // window gives the activation back to the latest still shown when it
  // goes: Qt would leave no window active, and the keys would go nowhere
  // until a window was clicked.
  QList<QPointer<QWidget>> focused_;
  QMetaObject::Connection watch_;
};

}  // namespace ui
