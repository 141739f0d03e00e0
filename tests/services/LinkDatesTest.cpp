/*
 * Checks the link dates, which are whole seconds counted from the start of 1904 as the local clock
 * shows them, and the test whether a linked file has changed since its date was stored.
 * Conversions are tried in both directions, then under two fixed time zones, since the same
 * instant gives another count in each. The last test sets a real file's time and compares it with
 * stored dates in both forms, the 1904 count and seconds since 1970.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <limits>

#include "services/LinkDates.h"

using namespace services;

namespace {

// Runs the test body in another time zone and puts the process's back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // The C library rereads TZ here; setting the variable alone need not change the zone it
    // already uses.
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      qputenv("TZ", previous_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  // Tells an unset TZ from an empty one, as qgetenv gives an empty array for both and the
  // destructor must not leave an empty TZ where there was none.
  bool had_;
  QByteArray previous_;
};

QDateTime local(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

}  // namespace

TEST(LinkDates, WholeSecondsSince1904OnTheLocalClock) {
  struct Case {
    QDateTime time;
    double seconds;
  } cases[] = {
      {local(1904, 1, 1, 0, 0, 0), 0},
      {local(1904, 1, 2, 0, 0, 1), 86401},
      {local(1969, 12, 31, 19, 0, 0), 2082826800},
      // The fraction of a second is not counted.
      {local(2024, 2, 29, 12, 34, 56, 789), 3792054896},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TotalSecondsFromDateTime(c.time), c.seconds) << c.time.toString(Qt::ISODateWithMs).toStdString();
    // The way back cannot restore the dropped fraction, so 12:34:56.789 is expected to return as
    // 12:34:56.
    EXPECT_EQ(DateTimeFromTotalSeconds(c.seconds), c.time.addMSecs(-c.time.time().msec()));
  }
  // An invalid time counts as 0, the same figure as the first moment of 1904.
  EXPECT_EQ(TotalSecondsFromDateTime(QDateTime()), 0);
  EXPECT_FALSE(DateTimeFromTotalSeconds(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(DateTimeFromTotalSeconds(1e300).isValid());
  EXPECT_FALSE(DateTimeFromTotalSeconds(-1e12).isValid());
}

TEST(LinkDates, TheCountReadsTheWallClockOfTheZone) {
  const QDateTime unixEpoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  const QDateTime summer(QDate(2021, 7, 1), QTime(12, 0), Qt::UTC);
  {
    // In a TZ string the offset is what must be added to reach UTC, so -5:30 lies east: midnight
    // UTC reads 05:30 there, 19800 seconds more.
    ScopedTimeZone zone("IST-5:30");
    EXPECT_EQ(TotalSecondsFromDateTime(unixEpoch), 2082844800 + 5.5 * 3600);
  }
  {
    // Daylight saving counts as the clock shows it: 08:00 in July.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(TotalSecondsFromDateTime(summer), 3707971200);
    EXPECT_EQ(DateTimeFromTotalSeconds(3707971200).toUTC(), summer);
  }
}

TEST(LinkDates, ALinkedFileChangedAgainstItsStoredDate) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.pdf"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    // Written out before the time is set, because a buffered write reaching the file at close
    // would give it a new modification time.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(local(2023, 5, 6, 7, 8, 9, 250), QFileDevice::FileModificationTime));
  }
  const double now = FileModificationSeconds(path);
  EXPECT_EQ(now, TotalSecondsFromDateTime(local(2023, 5, 6, 7, 8, 9)));
  // The other stored form: seconds since 1970 with the milliseconds kept, so it ends in .25 while
  // now has no fraction.
  const double earlier = double(QFileInfo(path).lastModified().toMSecsSinceEpoch()) / 1000.0;
  EXPECT_TRUE(IsEarlierDateModified(earlier));
  EXPECT_FALSE(IsEarlierDateModified(now));
  EXPECT_FALSE(IsEarlierDateModified(0));

  struct Case {
    const char* what;
    double stored;
    bool modified;
  } cases[] = {
      {"stored when linked", now, false},
      {"a second later", now + 1, true},
      {"a fraction off", now + 0.25, true},
      {"never stored", 0, true},
      {"stored by an earlier build", earlier, false},
      {"an earlier build's date a millisecond off", earlier + 0.001, true},
      {"an earlier build's date of another day", earlier - 86400, true},
  };
  // Each stored date is matched exactly in its own form; there is no tolerance, and even a
  // millisecond counts as a change.
  for (const Case& c : cases) EXPECT_EQ(LinkFileModified(path, c.stored), c.modified) << c.what;

  const QString gone = dir.filePath(QStringLiteral("gone.pdf"));
  EXPECT_EQ(FileModificationSeconds(gone), 0);
  EXPECT_TRUE(LinkFileModified(gone, now));
  // A missing file also gives 0, yet equal zeros do not make it unchanged.
  EXPECT_TRUE(LinkFileModified(QString(), 0));
}
