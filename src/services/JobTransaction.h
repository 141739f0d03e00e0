#pragma once

#include "services/DatabaseTransaction.h"

namespace services {

// A transaction of the job database (see DatabaseTransaction).
class JobTransaction : public DatabaseTransaction {
 public:
  JobTransaction();
};

}  // namespace services
