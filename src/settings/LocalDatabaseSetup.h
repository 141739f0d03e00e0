#pragma once

#include <QString>

namespace settings {

// Creating the local database of the current store and writing its factory
// settings.

// Creates the tables of the list (each name followed by ":"). When the local
// database file is missing, the whole file is built at once, tables and
// factory rows in one transaction, and put in place only when complete. On
// an existing file only the missing tables are added. False when the
// database could not be connected or built (the user is told).
bool CreateLocalTables(const QString& tableList);

// Sets the factory values into GlobalPreferences, LocalSettings and
// AdminSettings, writes whichever of their rows and of the four unit rows
// the file lacks (in one transaction), then lets the user choose the unit of
// measure in the first-run unit window and saves that choice. False after a
// failure (missing dictionaries, a refused row), which leaves the file as it
// was; True also when the database could not be connected (nothing written).
bool WriteFactoryDefaults();

// Writes the rows that an existing local database lacks: a missing settings
// row gets its factory values, and the user is told which settings were
// reset; a missing unit gets its factory row. A file whose first start
// stopped before its rows were complete is mended this way.
bool InsertMissingLocalRows();

}  // namespace settings
