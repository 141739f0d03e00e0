#pragma once

#include <QLocale>
#include <QString>

namespace controls {

// The number a text begins with, read with the locale's decimal separator
// (and its minus sign); 0 when the text does not begin with a number. The
// same locale formats the numbers the fields show, so a shown number always
// reads back as itself.
double localeLeadingNumber(const QString& text, const QLocale& locale = QLocale());

// Rounds half away from zero and clamps into the int32 range: a huge typed
// number never overflows a field's integer.
qint32 roundToInt(double v);

}  // namespace controls
