#pragma once

#include <QString>

namespace services {

// The recent job files (the local table RecentFiles) that File > Open Recent
// lists, newest first. AddRecentFile (JobDocument.h) records a job there.

// How many the menu lists, and so how many the table keeps: every row
// carries a thumbnail, and a row the menu cannot show is only weight.
constexpr int kRecentFilesShown = 10;

// Deletes every row after the newest kRecentFilesShown.
void TrimRecentFiles();

// Deletes the rows of that file (an absolute path, or one made absolute).
void RemoveRecentFile(const QString& file);

}  // namespace services
