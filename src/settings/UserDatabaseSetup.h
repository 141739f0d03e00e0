#pragma once

#include <QByteArray>
#include <QString>

namespace settings {

// Creating the user database of the current store and filling it with the
// built-in presses, papers and pagination layouts. paginationResource is the
// text of the bundle file "paginationresources.text" (empty when the bundle
// lacks it: the presses and papers are written all the same).

// Creates the tables of the list (each name followed by ":"). When the user
// database file is missing, the whole file is built at once, tables and
// built-in rows in one transaction, and put in place only when complete.
// On an existing file only the missing tables are added. False when the
// database could not be connected or built (the user is told).
bool CreateUserTables(const QString& tableList, const QByteArray& paginationResource = QByteArray());

// Writes the built-in rows into each of MachineSettings, MediaSettings and
// AutoPageNumbers that holds no row yet, all in one transaction. A file whose
// creation stopped before its rows were written gets them this way; tables
// the user has filled are left alone. False after a failure, which leaves
// the file as it was.
bool WriteDefaultUserRows(const QByteArray& paginationResource = QByteArray());

}  // namespace settings
