#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "settings/DatabaseRecord.h"

namespace settings {

// The user database of presses, papers, pagination layouts and workflows:
// its four tables and the built-in rows of a new file. The statements and
// the built-in lists are the file format.

// The creation statement of a user table (name matched without regard to
// case); the empty text for any other name.
QString UserTableStatement(const QString& table);

// Millimetres become points by this one multiplication, which fixes the
// stored values to the last bit.
constexpr double MillimetreToPoint = 2.834645669291339;

// The built-in lists as one text each: presses with tab-separated fields,
// papers with "<<tab>>"; rows separated by carriage returns.
QString DefaultPressList();
QString DefaultPaperList();

// The rows of MachineSettings and MediaSettings made from such lists; the
// n-th row gets ID n. Line feeds and carriage returns both end a row.
QList<DatabaseRecord> PressRows(const QString& pressList);
QList<DatabaseRecord> PaperRows(const QString& paperList);

// The rows of AutoPageNumbers made from the text of the pagination resource
// (Base64 of carriage-return rows of 18 tab-separated fields). A row whose
// first field is not a number other than 0 becomes a row with only ID 0 and
// Enabled. A layout whose grid sizes are outside what a sheet can carry is
// left out (and logged): they drive loops over the grid's cells.
QList<DatabaseRecord> PaginationLayoutRows(const QByteArray& resourceText);

// The largest column or row count a pagination layout may have.
constexpr int MaxLayoutGridSide = 64;

// True for "True" (any letter case) and "1", false for everything else.
bool TextToBoolean(const QString& text);

}  // namespace settings
