#pragma once

#include <QString>
#include <functional>

namespace settings {

// Making the job database of the current store: its tables, a new untitled
// job's work file with its first rows, and page-cell rows.

// Creates the tables named in the ":"-separated list in the file JobFile
// names (names matched without regard to case; unknown ones are skipped).
// A missing file is created first, exclusively: when existingFileAllowed is
// False and the file exists, or appears meanwhile, nothing is changed and
// the result is False. Tables that exist already are left as they are.
bool CreateJobTables(const QString& names, bool existingFileAllowed);

// Makes the work file of a new, untitled job in the Temp folder under a name
// no other file has (another name is drawn on a clash), with all fourteen
// tables, the default book settings, the job information and the
// preferences. True only when every part was written; otherwise the
// half-made file is removed, no job file is set and the result is False.
bool CreateNewJobFile();

// The three first rows of a new job. Each is False when its row could not be
// written (the user is told by the insert) or after a failure.
bool WriteDefaultDocumentSettings();
bool WriteDefaultJobInfo();
bool CopyPreferencesToJob();

// A path in the folder under a drawn name that no file has yet: another name
// is drawn on a clash, at most 50 times. Empty when every name was taken.
QString UnusedFileName(const QString& folder, const std::function<QString()>& drawName);

// Adds the row of one page cell (MasterItemSettings) to the page-cell table
// of the side `isBackSide` (0 front); it does not look for a row with that ID.
bool SaveItemSettingsRows(qint32 cellId, qint32 isBackSide);

}  // namespace settings
