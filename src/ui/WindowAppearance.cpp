#include "ui/WindowAppearance.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "base/Colors.h"
#include "controls/TabChain.h"
#include "controls/canvas/BackdropCanvas.h"

namespace ui {

namespace {

constexpr char ProgramStyleName[] = "QuirebindStyle";

class ProgramStyle : public QProxyStyle {
 public:
  explicit ProgramStyle(QStyle* base) : QProxyStyle(base) { setObjectName(QString::fromLatin1(ProgramStyleName)); }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    // Whenever the button has the focus, not only after Tab: a default
    // button that takes it by a click or as its window opens would show
    // nothing new either.
    if (element == CE_PushButton && option && painter && (option->state & State_HasFocus))
      controls::drawFocusRing(*painter, option->rect);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* tool = control == CC_ToolButton ? qstyleoption_cast<const QStyleOptionToolButton*>(option) : nullptr;
    if (!tool || !painter || !(tool->state & State_HasFocus)) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // The style marks a focused tool button with a faint tint inside it,
    // lost on the small icons of the preview's strips: they get the ring,
    // on their edge, as they have no room inside.
    QStyleOptionToolButton unmarked(*tool);
    unmarked.state &= ~State_HasFocus;
    QProxyStyle::drawComplexControl(control, &unmarked, painter, widget);
    controls::drawFocusRing(*painter, tool->rect, 0);
  }
};

}  // namespace

void UseProgramStyle() {
  QStyle* current = QApplication::style();
  if (!current || current->objectName() == QLatin1String(ProgramStyleName)) return;
  QStyle* base = QStyleFactory::create(current->name());
  if (!base) return;
  QApplication::setStyle(new ProgramStyle(base));
}

void ApplyWindowAppearance(QWidget* window) {
  controls::KeepTabChainByLayout(window);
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

void KeepDisabledTextReadable(QPalette& palette) {
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {{QPalette::WindowText, QPalette::Window},
                                                                       {QPalette::ButtonText, QPalette::Button},
                                                                       {QPalette::Text, QPalette::Base}};
  for (const auto& [text, background] : pairs) {
    const QColor t = palette.color(QPalette::Active, text);
    const QColor b = palette.color(QPalette::Disabled, background);
    // Nearer the text than the background: black on the dialogs' light grey
    // gives a mid grey, and on the main window's blue-grey a dark slate.
    const auto mix = [](int from, int to) { return from + (to - from) * 45 / 100; };
    palette.setColor(QPalette::Disabled, text,
                     QColor(mix(t.red(), b.red()), mix(t.green(), b.green()), mix(t.blue(), b.blue())));
  }
}

void KeepDisabledTextReadable() {
  QPalette palette = QApplication::palette();
  KeepDisabledTextReadable(palette);
  QApplication::setPalette(palette);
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
