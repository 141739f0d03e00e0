/*
 * Wires text fields to their cores: edits reach the core through FieldAdapter callbacks, and the
 * core's events come back as Qt signals.
 */
#include "controls/bound/TextFieldBindings.h"

namespace controls {

static RaiseEvent integerRaiser(IntegerFieldBinding* b) {
  return [b](ControlEvent e) {
    switch (e) {
      case ControlEvent::TextChange:
        emit b->TextChange();
        break;
      case ControlEvent::LostFocus:
        emit b->LostFocus();
        break;
      case ControlEvent::GotFocus:
        emit b->GotFocus();
        break;
      case ControlEvent::Open:
        emit b->Open();
        break;
      default:
        break;
    }
  };
}

// core_ is built before adapter_, which text() and setText() use, so the core can't touch the
// field until this list has run.
IntegerFieldBinding::IntegerFieldBinding(QLineEdit* field, Kind kind)
    : Binding(field, kind),
      core_(kind, *this, integerRaiser(this)),
      field_(field),
      adapter_(new FieldAdapter(field, this)) {
  adapter_->onTextChanged = [this] { core_.textChanged(key()); };
  adapter_->onFocusIn = [this] { core_.gotFocus(); };
  adapter_->onFocusOut = [this] { core_.lostFocus(); };
}

void IntegerFieldBinding::Event_Open() { core_.open(key()); }
void IntegerFieldBinding::UpdateDictionary() { core_.updateDictionary(key()); }

TextPreferenceBinding::TextPreferenceBinding(QWidget* field, Kind kind)
    : Binding(field, kind), adapter_(new FieldAdapter(field, this)), core_(*this, [this](ControlEvent e) {
        if (e == ControlEvent::Open) emit Open();
      }) {
  adapter_->onTextChanged = [this] { core_.textChanged(key()); };
  // Goes straight to the signal, since TextBindingCore has no step for focus.
  adapter_->onFocusIn = [this] { emit GotFocus(); };
}

}  // namespace controls
