#pragma once

#include <QPointF>
#include <QtGlobal>

namespace services {

// Moving the page linked into one page cell by changing its link's page
// shift (PageShiftX, PageShiftY of its LinkSettings row). Moves are given as
// the arrow keys point on the sheet: positive x to the right, positive y
// down, and the page goes the way the key points whatever way its cell is
// turned.

// Arrow keys by their character codes.
enum ArrowKey : qint32 { kArrowLeft = 28, kArrowRight = 29, kArrowUp = 30, kArrowDown = 31 };

// The shift increment that moves a page of rotation index `rotationIndex`
// (the page item's pop-up: 0 for 0°, 1 for 180°, 2 for 90°, 3 for 270°) by
// `move` on the sheet; (0, 0) for an index outside 0 to 3.
QPointF ShiftIncrementForMove(qint32 rotationIndex, QPointF move);

// The nudge step of the preferences, limited to 0.5 .. 36 points.
double PageNudgeStep();

// Moves the page of cell `itemIndex` (0-based) of the side `isBackSide` (0
// front) by one step towards the arrow key, five steps when `large`: the
// cell's turn on that side says which way the shift goes. False when
// itemIndex < 0 or linkNumber < 1 (nothing is read or written) or on a
// failure; True otherwise, also when no linked row was found to move.
bool NudgeLinkedPage(qint32 itemIndex, qint32 isBackSide, qint32 linkNumber, qint32 keyCode, bool large);

// Adds (dx, dy) points to the page's shift, or sets it back to (0, 0) when
// `reset`. The amounts are kept as given: fractions of a point stay.
bool ShiftLinkedPage(qint32 itemIndex, qint32 isBackSide, qint32 linkNumber, double dx, double dy, bool reset);

}  // namespace services
