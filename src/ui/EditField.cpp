/*
 * Finds the text field an edit command is meant for, reports what that field allows and runs the
 * command in it. EditFieldTracker remembers the last text field focused and whether a command came
 * by shortcut, and target() picks the field from both. RunEditCommand checks the field's state
 * from EditFieldStateOf before it acts.
 */
#include "ui/EditField.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <utility>

namespace ui {

// Editable combo boxes and spin boxes answer with their inner line edit, so the code below handles
// just three classes; a combo box that isn't editable gives null.
QWidget* TextFieldOf(QWidget* widget) {
  if (!widget) return nullptr;
  if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget))
    return widget;
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable() ? combo->lineEdit() : nullptr;
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) return spin->findChild<QLineEdit*>();
  return nullptr;
}

EditFieldTracker::EditFieldTracker(QObject* parent) : QObject(parent) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // Focus on a button, or on nothing, leaves last_ as it was, which lets menuTarget find the
    // field again.
    if (QWidget* field = TextFieldOf(now)) last_ = field;
  });
  // focusChanged tells only of later moves, so a field that already has the focus is recorded
  // here.
  last_ = TextFieldOf(QApplication::focusWidget());
}

void EditFieldTracker::watch(QAction* action) { action->installEventFilter(this); }

// A filter sees the Shortcut event before the action handles it and emits triggered, so the flag
// is set by the time a handler calls target().
bool EditFieldTracker::eventFilter(QObject* watched, QEvent* event) {
  // A disabled action runs nothing: its shortcut must not mark the next
  // command chosen in the menu.
  if (event->type() == QEvent::Shortcut) {
    auto* action = qobject_cast<QAction*>(watched);
    byShortcut_ = action && action->isEnabled();
  }
  return QObject::eventFilter(watched, event);
}

QWidget* EditFieldTracker::menuTarget() const {
  if (QWidget* focused = TextFieldOf(QApplication::focusWidget())) return focused;
  // A remembered field that is now hidden or disabled is passed over, so a command can't change
  // text out of sight.
  if (last_ && last_->isVisible() && last_->isEnabled()) return last_;
  return nullptr;
}

QWidget* EditFieldTracker::target() {
  // Reads and clears the flag together, so a shortcut marks one command only: the first call looks
  // just at the present focus, the next may fall back to last_.
  const bool byShortcut = std::exchange(byShortcut_, false);
  return byShortcut ? TextFieldOf(QApplication::focusWidget()) : menuTarget();
}

// A null field fails each cast, leaving only clipboardHasText set; RunEditCommand relies on
// present starting out false.
services::EditFieldState EditFieldStateOf(QWidget* field) {
  services::EditFieldState state;
  state.clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    state.present = true;
    state.editable = !line->isReadOnly();
    state.canUndo = line->isUndoAvailable();
    state.hasSelection = line->hasSelectedText();
    state.hasText = !line->text().isEmpty();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    state.present = true;
    state.editable = !plain->isReadOnly();
    state.canUndo = plain->document()->isUndoAvailable();
    state.hasSelection = plain->textCursor().hasSelection();
    state.hasText = !plain->document()->isEmpty();
  } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
    state.present = true;
    state.editable = !rich->isReadOnly();
    state.canUndo = rich->document()->isUndoAvailable();
    state.hasSelection = rich->textCursor().hasSelection();
    state.hasText = !rich->document()->isEmpty();
  }
  return state;
}

namespace {

template <typename Edit>
void runOnDocumentField(Edit* field, EditCommand command) {
  switch (command) {
    case EditCommand::Undo: field->undo(); break;
    case EditCommand::Cut: field->cut(); break;
    case EditCommand::Copy: field->copy(); break;
    case EditCommand::Paste: field->paste(); break;
    case EditCommand::Clear: {
      // textCursor() returns a copy, so the changed cursor is set back. Only the selection goes;
      // the widget's own clear() would empty the whole text and its undo history.
      QTextCursor cursor = field->textCursor();
      cursor.removeSelectedText();
      field->setTextCursor(cursor);
      break;
    }
    case EditCommand::SelectAll: field->selectAll(); break;
  }
}

}  // namespace

bool RunEditCommand(QWidget* field, EditCommand command) {
  const services::EditFieldState state = EditFieldStateOf(field);
  if (!state.present) return false;
  // A read-only field still allows Copy and SelectAll. Refusing here leaves windows and focus
  // untouched.
  if (!state.editable && command != EditCommand::Copy && command != EditCommand::SelectAll) return false;
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    switch (command) {
      case EditCommand::Undo: line->undo(); break;
      case EditCommand::Cut: line->cut(); break;
      case EditCommand::Copy: line->copy(); break;
      case EditCommand::Paste: line->paste(); break;
      case EditCommand::Clear:
        // Without a selection, del() removes the character after the cursor: "abc" with the cursor
        // after "a" would become "ac".
        if (line->hasSelectedText()) line->del();
        break;
      case EditCommand::SelectAll: line->selectAll(); break;
    }
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    runOnDocumentField(plain, command);
  } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
    runOnDocumentField(rich, command);
  }
  // The field's window comes forward with the focus back in it, where the
  // user goes on typing.
  if (QApplication::activeWindow() != field->window()) {
    field->window()->raise();
    field->window()->activateWindow();
  }
  field->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace ui
