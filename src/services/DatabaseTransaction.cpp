/*
 * Ties a database transaction to the life of one object: the constructor connects and begins,
 * commit() ends the work, and the destructor rolls back what was not committed.
 */
#include "services/DatabaseTransaction.h"

#include "base/Exceptions.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"

namespace services {

DatabaseTransaction::DatabaseTransaction(std::shared_ptr<settings::Database> (*open)()) : db_(open()) {
  if (!db_) throw base::IOException("the database cannot be connected");
  if (!db_->executeSQL(QStringLiteral("BEGIN IMMEDIATE"))) throw base::IOException("no transaction");
}

DatabaseTransaction::~DatabaseTransaction() {
  if (db_ && !done_) db_->executeSQL(QStringLiteral("ROLLBACK"));
  settings::CloseAllDatabases();
}

bool DatabaseTransaction::commit() {
  // A failed COMMIT leaves done_ false, so the destructor still rolls back.
  done_ = db_->executeSQL(QStringLiteral("COMMIT"));
  return done_;
}

}  // namespace services
