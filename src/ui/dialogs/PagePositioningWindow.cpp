#include "ui/dialogs/PagePositioningWindow.h"

namespace ui {

PagePositioningWindow::PagePositioningWindow(QPointF preset, QWidget* parent)
    : PageShiftDialog(QStringLiteral("Page Shift (\u00b1):"), 192, parent) {
  xLength().SetBaseValue(preset.x());
  yLength().SetBaseValue(preset.y());
}

void PagePositioningWindow::OKAction() {
  result_ = amounts();
  accept();
}

std::optional<QPointF> PagePositioningWindow::ask(QPointF preset, QWidget* parent) {
  PagePositioningWindow window(preset, parent);
  window.exec();
  return window.result();
}

}  // namespace ui
