#include "controls/WindowsOpenedMenuItem.h"

#include <QApplication>

namespace controls {

WindowsOpenedMenuItem::WindowsOpenedMenuItem(QObject* parent) : QAction(parent) {
  connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

bool WindowsOpenedMenuItem::Event_Action() {
  // Handles are compared as numbers only: a stale one is never dereferenced.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows) {
    if (handleOf(w) == OpenedWindowHandle) {
      w->show();
      w->raise();
      w->activateWindow();
      break;
    }
  }
  return true;
}

}  // namespace controls
