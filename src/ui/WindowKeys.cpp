#include "ui/WindowKeys.h"

#include <QApplication>
#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <QWizard>

#include "controls/TabChain.h"

namespace ui {

namespace {

class CloseKeyFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || !key->matches(QKeySequence::Close)) return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (!window || !window->isVisible() || qobject_cast<QMainWindow*>(window) || !HasCloseBox(window)) return false;
    // A window that refuses to close (a utility while it runs) stays, and
    // the key is still spent on it rather than on a field in it.
    window->close();
    return true;
  }
};

QPointer<CloseKeyFilter> installed;

// Qt lays out and orders these itself, platform by platform.
bool BuiltByQt(const QWidget* window) {
  return qobject_cast<const QFileDialog*>(window) || qobject_cast<const QMessageBox*>(window) ||
         qobject_cast<const QColorDialog*>(window) || qobject_cast<const QFontDialog*>(window) ||
         qobject_cast<const QInputDialog*>(window) || qobject_cast<const QProgressDialog*>(window) ||
         qobject_cast<const QErrorMessage*>(window) || qobject_cast<const QWizard*>(window);
}

class TabChainFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || controls::KeepsTabChainByLayout(window) || BuiltByQt(window)) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return false;
    controls::SetTabChainByLayout(window);
    return false;
  }
};

QPointer<TabChainFilter> tabChain;

class VisibleFocusFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (window->isWindow()) window->setAttribute(Qt::WA_KeyboardFocusChange);
    return false;
  }
};

QPointer<VisibleFocusFilter> visibleFocus;

}  // namespace

void InstallTabChainByLayout() {
  if (tabChain || !qApp) return;
  tabChain = new TabChainFilter(qApp);
  qApp->installEventFilter(tabChain);
}

void InstallVisibleFocus() {
  if (visibleFocus || !qApp) return;
  visibleFocus = new VisibleFocusFilter(qApp);
  qApp->installEventFilter(visibleFocus);
}

bool HasCloseBox(const QWidget* window) {
  const Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::FramelessWindowHint)) return false;
  const Qt::WindowType type = window->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
      type == Qt::SubWindow || type == Qt::Widget)
    return false;
  if (flags.testFlag(Qt::CustomizeWindowHint)) return flags.testFlag(Qt::WindowCloseButtonHint);
  return true;
}

void InstallWindowCloseKey() {
  if (installed || !qApp) return;
  installed = new CloseKeyFilter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace ui
