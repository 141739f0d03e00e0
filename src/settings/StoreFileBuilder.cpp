/*
 * Builds a database file under a scratch name and renames it to the target only once its contents
 * are committed. The throwing helpers turn a failed statement into an exception, which abandons
 * the fill; BuildDatabaseFile catches it, removes the scratch files and reports the reason.
 * CreateKnownTables stands apart from this and lets statements fail.
 */
#include "settings/StoreFileBuilder.h"

#include <QFile>
#include <QFileInfo>

#include "base/Exceptions.h"
#include "base/Log.h"
#include "settings/DatabaseRecord.h"

namespace settings {

namespace {
// The companions go too, since SQLite could play an old journal back into the next scratch file of
// the same name.
void removeScratch(const QString& scratch) {
  for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(scratch + suffix);
}

[[noreturn]] void fail(const Database& db, const QString& what) {
  throw base::IOException(QStringLiteral("%1: %2 (%3)").arg(what, db.errorMessage()).arg(db.errorCode()).toStdString());
}
}  // namespace

void executeOrThrow(Database& db, const QString& sql, const QVariantList& values) {
  if (!db.executeSQL(sql, values)) fail(db, sql);
}

void insertOrThrow(Database& db, const QString& table, const DatabaseRecord& record) {
  if (!db.insertRecord(table, record)) fail(db, QStringLiteral("insert into ") + table);
}

QString failedStatementMessage(const Database& db, const QString& tag) {
  return QStringLiteral("Error ") + QString::number(db.errorCode()) + QStringLiteral(" - ") + db.errorMessage() + tag;
}

bool BuildDatabaseFile(const QString& target, const std::function<void(Database&)>& fill, QString* error) {
  const QString scratch = target + QStringLiteral(".building");
  QString reason;
  try {
    if (QFileInfo::exists(target)) throw base::IOException("the file exists already");
    removeScratch(scratch);
    // Declared inside the try, so that a throw gives up this reference to the database before the
    // scratch files are removed below.
    std::shared_ptr<Database> db = Database::create();
    db->setDatabaseFile(scratch);
    if (!db->createDatabaseFile()) fail(*db, QStringLiteral("create"));
    executeOrThrow(*db, QStringLiteral("BEGIN IMMEDIATE"));
    fill(*db);
    if (!db->commit()) fail(*db, QStringLiteral("commit"));
    // Closed before the rename, so that SQLite is done with the file and its companions while they
    // still carry the scratch name.
    db->close();
    // rename() refuses an existing target, so a store that appeared in the
    // meantime is kept as it is.
    if (!QFile::rename(scratch, target)) throw base::IOException("the finished file could not be renamed");
    return true;
  } catch (const std::exception& e) {
    reason = QString::fromStdString(e.what());
  } catch (...) {
    reason = QStringLiteral("unknown failure");
  }
  // Reached only on failure; a target that existed already is left untouched.
  removeScratch(scratch);
  base::Log::write(QStringLiteral("Building %1 failed: %2").arg(target, reason));
  if (error) *error = reason;
  return false;
}

void CreateKnownTables(Database& db, const QStringList& names, QString (*statement)(const QString& table)) {
  for (const QString& name : names) {
    const QString sql = statement(name);
    // An empty statement means the name is unknown and is skipped; a refused one does not stop the
    // names after it.
    if (!sql.isEmpty()) db.executeSQL(sql);
  }
}

}  // namespace settings
