#include "services/JobTitle.h"

#include "services/ErrorReporting.h"
#include "services/JobState.h"
#include "services/JobWindows.h"

namespace services {

void UpdateJobTitle() {
  try {
    const JobState& state = JobState::current();
    JobWindows::MainWindow().setTitle(state.UntitledJob ? UntitledJobName() : state.CurrentJobName);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Imposition Engine-005"));
  }
}

}  // namespace services
