#pragma once

#include <QString>

namespace pdf {

// A file on disk as it was when it was read: a file rewritten or replaced
// since then has another stamp.
struct FileStamp {
  QString path;  // absolute
  qint64 size = -1;
  qint64 modifiedNs = 0;
  qint64 inode = 0;
  bool operator==(const FileStamp& o) const {
    return path == o.path && size == o.size && modifiedNs == o.modifiedNs && inode == o.inode;
  }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
  // The file as it is now; size -1 when it is no regular file.
  static FileStamp of(const QString& file);
};

}  // namespace pdf
