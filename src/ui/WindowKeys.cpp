#include "ui/WindowKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <QWizard>

#include "controls/TabChain.h"
#include "ui/EditField.h"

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
    const bool shown = event->type() == QEvent::Show;
    if ((!shown && event->type() != QEvent::WindowActivate) || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || controls::KeepsTabChainByLayout(window) || BuiltByQt(window)) return false;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop) return false;
    if (shown)
      controls::SetTabChainByLayout(window);
    else
      controls::FocusFirstByLayout(window);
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

class ReturnPressFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) return false;
    // Check boxes and radio buttons are choices, not commands: Return over
    // them is the window's, as before.
    auto* button = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(watched));
    if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) return false;
    if (!button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
    // Held down, the key presses the button once, as a held Space does.
    if (!key->isAutoRepeat()) button->click();
    return true;
  }
};

QPointer<ReturnPressFilter> returnPress;

// Whether the widget would take a typed character for text or for a search.
bool TypesCharacters(QWidget* widget) {
  return TextFieldOf(widget) || qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
}

class AltKeysFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->modifiers().testFlag(Qt::AltModifier) || key->text().isEmpty() || !key->text().front().isPrint())
      return false;
    if (!TypesCharacters(static_cast<QWidget*>(watched))) return false;
    // Ignored and taken, the key goes on to the field's parent, as from a
    // widget that had no use for it. The field of a pop-up or a spin box
    // hands it to the control, which is passed over the same way: the
    // control would give it straight back to its field.
    key->ignore();
    return true;
  }
};

QPointer<AltKeysFilter> altKeys;

}  // namespace

void InstallReturnPressesFocusedButton() {
  if (returnPress || !qApp) return;
  returnPress = new ReturnPressFilter(qApp);
  qApp->installEventFilter(returnPress);
}

void InstallAltKeysTypeNothing() {
  if (altKeys || !qApp) return;
  altKeys = new AltKeysFilter(qApp);
  qApp->installEventFilter(altKeys);
}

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
