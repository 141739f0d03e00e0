#include "services/JobTransaction.h"

#include "base/Exceptions.h"
#include "settings/Database.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

JobTransaction::JobTransaction() {
  if (!settings::ConnectJobDatabase()) throw base::IOException("the job database cannot be connected");
  db_ = settings::Store::current().databases.ItemDatabase;
  if (!db_ || !db_->executeSQL(QStringLiteral("BEGIN IMMEDIATE"))) throw base::IOException("no transaction");
}

JobTransaction::~JobTransaction() {
  if (db_ && !done_) db_->executeSQL(QStringLiteral("ROLLBACK"));
  settings::CloseAllDatabases();
}

bool JobTransaction::commit() {
  done_ = db_->executeSQL(QStringLiteral("COMMIT"));
  return done_;
}

}  // namespace services
