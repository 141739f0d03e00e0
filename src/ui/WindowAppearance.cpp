#include "ui/WindowAppearance.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

void ResizeToFit(QWidget* window, int width, int height) {
  window->resize(width, std::max(height, window->sizeHint().height()));
}

void CentreOnMainScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = window->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
  }
}

void LayOutTabsAndButtons(QWidget* window, QWidget* tabs, QWidget* leftButton, QWidget* okCancel) {
  okCancel->setFixedSize(188, 22);
  auto* foot = new QHBoxLayout;
  if (leftButton) foot->addWidget(leftButton);
  foot->addStretch(1);
  foot->addWidget(okCancel);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(20, 20, 20, 18);
  outer->addWidget(tabs, 1);
  outer->addSpacing(10);
  outer->addLayout(foot);
}

}  // namespace ui
