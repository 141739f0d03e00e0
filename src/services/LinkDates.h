#pragma once

#include <QDateTime>
#include <QString>

namespace services {

// The modification time of a linked file as the links store it in
// DateModified: whole seconds since midnight, 1 January 1904, counted on the
// local wall clock (a local date and time taken as it reads, with no zone
// and no daylight saving applied); 0 stands for no date. Job files written
// by other builds use the same count, so they compare equal here.
double TotalSecondsFromDateTime(const QDateTime& time);
// The local date and time of such a count; invalid for a count that is not
// a number or lies outside the years 1 to 9999.
QDateTime DateTimeFromTotalSeconds(double seconds);

// The file's modification time in that count; 0 when there is no such file.
double FileModificationSeconds(const QString& path);

// Whether a stored DateModified was written in the count that earlier
// builds of this program used: seconds with their fraction since 1970-01-01
// UTC. Such a value lies below the count of the first day of 1970 (it would
// take a file dated after 2035 to reach it), where no file modified since
// 1970 lands in the 1904 count.
bool IsEarlierDateModified(double stored);

// The one test of whether a linked file changed since its link was stored:
// its modification time differs from DateModified by any amount. A stored
// value in the earlier count is compared in that count, so that a job saved
// by an earlier build keeps its unchanged links unchanged until the links
// are saved again in the new count. A missing file has changed.
bool LinkFileModified(const QString& path, double storedDateModified);

}  // namespace services
