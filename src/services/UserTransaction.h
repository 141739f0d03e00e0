#pragma once

#include "services/DatabaseTransaction.h"

namespace services {

// A transaction of the user settings database (see DatabaseTransaction).
class UserTransaction : public DatabaseTransaction {
 public:
  UserTransaction();
};

}  // namespace services
