#pragma once

#include <QString>

namespace output {

// The folder exists and its items can be listed.
bool IsFolderReadable(const QString& folder);

}  // namespace output
