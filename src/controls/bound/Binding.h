#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

#include "controls/bound/BindingKind.h"

namespace controls {

// The tie between one plain Qt control and its setting. The control's
// objectName is the key; the binding is a child of the control, so a window
// finds its bindings by walking its children. Qt has no per-control Open, so
// the window opens its bindings itself, in creation order, once its controls
// exist (openAll), and commits them by kind (updateAll).
class Binding : public QObject {
  Q_OBJECT
 public:
  using Kind = BindingKind;

  Binding(QWidget* control, Kind kind);
  ~Binding() override;

  Kind kind() const { return kind_; }
  QWidget* control() const { return control_; }
  QString key() const;

  // The control's own open handling; the window calls it once.
  virtual void Event_Open() = 0;
  // Stores the current value whatever the opened flag says; bindings that
  // never store leave it empty.
  virtual void UpdateDictionary() {}
  // The window is closing (bindings that store on close do it here).
  virtual void Event_Close() {}

  // Every binding under a window, in the order the bindings were created.
  static QList<Binding*> bindingsOf(const QWidget* window);
  static void openAll(const QWidget* window);
  static void closeAll(const QWidget* window);
  // UpdateDictionary on every binding of the given kinds, in creation order.
  // False when one failed (a write that found no dictionary, or an exception,
  // reported under the location code): the bindings after it are not
  // committed, so the window keeps itself open instead of saving half.
  static bool updateAll(const QWidget* window, std::initializer_list<Kind> kinds,
                        const QString& location = QStringLiteral("Cont Engine-010"));
  // updateAll over the kinds that bind to the book settings, as the windows
  // that edit them (the book settings and the new book) store them.
  static bool updateBookSettings(const QWidget* window);
  // The binding of a control, if it has one.
  static Binding* of(const QWidget* control);

 private:
  QPointer<QWidget> control_;
  Kind kind_;
  quint64 sequence_;
};

}  // namespace controls
