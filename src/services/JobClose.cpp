#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "services/JobDocument.h"
#include "services/JobStoreOps.h"
#include "services/JobTitle.h"
#include "services/WorkCopyRecovery.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

void CloseJob() {
  try {
    // The note goes into the job's preferences while they are still the
    // loaded ones: the defaults put back below must not get it.
    base::JobWindows::NoteWindow().Close();
    base::JobState& state = base::JobState::current();
    state.CurrentJobName.clear();
    UpdateJobTitle();
    state.UntitledJob = false;
    state.JobOpen = false;
    ++state.JobSerial;
    settings::Store& store = settings::Store::current();
    ClearWorkCopyMark(store.databases.JobFile);
    settings::CloseAllDatabases();
    settings::SetJobFile(QString());
    state.DocumentFile.clear();
    state.ExampleDocumentFile.clear();
    state.JobModified = false;
    state.SignatureListCurrent = false;
    state.ItemSelected = false;
    base::JobWindows::MainWindow().clearJobDisplay();
    state.SelectedItemIndex = -1;
    state.LinkFileCacheNames.clear();
    state.LinkFileCachePaths.clear();
    JobStoreOps::current().LoadSettingsTable(QStringLiteral("GlobalPreferences"));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-015"));
  }
}

}  // namespace services
