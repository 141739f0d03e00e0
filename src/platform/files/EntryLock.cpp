#include "platform/files/EntryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace platform {

namespace {
bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
}  // namespace

EntryLock& EntryLock::operator=(EntryLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void EntryLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

EntryLock EntryLock::made(int made, const QString& path) {
  if (made < 0) return EntryLock();
  EntryLock lock(made);
  // Another run that found the entry unlocked is removing it: it is lost.
  if (::flock(made, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return EntryLock();
  struct stat ours {
  }, there{};
  if (::fstat(made, &ours) != 0 || ::lstat(QFile::encodeName(path).constData(), &there) != 0 || !sameEntry(ours, there))
    return EntryLock();
  return lock;
}

EntryLock EntryLock::leftover(const QString& path, Kind kind) {
  const QByteArray name = QFile::encodeName(path);
  // Only what this program makes is opened at all: a device or a pipe of a
  // look-alike name could do something when opened.
  struct stat there {};
  if (::lstat(name.constData(), &there) != 0) return EntryLock();
  const bool folder = kind == Kind::Folder;
  if (folder ? !S_ISDIR(there.st_mode) : !S_ISREG(there.st_mode)) return EntryLock();
  // A file is opened for writing where it can be: a file system that locks
  // through the server locks only what is open for writing.
  int fd = -1;
  if (folder) {
    fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } else {
    fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) return EntryLock();
  EntryLock lock(fd);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !sameEntry(opened, there)) return EntryLock();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return EntryLock();
  // Still the entry found, now that it is locked.
  struct stat now {};
  if (::lstat(name.constData(), &now) != 0 || !sameEntry(now, opened)) return EntryLock();
  return lock;
}

}  // namespace platform
