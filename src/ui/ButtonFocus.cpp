/*
 * Hands a focused button's focus to an enabled keeper before disabling it, while hasFocus still
 * tells.
 */
#include "ui/ButtonFocus.h"

#include "controls/canvas/CanvasButtonClass.h"

namespace ui {

void EnableKeepingFocus(controls::CanvasButtonClass* button, bool on, QWidget* keeper) {
  if (!on && button->hasFocus() && keeper && keeper->isEnabled()) keeper->setFocus(Qt::OtherFocusReason);
  button->Enabled(on);
}

}  // namespace ui
