#include "platform/pdf/FileStamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace pdf {

FileStamp FileStamp::of(const QString& file) {
  FileStamp s;
  const QFileInfo info(file);
  s.path = QDir::cleanPath(info.absoluteFilePath());
  if (!info.isFile()) return s;
#ifdef Q_OS_UNIX
  // Milliseconds miss a file rewritten twice within one; the inode catches
  // a file replaced by another of the same size and time.
  struct stat st {};
  if (::stat(QFile::encodeName(s.path).constData(), &st) != 0) return s;
  s.size = qint64(st.st_size);
  s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000ll + qint64(st.st_mtim.tv_nsec);
  s.inode = qint64(st.st_ino);
#else
  s.size = info.size();
  s.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000ll;
#endif
  return s;
}

}  // namespace pdf
