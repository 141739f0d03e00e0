#include "platform/files/CheckedSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/FileNameLimit.h"

namespace platform {

namespace {
CheckedSaveFile::WriteHook& writeHook() {
  static CheckedSaveFile::WriteHook hook;
  return hook;
}

bool isNoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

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
    temporary_.clear();
    failed_ = true;
    error_ = file_.errorString();
    return false;
  }
  struct stat existing {};
  if (replacing && ::stat(QFile::encodeName(target_).constData(), &existing) == 0)
    ::fchmod(fd_, existing.st_mode & 07777);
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
  if (::fsync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS) {
    fail(errno);
    cancel();
    return false;
  }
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
  if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
    failed_ = true;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temporary_);
    return false;
  }
  return true;
}

void CheckedSaveFile::cancel() {
  if (done_) return;
  done_ = true;
  if (file_.isOpen()) file_.close();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
}

}  // namespace platform
