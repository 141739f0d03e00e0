#pragma once

#include <QString>
#include <functional>

namespace base {

// What a piece of work sees of the window that waits for it.
class WorkControl {
 public:
  virtual ~WorkControl() = default;
  // The user pressed Cancel: the work should end at once and leave nothing.
  virtual bool cancelled() const = 0;
  // Shows `value` of `maximum` (0 for an indeterminate bar) and the message
  // when it is not empty.
  virtual void progress(int value, int maximum, const QString& message = QString()) = 0;
};

// Runs `work` on a worker thread while the GUI thread keeps painting, under
// the progress window with its Cancel button, and returns when the work has
// ended: false when it was cancelled. An exception of the work is thrown
// again here. Off the GUI thread, without an application or inside another
// such run, the work runs here and now under the same progress service.
//
// The work must touch no widget and no database: it gets copies and hands
// back plain results for the caller to apply.
bool RunBlockingWork(const std::function<void(WorkControl&)>& work, const QString& message);

}  // namespace base
