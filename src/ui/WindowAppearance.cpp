#include "ui/WindowAppearance.h"

#include <QPalette>
#include <QWidget>

#include "base/Colors.h"

namespace ui {

void ApplyWindowAppearance(QWidget* window) {
  if constexpr (UseWindowBackColor) {
    if (!window) return;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, base::AppColors().WindowBackColor);
    window->setPalette(palette);
  } else {
    (void)window;
  }
}

}  // namespace ui
