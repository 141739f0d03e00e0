/*
 * Joins a Qt button to the yes/no core: each toggled signal goes to the core's action with the
 * current key, and the core's events come back as Qt signals. The core reads and sets the button
 * through value and setValue. A separate check box class maps Qt's check states to numbers.
 */
#include "controls/bound/CheckBoxBindings.h"

#include <QSignalBlocker>

namespace controls {

CheckBinding::CheckBinding(QAbstractButton* button, Kind kind)
    : Binding(button, kind),
      core_(kind, *this,
            [this](ControlEvent e) {
              if (e == ControlEvent::Change) emit Change();
              if (e == ControlEvent::Action) emit Action();
              if (e == ControlEvent::Open) emit Open();
            }),
      button_(button) {
  button->setCheckable(true);
  connect(button, &QAbstractButton::toggled, this, [this](bool) { core_.action(key()); });
}

void CheckBinding::Event_Open() { core_.open(key()); }
void CheckBinding::UpdateDictionary() { core_.updateDictionary(key()); }

bool CheckBinding::value() const { return button_->isChecked(); }

void CheckBinding::setValue(bool value, bool notify) {
  if (notify) {
    button_->setChecked(value);
  } else {
    // Keeps toggled from being emitted, so this assignment never reaches core_.action; the block
    // ends with the scope.
    QSignalBlocker block(button_);
    button_->setChecked(value);
  }
}

TriStateCheckBox::TriStateCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setTristate(true);
}

int TriStateCheckBox::state() const {
  switch (checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

void TriStateCheckBox::setState(int state) {
  // A number other than 1 or 2 turns the box off, so 3 reads back as 0.
  setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TriStateCheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

}  // namespace controls
