#pragma once

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/CheckedSaveFile.h"

namespace testsupport {

// Makes the disk fill up under every checked file the program writes while
// this lives: once a file holds `room` bytes, its descriptor is pointed at
// /dev/full, so the next write fails as it does on a full disk (ENOSPC from
// the system, not a simulated error). Where the program names its
// temporary file, that file stays on the disk, so a test sees what is left.
class FullDisk {
 public:
  explicit FullDisk(qint64 room)
      : full_(::open("/dev/full", O_WRONLY)), hook_([this, room](QFileDevice& file, qint64 written) {
          if (written >= room && full_ >= 0 && file.handle() >= 0) ::dup2(full_, file.handle());
        }) {}
  ~FullDisk() {
    if (full_ >= 0) ::close(full_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool available() const { return full_ >= 0; }

 private:
  int full_;
  platform::CheckedSaveFile::ScopedWriteHook hook_;
};

}  // namespace testsupport
