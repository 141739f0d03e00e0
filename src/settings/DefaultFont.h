#pragma once

#include <QString>
#include <QStringList>

namespace settings {

// The font the factory preferences name for the slug line and the texts of
// the marks: "Verdana" where installed, else "Arial". Neither is free, so on a
// Debian system without them this falls back to DejaVu Sans
// (fonts-dejavu-core), then Liberation Sans (fonts-liberation2), both of which
// the program installs; failing all four, the system's general font.
QString FindDefaultFontName();
// The same choice among the given installed families (for tests).
QString ChooseDefaultFontName(const QStringList& installedFamilies, const QString& systemFamily);

}  // namespace settings
