#include "output/OutputLauncher.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/Log.h"

namespace output {

namespace {
std::function<void(const QString&)>& launcher() {
  static std::function<void(const QString&)> installed;
  return installed;
}
}  // namespace

void LaunchFile(const QString& path) {
  if (path.isEmpty()) return;
  if (launcher()) {
    launcher()(path);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    base::Log::write(QStringLiteral("The desktop could not open %1").arg(path));
}

ScopedLaunchRecorder::ScopedLaunchRecorder() : previous_(launcher()) {
  launcher() = [this](const QString& path) { launched << path; };
}

ScopedLaunchRecorder::~ScopedLaunchRecorder() { launcher() = previous_; }

}  // namespace output
