#include "output/OutputFolders.h"

#include <QFileDevice>
#include <QFileInfo>

namespace output {

bool IsFolderWriteable(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo info(folder);
  const QFileDevice::Permissions writeBits =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return info.isDir() && info.isWritable() && (info.permissions() & writeBits);
}

bool IsFolderReadable(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo info(folder);
  return info.isDir() && info.isReadable() && info.isExecutable();
}

}  // namespace output
