#include "platform/files/CheckedSaveFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
CheckedSaveFile::WriteHook& writeHook() {
  static CheckedSaveFile::WriteHook hook;
  return hook;
}

bool isNoRoom(int error) { return error == ENOSPC || error == EDQUOT; }
}  // namespace

CheckedSaveFile::ScopedWriteHook::ScopedWriteHook(WriteHook hook) { writeHook() = std::move(hook); }
CheckedSaveFile::ScopedWriteHook::~ScopedWriteHook() { writeHook() = nullptr; }

CheckedSaveFile::CheckedSaveFile(const QString& target) : target_(target), file_(target) {}

CheckedSaveFile::~CheckedSaveFile() { cancel(); }

bool CheckedSaveFile::open() {
  errno = 0;
  if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
  // Opening fails with ResourceError also when the process has too many
  // files open: only the system's own error tells a full disk.
  diskFull_ = isNoRoom(errno);
  failed_ = true;
  error_ = file_.errorString();
  return false;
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
  done_ = true;
  if (!file_.commit()) {
    failed_ = true;
    error_ = file_.errorString();
    return false;
  }
  return true;
}

void CheckedSaveFile::cancel() {
  if (done_) return;
  done_ = true;
  if (!file_.isOpen()) return;
  file_.cancelWriting();
  // After cancelWriting, commit removes the temporary file and leaves the target alone.
  file_.commit();
}

}  // namespace platform
