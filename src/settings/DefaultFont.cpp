#include "settings/DefaultFont.h"

#include <QFontDatabase>

namespace settings {

QString ChooseDefaultFontName(const QStringList& installedFamilies, const QString& systemFamily) {
  static const char* const preferred[] = {"Verdana", "Arial", "DejaVu Sans", "Liberation Sans"};
  for (const char* name : preferred) {
    if (installedFamilies.contains(QLatin1String(name), Qt::CaseInsensitive)) return QLatin1String(name);
  }
  return systemFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : systemFamily;
}

QString FindDefaultFontName() {
  // QFontDatabase lists only families that are really installed: fontconfig's
  // substitutes (Arial answered by Liberation Sans) do not count as Arial.
  return ChooseDefaultFontName(QFontDatabase::families(),
                               QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

}  // namespace settings
