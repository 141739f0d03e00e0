#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace services {

struct LinkStatusRow;

// The life cycle of the one open job. While a job is open its database is a
// work copy of the document in the Temp folder; every edit goes into the
// work copy and saving copies it back.

// Ends the open job: closes the windows that belong to it, clears the job
// state and the window title, detaches the job database, empties the job
// display and reloads the default preferences with their unit. The work copy
// is noted for removal at quit. Safe to call with no job open.
void CloseJob();
// At quit: removes the work copies of the jobs closed in this run. The open
// job's work copy stays (recovery may need it).
void RemoveClosedWorkCopies();

// Closes the open job (asking to save it), loads the file and shows it. A
// file that is missing or not named as a job is refused before the open job
// is touched. False when the user cancelled, when the file could not be
// opened, or on an exception.
bool OpenJobDocument(const QString& file);
// Whether the file is there, is named as a job and is not empty; when not,
// the user is told what is wrong with it, by its name, and false comes back. Asked before
// anything of the open job is closed.
bool IsOpenableJobFile(const QString& file);
// What keeps the job file from opening as a job, read from the file itself
// without changing it: it is not a database or is damaged as a whole, it
// lacks a table or column a job is read from, or its book settings or
// preferences are missing or do not read. None when it reads as a job.
std::optional<QString> JobFileDamage(const QString& file);
// Whether JobFileDamage finds nothing; when it does, the user is told, with
// the file's path, and false comes back. Asked before anything of the open
// job is closed.
bool IsSoundJobFile(const QString& file);
// Loads the file as the open job. Every failure and every refusal ends
// through CloseJob, leaving no half-open job. A shipped example or template
// opens as an untitled job: saving it asks for a new file, and the shipped
// file itself is never written over. A file that is not there is said so and
// leaves the recent files.
bool LoadJob(const QString& file);
// Has the linked books of the rows the link check found, and the pages of
// the job's first form, read beside what follows (LoadJob does, as the job
// opens), where the program's store reads ahead. Not LoadJob's alone: the preview bench asks for a job's books the
// same way, so that its first side is shown as the program shows it.
void ReadLinkedFilesAhead(QList<LinkStatusRow> checked);

// Records the open job's document in the recent files (or refreshes its row).
void AddRecentFile();

// The open job's linked pages fill whole print forms; the verdict goes to
// the job state's LinkCountMessage.
void CheckLinkCount();
// Runs the link status check without showing the link status window; its
// status and message stay in the job state for the layout-error signal.
void CheckLinksSilently();
// The check of the links just saved from the page links window: a missing
// file is said at once. False when the links cannot be read back ("Error on
// link setup", and the status window is shown).
bool CheckSavedLinks();

// Starts a new untitled job through the new-book wizard. A modified open job
// is offered for saving first; a cancel there keeps it open.
void NewJob(bool manual, bool fromPDF);

// Writes the document settings and preferences into the work copy and, for
// a titled job, replaces the document with a checked copy of it. A document
// that is no longer the file this program opened or last saved (saved from
// elsewhere since, or moved away) is asked about first: replaced, or the job
// saved as another file (Save As), or left as it is. False (and the job
// still modified) when anything was not written; the reason has been shown
// or logged.
bool SaveDocumentSettings();
// Asks for the file to save the job as; it is left in SaveTargetFile. An
// existing file of that name is only replaced once the new one is complete.
bool AskJobFileName();
// Moves the job onto a newly chosen document file and a fresh work copy.
bool SaveJobAs();
// Writes a compacted copy of a job file (no link thumbnails, a small document
// thumbnail unless fullThumbnail) to target, replacing it in one step.
bool SaveCompactJob(const QString& source, const QString& target, bool fullThumbnail);

// The main window's commands around them.
// Save: a titled job in place; an untitled one (the example too) as a new file.
bool SaveJobCommand();
// Save As: on failure the job stays on its previous document and work copy.
bool SaveJobAsCommand();
// The close question's Save: False cancels the close (a failed save, or an
// untitled job whose file dialog was cancelled).
bool SaveBeforeClose();
bool SaveCopyToTemplatesCommand();
bool SaveForEmailCommand();
bool SaveWithoutPreviewCommand();

}  // namespace services
