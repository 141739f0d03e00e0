#pragma once

namespace controls {

// Where the canvas button puts its icon and caption and how it reads a
// press; no drawing here, so the rules can be checked on their own.
struct CanvasButtonGeometry {
  int width = 0, height = 0;
  int iconWidth = 0;  // 0 without an icon
  int iconX = 5, iconY = 4;
  int iconShiftX = 0, iconShiftY = 0;
  int iconAlign = 0;     // 2 right, 1 centred, else left
  int captionAlign = 0;  // 1 centred beside the icon, else at the offset
  int captionXShift = 0;

  // More than 24 pixels high: big pieces, larger type.
  static bool isHigh(int height) { return height > 24; }

  int iconLeft() const;
  int iconTop() const { return iconY + iconShiftY; }
  int captionOffset() const;
  // The caption's left edge for a caption sw pixels wide.
  int captionX(double sw) const;
  int menuHotX() const { return width - iconWidth - 2 * iconShiftX; }

  enum class Press { Ignored, Pressed, Menu };
  // What a press at x means for an enabled or disabled button.
  Press press(int x, bool enabled, bool contextMenuEnabled, bool menuOnly, bool contextualClick) const;
  // A release raises Action only strictly inside an enabled button.
  bool releaseActs(int x, int y, bool enabled) const { return enabled && x > 0 && x < width && y > 0 && y < height; }
};

}  // namespace controls
