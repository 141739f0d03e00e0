#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace ui {

ProgressWindow::ProgressWindow(base::ProgressService& service, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), service_(service) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString());
  setFixedSize(404, 103);
  setWindowModality(Qt::ApplicationModal);

  label_ = new QLabel(this);
  label_->setGeometry(0, 19, 404, 16);
  label_->setAlignment(Qt::AlignCenter);
  QFont font = label_->font();
  font.setPointSize(11);
  label_->setFont(font);

  button_ = new QPushButton(QStringLiteral("Cancel"), this);
  button_->setGeometry(153, 70, 98, 20);
  button_->setAutoDefault(false);
  button_->setDefault(false);
  button_->setEnabled(false);
  connect(button_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

  canvas_ = new controls::ProgressCanvasClass(this);
  canvas_->setGeometry(20, 52, 364, 6);
}

void ProgressWindow::Update(const QString& message, int maximum, int value) {
  label_->setText(message);
  // Maximum first: setting 0 makes the bar indeterminate and sets its value,
  // which the value assigned next overwrites (an indeterminate bar ignores it).
  canvas_->setMaximum(maximum);
  canvas_->Value = value;
  canvas_->update();
  if (isVisible()) repaint();
}

void ProgressWindow::SetWindowProperties(int mode) {
  if (mode == 0) button_->setEnabled(false);
  if (mode == 1) button_->setEnabled(true);
}

void ProgressWindow::reject() {}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
  // The cancel keys ask the operation to stop; the window stays until the
  // operation closes it. Nothing is consumed.
  if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel) ||
      (event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier))) {
    service_.setCancelled(true);
  }
  event->ignore();
}

void ProgressWindow::PushButton1_Action() { service_.cancelFromWindow(); }

QtProgressView::QtProgressView(base::ProgressService& service) : service_(service) {
  service_.setView(this);
  if (qApp)
    watch_ = QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget*, QWidget* now) {
      QWidget* window = now ? now->window() : nullptr;
      if (!window || window == window_.data()) return;
      focused_.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
      focused_.prepend(window);
    });
}

QtProgressView::~QtProgressView() {
  QObject::disconnect(watch_);
  service_.setView(nullptr);
  if (window_) delete window_.data();
}

ProgressWindow* QtProgressView::ensureWindow() {
  if (!window_) {
    window_ = new ProgressWindow(service_);
    window_->Update(service_.message(), service_.maximum(), service_.value());
  }
  return window_.data();
}

void QtProgressView::showWindow(int mode) {
  ProgressWindow* w = ensureWindow();
  w->SetWindowProperties(mode);
  w->show();
  w->raise();
}

void QtProgressView::updateWindow(const QString& message, int maximum, int value) {
  ensureWindow()->Update(message, maximum, value);
}

void QtProgressView::closeWindow() {
  // A closed window is gone: the next call builds a fresh one, even before
  // the deferred delete has run.
  if (ProgressWindow* w = window_.data()) {
    // Hidden, not closed: a dialog's close goes through its reject, which
    // this window ignores, so a closed progress window would stay on the
    // screen and keep the program behind it modal.
    window_.clear();
    w->hide();
    w->deleteLater();
    // A window opened while the work ran (its message) keeps the
    // activation.
    if (QApplication::activeWindow() && QApplication::activeWindow() != w) return;
    for (const QPointer<QWidget>& back : focused_)
      if (back && back->isVisible()) {
        back->activateWindow();
        return;
      }
  }
}

}  // namespace ui
