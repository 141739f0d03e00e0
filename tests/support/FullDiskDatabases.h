#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <cstring>

namespace testsupport {

// Makes the disk fill up under the SQLite files the program writes while this
// lives, for files whose path contains `where` (a folder, so the settings
// stores elsewhere keep working): a write that would take such a file past
// `room` bytes fails as SQLite fails on a full disk (SQLITE_FULL, what it
// makes of ENOSPC). Installed as the default file system of SQLite, over the
// real one, which does everything else.
class FullDiskDatabases {
 public:
  FullDiskDatabases(const QByteArray& where, sqlite3_int64 room) {
    state().where = where;
    state().room = room;
    state().real = sqlite3_vfs_find(nullptr);
    vfs_ = *state().real;
    vfs_.zName = "qb-full-disk";
    vfs_.szOsFile = int(sizeof(File)) + state().real->szOsFile;
    vfs_.xOpen = &open;
    vfs_.pNext = nullptr;
    installed_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
  }
  ~FullDiskDatabases() {
    if (installed_) sqlite3_vfs_unregister(&vfs_);
  }
  FullDiskDatabases(const FullDiskDatabases&) = delete;
  FullDiskDatabases& operator=(const FullDiskDatabases&) = delete;
  bool installed() const { return installed_; }

 private:
  struct State {
    sqlite3_vfs* real = nullptr;
    QByteArray where;
    sqlite3_int64 room = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
  // Our part of a file, followed by the real file system's.
  struct File {
    sqlite3_file base;
    bool limited;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    const int rc = state().real->xOpen(state().real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->limited = name && std::strstr(name, state().where.constData()) != nullptr;
    file->base.pMethods = &methods();
    return SQLITE_OK;
  }
  static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (reinterpret_cast<File*>(f)->limited && offset + amount > state().room) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
  }
  static const sqlite3_io_methods& methods() {
    // The real file system's is of version 3 (shared memory and mapping).
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) {
          const int rc = real(f)->pMethods->xClose(real(f));
          f->pMethods = nullptr;
          return rc;
        },
        [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
          return real(f)->pMethods->xRead(real(f), data, amount, offset);
        },
        &write,
        [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
          return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
        [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
          return real(f)->pMethods->xFetch(real(f), offset, amount, out);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); },
    };
    return m;
  }

  sqlite3_vfs vfs_{};
  bool installed_ = false;
};

}  // namespace testsupport
