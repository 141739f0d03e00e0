#pragma once

#include <QString>

namespace output {

// The folder exists and takes new files. A folder without any write
// permission counts as read-only even for a user whom the system would let
// write into it, as the program's files do.
bool IsFolderWriteable(const QString& folder);
// The folder exists and its items can be listed.
bool IsFolderReadable(const QString& folder);

}  // namespace output
