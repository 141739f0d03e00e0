#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "settings/Database.h"

namespace settings {

// Builds a new database file in one go: a scratch file beside the target is
// filled inside one transaction, committed, closed and only then renamed to
// the target's name. A start that stops half-way leaves at most the scratch
// file, which the next build replaces, and never a half-built file under the
// target's name. An existing target is never replaced.
//
// fill throws (base::IOException with the database's own message) to
// abandon the build. False when the build was abandoned or the file could
// not be put in place; the failure is logged and the reason is returned in
// error.
bool BuildDatabaseFile(const QString& target, const std::function<void(Database&)>& fill, QString* error = nullptr);

// Runs one statement and throws base::IOException with the database's
// message when it fails.
void executeOrThrow(Database& db, const QString& sql, const QVariantList& values = {});
void insertOrThrow(Database& db, const QString& table, const class DatabaseRecord& record);

// Runs the creation statement of each named table that `statement` knows.
// A table that exists already (or a name listed twice) refuses its
// statement; that is expected and not a failure.
void CreateKnownTables(Database& db, const QStringList& names, QString (*statement)(const QString& table));

// The error text of a failed statement as the program shows it:
// "Error " + code + " - " + message + tag.
QString failedStatementMessage(const Database& db, const QString& tag);

}  // namespace settings
