/*
 * Sends a path to the desktop, or to the recorder held by the current application context when one
 * is set. ScopedLaunchRecorder saves the earlier recorder and puts it back, so nested ones must
 * end in reverse order.
 */
#include "output/OutputLauncher.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/AppContext.h"
#include "base/Log.h"

namespace output {

namespace {
// Where files go instead of the desktop while a test records them.
struct Launcher : base::ContextPart {
  std::function<void(const QString&)> recorder;
};
std::function<void(const QString&)>& launcher() { return base::AppContext::current().part<Launcher>().recorder; }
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
  // The callback keeps this object's address, so it must not stay installed beyond the destructor.
  launcher() = [this](const QString& path) { launched << path; };
}

ScopedLaunchRecorder::~ScopedLaunchRecorder() { launcher() = previous_; }

}  // namespace output
