#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "base/BlockingWork.h"
#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "base/SideOnShow.h"
#include "platform/pdf/FileStamp.h"
#include "services/FileUtilities.h"
#include "services/JobDocument.h"
#include "services/JobFileCopy.h"
#include "services/JobFolders.h"
#include "services/JobStoreOps.h"
#include "services/JobTitle.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {

const QString kNotSaved = QStringLiteral("The document could not be saved.");
const QString kSaveFirst = QStringLiteral("Please save the document first.");

bool notSaved(const QString& why) {
  base::Log::write(QStringLiteral("Save failed: ") + why);
  base::ShowMessageWithExplanation(kNotSaved, why);
  return false;
}

// A full disk is said as such, as output says it, and that nothing on the
// disk was changed.
bool notSavedForWantOfRoom(const QString& why, const QString& file) {
  base::Log::write(QStringLiteral("Save failed, the disk is full: ") + why);
  base::ShowMessageWithExplanation(
      QStringLiteral("The disk is full."),
      QStringLiteral("The document \"%1\" was not saved; the file on the disk is left as it was. Make room on the "
                     "disk and save again.")
          .arg(QFileInfo(file).fileName()));
  return false;
}

bool copyFailed(const QString& why, bool diskFull, const QString& file) {
  return diskFull ? notSavedForWantOfRoom(why, file) : notSaved(why);
}

bool isDiskFull(const std::shared_ptr<settings::Database>& db) { return db && (db->errorCode() & 0xff) == SQLITE_FULL; }

QString jobFile() { return settings::Store::current().databases.JobFile; }

bool isExample(const base::JobState& state, const QString& file) {
  return !state.ExampleDocumentFile.isEmpty() && IsSameFile(state.ExampleDocumentFile, file);
}

// The whole picture scaled by the smaller of the two factors, so that it
// fits width x height with its proportions kept (a smaller one is enlarged).
QImage scaledToFit(const QImage& picture, int width, int height) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return QImage();
  const double factor = std::min(double(width) / picture.width(), double(height) / picture.height());
  const int w = std::max(1, int(std::lround(picture.width() * factor)));
  const int h = std::max(1, int(std::lround(picture.height() * factor)));
  return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

// The document file was written by this program: a later save compares it
// with what it is now.
void noteDocumentWritten(base::JobState& state, const QString& target) {
  if (!state.DocumentFile.isEmpty() && IsSameFile(target, state.DocumentFile))
    state.DocumentStamp = pdf::FileStamp::of(state.DocumentFile);
}

enum class Replacing { AsIs, Replace, SaveAs, Cancel };

// The document is as this program read or last wrote it, or the user says
// what to do: another program (another user, another computer on a shared
// folder) may have saved it since, and replacing it would lose that save
// without a word; a document moved away would come back as a stray copy at
// its old place.
Replacing askBeforeReplacing(const base::JobState& state) {
  const pdf::FileStamp now = pdf::FileStamp::of(state.DocumentFile);
  if (now == state.DocumentStamp) return Replacing::AsIs;
  const QString name = QFileInfo(state.DocumentFile).fileName();
  const QString where = QDir::toNativeSeparators(state.DocumentFile) + base::LineBreak();
  const QString saveAs = QStringLiteral("Save As..");
  if (now.size < 0) {
    base::Log::write(QStringLiteral("The document is gone before its save: ") + state.DocumentFile);
    const int answer = base::AskWithButtons(
        QStringLiteral("The job file \"%1\" is no longer there.").arg(name),
        where + QStringLiteral("It was moved, renamed or deleted since Quirebind opened or last saved it. Choose "
                               "Save As to keep the job in another file."),
        saveAs, QString());
    return answer == 1 ? Replacing::SaveAs : Replacing::Cancel;
  }
  base::Log::write(QStringLiteral("The document changed on the disk before its save: ") + state.DocumentFile);
  const int answer = base::AskWithButtons(
      QStringLiteral("The job file \"%1\" has changed since Quirebind opened or last saved it.").arg(name),
      where + QStringLiteral("It may have been saved meanwhile from another Quirebind. Replace puts this job over "
                             "it, and those changes are lost; Save As keeps both."),
      saveAs, QStringLiteral("Replace"));
  return answer == 1 ? Replacing::SaveAs : answer == 2 ? Replacing::Replace : Replacing::Cancel;
}

// Whether the file's permissions keep it from being written: its owner
// made it read-only, or it is someone else's that this user may not write.
// Replacing it by a rename would go through either without a word.
bool isWriteProtected(const QString& file) {
  const QByteArray path = QFile::encodeName(file);
  struct stat st {};
  if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

// Asked before a write-protected file is replaced, as an editor asks: Save
// Anyway replaces it and it stays as protected as it was; Save As (when
// offered) keeps the job in another file. AsIs: the file is not protected.
Replacing askBeforeWritingOverProtected(const QString& file, bool offerSaveAs) {
  base::JobState& state = base::JobState::current();
  if (!isWriteProtected(file) ||
      (!state.ReadOnlySaveAccepted.isEmpty() && IsSameFile(file, state.ReadOnlySaveAccepted)))
    return Replacing::AsIs;
  base::Log::write(QStringLiteral("The file to save over is read-only: ") + file);
  const QString where = QDir::toNativeSeparators(file) + base::LineBreak();
  const QString saveAnyway = QStringLiteral("Save Anyway");
  const QString message = QStringLiteral("The job file \"%1\" is read-only.").arg(QFileInfo(file).fileName());
  Replacing chosen;
  if (!offerSaveAs) {
    const int answer = base::AskWithButtons(
        message, where + QStringLiteral("Save Anyway replaces it, and it stays read-only."), saveAnyway, QString());
    chosen = answer == 1 ? Replacing::Replace : Replacing::Cancel;
  } else {
    const int answer = base::AskWithButtons(
        message,
        where +
            QStringLiteral("Save Anyway replaces it, and it stays read-only; Save As keeps the job in another file."),
        QStringLiteral("Save As.."), saveAnyway);
    chosen = answer == 1 ? Replacing::SaveAs : answer == 2 ? Replacing::Replace : Replacing::Cancel;
  }
  if (chosen == Replacing::Replace) state.ReadOnlySaveAccepted = QFileInfo(file).absoluteFilePath();
  return chosen;
}

// A job this large takes a moment to copy: its save runs under the progress
// window, which keeps painting and can stop it.
constexpr qint64 kLongCopyBytes = qint64(16) << 20;

// Copies the job for a save: a large one on a worker under the progress
// window ("Saving ..."), whose Cancel leaves the target as it was and sets
// *cancelled; a small one at once.
bool copyForSave(const QString& source, const QString& target, JobCopyOptions options, QString* why, bool* diskFull,
                 bool* cancelled) {
  *cancelled = false;
  if (QFileInfo(source).size() < kLongCopyBytes) return CopyJobDatabase(source, target, options, why, diskFull);
  bool copied = false;
  bool stopped = false;
  const QString message = QStringLiteral("Saving \"%1\"..").arg(QFileInfo(target).fileName());
  base::RunBlockingWork(
      [&](base::WorkControl& control) {
        options.progress = [&](qint64 done, qint64 total) {
          if (control.cancelled()) {
            stopped = true;
            return false;
          }
          control.progress(total > 0 ? int(done * 100 / total) : 0, 100);
          return true;
        };
        copied = CopyJobDatabase(source, target, options, why, diskFull);
      },
      message);
  // A Cancel pressed once the copy was in place stops nothing.
  *cancelled = !copied && stopped;
  return copied;
}

bool copyForSave(const QString& source, const QString& target, QString* why, bool* diskFull, bool* cancelled) {
  return copyForSave(source, target, JobCopyOptions(), why, diskFull, cancelled);
}

bool bindAndRun(sqlite3* db, const char* sql, const QByteArray* blob, QString* error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  if (blob) sqlite3_bind_blob(st, 1, blob->constData(), int(blob->size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  return true;
}

// SaveDocumentSettings, with *saveAsInstead set when the user chose to save
// the job as another file rather than replace a document that changed or
// went.
bool saveDocumentSettings(bool* saveAsInstead) {
  try {
    base::JobState& state = base::JobState::current();
    settings::Store& store = settings::Store::current();
    const QString work = jobFile();
    if (work.isEmpty()) return false;
    if (!store.SignatureSettings || store.SignatureSettings->count() < 10) {
      base::Log::write(QStringLiteral("Save refused: the book settings are incomplete"));
      return false;
    }
    // Nothing goes to the document while a database failure stands: the work
    // copy may not hold what the user sees.
    if (store.databases.JobDatabaseFailed) return notSaved(QStringLiteral("An earlier database error stopped saving."));

    const QString dicData = JobStoreOps::current().EncodeDicData(*store.SignatureSettings);
    if (dicData.isEmpty()) return notSaved(QStringLiteral("The book settings could not be stored."));

    // Asked before anything is written: a save cancelled at its question
    // leaves the work copy, and so the job's changed mark, as they were.
    const bool toDocument = !state.DocumentFile.isEmpty() && !state.UntitledJob;
    if (toDocument) {
      if (isExample(state, state.DocumentFile)) return notSaved(QStringLiteral("The example job is not written over."));
      if (IsSameFile(work, state.DocumentFile)) return notSaved(QStringLiteral("The work copy is not a document."));
      // Asked in turn: a document that went is not asked about as read-only.
      Replacing answer = askBeforeReplacing(state);
      if (answer == Replacing::AsIs || answer == Replacing::Replace)
        answer = askBeforeWritingOverProtected(state.DocumentFile, true);
      if (answer == Replacing::SaveAs) *saveAsInstead = true;
      if (answer == Replacing::SaveAs || answer == Replacing::Cancel) return false;
    }

    const QImage preview = base::SideOnShow::current().documentPicture();
    const QByteArray thumbnail = preview.isNull() ? QByteArray() : settings::PictureToJPEGText(preview);

    settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT * from DocumentSettings"));
    if (!rows || rows->recordCount() == 0) {
      settings::CloseAllDatabases();
      return notSaved(QStringLiteral("The job has no document settings row."));
    }
    rows->edit();
    rows->setText(QStringLiteral("JobName"), state.CurrentJobName);
    rows->setBoolean(QStringLiteral("DefaultItem"), false);
    rows->setText(QStringLiteral("DicData"), dicData);
    rows->setBytes(QStringLiteral("ThumbNail"), thumbnail);
    try {
      rows->update();
    } catch (const base::IOException&) {
      if (!isDiskFull(store.databases.ItemDatabase)) throw;
      settings::CloseAllDatabases();
      return notSavedForWantOfRoom(QStringLiteral("the work copy could not be written"),
                                   state.DocumentFile.isEmpty() ? state.CurrentJobName : state.DocumentFile);
    }
    settings::CloseAllDatabases();

    if (!JobStoreOps::current().SaveJobPreferences() || store.databases.JobDatabaseFailed)
      return notSaved(QStringLiteral("The job's preferences could not be stored."));
    settings::CloseAllDatabases();

    if (toDocument) {
      QString why;
      bool diskFull = false, cancelled = false;
      if (!copyForSave(work, state.DocumentFile, &why, &diskFull, &cancelled))
        return cancelled ? false : copyFailed(why, diskFull, state.DocumentFile);
      noteDocumentWritten(state, state.DocumentFile);
      MarkWorkCopySaved(work, state.DocumentFile);
      base::JobWindows::MainWindow().setDocumentIcon(state.DocumentFile);
    }
    WorkCopyUpkeep::current().settingsStored();
    if (state.UntitledJob) {
      state.CurrentJobName = base::UntitledJobName();
    } else {
      state.CurrentJobName = QFileInfo(state.DocumentFile).fileName();
      AddRecentFile();
    }
    state.JobModified = false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-012"));
    settings::CloseAllDatabases();
    base::ShowMessageWithExplanation(kNotSaved, QStringLiteral("The job database could not be written."));
    return false;
  }
}

}  // namespace

bool SaveDocumentSettings() {
  bool saveAsInstead = false;
  if (saveDocumentSettings(&saveAsInstead)) return true;
  return saveAsInstead && SaveJobAsCommand();
}

bool AskJobFileName() {
  try {
    base::JobState& state = base::JobState::current();
    QString prefix = settings::GetGlobalPreference(QStringLiteral("JobNumberField")).toText();
    if (!prefix.isEmpty()) prefix += QLatin1Char(' ');
    QString name;
    if (!state.UntitledJob && !state.DocumentFile.isEmpty())
      name = QFileInfo(state.DocumentFile).fileName();
    else
      name = prefix + QStringLiteral("Untitled Job");
    if (!HasJobExtension(name)) name += base::FileTypeTrelliformDocument().extension();

    // The dialog starts beside the document, never in the support folders
    // the example came from nor in the process's working folder; an untitled
    // job starts in the Documents folder.
    QString title, folder;
    if (state.SaveCopyToTemplates) {
      title = QStringLiteral("Save a copy to User Templates");
      folder = settings::Store::current().folders.UserTemplatesFolder;
    } else if (state.UntitledJob) {
      title = QStringLiteral("Save your Imposition Layout");
      folder = DocumentsFolder();
    } else {
      title = QStringLiteral("Save as your Imposition Layout");
      folder = SaveDialogFolder(state.DocumentFile);
    }

    state.SaveTargetFile.clear();
    const std::optional<QString> chosen =
        base::FileDialogs::current().saveFile(title, folder, name, base::FileTypeTrelliformDocument());
    if (!chosen || chosen->isEmpty()) return false;
    // An existing file of that name stays until the new one is complete; the
    // copy replaces it in one step. The work copy and the shipped example
    // are never targets.
    const QString work = jobFile();
    if ((!work.isEmpty() && IsSameFile(*chosen, work)) || isExample(state, *chosen) ||
        IsSameFile(QFileInfo(*chosen).absolutePath(), settings::Store::current().folders.TempFolder)) {
      base::ShowMessageWithExplanation(
          QStringLiteral("Please choose another file."),
          QStringLiteral("The job cannot be saved over ") + QFileInfo(*chosen).fileName() + QStringLiteral("."));
      return false;
    }
    // The dialog asked whether to replace a file of that name, not whether
    // to replace one its owner protected.
    if (askBeforeWritingOverProtected(*chosen, false) == Replacing::Cancel) return false;
    state.SaveTargetFile = QFileInfo(*chosen).absoluteFilePath();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-014"));
    return false;
  }
}

bool SaveJobAs() {
  try {
    base::JobState& state = base::JobState::current();
    if (!AskJobFileName()) return false;
    const QString work = jobFile();
    settings::CloseAllDatabases();
    QString why;
    bool diskFull = false, cancelled = false;
    if (!copyForSave(work, state.SaveTargetFile, &why, &diskFull, &cancelled)) {
      if (cancelled) return false;
      if (diskFull) return notSavedForWantOfRoom(why, state.SaveTargetFile);
      base::Log::write(QStringLiteral("Save As failed: ") + why);
      base::ShowMessageWithExplanation(
          QStringLiteral("Error"),
          QStringLiteral("Your Imposition Document folder is not Accessible") + base::LineBreak() + why);
      return false;
    }
    state.DocumentFile = state.SaveTargetFile;
    noteDocumentWritten(state, state.DocumentFile);
    state.UntitledJob = false;
    state.ExampleDocumentFile.clear();

    const QString tempFolder = settings::Store::current().folders.TempFolder;
    if (!tempFolder.isEmpty()) {
      const QString newWork = WorkCopyPathFor(tempFolder, state.DocumentFile);
      if (IsSameFile(newWork, work) || copyForSave(state.DocumentFile, newWork, &why, &diskFull, &cancelled)) {
        ClearWorkCopyMark(work);
        settings::SetJobFile(newWork);
        MarkWorkCopyOpen(newWork, state.DocumentFile);
        // The copy left behind belongs to no job now.
        if (!IsSameFile(newWork, work) && !state.ClosedWorkCopies.contains(work)) state.ClosedWorkCopies << work;
      } else {
        // The job stays on its current work copy, which holds the same content.
        base::Log::write(QStringLiteral("New work copy failed: ") + why);
        MarkWorkCopyOpen(work, state.DocumentFile);
      }
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-003"));
    return false;
  }
}

bool SaveCompactJob(const QString& source, const QString& target, bool fullThumbnail) {
  try {
    const QImage preview = base::SideOnShow::current().documentPicture();
    QByteArray thumbnail;
    if (!preview.isNull())
      thumbnail = settings::PictureToJPEGText(fullThumbnail ? preview : scaledToFit(preview, 640, 512));
    auto prepare = [&thumbnail](sqlite3* db, QString* error) {
      return bindAndRun(db, "UPDATE LinkSettings SET ThumbNail = ''", nullptr, error) &&
             bindAndRun(db,
                        "UPDATE DocumentSettings SET ThumbNail = ?1 WHERE rowid = "
                        "(SELECT rowid FROM DocumentSettings ORDER BY rowid LIMIT 1)",
                        &thumbnail, error);
    };
    settings::CloseAllDatabases();
    JobCopyOptions options;
    options.prepare = prepare;
    options.vacuum = true;
    QString why;
    bool diskFull = false, cancelled = false;
    if (!copyForSave(source, target, options, &why, &diskFull, &cancelled))
      return cancelled ? false : copyFailed(why, diskFull, target);
    noteDocumentWritten(base::JobState::current(), target);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-007"));
    return false;
  }
}

bool SaveJobAsCommand() {
  try {
    base::JobState& state = base::JobState::current();
    if (!state.JobOpen) return false;
    const QString keptWork = jobFile();
    const QString keptDocument = state.DocumentFile;
    const pdf::FileStamp keptStamp = state.DocumentStamp;
    const bool keptUntitled = state.UntitledJob;
    const QString keptExample = state.ExampleDocumentFile;
    if (!SaveJobAs()) {
      settings::CloseAllDatabases();
      settings::SetJobFile(keptWork);
      state.DocumentFile = keptDocument;
      state.DocumentStamp = keptStamp;
      state.UntitledJob = keptUntitled;
      state.ExampleDocumentFile = keptExample;
      return false;
    }
    const bool saved = SaveDocumentSettings();
    UpdateJobTitle();
    return saved;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-003"));
    return false;
  }
}

bool SaveJobCommand() {
  try {
    const base::JobState& state = base::JobState::current();
    if (!state.JobOpen) return false;
    if (state.UntitledJob || state.DocumentFile.isEmpty()) return SaveJobAsCommand();
    const bool saved = SaveDocumentSettings();
    UpdateJobTitle();
    return saved;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-012"));
    return false;
  }
}

bool SaveBeforeClose() { return SaveJobCommand(); }

bool SaveCopyToTemplatesCommand() {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->IsJobModified()) {
    base::ShowMessage(kSaveFirst);
    return false;
  }
  bool copied = false;
  state->SaveCopyToTemplates = true;
  if (AskJobFileName()) {
    base::ShowBusyProgress();
    settings::CloseAllDatabases();
    QString why;
    bool diskFull = false, cancelled = false;
    copied = copyForSave(jobFile(), state->SaveTargetFile, &why, &diskFull, &cancelled);
    base::CloseProgress();
    if (copied)
      noteDocumentWritten(*state, state->SaveTargetFile);
    else if (!cancelled)
      copyFailed(why, diskFull, state->SaveTargetFile);
  }
  state->SaveCopyToTemplates = false;
  return copied;
}

bool SaveForEmailCommand() {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->IsJobModified()) {
    base::ShowMessage(kSaveFirst);
    return false;
  }
  if (!AskJobFileName()) return false;
  base::ShowBusyProgress();
  const bool saved = SaveCompactJob(jobFile(), state->SaveTargetFile, false);
  base::CloseProgress();
  return saved;
}

bool SaveWithoutPreviewCommand() {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->IsJobModified()) {
    base::ShowMessage(kSaveFirst);
    return false;
  }
  if (state->DocumentFile.isEmpty()) return false;
  // The job as it is open is compacted when the document is no longer the
  // one it was opened from: that one is replaced only when the user says so.
  QString source = state->DocumentFile;
  switch (askBeforeReplacing(*state)) {
    case Replacing::AsIs:
      break;
    case Replacing::Replace:
      source = jobFile();
      break;
    case Replacing::SaveAs:
      return SaveJobAsCommand();
    case Replacing::Cancel:
      return false;
  }
  switch (askBeforeWritingOverProtected(state->DocumentFile, true)) {
    case Replacing::AsIs:
    case Replacing::Replace:
      break;
    case Replacing::SaveAs:
      return SaveJobAsCommand();
    case Replacing::Cancel:
      return false;
  }
  base::ShowBusyProgress();
  // A compacted copy replaces the document in one step; until then the
  // document stays as it was.
  const bool saved = SaveCompactJob(source, state->DocumentFile, false);
  base::CloseProgress();
  return saved;
}

}  // namespace services
