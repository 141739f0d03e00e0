#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/pdf/PdfError.h"

namespace pdf {

// The largest page side a PDF may have without a user unit, in points.
constexpr double kMaxPageSide = 14400.0;

// Bytes of decoded page contents one page may take, whether they are merged
// into a form for import or drawn by the renderer: a compression bomb stops
// here instead of filling memory.
constexpr size_t kMaxPageContentBytes = size_t(256) << 20;

// The largest magnitude a number written into a PDF may have. A whole number
// is written as an integer, and 2^31 - 1 is the largest integer that PDF
// readers are bound to take; anything near it is far off any page anyway
// (a page is at most 14,400 pt on a side).
constexpr double kMaxNumber = 2147483647.0;

// Whether v can be written into a PDF: finite and within kMaxNumber.
inline bool isWritableNumber(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxNumber; }

// The failure of a number that cannot be written.
inline PdfException unwritableNumber(double v) {
  return PdfException(ErrorKind::Value,
                      QStringLiteral("The number %1 is beyond what a PDF can hold (at most %2 either side of 0).")
                          .arg(v)
                          .arg(kMaxNumber, 0, 'f', 0),
                      codes::kBadArgument);
}

// Numbers as content streams want them: fixed point, never an exponent, at
// most five decimals, no trailing zeros. Five decimals of a point is far
// below a press's dot. A number no reader takes throws a value error instead
// of reaching the file.
inline void appendNumber(std::string& out, double v) {
  if (!isWritableNumber(v)) throw unwritableNumber(v);
  // Sign, ten digits, the point and five decimals fit with room to spare;
  // to_chars says so rather than writing past the end, and it ignores the
  // locale, which may want a decimal comma.
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  if (r.ec != std::errc())
    throw PdfException(ErrorKind::Value, QStringLiteral("The number %1 cannot be written.").arg(v),
                       codes::kBadArgument);
  const char* end = r.ptr;
  while (end > buf && end[-1] == '0') --end;
  if (end > buf && end[-1] == '.') --end;
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, size_t(end - buf));
}

inline void appendMatrix(std::string& out, double a, double b, double c, double d, double e, double f) {
  appendNumber(out, a);
  out += ' ';
  appendNumber(out, b);
  out += ' ';
  appendNumber(out, c);
  out += ' ';
  appendNumber(out, d);
  out += ' ';
  appendNumber(out, e);
  out += ' ';
  appendNumber(out, f);
}

}  // namespace pdf
