#include "controls/containers/OKCancelControl.h"

#include <QKeyEvent>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"

namespace controls {

OKCancelControl::OKCancelControl(int okWidth, QWidget* parent) : QWidget(parent) {
  setFixedSize(100 + okWidth + (okWidth == 145 ? 1 : 0), 22);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setGeometry(100, 1, okWidth, 20);
  connect(ok_, &QPushButton::clicked, this, [this] { emit OKAction(); });

  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->setGeometry(0, 1, 88, 20);
  connect(cancel_, &QPushButton::clicked, this, [this] { emit CancelAction(); });

  // Cancel first in the tab order, as it sits on the left.
  setTabOrder(cancel_, ok_);
  // A focused button must not take the default role: exactly one of the two
  // answers Return at any time.
  ok_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  setRoles(false);
}

void OKCancelControl::setRoles(bool swapped) {
  ok_->setDefault(!swapped);
  okIsCancel_ = swapped;
  cancel_->setDefault(swapped);
}

void OKCancelControl::SetCaptions(const QString& okCaption, const QString& cancelCaption, int mode) {
  try {
    if (!ok_ || !cancel_) throw base::NilObjectException("button missing");
    ok_->setText(okCaption);
    cancel_->setText(cancelCaption);
    setRoles(mode == 1);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Cont Engine-002"));
  }
}

void OKCancelControl::watchWindow() {
  QWidget* w = window();
  if (w == watched_ || w == this) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = w;
  if (w) w->installEventFilter(this);
}

bool OKCancelControl::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show || e->type() == QEvent::Polish) watchWindow();
  return QWidget::event(e);
}

bool OKCancelControl::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watched_ && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((plain && key->key() == Qt::Key_Escape) || key->matches(QKeySequence::Cancel)) {
      // Taken even when the cancel button cannot be pressed: passed on, the
      // key would reach QDialog, which rejects without the window's Cancel.
      QPushButton* cancel = cancelButton();
      if (cancel->isEnabled() && cancel->isVisible() && isVisible()) cancel->click();
      return true;
    }
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      QPushButton* target = defaultButton();
      if (target->isEnabled() && target->isVisible() && isVisible()) {
        target->click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace controls
