#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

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

// Passes through a control without changing it: the focus comes in and Tab
// moves it on.
inline bool tabThrough(QWidget* control) {
  if (!focusOn(control)) return false;
  key(control, Qt::Key_Tab);
  return !control->hasFocus();
}

}  // namespace controls::testing
