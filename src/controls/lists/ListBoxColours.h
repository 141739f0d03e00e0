#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace controls {

// The three painted list styles.
enum class ListBoxStyle { OSX, Plain, Signaturelist };

// The colours the painted lists use: a background by scheme, selection,
// focus and row parity (and divider rows in the first style), and the text
// colour by selection.
struct ListBoxColours {
  static QColor GetDisplayColour(ListBoxStyle style, int scheme, bool selected, bool focused, int row);
  // A row past the end of the list is never a divider.
  static bool isDivider(ListBoxStyle style, int row, int rowCount, const QVariant& rowTag);
  static QColor background(ListBoxStyle style, int scheme, bool selected, bool focused, int row, int rowCount,
                           const QVariant& rowTag);
  static QColor text(bool selected) { return selected ? QColor(255, 255, 255) : QColor(0, 0, 0); }
  static QColor verticalLine() { return QColor(190, 197, 204); }
};

}  // namespace controls
