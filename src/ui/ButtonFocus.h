#pragma once

class QWidget;

namespace controls {
class CanvasButtonClass;
}

namespace ui {

// Enables or disables a canvas button as its Enabled does. One disabled
// while it has the focus hands the focus to `keeper` first: Qt would move
// it on to the next control in the Tab chain, and the same key pressed
// again would then press a button the user never chose.
void EnableKeepingFocus(controls::CanvasButtonClass* button, bool on, QWidget* keeper);

}  // namespace ui
