#pragma once

#include <QLocale>
#include <QString>

namespace controls {

// The locale the fields write numbers in and read them back from: the
// settings store's, so a shown number always reads back as itself.
QLocale numberLocale();

// The number a text begins with, read with the locale's decimal separator;
// 0 when the text does not begin with a number.
double localeLeadingNumber(const QString& text);
double localeLeadingNumber(const QString& text, const QLocale& locale);

// Rounds half away from zero and clamps into the int32 range: a huge typed
// number never overflows a field's integer.
qint32 roundToInt(double v);

}  // namespace controls
