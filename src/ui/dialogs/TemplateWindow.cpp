#include "ui/dialogs/TemplateWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

QPointer<TemplateWindow>& theWindow() {
  static QPointer<TemplateWindow> window;
  return window;
}

// The menu item of that name in the menu bar of a top-level window (the
// main window's); null when there is none.
QAction* menuCommand(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<TemplateWindow*>(w)) continue;
    if (QAction* a = w->findChild<QAction*>(name)) return a;
  }
  return nullptr;
}

TemplateWindow* firstOpen() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<TemplateWindow*>(w)) return t;
  return nullptr;
}

}  // namespace

TemplateWindow::TemplateWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("TemplateWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Quirebind"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(QStringLiteral("Start a book layout:"));
  layout->addWidget(caption);
  create_ = addCommand(QStringLiteral("Create New Book Layout.."), QStringLiteral("FileNew"));
  fromPDF_ = addCommand(QStringLiteral("Create New Book from PDF.."), QStringLiteral("FileCreateBookfromPDF"));
  open_ = addCommand(QStringLiteral("Open Book Layout File.."), QStringLiteral("FileOpen"));
  example_ = addCommand(QStringLiteral("Show Example Book"), QStringLiteral("FileShowExample"));
  layout->addStretch(1);
  ApplyWindowAppearance(this);
  ResizeToFit(this, 240, 170);
}

TemplateWindow::~TemplateWindow() = default;

void TemplateWindow::showEvent(QShowEvent* event) {
  // In the middle of the screen, over the empty preview, the first time it
  // shows; where the user moves it after that, it stays.
  if (!placed_) {
    placed_ = true;
    CentreOnMainScreen(this);
  }
  QWidget::showEvent(event);
}

QPushButton* TemplateWindow::addCommand(const QString& caption, const QString& menuItem) {
  auto* button = new QPushButton(caption);
  button->setObjectName(menuItem + QStringLiteral("Button"));
  layout()->addWidget(button);
  connect(button, &QPushButton::clicked, this, [menuItem] {
    guarded("TemplateWindow Engine-001", [&] {
      // The command runs the main window's own handler, save question and
      // all; this window closes when the job opens.
      if (QAction* a = menuCommand(menuItem); a && a->isEnabled()) a->trigger();
    });
  });
  return button;
}

TemplateWindow& TemplateWindow::instance() {
  QPointer<TemplateWindow>& window = theWindow();
  if (!window) window = new TemplateWindow;
  return *window;
}

TemplateWindow* TemplateWindow::existing() { return theWindow().data(); }

bool TemplateWindow::hideFirstOpen() {
  TemplateWindow* t = firstOpen();
  if (!t || !t->isVisible()) return false;
  t->hide();
  return true;
}

void TemplateWindow::showWithFocus() {
  show();
  raise();
  activateWindow();
}

void TemplateWindow::showFirstOpen() {
  if (TemplateWindow* t = firstOpen()) t->showWithFocus();
}

void TemplateWindow::closeOpen() {
  if (TemplateWindow* t = existing()) t->close();
}

}  // namespace ui
