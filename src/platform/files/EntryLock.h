#pragma once

#include <QString>

namespace platform {

// The lock a run of this program holds on a file or folder it writes under a
// temporary name, from just after it made it until it is put into place or
// removed. The system drops the lock with the process, so what a run that
// was ended (killed, or the machine went down) left is told apart from what
// a live run, in this program or another one, still uses: only the first may
// be cleared away. The lock is flock's, which SQLite's own locks (fcntl's)
// neither take nor release.
class EntryLock {
 public:
  enum class Kind { File, Folder };

  EntryLock() = default;
  ~EntryLock() { release(); }
  EntryLock(EntryLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  EntryLock& operator=(EntryLock&& other) noexcept;
  EntryLock(const EntryLock&) = delete;
  EntryLock& operator=(const EntryLock&) = delete;

  // For the run that has just made the entry at `path`; `made` is a
  // descriptor of it, which the lock takes over. Held when the entry is
  // still the one made there: in the instant between making it and locking
  // it another run may have taken it for a leftover and removed it, and the
  // maker must make another. A file system that cannot lock at all leaves
  // the entry unlocked but held.
  static EntryLock made(int made, const QString& path);
  // For a run that clears leftovers away: held when the entry at `path` is
  // a plain file (or a folder) and no live run holds it, so that it can be
  // removed while this lives. Links are never followed, and an entry whose
  // lock cannot be tried is taken to be in use.
  static EntryLock leftover(const QString& path, Kind kind);

  bool held() const { return fd_ >= 0; }
  // The locked descriptor, for a sync that must reach the entry's data.
  int descriptor() const { return fd_; }
  void release();

 private:
  explicit EntryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
