#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace output {

// Hands a file or folder to the desktop (its default application, or the
// file manager for a folder). The desktop gets a URL, never a shell string.
void LaunchFile(const QString& path);

// Records what would have been launched, for tests; installs itself for its
// lifetime.
class ScopedLaunchRecorder {
 public:
  ScopedLaunchRecorder();
  ~ScopedLaunchRecorder();
  QStringList launched;

 private:
  std::function<void(const QString&)> previous_;
};

}  // namespace output
