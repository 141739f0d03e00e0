#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace pdf {

// The code pages a font is set with: what characters a text may use.
enum class FontCodePage { WinAnsi, Unicode };

// The layer's code-page numbers: 2 is Windows-1252, 39 Unicode. Any other
// number is taken as Unicode, which draws every character the face has.
FontCodePage fontCodePageFromNumber(int number);

// The characters of the text as the code page lets them through: with
// Windows-1252 a character outside it becomes "?", as it would in text
// converted to that code page. Control characters are dropped.
std::u32string fontCodePoints(const QString& text, FontCodePage codePage);

// Windows-1252 bytes as Unicode text.
QString decodeWindows1252(const QByteArray& bytes);

}  // namespace pdf
