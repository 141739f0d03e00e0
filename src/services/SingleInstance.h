#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace services {

// The single-instance check: a lock named after the product and its major
// and minor version ("Quirebind 4.2.lock"), held while the program runs.
// It lies beside the support folders it guards, in the maker's data folder,
// so that two programs of one version never share the settings stores while
// each home (and each test's fresh home) has a lock of its own. A lock left
// by a program that died is taken over: only a living holder refuses.
class SingleInstanceLock {
 public:
  // The lock of the current settings store's data folder.
  SingleInstanceLock();
  // The lock in `folder` (made when missing).
  explicit SingleInstanceLock(const QString& folder);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when this program now holds the lock; False when another running
  // program holds it, or the folder cannot be written (then nothing could be
  // kept from being shared either, and starting would only fail later).
  bool tryLock();
  bool locked() const;
  QString path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace services
