#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/files/EntryLock.h"

namespace platform {

class SaveBatch;

// A file written beside its target and renamed over it only when the disk
// has taken every byte. QSaveFile alone is not enough: a buffered tail that
// fails to flush when the file closes is not counted as a write error, and
// the short file is renamed over the earlier one. Here every write goes
// straight to the system, the file is synced before the rename, and any
// failure leaves the target as it was and removes the temporary file. The
// temporary file's name stays within the file system's limit however long
// the target's name is (QSaveFile's would not). The temporary file is locked
// until it is in place or gone, so that what a run that was ended left is
// told apart from a file a live run still writes.
class CheckedSaveFile {
 public:
  explicit CheckedSaveFile(const QString& target);
  ~CheckedSaveFile();
  CheckedSaveFile(const CheckedSaveFile&) = delete;
  CheckedSaveFile& operator=(const CheckedSaveFile&) = delete;

  bool open();
  // Writes all of it or fails; after a failure every later write fails too.
  bool write(const char* data, qint64 length);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Moves where the next write goes, for a format that fills in an offset
  // once what it points at is written (a TIFF file's directory).
  bool seek(qint64 position);
  // Syncs and renames into place. False, with the target untouched and the
  // temporary file gone, when any write failed or the sync or rename did.
  bool commit();
  // Closes the file complete and leaves its sync and rename to `batch`:
  // false as commit() is, with nothing left in the batch.
  bool commitInto(SaveBatch& batch);
  // Drops what was written; the target stays as it was.
  void cancel();

  // A write, the sync or the rename failed.
  bool failed() const { return failed_; }
  // The failure was the disk (or the user's quota) running out of room.
  bool diskFull() const { return diskFull_; }
  // The system's reason for the failure.
  QString errorString() const { return error_; }
  QString fileName() const { return target_; }

  // Called before each write with the file and the bytes it holds so far.
  // Tests install one to make the disk fill at a chosen point; the program
  // installs none.
  using WriteHook = std::function<void(QFileDevice& file, qint64 written)>;
  class ScopedWriteHook {
   public:
    explicit ScopedWriteHook(WriteHook hook);
    ~ScopedWriteHook();
    ScopedWriteHook(const ScopedWriteHook&) = delete;
    ScopedWriteHook& operator=(const ScopedWriteHook&) = delete;
  };
  // Called before each sync of a complete file, its own or a batch's, with
  // the file's target; what it returns, when not 0, is the system error the
  // sync fails with (ENOSPC: a disk that fills only as the data reaches it).
  // Tests install one; the program installs none. A batch calls it from
  // several threads at once.
  using SyncHook = std::function<int(const QString& target)>;
  class ScopedSyncHook {
   public:
    explicit ScopedSyncHook(SyncHook hook);
    ~ScopedSyncHook();
    ScopedSyncHook(const ScopedSyncHook&) = delete;
    ScopedSyncHook& operator=(const ScopedSyncHook&) = delete;
  };

 private:
  bool fail(int error);
  bool closeWritten();

  QString target_;
  QString temporary_;
  // The temporary file's descriptor, closed here so that its error is read.
  int fd_ = -1;
  // Held on a descriptor of its own until the file is renamed or removed,
  // past the close of fd_ that tells a late write error.
  EntryLock lock_;
  QFile file_;
  qint64 written_ = 0;
  bool failed_ = false;
  bool diskFull_ = false;
  bool done_ = false;
  QString error_;
};

// Complete files of one run put into place together. Syncing each file on
// its own costs the disk a journal commit per file, which made a run of a
// hundred small files wait on the disk longer than it took to make them;
// here the files' writes are started together and synced in one go, then
// each is renamed over its target, in the order the files were given. A file
// that cannot be synced or renamed leaves its target as it was.
class SaveBatch {
 public:
  SaveBatch();
  // What is still pending is dropped.
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  struct Failure {
    QString target;
    QString error;
    bool diskFull = false;
  };
  // The files waiting to be put into place.
  int size() const { return int(pending_.size()); }
  // Syncs and renames every pending file; the ones that failed, each with
  // its temporary file gone.
  std::vector<Failure> commit();
  // Drops the pending files from the `from`th on; their targets stay as
  // they were.
  void cancelFrom(int from);

 private:
  friend class CheckedSaveFile;
  struct Pending {
    QString temporary;
    QString target;
    // The file's lock, held until it is renamed or dropped; its descriptor
    // is the one the sync goes through.
    EntryLock lock;
  };
  struct Syncers;
  std::vector<Pending> pending_;
  std::unique_ptr<Syncers> syncers_;
};

}  // namespace platform
