/*
 * Sets the main window's title from the current job state and passes any exception to
 * HandleExceptionAt under this function's own location code.
 */
#include "services/JobTitle.h"

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"

namespace services {

void UpdateJobTitle() {
  try {
    const base::JobState& state = base::JobState::current();
    base::JobWindows::MainWindow().setTitle(state.UntitledJob ? base::UntitledJobName() : state.CurrentJobName);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-005"));
  }
}

}  // namespace services
