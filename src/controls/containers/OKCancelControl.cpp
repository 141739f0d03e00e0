#include "controls/containers/OKCancelControl.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <utility>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"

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
  okIsCancel_ = swapped;
  showReturnTarget();
}

QWidget* OKCancelControl::focusedButton() const {
  if (!watched_) return nullptr;
  QWidget* focus = watched_->focusWidget();
  // Check boxes and radio buttons are choices: Return over them still means
  // the default button. The canvas buttons press themselves on Return.
  if (!qobject_cast<QPushButton*>(focus) && !qobject_cast<QToolButton*>(focus) &&
      !qobject_cast<CanvasButtonClass*>(focus) && !qobject_cast<CanvasIconClass*>(focus))
    return nullptr;
  return focus->isEnabled() && focus->isVisible() ? focus : nullptr;
}

QWidget* OKCancelControl::returnTarget() const {
  if (QWidget* focused = focusedButton()) return focused;
  return defaultButton();
}

void OKCancelControl::showReturnTarget() {
  // The default frame sits on whatever Return presses, so the focus ring and
  // the frame never disagree about it; over a canvas button, which draws no
  // frame of its own kind, no push button has it.
  auto* target = qobject_cast<QPushButton*>(returnTarget());
  for (QPushButton* b : {ok_, cancel_, framed_.data()})
    if (b && b != target && b->isDefault()) b->setDefault(false);
  if (target && !target->isDefault()) target->setDefault(true);
  framed_ = target;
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
  if (w == this) return;
  if (w != watched_) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = w;
    if (w) w->installEventFilter(this);
    // Set again inside the new window, so that a dialog knows its default
    // button and picks no other.
    for (QPushButton* b : {ok_, cancel_}) b->setDefault(false);
    framed_ = nullptr;
  }
  if (!focusWatch_)
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
      (void)from;
      if (!to || !watched_ || to->window() != watched_) return;
      const bool opening = std::exchange(openingFocus_, false);
      if (auto* popup = qobject_cast<QComboBox*>(to); popup && popup->isEditable() && popup->lineEdit()) {
        popup->installEventFilter(this);
        // A pop-up the window opens on shows its text selected, as Tab
        // leaves it, so that what is typed replaces it. Only then: coming
        // back to the window or from the pop-up's own list keeps the
        // cursor where the printer left it.
        if (opening && !popup->lineEdit()->hasSelectedText()) popup->lineEdit()->selectAll();
      }
      showReturnTarget();
    });
  if (w) {
    // Buttons elsewhere in the window must not claim Return when they take
    // the focus on their own: the bar decides what Return presses.
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->window() == w) b->setAutoDefault(false);
  }
  showReturnTarget();
}

bool OKCancelControl::event(QEvent* e) {
  if (e->type() == QEvent::Show) openingFocus_ = true;
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show || e->type() == QEvent::Polish) watchWindow();
  return QWidget::event(e);
}

bool OKCancelControl::eventFilter(QObject* watched, QEvent* e) {
  if (auto* popup = qobject_cast<QComboBox*>(watched); popup && watched != watched_) {
    // An editable pop-up's field eats Return while its text is selected to
    // the end (as it is after Tab, or with a completion offered): the text
    // stays as shown, and one Return both takes it and reaches the window.
    if (e->type() == QEvent::KeyPress && popup->isEditable() && popup->lineEdit()) {
      auto* key = static_cast<QKeyEvent*>(e);
      const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          popup->lineEdit()->hasSelectedText())
        popup->lineEdit()->deselect();
    }
    return false;
  }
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
      QWidget* target = returnTarget();
      if (target->isEnabled() && target->isVisible() && isVisible()) {
        // A canvas button that let the key pass had no use for it: it is
        // still not the default button's.
        if (auto* button = qobject_cast<QAbstractButton*>(target)) button->click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace controls
