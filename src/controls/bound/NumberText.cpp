#include "controls/bound/NumberText.h"

#include <cmath>
#include <limits>

#include "settings/SettingsValue.h"

namespace controls {

double localeLeadingNumber(const QString& text, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString minus = locale.negativeSign();
  // Rewrite the leading number into the C form and let the plain reader
  // take it; everything after the number is ignored anyway.
  QString plain;
  int i = 0;
  const int n = text.size();
  while (i < n && text.at(i).isSpace()) ++i;
  if (i < n && (text.mid(i, minus.size()) == minus || text.at(i) == QLatin1Char('-'))) {
    plain += QLatin1Char('-');
    i += text.mid(i, minus.size()) == minus ? int(minus.size()) : 1;
  } else if (i < n && text.at(i) == QLatin1Char('+')) {
    ++i;
  }
  bool seenDecimal = false;
  while (i < n) {
    const QChar c = text.at(i);
    if (c.isDigit()) {
      plain += QChar(QLatin1Char(char('0' + c.digitValue())));
      ++i;
    } else if (!seenDecimal && text.mid(i, decimal.size()) == decimal) {
      plain += QLatin1Char('.');
      seenDecimal = true;
      i += int(decimal.size());
    } else {
      break;
    }
  }
  return settings::leadingNumber(plain);
}

qint32 roundToInt(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  if (r <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  return static_cast<qint32>(r);
}

}  // namespace controls
