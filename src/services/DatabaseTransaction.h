#pragma once

#include <memory>

namespace settings {
class Database;
}

namespace services {

// One connection of a database for a group of reads and writes that must land
// together: BEGIN IMMEDIATE on construction, ROLLBACK unless commit() ran, and
// the databases closed either way. IMMEDIATE takes the write lock at once, so
// a value read inside (the largest ID) cannot be taken by another writer
// before the row that uses it is in. Throws IOException when the database
// cannot be connected or the transaction cannot begin.
class DatabaseTransaction {
 public:
  ~DatabaseTransaction();
  DatabaseTransaction(const DatabaseTransaction&) = delete;
  DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

  settings::Database& db() { return *db_; }
  bool commit();

 protected:
  // open connects the database and gives it, or null when it cannot.
  explicit DatabaseTransaction(std::shared_ptr<settings::Database> (*open)());

 private:
  std::shared_ptr<settings::Database> db_;
  bool done_ = false;
};

}  // namespace services
