/*
 * Picks the background colour of a list row from its style, colour scheme, selection, focus and
 * position. Divider rows are settled first, and other rows go on to GetDisplayColour.
 */
#include "controls/lists/ListBoxColours.h"

namespace controls {

QColor ListBoxColours::GetDisplayColour(ListBoxStyle style, int scheme, bool selected, bool focused, int row) {
  const QColor black(0, 0, 0);
  if (selected) {
    switch (scheme) {
      // Only this scheme tells a focused list from an unfocused one.
      case 0:
        if (style == ListBoxStyle::OSX) return focused ? QColor(61, 128, 223) : QColor(160, 170, 180);
        return focused ? QColor(86, 157, 213) : QColor(175, 186, 207);
      case 1:
        return QColor(40, 155, 240);
      case 2:
        return QColor(97, 198, 138);
      case 3:
        return QColor(237, 151, 79);
      default:
        return black;
    }
  }
  // Row 0 is even: where rows alternate, tinting starts at row 1.
  const bool odd = row % 2 == 1;
  auto tint = [&]() -> QColor {
    switch (scheme) {
      case 1:
        return QColor(234, 246, 253);
      case 2:
        return QColor(237, 254, 241);
      case 3:
        return QColor(254, 249, 237);
      default:
        return black;
    }
  };
  switch (style) {
    case ListBoxStyle::OSX:
      if (!odd) return QColor(255, 255, 255);
      return scheme == 0 ? QColor(240, 243, 249) : tint();
    // Not striped: odd and even rows look alike.
    case ListBoxStyle::Plain:
      return scheme == 0 ? QColor(210, 217, 224) : tint();
    case ListBoxStyle::Signaturelist:
      if (!odd) return QColor(203, 210, 217);
      // In scheme 0 this equals the even row's colour, so stripes show only in the other schemes.
      return scheme == 0 ? QColor(203, 210, 217) : tint();
  }
  return black;
}

bool ListBoxColours::isDivider(ListBoxStyle style, int row, int rowCount, const QVariant& rowTag) {
  // The row count is checked too, so a tag on a row past the last makes no divider; case does not
  // matter, so "DIVIDER" counts.
  return style == ListBoxStyle::OSX && row < rowCount && rowTag.isValid() && !rowTag.isNull() &&
         rowTag.toString().compare(QLatin1String("Divider"), Qt::CaseInsensitive) == 0;
}

QColor ListBoxColours::background(ListBoxStyle style, int scheme, bool selected, bool focused, int row, int rowCount,
                                  const QVariant& rowTag) {
  if (isDivider(style, row, rowCount, rowTag)) return selected ? QColor(195, 206, 227) : QColor(223, 230, 237);
  return GetDisplayColour(style, scheme, selected, focused, row);
}

}  // namespace controls
