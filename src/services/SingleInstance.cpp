#include "services/SingleInstance.h"

#include <QDir>

#include "base/Log.h"
#include "settings/AppGlobals.h"
#include "settings/Store.h"

namespace services {

SingleInstanceLock::SingleInstanceLock()
    : SingleInstanceLock(
          settings::Store::current().folders.GetFolder(QStringLiteral("ApplicationSupportMasterFolderMainMaster"))) {}

SingleInstanceLock::SingleInstanceLock(const QString& folder)
    : path_(QDir(folder).filePath(settings::SingleInstanceName() + QStringLiteral(".lock"))) {
  QDir().mkpath(folder);
  lock_ = std::make_unique<QLockFile>(path_);
  // A holder is stale only when its process is gone, never by age: a
  // program that has run for days still holds its lock.
  lock_->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryLock() {
  if (lock_->isLocked()) return true;
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError) {
    qint64 pid = 0;
    QString host, app;
    lock_->getLockInfo(&pid, &host, &app);
    base::Log::write(QStringLiteral("Another Quirebind %1 is running (process %2); this one quits.")
                         .arg(settings::VersionText())
                         .arg(pid));
  } else {
    base::Log::write(
        QStringLiteral("The single-instance lock %1 cannot be made (error %2).").arg(path_).arg(int(lock_->error())));
  }
  return false;
}

bool SingleInstanceLock::locked() const { return lock_->isLocked(); }

}  // namespace services
