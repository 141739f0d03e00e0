#include "services/SaveQuestion.h"

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/JobDocument.h"

namespace services {

bool AskSaveBeforeClose(const QString& windowTitle) {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen || !state->JobModified) return false;
  try {
    // The title ends in the window's unsaved-changes marker; the question
    // names the document.
    QString name = windowTitle;
    while (name.endsWith(QLatin1Char('*'))) name.chop(1);
    const int answer = base::AskWithButtons(
        QStringLiteral("Do you want to save changes to this document '") + name + QStringLiteral("' before closing?"),
        QStringLiteral("If you don't save, your changes will be lost. "), QStringLiteral("Save"),
        QStringLiteral("Don't Save"));
    if (answer == 2) return false;
    // Whatever else comes back (a cancel, a closed dialog, an unknown
    // button) keeps the job: only a stored job or "Don't Save" may be closed.
    if (answer != 1) return true;
    if (!SaveBeforeClose()) {
      state->JobModified = true;
      return true;
    }
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-002"));
    return true;
  }
}

}  // namespace services
