/*
 * Judges a folder by its existence and permissions, requiring search as well as read permission.
 */
#include "output/OutputFolders.h"

#include <QFileInfo>

namespace output {

bool IsFolderReadable(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo info(folder);
  return info.isDir() && info.isReadable() && info.isExecutable();
}

}  // namespace output
