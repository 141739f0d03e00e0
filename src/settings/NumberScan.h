#pragma once

#include <QString>
#include <optional>

namespace settings {

// The number at the start of a trimmed text, as strtod reads it (a number too
// large for a Double is infinite), with `decimal` as its decimal separator;
// `end` is where it ends. None when the text does not begin with one. The
// stored values read it with ".", the lengths a user types with the locale's.
std::optional<double> ScanNumber(const QString& text, const QString& decimal, qsizetype& end);

}  // namespace settings
