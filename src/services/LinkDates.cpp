#include "services/LinkDates.h"

#include <QFileInfo>
#include <cmath>

namespace services {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

QDate epoch() { return QDate(1904, 1, 1); }

// 1970-01-01 in the 1904 count, less one day so that a file dated at the
// start of 1970 anywhere on earth still reads as the 1904 count.
constexpr double kEarliestCurrentCount = 2082844800.0 - kSecondsPerDay;

}  // namespace

double TotalSecondsFromDateTime(const QDateTime& time) {
  if (!time.isValid()) return 0;
  const QDateTime local = time.toLocalTime();
  const qint64 days = epoch().daysTo(local.date());
  return double(days * kSecondsPerDay + local.time().msecsSinceStartOfDay() / 1000);
}

QDateTime DateTimeFromTotalSeconds(double seconds) {
  // Beyond a few hundred billion seconds no date of the years 1 to 9999 is left.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 4e11) return QDateTime();
  const double whole = std::floor(seconds);
  const qint64 days = qint64(std::floor(whole / kSecondsPerDay));
  const qint64 rest = qint64(whole) - days * kSecondsPerDay;
  const QDate date = epoch().addDays(days);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return QDateTime();
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(rest * 1000)), Qt::LocalTime);
}

double FileModificationSeconds(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return 0;
  return TotalSecondsFromDateTime(info.lastModified());
}

bool IsEarlierDateModified(double stored) { return stored > 0 && stored < kEarliestCurrentCount; }

bool LinkFileModified(const QString& path, double storedDateModified) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return true;
  if (IsEarlierDateModified(storedDateModified))
    return double(info.lastModified().toMSecsSinceEpoch()) / 1000.0 != storedDateModified;
  return TotalSecondsFromDateTime(info.lastModified()) != storedDateModified;
}

}  // namespace services
