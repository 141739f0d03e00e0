/*
 * Lets a line edit, a plain text area or a label be read and set in one way, and passes edits and
 * focus moves to the callbacks its owner assigned. Edits arrive through Qt's textChanged signals,
 * focus moves through an event filter on the widget.
 */
#include "controls/bound/FieldAdapter.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace controls {

FieldAdapter::FieldAdapter(QWidget* field, QObject* owner) : QObject(owner), field_(field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    connect(line, &QLineEdit::textChanged, this, [this] {
      // Tested at each signal, so the owner may assign the callback after construction or leave it
      // unset.
      if (onTextChanged) onTextChanged();
    });
  } else if (auto* area = qobject_cast<QPlainTextEdit*>(field)) {
    connect(area, &QPlainTextEdit::textChanged, this, [this] {
      if (onTextChanged) onTextChanged();
    });
  }
  field->installEventFilter(this);
}

QString FieldAdapter::text() const {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) return line->text();
  if (auto* area = qobject_cast<QPlainTextEdit*>(field_)) return area->toPlainText();
  if (auto* label = qobject_cast<QLabel*>(field_)) return label->text();
  return QString();
}

void FieldAdapter::setText(const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(field_)) {
    line->setText(text);
  } else if (auto* area = qobject_cast<QPlainTextEdit*>(field_)) {
    // Setting an equal text would still reset the area's caret and undo history.
    if (area->toPlainText() != text) area->setPlainText(text);
  } else if (auto* label = qobject_cast<QLabel*>(field_)) {
    label->setText(text);
  }
}

void FieldAdapter::selectAllLater() {
  QPointer<QWidget> field(field_);
  QTimer::singleShot(0, field_, [field] {
    // The focus may have moved on before the timer fires; the field is then left alone.
    if (!field || !field->hasFocus()) return;
    if (auto* line = qobject_cast<QLineEdit*>(field.data())) line->selectAll();
    if (auto* area = qobject_cast<QPlainTextEdit*>(field.data())) area->selectAll();
  });
}

bool FieldAdapter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusIn) {
      selectAllLater();
      if (onFocusIn) onFocusIn();
    } else if (event->type() == QEvent::FocusOut) {
      if (onFocusOut) onFocusOut();
    }
  }
  // The event is only observed here and passed on, so the widget still handles its own focus.
  return QObject::eventFilter(watched, event);
}

}  // namespace controls
