#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

struct sqlite3;

namespace services {

// Writes a copy of a job database to a target file without ever leaving the
// target half-written: the copy is made into a temporary file in the target's
// own folder with SQLite's backup API (so pages that an open connection keeps
// in its journal or write-ahead log are included), checked, synced and then
// renamed over the target in one step. When anything fails the target is as
// it was, the temporary file is gone and the reason is in *error.
//
// A file that replaces another takes its permissions, owner and group (as
// far as the system lets this user give them): a job its owner protected
// stays protected, and one shared through a group stays shared.
//
// prepare, when given, runs on the temporary copy before the check (the
// compact saves clear thumbnails there); vacuum then compacts the copy.
// *diskFull says whether the copy failed for want of room on the disk.
bool CopyJobDatabase(const QString& source, const QString& target, QString* error = nullptr, bool* diskFull = nullptr);
bool CopyJobDatabase(const QString& source, const QString& target,
                     const std::function<bool(sqlite3* db, QString* error)>& prepare, bool vacuum,
                     QString* error = nullptr, bool* diskFull = nullptr);

struct JobCopyOptions {
  std::function<bool(sqlite3* db, QString* error)> prepare;
  bool vacuum = false;
  // Told the bytes copied so far of all there are, as the copy goes; false
  // from it stops the copy, which then fails with the target as it was.
  std::function<bool(qint64 done, qint64 total)> progress;
};
bool CopyJobDatabase(const QString& source, const QString& target, const JobCopyOptions& options,
                     QString* error = nullptr, bool* diskFull = nullptr);

// The temporary copies that unfinished copies onto target left beside it
// (the program was ended part-way through a save), with their journals, are
// removed. Only files named as this program names its temporary copies are
// touched, and never one that a copy still running, in this program or
// another, writes: a copy holds its temporary file locked until it is in
// place. Every copy onto a target does this first, and opening a job does it
// beside the job.
void RemoveStaleCopies(const QString& target);
// While a copy runs, a note in the current store's Temp folder names its
// temporary file. Run at start before that folder is emptied, this removes
// every temporary file (and its journals) that a note there still names and
// no running copy holds.
void RemoveUnfinishedCopies(const QString& tempFolder);

// True when both paths name the same file (after resolving links).
bool IsSameFile(const QString& a, const QString& b);

}  // namespace services
