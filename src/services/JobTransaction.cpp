/*
 * Gives the base transaction a function that connects the job database before handing it out, or
 * yields null when connecting fails.
 */
#include "services/JobTransaction.h"

#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {
std::shared_ptr<settings::Database> connectedJobDatabase() {
  if (!settings::ConnectJobDatabase()) return nullptr;
  return settings::Store::current().databases.ItemDatabase;
}
}  // namespace

JobTransaction::JobTransaction() : DatabaseTransaction(&connectedJobDatabase) {}

}  // namespace services
