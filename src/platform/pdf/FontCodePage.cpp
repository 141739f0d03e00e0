/*
 * Filters text to the characters a code page allows and decodes Windows-1252 bytes, with one table
 * for the range 0x80-0x9F serving both directions. The filter searches the table by value, while
 * the decoder indexes it by byte. Both give Unicode, so filtered text is still code points and not
 * code-page bytes.
 */
#include "platform/pdf/FontCodePage.h"

#include <QList>

namespace pdf {

namespace {

// 0x80-0x9F of Windows-1252; 0 marks the five unassigned codes.
constexpr char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool inWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
  for (char16_t mapped : kHighControls)
    if (mapped != 0 && mapped == c) return true;
  return false;
}

}  // namespace

FontCodePage fontCodePageFromNumber(int number) { return number == 2 ? FontCodePage::WinAnsi : FontCodePage::Unicode; }

std::u32string fontCodePoints(const QString& text, FontCodePage codePage) {
  std::u32string result;
  // UCS-4 joins surrogate pairs, so a character beyond the 16-bit range becomes one "?" and not
  // two.
  const QList<uint> points = text.toUcs4();
  result.reserve(static_cast<size_t>(points.size()));
  for (uint c : points) {
    char32_t point = static_cast<char32_t>(c);
    // Control characters draw nothing and take no width.
    if (point < 0x20 || (point >= 0x7f && point < 0xa0)) continue;
    // Controls are gone by now, so a tab vanishes instead of turning into "?". With WinAnsi,
    // U+20AC passes through the table and U+0416 is replaced.
    if (codePage == FontCodePage::WinAnsi && !inWindows1252(point)) point = U'?';
    result.push_back(point);
  }
  return result;
}

QString decodeWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const unsigned char b = static_cast<unsigned char>(byte);
    // Byte 0x80 takes entry 0 and gives U+20AC; 0x81 finds a 0 and gives U+FFFD. Bytes outside
    // this range equal their code points.
    if (b >= 0x80 && b < 0xA0)
      text.append(kHighControls[b - 0x80] ? QChar(kHighControls[b - 0x80]) : QChar(0xFFFD));
    else
      text.append(QChar(b));
  }
  return text;
}

}  // namespace pdf
