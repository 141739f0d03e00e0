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

// v in fixed point with at most `decimals` (1 to 6) decimals, no trailing
// zeros, never an exponent and never "-0", rounded as std::to_chars rounds;
// false when it does not fit. A page draws thousands of numbers, and
// to_chars with a precision takes its slow exact path for every one: a
// number of a page's size is scaled and rounded as an integer instead,
// unless the scaled value lies so near a rounding tie that the scaling's
// own error could decide it.
inline bool appendFixed(std::string& out, double v, int decimals) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  char buf[40];
  char* end = nullptr;
  const double scaled = v * kScale[decimals];
  const double rounded = std::nearbyint(scaled);
  if (std::fabs(v) < 1e6 && std::fabs(std::fabs(scaled - rounded) - 0.5) > 1e-3) {
    static constexpr long long kPower[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    long long n = (long long)rounded;
    if (n == 0) {
      out += '0';
      return true;
    }
    char* p = buf;
    if (n < 0) {
      *p++ = '-';
      n = -n;
    }
    const long long whole = n / kPower[decimals];
    long long fraction = n % kPower[decimals];
    p = std::to_chars(p, buf + sizeof buf, whole).ptr;
    if (fraction != 0) {
      int digits = decimals;
      while (fraction % 10 == 0) fraction /= 10, --digits;
      *p++ = '.';
      // Leading zeros of the fraction, then its digits.
      char* const last = p + digits;
      for (char* q = last; q > p;) *--q = char('0' + fraction % 10), fraction /= 10;
      p = last;
    }
    out.append(buf, size_t(p - buf));
    return true;
  }
  // Sign, ten digits, the point and the decimals fit with room to spare;
  // to_chars says so rather than writing past the end, and it ignores the
  // locale, which may want a decimal comma.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return false;
  end = r.ptr;
  while (end > buf && end[-1] == '0') --end;
  if (end > buf && end[-1] == '.') --end;
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return true;
  }
  out.append(buf, size_t(end - buf));
  return true;
}

// Numbers as content streams want them: fixed point, never an exponent, at
// most five decimals, no trailing zeros. Five decimals of a point is far
// below a press's dot. A number no reader takes throws a value error instead
// of reaching the file.
inline void appendNumber(std::string& out, double v) {
  if (!isWritableNumber(v)) throw unwritableNumber(v);
  if (!appendFixed(out, v, 5))
    throw PdfException(ErrorKind::Value, QStringLiteral("The number %1 cannot be written.").arg(v),
                       codes::kBadArgument);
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
