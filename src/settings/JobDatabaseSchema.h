#pragma once

#include <QString>
#include <QStringList>

#include "settings/SettingsDictionary.h"

namespace settings {

// The job document's fourteen tables (no keys, no constraints) and the book
// settings a new job starts with. The statements are the file format.

// The fourteen names, in the order a new job file is made with.
QStringList NewJobTableNames();
inline QString NewJobTableList() { return NewJobTableNames().join(QLatin1Char(':')); }

// The creation statement of a job table (name matched without regard to
// case, written as the schema spells it); the empty text for any other name.
QString JobTableStatement(const QString& table);

// The column names of a job table, in the schema's order; empty for any
// other name.
QStringList JobTableColumns(const QString& table);

// The table's name as the schema spells it, or the empty text.
QString JobTableName(const QString& table);

// Fills a new job's book settings: exactly 26 entries, in their order. The
// two folding gaps come from the preferences of the moment.
void SetDefaultDocumentSettings(Dictionary& signature, double verticalFoldingGap, double horizontalFoldingGap);

}  // namespace settings
