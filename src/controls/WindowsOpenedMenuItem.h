#pragma once

#include <QAction>
#include <QWidget>

namespace controls {

// An item of the Windows menu: stands for one open window and brings it to
// the front when chosen. The handle is the window's identity as it was when
// the menu was built; a window closed since is simply not found.
class WindowsOpenedMenuItem : public QAction {
  Q_OBJECT
 public:
  explicit WindowsOpenedMenuItem(QObject* parent = nullptr);

  static quintptr handleOf(const QWidget* window) { return reinterpret_cast<quintptr>(window); }

  quintptr OpenedWindowHandle = 0;

  // Shows the window whose handle matches, if one is open; always handled.
  bool Event_Action();
};

}  // namespace controls
