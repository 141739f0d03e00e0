#pragma once

#include <QStringList>

#include "WidgetInput.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"

namespace controls::testing {

// The canvas buttons (by caption) and icons (by object name) among the
// controls of a Tab walk, in its order.
inline QStringList canvasControls(const QList<QWidget*>& walk) {
  QStringList names;
  for (QWidget* w : walk) {
    if (auto* b = qobject_cast<CanvasButtonClass*>(w)) names << b->Caption;
    if (auto* i = qobject_cast<CanvasIconClass*>(w)) names << i->objectName();
  }
  return names;
}

// How often Space and then Return press a canvas control that has the
// focus. The window's own handlers are taken off first, so that only the
// press is counted (a folder or file dialog would wait for a user).
inline int keyPresses(QWidget* control) {
  int presses = 0;
  QMetaObject::Connection counted;
  if (auto* b = qobject_cast<CanvasButtonClass*>(control)) {
    QObject::disconnect(b, &CanvasButtonClass::Action, nullptr, nullptr);
    counted = QObject::connect(b, &CanvasButtonClass::Action, [&presses] { ++presses; });
  } else if (auto* i = qobject_cast<CanvasIconClass*>(control)) {
    QObject::disconnect(i, &CanvasIconClass::Action, nullptr, nullptr);
    counted = QObject::connect(i, &CanvasIconClass::Action, [&presses] { ++presses; });
  } else {
    return -1;
  }
  if (control->hasFocus()) {
    key(control, Qt::Key_Space, QStringLiteral(" "));
    key(control, Qt::Key_Return, QStringLiteral("\r"));
  } else {
    presses = -1;
  }
  QObject::disconnect(counted);
  return presses;
}

}  // namespace controls::testing
