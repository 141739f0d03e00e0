#pragma once

#include <QString>

namespace services {

// Where job documents may come from and go to, as far as the program's own
// support folders are concerned. Those folders live out of the user's sight
// (in the per-user data folder) and hold what the program ships and needs.

// The file lies in a folder the program fills with jobs of its own (the
// example and the shipped templates). Such a job is a starting point, never
// the user's document: opened, it is untitled, so saving asks for a new file.
bool IsShippedJobFile(const QString& file);

// The path lies in the program's support-folder tree.
bool IsInSupportFolders(const QString& path);

// The user's Documents folder; the home folder when there is none.
QString DocumentsFolder();

// The folder a save dialog for the job starts in: the document's own folder,
// unless the job has none or it lies in the support folders; else the
// Documents folder. Never the process's working folder.
QString SaveDialogFolder(const QString& documentFile);

}  // namespace services
