#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "settings/Database.h"
#include "settings/RecordSet.h"

namespace settings {

// What the database layer keeps for the run: the three database objects, the
// last record set of each, the open job's file and the flags that the layer
// raises for the application shell. Owned by the settings store.
class DatabaseState {
 public:
  std::shared_ptr<Database> ItemDatabase;
  std::shared_ptr<Database> LocalDatabase;
  std::shared_ptr<Database> UserDatabase;

  // The result of the last select on each database (null after a select whose
  // connect or statement failed). Callers hold their own reference as long as
  // they read it.
  RecordSetRef JobRecordSet;
  RecordSetRef LocalRecordSet;
  RecordSetRef UserRecordSet;

  // The open job's work file; empty while no job is open.
  QString JobFile;

  // JobModified is the open job's (base::JobState), which a commit that
  // changed a row of the job database sets (settings/JobChanges.h).
  //
  // A statement failed on the program's own stores (the local or user
  // database): the settings rows are no longer written in this run.
  bool DatabaseFailed = false;
  // A statement failed on the open job's database: that job is refused or
  // not saved, and nothing else. Cleared when the job file is let go, so the
  // next job starts clean.
  bool JobDatabaseFailed = false;
  bool QuitRequested = false;
  bool DeletePreferencesOnQuit = false;
  QString PreferencesKindToDelete;

  // The credentials every database object is given. SQLite has no users and
  // this build no file encryption, so they go no further than the objects.
  QString DatabaseUserName = QStringLiteral("User_TF");
  QString DatabasePassword = QStringLiteral("_80312");

  // The backup copy made this run of a settings database that failed a
  // select, by kind ("Local", "User").
  QHash<QString, QString> PreferencesBackups;
  // Whether the user has been told that the settings are no longer saved.
  bool SavingStoppedShown = false;
};

}  // namespace settings
