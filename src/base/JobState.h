#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/pdf/FileStamp.h"

namespace base {

// The open job: which document it is, whether it has a file of its own and
// whether it holds unsaved changes, with the flags of the new-book wizard
// beside it. The application context holds the current one; a test may
// install a fresh one over it (ScopedJobState).
//
// Files are absolute paths; an empty path means "no file".
class JobState {
 public:
  JobState() = default;
  ~JobState();
  JobState(const JobState&) = delete;
  JobState& operator=(const JobState&) = delete;

  // The context's state, or the one installed over it; throws
  // NilObjectException outside every context (currentOrNull: null).
  static JobState& current();
  static JobState* currentOrNull();
  // Installs a state (not owned) over the context's own; null goes back to it.
  static void setCurrent(JobState* state);

  // A job is open.
  bool JobOpen = false;
  // The job has no document file of its own yet, so saving asks for one.
  // The example job has a DocumentFile and is still untitled: saving it must
  // never overwrite the shipped example.
  bool UntitledJob = false;
  // The job changed since it was last saved. Set where the job's store is
  // written (settings/JobChanges.h), when a stored value changed.
  bool JobModified = false;
  // Commits that changed a row of the open job's database.
  quint64 RowChanges = 0;
  // Counts every job opened, created or closed this run, so that what a
  // module keeps for one job (kept page numbers) is never used for another.
  quint64 JobSerial = 0;
  // The job document on disk that the job was opened from or last saved to.
  QString DocumentFile;
  // That file as this program read or last wrote it: a save that finds it
  // otherwise asks before replacing it.
  pdf::FileStamp DocumentStamp;
  // "Untitled Imposition*" while untitled, else the document's file name.
  QString CurrentJobName;

  // New-book wizard.
  bool NewDocumentCreated = false;
  bool WizardLinksDone = false;
  bool WizardSignatureDone = false;

  // A document handed over by the desktop or at launch is being opened.
  bool OpeningDocument = false;
  QString OpeningDocumentFile;

  // Results of the link checks, shown behind the main window's layout-error
  // signal: the last link status (0 to 3) and its message, and the verdict of
  // the whole-print-form check (empty when the links fill whole forms).
  qint32 LinkCheckStatus = 0;
  QString LinkCheckMessage;
  QString LinkCountMessage;

  // A side is being imposed: the signature list and the keys wait.
  bool ImpositionRunning = false;
  // Left by the imposition's comparison of the front and back gaps: they
  // differ, and which of them do.
  bool GapMismatch = false;
  QString GapMismatchMessage;
  // Left by the last check of the sheet against its paper: empty while the
  // imposed block fits.
  QString PaperFitMessage;

  // The file chosen in the last save dialog; empty after a cancel.
  QString SaveTargetFile;
  // The read-only file the user last chose to save over anyway: its later
  // saves are not asked about again while the job is open.
  QString ReadOnlySaveAccepted;
  // The next save dialog saves a copy into the User Templates folder.
  bool SaveCopyToTemplates = false;
  // The shipped example or template the open job came from: never written
  // over.
  QString ExampleDocumentFile;
  // The work copies of the jobs closed in this run (and those left behind by
  // Save As), removed at quit.
  QStringList ClosedWorkCopies;

  // The preview's rulers and the custom colour bar of the job's preferences.
  qint32 RulerCoordinateIndex = 0;
  QString CustomColorBarFile;
  QImage CustomColorBarPicture;

  // Main window: the signature list matches the job; the preview's selection.
  bool SignatureListCurrent = false;
  bool ItemSelected = false;
  // The page item editor was cancelled: the main window puts its own copy
  // of the cell back.
  bool MasterItemSettingsCancelled = false;
  // The preferences window was cancelled.
  bool PreferencesCancelled = false;
  qint32 SelectedItemIndex = -1;
  // The link number of the page in the selected cell; 0 for none.
  qint32 SelectedPageLinkID = 0;
  // The lookup cache of moved linked files: each name looked up, with the
  // path found for it (empty when none was). Kept by name, so that a book
  // of thousands of files finds each answer without looking through the
  // others.
  QHash<QString, QString> LinkFileCache;

  // Unsaved changes that are not in a document file yet: an untitled job
  // always counts as modified.
  bool IsJobModified() const { return JobOpen && (JobModified || UntitledJob); }
};

// The modified flag before a window changes the job's settings in memory, put
// back when the window puts back those settings (its Cancel): unless a row of
// the job's database changed meanwhile, the job is as it was.
class ModifiedMark {
 public:
  ModifiedMark();
  void restore() const;

 private:
  bool modified_ = false;
  quint64 rowChanges_ = 0;
};

// Installs a fresh JobState for its lifetime and restores the previous one.
class ScopedJobState {
 public:
  ScopedJobState();
  ~ScopedJobState();
  JobState& state() { return state_; }
  JobState* operator->() { return &state_; }

 private:
  JobState state_;
  JobState* previous_;
};

// The display name of a job that has no document file yet.
QString UntitledJobName();

// The open job's document as a refusal of it names it: its path and a line
// break, so that what is wrong follows on a line of its own; empty while the
// job has no document.
QString DocumentPathLine();

}  // namespace base
