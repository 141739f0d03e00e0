#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "settings/SettingsDictionary.h"

namespace settings {

// The local database of this machine's settings: five tables without keys,
// the factory values of its three settings rows and its four unit rows.
// These texts and values are the file format; keep them as they are.

// The creation statement of a local table (name matched without regard to
// case); the empty text for any other name.
QString LocalTableStatement(const QString& table);

struct UnitRow {
  QString Name;
  QString Shortname;
  QString Format;
  double Value;
};

// Points, Inches Decimal, Millimeters, Centimeters, in this order.
const std::vector<UnitRow>& FactoryUnitRows();

// The font the slug line starts with: "Verdana" where installed, else
// "Arial". Set by the application before the settings store comes up.
QString& DefaultFontName();

// Sets the factory preferences into the dictionary, in their order; values
// of keys already there are replaced, other keys are kept.
void SetFactoryGlobalPreferences(Dictionary& preferences);
// ShowOutputFileCheck, CombineCheck and JobFolderNames.
void SetFactoryLocalSettings(Dictionary& local);
// Mine.
void SetFactoryAdminSettings(Dictionary& admin);

}  // namespace settings
