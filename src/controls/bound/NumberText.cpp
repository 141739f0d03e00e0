/*
 * Supplies the locale for number texts and converts text to double and double to a 32-bit integer.
 */
#include "controls/bound/NumberText.h"

#include <cmath>
#include <limits>

#include "settings/Store.h"
#include "settings/Units.h"

namespace controls {

QLocale numberLocale() {
  const settings::Store* store = settings::Store::currentOrNull();
  return store ? store->units.locale : QLocale();
}

double localeLeadingNumber(const QString& text) { return settings::ReadLocaleNumber(text, numberLocale()); }

double localeLeadingNumber(const QString& text, const QLocale& locale) {
  return settings::ReadLocaleNumber(text, locale);
}

qint32 roundToInt(double v) {
  // NaN would pass both range tests below, and casting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // The range is tested before the cast, which is undefined outside it: 3e9 gives 2147483647.
  if (r >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  if (r <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  return static_cast<qint32>(r);
}

}  // namespace controls
