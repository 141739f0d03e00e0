#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace pdf {

// Numbers as content streams want them: no exponent, at most five decimals,
// no trailing zeros. Five decimals of a point is far below a press's dot.
inline void appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  const double r = std::round(v);
  if (std::fabs(v - r) < 5e-6 && std::fabs(r) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(r));
    out += buf;
    return;
  }
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.5f", v);
  while (n > 0 && buf[n - 1] == '0') --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  if (n == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, size_t(n));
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
