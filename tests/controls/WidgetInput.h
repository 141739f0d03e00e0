#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"

namespace controls::testing {

inline void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, held, mods);
  QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
  mouse(w, QEvent::MouseButtonPress, pos, b);
}
inline void release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
  mouse(w, QEvent::MouseButtonRelease, pos, b);
}
inline void key(QWidget* w, int k, const QString& text = QString()) {
  QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
  QApplication::sendEvent(w, &up);
}

// Shows a window as a user meets it, active, with the focus where the
// window puts it on opening; false when it never became active.
inline bool showActive(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeWindow() != window && waited.elapsed() < 5000) QApplication::processEvents();
  QApplication::processEvents();
  return QApplication::activeWindow() == window;
}

// Gives a control the focus as a click or Tab would, its window made active
// first; false when it cannot take it (hidden or disabled).
inline bool focusOn(QWidget* control) {
  QWidget* window = control->window();
  if (QApplication::activeWindow() != window) {
    window->activateWindow();
    QApplication::processEvents();
  }
  control->setFocus(Qt::TabFocusReason);
  return control->hasFocus();
}

// Types into a line field as a user does: the field takes the focus with its
// text selected, each character is a key press that replaces the selection,
// and Tab then moves the focus on. False when the field never had the focus
// or kept it.
inline bool typeInto(QLineEdit* field, const QString& text) {
  if (!focusOn(field)) return false;
  field->selectAll();
  for (QChar c : text) key(field, c.toUpper().unicode(), QString(c));
  key(field, Qt::Key_Tab);
  return !field->hasFocus();
}

// Types text as key presses to whatever control has the focus, as a user
// does who has just tabbed there; false when no control has it.
inline bool typeKeys(const QString& text) {
  for (QChar c : text) {
    QWidget* at = QApplication::focusWidget();
    if (!at) return false;
    key(at, c.toUpper().unicode(), QString(c));
  }
  return true;
}

// Passes through a control without changing it: the focus comes in and Tab
// moves it on.
inline bool tabThrough(QWidget* control) {
  if (!focusOn(control)) return false;
  key(control, Qt::Key_Tab);
  return !control->hasFocus();
}

// Walks the focus with Tab from the control that has it until it comes back
// there: the controls in the order reached (the start first). Empty when no
// control of the window has the focus; stops after `limit` steps.
inline QList<QWidget*> tabWalk(QWidget* window, int limit = 300) {
  QList<QWidget*> reached;
  QWidget* start = QApplication::focusWidget();
  if (!start || start->window() != window) return reached;
  QWidget* at = start;
  do {
    reached << at;
    key(at, Qt::Key_Tab);
    at = QApplication::focusWidget();
  } while (at && at != start && --limit > 0);
  return reached;
}

// The object names of a walk, for messages and comparisons.
inline QStringList namesOf(const QList<QWidget*>& widgets) {
  QStringList names;
  for (const QWidget* w : widgets)
    names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
  return names;
}

// The controls of a window that Tab can reach now: enabled, shown, taking
// the focus by Tab.
inline QList<QWidget*> tabReachable(QWidget* window) {
  QList<QWidget*> found;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isEnabled() && w->isVisible() && !w->focusProxy() &&
        (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      found << w;
  return found;
}

// The controls of a window a mouse can press now that Tab never reaches:
// enabled, shown buttons, canvas buttons and icons, check boxes, fields,
// pickers and lists that pick, which take no focus by Tab. Scroll bars and
// list headings are left out: the keys scroll and order the list itself.
inline QList<QWidget*> mouseOnly(QWidget* window) {
  QList<QWidget*> found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isEnabled() || !w->isVisible() || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) continue;
    if (qobject_cast<QScrollBar*>(w) || qobject_cast<QHeaderView*>(w)) continue;
    const auto* list = qobject_cast<QAbstractItemView*>(w);
    const bool pressable = qobject_cast<QAbstractButton*>(w) || qobject_cast<controls::CanvasButtonClass*>(w) ||
                           qobject_cast<controls::CanvasIconClass*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<QAbstractSlider*>(w) || qobject_cast<QTabBar*>(w) ||
                           (list && list->selectionMode() != QAbstractItemView::NoSelection);
    if (pressable) found << w;
  }
  return found;
}

// The controls Tab visits, in order, starting at `from` and going round until
// the focus comes back to it (or stops moving).
inline QList<QWidget*> tabWalkFrom(QWidget* from, int limit = 200) {
  QList<QWidget*> seen;
  if (!focusOn(from)) return seen;
  QWidget* at = from;
  for (int i = 0; i < limit; ++i) {
    seen << at;
    key(at, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    if (!next || next == from || next == at) break;
    at = next;
  }
  return seen;
}

}  // namespace controls::testing
