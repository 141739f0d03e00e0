/*
 * Wires the widget of a length field to its core: the adapter reports text and focus changes to
 * the core, and the core's events leave as Qt signals. The callbacks are assigned in the
 * constructor body, when core_ and adapter_ both exist.
 */
#include "controls/bound/LengthFieldBindings.h"

namespace controls {

LengthFieldBinding::LengthFieldBinding(QWidget* field, Kind kind)
    : Binding(field, kind),
      core_(
          kind, *this, [this] { return key(); },
          [this](ControlEvent e) {
            switch (e) {
              case ControlEvent::LostFocus:
                emit LostFocus();
                break;
              case ControlEvent::GotFocus:
                emit GotFocus();
                break;
              case ControlEvent::Open:
                emit Open();
                break;
              case ControlEvent::TextChange:
                emit TextChange();
                break;
              default:
                break;
            }
          }),
      adapter_(new FieldAdapter(field, this)) {
  adapter_->onTextChanged = [this] { core_.textChanged(); };
  // The display-only kind gets no focus callbacks, so focus never makes its core redraw.
  if (kind != Kind::LbelSizeDisplayClass) {
    adapter_->onFocusIn = [this] { core_.gotFocus(); };
    adapter_->onFocusOut = [this] { core_.lostFocus(); };
  }
}

}  // namespace controls
