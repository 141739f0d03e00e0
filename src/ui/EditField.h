#pragma once

#include <QObject>
#include <QPointer>

#include "services/MainMenus.h"

class QAction;
class QWidget;

namespace ui {

enum class EditCommand { Undo, Cut, Copy, Paste, Clear, SelectAll };

// Finds the text field that the Edit menu's commands go to. It is the field
// with the focus; when the focus is on no field (the main window, whose menu
// bar holds the Edit menu, has none) a command chosen in the menu goes to the
// field that had the focus last, in a window still open. A command typed as
// a shortcut goes only to the field with the focus, never into a window
// behind.
class EditFieldTracker : public QObject {
  Q_OBJECT
 public:
  explicit EditFieldTracker(QObject* parent = nullptr);

  // The action's shortcut is noticed, so its command keeps to the focus.
  void watch(QAction* action);

  // The field the next command goes to, or null. Spends the note of a
  // shortcut.
  QWidget* target();
  // The field a command chosen in the menu would go to now, or null.
  QWidget* menuTarget() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> last_;
  bool byShortcut_ = false;
};

// The text field a widget with the focus stands for (a spin box's or an
// editable pop-up's own line), or null when it takes no text.
QWidget* TextFieldOf(QWidget* widget);

services::EditFieldState EditFieldStateOf(QWidget* field);

// Carries the command out in the field; false when it cannot take it.
bool RunEditCommand(QWidget* field, EditCommand command);

}  // namespace ui
