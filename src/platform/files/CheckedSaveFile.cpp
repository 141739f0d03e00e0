#include "platform/files/CheckedSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/files/FileNameLimit.h"

namespace platform {

namespace {
CheckedSaveFile::WriteHook& writeHook() {
  static CheckedSaveFile::WriteHook hook;
  return hook;
}

CheckedSaveFile::SyncHook& syncHook() {
  static CheckedSaveFile::SyncHook hook;
  return hook;
}

bool isNoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

// Syncs the file of `target` open at `fd`: 0, or the system's error. A file
// system that keeps nothing to sync (EINVAL) or takes no writes any more
// (EROFS, after the data was written) is no failure. Throws nothing: a
// batch's threads run it, and a hook that throws fails the sync.
int syncFile(int fd, const QString& target) noexcept {
  if (syncHook()) {
    try {
      if (const int error = syncHook()(target)) return error;
    } catch (...) {
      return EIO;
    }
  }
  errno = 0;
  if (::fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
  return errno != 0 ? errno : EIO;
}

// "<target's name>.<six random letters>" beside the target; the name is
// shortened first when the letters would take it past the limit.
constexpr int kRandomPartBytes = 7;
QString temporaryNameBeside(const QFileInfo& target) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString tail = QStringLiteral(".");
  for (int i = 0; i < kRandomPartBytes - 1; ++i)
    tail += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
  return target.absoluteDir().filePath(FitFileName(target.fileName(), kRandomPartBytes) + tail);
}
}  // namespace

CheckedSaveFile::ScopedWriteHook::ScopedWriteHook(WriteHook hook) { writeHook() = std::move(hook); }
CheckedSaveFile::ScopedWriteHook::~ScopedWriteHook() { writeHook() = nullptr; }
CheckedSaveFile::ScopedSyncHook::ScopedSyncHook(SyncHook hook) { syncHook() = std::move(hook); }
CheckedSaveFile::ScopedSyncHook::~ScopedSyncHook() { syncHook() = nullptr; }

CheckedSaveFile::CheckedSaveFile(const QString& target) : target_(target) {}

CheckedSaveFile::~CheckedSaveFile() { cancel(); }

bool CheckedSaveFile::open() {
  if (file_.isOpen() || done_) return false;
  const QFileInfo target(target_);
  if (target.isDir()) {
    failed_ = true;
    error_ = QStringLiteral("\"%1\" is a folder").arg(target_);
    return false;
  }
  // A file that replaces another takes its permissions; until then only the
  // owner may read it. A new file gets the ones the umask leaves.
  const bool replacing = target.exists();
  int fd = -1;
  int error = 0;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary_ = temporaryNameBeside(target);
    errno = 0;
    fd = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                replacing ? 0600 : 0666);
    error = errno;
    if (fd < 0 && error != EEXIST) break;
    if (fd < 0) continue;
    // A file that another run took for a leftover in the instant before it
    // was locked is gone: the next name is tried. Without a descriptor to
    // spare the file is written unlocked. The lock's descriptor is not
    // handed on to a program this one starts, which would hold the lock on.
    const int locking = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (locking < 0) continue;
    lock_ = EntryLock::made(locking, temporary_);
    if (!lock_.held()) {
      ::close(fd);
      fd = -1;
      error = EEXIST;
    }
  }
  if (fd < 0) {
    temporary_.clear();
    // Opening fails also when the process has too many files open: only the
    // system's own error tells a full disk.
    diskFull_ = isNoRoom(error);
    failed_ = true;
    error_ = QString::fromLocal8Bit(std::strerror(error));
    return false;
  }
  fd_ = fd;
  if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
    ::close(fd_);
    fd_ = -1;
    QFile::remove(temporary_);
    lock_.release();
    temporary_.clear();
    failed_ = true;
    error_ = file_.errorString();
    return false;
  }
  // Its owner and group too, or the group alone where this user may not
  // give the file away; the permissions last, as a change of owner may
  // clear the set-id bits.
  struct stat existing {};
  if (replacing && ::stat(QFile::encodeName(target_).constData(), &existing) == 0) {
    const bool owned =
        ::fchown(fd_, existing.st_uid, existing.st_gid) == 0 || ::fchown(fd_, uid_t(-1), existing.st_gid) == 0;
    // A group this user is not in is not given: the file stays in the user's.
    static_cast<void>(owned);
    ::fchmod(fd_, existing.st_mode & 07777);
  }
  return true;
}

bool CheckedSaveFile::fail(int error) {
  failed_ = true;
  // Qt tells a full disk from other write errors (ResourceError); a quota
  // that runs out only shows in errno.
  diskFull_ = diskFull_ || file_.error() == QFileDevice::ResourceError || isNoRoom(error);
  if (error_.isEmpty()) error_ = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file_.errorString();
  return false;
}

bool CheckedSaveFile::write(const char* data, qint64 length) {
  if (failed_ || done_ || !file_.isOpen()) return false;
  while (length > 0) {
    if (writeHook()) writeHook()(file_, written_);
    errno = 0;
    const qint64 n = file_.write(data, length);
    if (n <= 0) {
      const int error = errno;
      return fail(error);
    }
    data += n;
    length -= n;
    written_ += n;
  }
  return true;
}

bool CheckedSaveFile::seek(qint64 position) {
  if (failed_ || done_ || !file_.isOpen()) return false;
  errno = 0;
  if (position < 0 || !file_.seek(position)) return fail(errno);
  return true;
}

bool CheckedSaveFile::commit() {
  if (done_) return false;
  if (failed_ || !file_.isOpen()) {
    cancel();
    return false;
  }
  // A file system that reserves space only when data reaches the disk
  // reports a full disk here, not at the write.
  if (const int error = syncFile(file_.handle(), target_)) {
    fail(error);
    cancel();
    return false;
  }
  if (!closeWritten()) return false;
  const bool renamed =
      std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) == 0;
  if (!renamed) {
    failed_ = true;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temporary_);
  }
  lock_.release();
  return renamed;
}

bool CheckedSaveFile::closeWritten() {
  file_.close();
  errno = 0;
  const int closed = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  if (closed != 0) {
    fail(closed);
    cancel();
    return false;
  }
  done_ = true;
  return true;
}

bool CheckedSaveFile::commitInto(SaveBatch& batch) {
  if (done_) return false;
  if (failed_ || !file_.isOpen()) {
    cancel();
    return false;
  }
  // The writes go to the disk now, so that the batch's sync finds them on
  // their way.
  ::sync_file_range(file_.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
  if (!closeWritten()) return false;
  batch.pending_.push_back(SaveBatch::Pending{temporary_, target_, std::move(lock_)});
  return true;
}

// The threads that sync a batch's files beside the caller's thread: made at
// the first commit that needs them and kept while the batch lives. Threads
// started and ended at every commit cost a run that commits often more than
// their making: each new thread's first allocations split the large free
// blocks a page-sized picture had just given back, so that the next picture
// had to take new memory (a run of 300 dpi images peaked 17 MB higher).
struct SaveBatch::Syncers {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finishedAll;
  std::function<void()> job;
  unsigned round = 0;
  size_t finished = 0;
  bool ending = false;
  std::vector<std::thread> threads;

  ~Syncers() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ending = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) thread.join();
  }
  // Called from the committing thread only, between rounds.
  // A thread the system will not start leaves the work to those there are,
  // the caller's at least.
  void grow(size_t count) {
    try {
      while (threads.size() < count) threads.emplace_back([this, from = round] { serve(from); });
    } catch (const std::system_error&) {
    }
  }
  // Runs `work` on every thread and on the caller's; back once all are done.
  void runEverywhere(const std::function<void()>& work) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      job = work;
      finished = 0;
      ++round;
    }
    wake.notify_all();
    work();
    std::unique_lock<std::mutex> lock(mutex);
    finishedAll.wait(lock, [this] { return finished == threads.size(); });
    job = nullptr;
  }

 private:
  // `seen`: the last round before the thread was made.
  void serve(unsigned seen) {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return ending || round != seen; });
        if (ending) return;
        seen = round;
        work = job;
      }
      work();
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
      }
      finishedAll.notify_one();
    }
  }
};

SaveBatch::SaveBatch() = default;

SaveBatch::~SaveBatch() { cancelFrom(0); }

void SaveBatch::cancelFrom(int from) {
  for (size_t i = size_t(std::max(from, 0)); i < pending_.size(); ++i) QFile::remove(pending_[i].temporary);
  if (size_t(std::max(from, 0)) < pending_.size()) pending_.resize(size_t(std::max(from, 0)));
}

std::vector<SaveBatch::Failure> SaveBatch::commit() {
  std::vector<Failure> failures;
  std::vector<Pending> pending;
  pending.swap(pending_);
  // The files are synced side by side: the disk's journal takes the syncs
  // that wait together in one commit, where one after another each waited
  // for a commit of its own. (A sync of the whole file system would write
  // whatever else the machine has pending too.)
  std::vector<int> errors(pending.size(), 0);
  std::atomic<size_t> next{0};
  // Throws nothing: the other threads run it over the same files.
  const auto work = [&]() noexcept {
    for (size_t i = next++; i < pending.size(); i = next++) {
      // The file's lock holds a descriptor of it; one written unlocked is
      // opened again.
      if (pending[i].lock.held()) {
        errors[i] = syncFile(pending[i].lock.descriptor(), pending[i].target);
        continue;
      }
      errno = 0;
      int fd = -1;
      try {
        fd = ::open(QFile::encodeName(pending[i].temporary).constData(), O_RDONLY | O_CLOEXEC);
      } catch (...) {
        errno = ENOMEM;
      }
      if (fd < 0) {
        errors[i] = errno != 0 ? errno : EIO;
        continue;
      }
      errors[i] = syncFile(fd, pending[i].target);
      ::close(fd);
    }
  };
  constexpr size_t kSyncThreads = 8;
  try {
    if (pending.size() > 1) {
      if (!syncers_) syncers_ = std::make_unique<Syncers>();
      syncers_->grow(std::min(kSyncThreads, pending.size()) - 1);
      syncers_->runEverywhere(work);
    } else {
      work();
    }
  } catch (...) {
    // Nothing was put into place: the files stay the batch's, for a later
    // commit or to be dropped with it, and are not left behind.
    pending_.swap(pending);
    throw;
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    const Pending& file = pending[i];
    int error = errors[i];
    errno = 0;
    if (error == 0 &&
        std::rename(QFile::encodeName(file.temporary).constData(), QFile::encodeName(file.target).constData()) != 0)
      error = errno != 0 ? errno : EIO;
    if (error != 0) {
      QFile::remove(file.temporary);
      failures.push_back(Failure{file.target, QString::fromLocal8Bit(std::strerror(error)), isNoRoom(error)});
    }
  }
  return failures;
}

void CheckedSaveFile::cancel() {
  if (done_) return;
  done_ = true;
  if (file_.isOpen()) file_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  lock_.release();
}

}  // namespace platform
