/*
 * Turns the button's sizes, shifts and alignment codes into icon and caption positions, and sorts
 * a press into ignored, button or menu; nothing is stored, so the answers follow the current
 * fields.
 */
#include "controls/canvas/CanvasButtonGeometry.h"

namespace controls {

int CanvasButtonGeometry::iconLeft() const {
  if (iconWidth <= 0) return 0;
  if (iconAlign == 2) return width - iconWidth - iconShiftX;
  if (iconAlign == 1) return int(width / 2.0 - iconWidth / 2.0);
  return iconX + iconShiftX;
}

int CanvasButtonGeometry::captionOffset() const {
  if (iconWidth > 0 && iconAlign != 1 && iconAlign != 2) return captionXShift + iconWidth + iconShiftX + 5;
  return captionXShift;
}

int CanvasButtonGeometry::captionX(double sw) const {
  if (captionAlign != 1) return captionOffset();
  if (iconAlign == 2) return int((width - iconWidth) / 2.0 - sw / 2.0);
  const int ix = iconLeft();
  // Centres the caption in what is left to the right of the icon: width 100, icon 16 at 5 and sw
  // 40 give 19.5 + 21, cut to 40.
  return int((width - iconWidth - ix - sw) / 2.0 + iconWidth + ix);
}

CanvasButtonGeometry::Press CanvasButtonGeometry::press(int x, bool enabled, bool contextMenuEnabled, bool menuOnly,
                                                        bool contextualClick) const {
  if (!enabled) return Press::Ignored;
  if (!contextMenuEnabled) return Press::Pressed;
  if (contextualClick || menuOnly) return Press::Menu;
  return x < menuHotX() ? Press::Pressed : Press::Menu;
}

}  // namespace controls
