/*
 * Counts the job's linked pages and leaves the verdict in the job state, and runs the link status
 * check either without using its report or with messages to the user.
 */
#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "services/JobDocument.h"
#include "services/LinkChecks.h"
#include "services/LinkStatusCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

void CheckLinkCount() {
  base::JobState* state = base::JobState::currentOrNull();
  try {
    if (!state) return;
    // Cleared before the job type test, so a job type without this check keeps no earlier message.
    state->LinkCountMessage.clear();
    const PrintFormLayout layout = JobPrintFormLayout();
    if (layout.jobType != 0) return;

    settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT Linked FROM LinkSettings"));
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      state->LinkCountMessage = NoPdfFilesMessage();
      return;
    }
    qint64 linked = 0;
    // Rows that exist but are all unlinked give 0, which goes to the verdict, not to the no-files
    // message. With 8 pages per form, 10 linked pages leave 2 over and get the
    // insufficient-or-excess message.
    for (rows->moveFirst(); !rows->atEnd(); rows->moveNext())
      if (rows->field(QStringLiteral("Linked")).booleanValue()) ++linked;
    settings::CloseAllDatabases();
    state->LinkCountMessage = LinkCountVerdict(layout, linked);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-001.1"));
  }
}

void CheckLinksSilently() { CheckJobLinks(); }

bool CheckSavedLinks() {
  const LinkStatusReport report = CheckJobLinks();
  if (!report.Loaded) {
    base::ShowMessage(QStringLiteral("Error on link setup"));
    base::JobWindows::LinkStatusWindow().showModal(report);
    return false;
  }
  // Missing links only warn; false is kept for a report that did not load.
  if (report.Status == kLinksMissing) base::ShowMessage(QStringLiteral("One or more links are not available"));
  return true;
}

}  // namespace services
