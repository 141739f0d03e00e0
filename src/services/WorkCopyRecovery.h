#pragma once

#include <QString>
#include <QStringList>

namespace services {

// A job's work copy lives in the Temp folder while the job is open, and the
// Temp folder is emptied at every start. A marker beside the work copy names
// its document while the job is open; a clean close removes it. A marker
// found at start therefore means the program ended with the job open, and the
// work copy may hold changes that never reached the document.

// The work copy of a document in the Temp folder: named as the document,
// shortened when a long name would leave no room for the files that lie
// beside a work copy (its marker, SQLite's journal).
QString WorkCopyPathFor(const QString& tempFolder, const QString& documentFile);

// Writes (or rewrites) the marker of an open work copy; documentFile is empty
// for a job that has no document yet.
void MarkWorkCopyOpen(const QString& workCopy, const QString& documentFile);
// The same, once the work copy holds what the document holds (the job was
// just opened or saved): the marker also records a digest of the work
// copy's content, so that recovery can tell whether anything changed since.
void MarkWorkCopySaved(const QString& workCopy, const QString& documentFile);
// Removes the marker: the job was closed.
void ClearWorkCopyMark(const QString& workCopy);

// Run at start, before the Temp folder is emptied. For every marked work copy
// that holds something its document does not (by content: it changed since
// the job was last opened or saved, and differs from the document), or whose
// job had no document, or whose document is gone, asks whether to keep it; a
// kept copy is saved beside the document as "<name> (recovered)<ext>" under
// a name no file there has, or under a name of its own in fallbackFolder when
// the job had no document or its folder is gone or cannot be written. Where
// neither takes it, the user chooses the place in a save dialog; when the
// user cancels it, the work copy is kept in a folder of the Temp folder that
// the start's emptying leaves, and offered again at the next start. The user
// is told where the copy went. Returns the files written. Markers are
// removed, or written anew beside a work copy kept for the next start.
QStringList RecoverCrashedWorkCopies(const QString& tempFolder, const QString& fallbackFolder);

// The start-up step that empties the Temp folder: the temporary files of
// copies a crash ended part-way are removed, then recovery (kept copies go
// beside their documents, or into the user's Documents folder, or where the
// user says), then the folder's files are deleted.
void EmptyTempFolderAfterRecovery();
// The same, with another folder in the place of the user's Documents folder.
void EmptyTempFolderAfterRecovery(const QString& documentsFolder);

}  // namespace services
