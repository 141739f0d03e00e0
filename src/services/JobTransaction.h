#pragma once

#include <memory>

namespace settings {
class Database;
}

namespace services {

// One connection of the job database for a group of writes that must land
// together: BEGIN IMMEDIATE on construction, ROLLBACK unless commit() ran,
// and the databases closed either way. Throws IOException when the job
// database cannot be connected or the transaction cannot begin.
class JobTransaction {
 public:
  JobTransaction();
  ~JobTransaction();
  JobTransaction(const JobTransaction&) = delete;
  JobTransaction& operator=(const JobTransaction&) = delete;

  settings::Database& db() { return *db_; }
  bool commit();

 private:
  std::shared_ptr<settings::Database> db_;
  bool done_ = false;
};

}  // namespace services
