/*
 * Creates a job file and writes its first rows. CreateNewJobFile draws a free name, lets
 * createJobTables claim the file and make the tables, then has three functions write the book
 * settings, the job info and the preferences; if a step fails, the unfinished file is removed. The
 * steps find the file through the store's JobFile, and the row writers close the databases after
 * their insert. The public functions with a bool result catch exceptions, report them and return
 * false.
 */
#include "settings/JobDatabaseSetup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "settings/SupportFolders.h"
#include "settings/TableList.h"
#include "settings/Units.h"

namespace settings {

namespace {

// NameTaken is kept apart from Failed because only it is worth another try with a new name. Failed
// has already shown its message; NameTaken shows none.
enum class TablesResult { Done, Failed, NameTaken };

// Reserves the name: only one creator can make the empty file, which SQLite
// then takes as an empty database.
bool createExclusively(const QString& file) {
  QFile item(file);
  if (!item.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  item.close();
  return true;
}

TablesResult createJobTables(const QString& names, bool existingFileAllowed) {
  Store& store = Store::current();
  const QString file = store.databases.JobFile;
  if (file.isEmpty()) {
    base::ShowMessage(QStringLiteral("Unknown error"));
    return TablesResult::Failed;
  }
  SetJobFile(file);
  const bool existed = QFileInfo::exists(file);
  if (existed && !existingFileAllowed) return TablesResult::NameTaken;
  if (!existed && !createExclusively(file)) {
    // The file was absent a moment ago, so if it is there now, another creator came first and the
    // name counts as taken. Where existing files are allowed, that file is simply used; only one
    // that is still absent is a failure.
    if (QFileInfo::exists(file) && !existingFileAllowed) return TablesResult::NameTaken;
    if (!QFileInfo::exists(file)) {
      base::ShowMessage(QStringLiteral("The Database couldn't be opened. (Item Database)"));
      return TablesResult::Failed;
    }
  }
  if (!ConnectJobDatabase()) {
    base::ShowMessage(QStringLiteral("The Database couldn't be opened. (Item Database)"));
    CloseAllDatabases();
    return TablesResult::Failed;
  }
  const std::shared_ptr<Database> db = store.databases.ItemDatabase;
  for (const QString& field : TableListFields(names)) {
    // A name that is no job table gives an empty statement and is passed over.
    const QString statement = JobTableStatement(field);
    // A table that exists already refuses its statement; the rest go on.
    if (!statement.isEmpty()) db->executeSQL(statement);
  }
  CloseAllDatabases();
  return TablesResult::Done;
}

// An empty slot in the store becomes an exception here, which the calling function's catch turns
// into a false result.
DictionaryRef& dictionary(DictionaryRef Store::*member) {
  DictionaryRef& ref = Store::current().*member;
  if (!ref) throw base::NilObjectException("settings dictionary missing");
  return ref;
}

// EncodeDicData reports failure as an empty text. Throwing instead stops the caller before it
// inserts a row without settings.
QString encodedOrThrow(const QString& name) {
  const QString text = EncodeDicData(name);
  if (text.isEmpty()) throw base::IOException("settings could not be encoded: " + name.toStdString());
  return text;
}

QString currentJobName() {
  base::JobState* job = base::JobState::currentOrNull();
  return job ? job->CurrentJobName : QString();
}

}  // namespace

bool CreateJobTables(const QString& names, bool existingFileAllowed) {
  try {
    // A taken name is false as well, but without a message to the user.
    return createJobTables(names, existingFileAllowed) == TablesResult::Done;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-002"));
    return false;
  }
}

bool CreateNewJobFile() {
  // Declared outside the try so that the cleanup after an exception still knows which file to
  // remove.
  QString file;
  try {
    Store& store = Store::current();
    const QString temp = store.folders.TempFolder;
    if (temp.isEmpty()) throw base::NilObjectException("Temp folder not set");
    // Seven random digits clash now and then with a work file of this or an
    // earlier run; another name is drawn then, also when a file of the name
    // appears between the test and its creation.
    const auto draw = [] {
      return settings::MakeRandomFileName(QStringLiteral("Imposition"), QStringLiteral(".tfdd"));
    };
    TablesResult tables = TablesResult::NameTaken;
    for (int attempt = 0; attempt < 5 && tables == TablesResult::NameTaken; ++attempt) {
      file = UnusedFileName(temp, draw);
      // Without a free name the result is still NameTaken and the path is empty, so the cleanup
      // has no file to remove.
      if (file.isEmpty()) break;
      // The path goes into the store first because createJobTables reads it there and takes no
      // path argument.
      SetJobFile(file);
      if (base::JobState* job = base::JobState::currentOrNull()) job->CurrentJobName = base::UntitledJobName();
      tables = createJobTables(NewJobTableList(), false);
    }
    if (tables == TablesResult::NameTaken) file.clear();  // never ours: leave it alone
    // The order matters: the tables must exist before rows go in, and the first false skips the
    // remaining writers and leads to the cleanup.
    const bool made = tables == TablesResult::Done && WriteDefaultDocumentSettings() && WriteDefaultJobInfo() &&
                      CopyPreferencesToJob();
    if (made) return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-004"));
  }
  // A job file without its first rows would open as a broken job.
  CloseAllDatabases();
  // The databases are closed before this because some systems refuse to delete a file that is
  // still open.
  if (!file.isEmpty() && QFileInfo::exists(file) && !QFile::remove(file))
    base::Log::write(QStringLiteral("The unfinished job file %1 could not be removed").arg(file));
  SetJobFile(QString());
  return false;
}

QString UnusedFileName(const QString& folder, const std::function<QString()>& drawName) {
  // The limit ends the search even if the generator keeps returning empty or used names. A
  // returned path was free only at the moment of the test; createExclusively is what claims it.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const QString name = drawName();
    // An empty name would stand for the folder itself; it still uses up one attempt.
    if (name.isEmpty()) continue;
    const QString file = QDir(folder).filePath(name);
    if (!QFileInfo::exists(file)) return file;
  }
  return QString();
}

bool WriteDefaultDocumentSettings() {
  try {
    const double vertical = GetGlobalPreference(QStringLiteral("VerticalFoldingGapField")).toDouble();
    const double horizontal = GetGlobalPreference(QStringLiteral("HorizontalFoldingGapField")).toDouble();
    // A new object: whoever holds the previous settings keeps them.
    DictionaryRef signature = makeDictionary();
    SetDefaultDocumentSettings(*signature, vertical, horizontal);
    // Must come before the encoding below, which looks the dictionary up in the store by its name.
    Store::current().SignatureSettings = signature;
    DatabaseRecord record;
    record.setText(QStringLiteral("DicData"), encodedOrThrow(QStringLiteral("SignatureSettings")));
    record.setText(QStringLiteral("JobName"), currentJobName());
    const bool inserted = InsertJobRecord(QStringLiteral("DocumentSettings"), record);
    CloseAllDatabases();
    return inserted;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-020"));
    return false;
  }
}

bool WriteDefaultJobInfo() {
  try {
    DatabaseRecord record;
    record.setText(QStringLiteral("JobNumber"), QString());
    // Asterisks are removed from a copy: CurrentJobName keeps them, and so does the JobName
    // written to DocumentSettings.
    record.setText(QStringLiteral("JobName"), currentJobName().remove(QLatin1Char('*')));
    // Whole seconds since the start of 1970 UTC, as a double because the column is declared
    // Double.
    record.setDouble(QStringLiteral("JobDate"), double(QDateTime::currentSecsSinceEpoch()));
    record.setText(QStringLiteral("JobCreator"), QStringLiteral("Quirebind"));
    const bool inserted = InsertJobRecord(QStringLiteral("JobInfo"), record);
    CloseAllDatabases();
    return inserted;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-016"));
    return false;
  }
}

bool CopyPreferencesToJob() {
  try {
    // When the stored defaults cannot be read, the ones in memory stay: the
    // close before a new job put the defaults, or the factory ones, there.
    LoadSettingsTable(QStringLiteral("GlobalPreferences"));
    // Called only for its check: a missing dictionary throws before a record is built.
    dictionary(&Store::GlobalPreferences);
    DatabaseRecord record;
    record.setText(QStringLiteral("DicData"), encodedOrThrow(QStringLiteral("Preferences")));
    const bool inserted = InsertJobRecord(QStringLiteral("Preferences"), record);
    CloseAllDatabases();
    LoadUnitGlobals();
    return inserted;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-017"));
    return false;
  }
}

bool SaveItemSettingsRows(qint32 cellId, qint32 isBackSide) {
  try {
    DatabaseRecord record;
    record.setInteger(QStringLiteral("ID"), cellId);
    record.setText(QStringLiteral("DicData"), encodedOrThrow(QStringLiteral("MasterItemSettings")));
    // Zero picks the front table; any other value, -1 as well as 1, picks the back table. No
    // earlier row with the same ID is looked for, so each call asks for a new row.
    const bool inserted = InsertJobRecord(
        isBackSide != 0 ? QStringLiteral("BackItemSettings") : QStringLiteral("FrontItemSettings"), record);
    CloseAllDatabases();
    return inserted;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-005"));
    return false;
  }
}

}  // namespace settings
