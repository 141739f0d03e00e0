#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "services/JobDocument.h"
#include "services/JobStoreOps.h"
#include "services/JobTitle.h"
#include "services/WorkCopyRecovery.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace services {

void CloseJob() {
  try {
    // The note goes into the job's preferences while they are still the
    // loaded ones: the defaults put back below must not get it.
    base::JobWindows::NoteWindow().Close();
    // A window of the job left open would act on no job, or on the next one.
    base::JobWindows::MainWindow().closeJobWindows();
    base::JobState& state = base::JobState::current();
    state.CurrentJobName.clear();
    state.UntitledJob = false;
    UpdateJobTitle();
    state.JobOpen = false;
    ++state.JobSerial;
    settings::Store& store = settings::Store::current();
    const QString workCopy = store.databases.JobFile;
    ClearWorkCopyMark(workCopy);
    settings::CloseAllDatabases();
    settings::SetJobFile(QString());
    if (!workCopy.isEmpty() && !state.ClosedWorkCopies.contains(workCopy)) state.ClosedWorkCopies << workCopy;
    state.DocumentFile.clear();
    state.DocumentStamp = {};
    state.ReadOnlySaveAccepted.clear();
    state.ExampleDocumentFile.clear();
    state.JobModified = false;
    state.SignatureListCurrent = false;
    // What the checks found wrong with this job is not the next job's: a
    // new book would not be called ready for a sheet that no longer exists.
    state.LinkCheckMessage.clear();
    state.LinkCountMessage.clear();
    state.GapMismatchMessage.clear();
    state.PaperFitMessage.clear();
    state.ItemSelected = false;
    base::JobWindows::MainWindow().clearJobDisplay();
    state.SelectedItemIndex = -1;
    state.LinkFileCache.clear();
    // Stored defaults that cannot be read are not replaced by what the job
    // left: the factory ones stand in.
    if (!JobStoreOps::current().LoadSettingsTable(QStringLiteral("GlobalPreferences")))
      settings::UseFactorySettings(QStringLiteral("GlobalPreferences"));
    // Lengths are read and shown in the defaults' unit again, as the
    // preferences now say.
    settings::LoadUnitGlobals();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-015"));
  }
}

void RemoveClosedWorkCopies() {
  try {
    base::JobState* state = base::JobState::currentOrNull();
    settings::Store* store = settings::Store::currentOrNull();
    if (!state || !store) return;
    const QString open = store->databases.JobFile;
    const QString temp = store->folders.TempFolder;
    QStringList kept;
    for (const QString& workCopy : state->ClosedWorkCopies) {
      // Reopened and still open: the open job's, not a closed one's.
      if (workCopy == open) {
        kept << workCopy;
        continue;
      }
      // Work copies live in the Temp folder; a file anywhere else is
      // someone's document and is never deleted here.
      if (temp.isEmpty() ||
          QDir::cleanPath(QFileInfo(workCopy).absolutePath()) != QDir::cleanPath(QFileInfo(temp).absoluteFilePath()))
        continue;
      for (const QString& suffix :
           {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = workCopy + suffix;
        if (QFile::exists(file) && !QFile::remove(file))
          base::Log::write(QStringLiteral("The work copy %1 could not be removed").arg(file));
      }
    }
    state->ClosedWorkCopies = kept;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-015"));
  }
}

}  // namespace services
