#include "services/UserTransaction.h"

#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {
std::shared_ptr<settings::Database> connectedUserDatabase() {
  if (!settings::ConnectUserDatabase()) return nullptr;
  return settings::Store::current().databases.UserDatabase;
}
}  // namespace

UserTransaction::UserTransaction() : DatabaseTransaction(&connectedUserDatabase) {}

}  // namespace services
