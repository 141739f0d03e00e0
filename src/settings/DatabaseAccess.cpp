/*
 * Gives the job, local and user databases one shared access path. The public connect, select,
 * execute and insert functions just pick a Kind, and that kind's table row supplies the object
 * slot, the record-set slot and the error texts. Every access goes through connectWrapper, which
 * closes and reopens the database, then runs its statement and turns an error into a message. The
 * slots and failure flags live in the current store's DatabaseState. A failed select or execute on
 * the job marks that job only, while one on a settings database also requests a quit.
 */
#include "settings/DatabaseAccess.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/JobChanges.h"
#include "settings/Store.h"

namespace settings {

namespace {

// The values index the table in info, so a new or moved kind needs its row at the same position.
enum class Kind { Job, Local, User };

// The member pointers name a slot in DatabaseState without tying the row to one store. objectOf
// and recordSetOf apply them to whichever store is current at the call.
struct KindInfo {
  const char* objectName;
  std::shared_ptr<Database> DatabaseState::*database;
  RecordSetRef DatabaseState::*recordSet;
  const char* connectCode;
  const char* selectCode;
  const char* insertCode;
  const char* selectConnectFailure;
  const char* selectTag;
  const char* insertTag;
  const char* preferencesKind;  // the kind text of a settings database; empty for the job
};

const KindInfo& info(Kind kind) {
  static const KindInfo kinds[] = {
      {"ItemDatabase", &DatabaseState::ItemDatabase, &DatabaseState::JobRecordSet, "Data Engine-011", "Data Engine-007",
       "Data Engine-001", "Can not connect to database (GetFID)", "(GetID)", "(AddID)", ""},
      {"LocalDatabase", &DatabaseState::LocalDatabase, &DatabaseState::LocalRecordSet, "Data Engine-012",
       "Data Engine-008", "Data Engine-002", "Can not connect to Database(GetFLD)", "(GetLD)", "(AddLD)", "Local"},
      {"UserDatabase", &DatabaseState::UserDatabase, &DatabaseState::UserRecordSet, "Data Engine-019",
       "Data Engine-010", "Data Engine-003", "Can not connect to Database(GetFUD)", "(GetUD)", "(AddUD)", "User"},
  };
  return kinds[static_cast<int>(kind)];
}

DatabaseState& state() { return Store::current().databases; }

std::shared_ptr<Database>& objectOf(Kind kind) { return state().*(info(kind).database); }
RecordSetRef& recordSetOf(Kind kind) { return state().*(info(kind).recordSet); }

QString fileFor(Kind kind) {
  Store& store = Store::current();
  switch (kind) {
    case Kind::Job:
      return store.databases.JobFile;
    case Kind::Local:
      return store.folders.LocalDatabaseFile;
    case Kind::User:
      return store.folders.UserDatabaseFile;
  }
  return QString();
}

// Replaces the kind's object without connecting it. The slot is filled last, so an exception on
// the way leaves the previous object in place.
void createObject(Kind kind) {
  DatabaseState& st = state();
  std::shared_ptr<Database> db = Database::create();
  db->setPassword(st.DatabasePassword);
  db->setUserName(st.DatabaseUserName);
  db->setDatabaseFile(fileFor(kind));
  // Row changes are watched on the job alone; writes to the settings databases do not reach
  // NoteJobRowsChanged.
  if (kind == Kind::Job) db->watchChanges(&NoteJobRowsChanged);
  objectOf(kind) = std::move(db);
}

const QString kExecuteConnectFailure = QStringLiteral("Can not connect to database (GetFID)");
const QString kSavingStopped = QStringLiteral("Settings changed from now on are kept only until Quirebind quits.");
const QString kExecuteTag = QStringLiteral("(ExcID)");
const QString kExecuteCode = QStringLiteral("Data Engine-006");

// With code 11, message "malformed" and tag "(GetID)" this gives "Error 11 - malformed(GetID)";
// the tag tells which operation failed.
QString failedStatementText(const Database& db, const QString& tag) {
  return QStringLiteral("Error ") + QString::number(db.errorCode()) + QStringLiteral(" - ") + db.errorMessage() + tag;
}

bool connectKind(Kind kind) {
  // A reference to the slot, not a copy, so an object that createObject stores below is seen
  // through db at once.
  std::shared_ptr<Database>& db = objectOf(kind);
  if (db) db->close();
  if (kind == Kind::Job && !db) createObject(Kind::Job);
  // Once an object exists, its own file counts. A changed path in the store takes effect only when
  // the object is created again.
  const QString file = db ? db->databaseFile() : fileFor(kind);
  if (file.isEmpty()) throw base::NilObjectException("database file not set");
  // No message is shown here; the false result leaves the wording to the calling operation.
  if (!IsFileWriteable(file)) return false;
  if (kind != Kind::Job) {
    if (!db) createObject(kind);
    // A missing settings file is created on the spot. A job file goes straight to connect instead,
    // and its failure is shown to the user.
    return QFileInfo::exists(file) ? db->connect() : db->createDatabaseFile();
  }
  if (!db->connect()) {
    base::ShowMessage(QStringLiteral("Error Code ") + QString::number(db->errorCode()) + base::LineBreak() +
                      QStringLiteral("Error Message ") + db->errorMessage());
    return false;
  }
  return true;
}

// Stops exceptions from connectKind, such as the one for an empty file name, and reports them
// under the kind's own code.
bool connectWrapper(Kind kind) {
  try {
    return connectKind(kind);
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(info(kind).connectCode));
    return false;
  }
}

// A copy of a settings database beside it, named with the date and time, so
// that rebuilding the database loses nothing the user could want back.
QString makeBackupCopy(const QString& file) {
  if (!QFileInfo(file).isFile()) return QString();
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
  QString target = file + QStringLiteral(" ") + stamp + QStringLiteral(".bak");
  // The stamp is exact to the second only, and QFile::copy does not overwrite. A second copy
  // within that second therefore ends in " 2.bak", the next in " 3.bak".
  for (int n = 2; QFileInfo::exists(target); ++n) {
    target = file + QStringLiteral(" ") + stamp + QStringLiteral(" %1.bak").arg(n);
  }
  if (!QFile::copy(file, target)) {
    base::Log::write(QStringLiteral("Backup copy of %1 failed").arg(file));
    return QString();
  }
  return target;
}

// A settings database that fails a select is rebuilt at the next start; the
// file is copied first and the user is told where the copy lies.
void settingsDatabaseFailed(Kind kind, const Database& db) {
  DatabaseState& st = state();
  const QString kindText = QString::fromLatin1(info(kind).preferencesKind);
  // A kind that fails again in the same run reuses its first copy instead of making another.
  QString backup = st.PreferencesBackups.value(kindText);
  if (backup.isEmpty()) {
    backup = makeBackupCopy(db.databaseFile());
    if (!backup.isEmpty()) st.PreferencesBackups.insert(kindText, backup);
  }
  QString explanation;
  // Deletion is requested only when a copy exists; without one the flags stay untouched, so the
  // only data is not given up.
  if (!backup.isEmpty()) {
    st.PreferencesKindToDelete = kindText;
    st.DeletePreferencesOnQuit = true;
    explanation = QStringLiteral(
                      "A copy of the %1 settings database is kept as \"%2\". Quirebind builds the database anew "
                      "with its factory settings when it starts again.")
                      .arg(kind == Kind::Local ? QStringLiteral("application") : QStringLiteral("user"),
                           QDir::toNativeSeparators(backup));
  } else {
    explanation = QStringLiteral("The settings database is left as it is, since no copy of it could be made.");
  }
  // The settings rows stop being written from here on: said in this message,
  // not in a second one at the next save.
  st.SavingStoppedShown = true;
  explanation += QStringLiteral(" ") + kSavingStopped;
  base::ShowMessageWithExplanation(failedStatementText(db, QString::fromLatin1(info(kind).selectTag)), explanation);
}

// Returns null when the connect fails or an exception is caught. After a statement error the flags
// are raised and the result is whatever selectSQL gave.
RecordSetRef selectKind(Kind kind, const QString& sql, const QVariantList& values) {
  try {
    DatabaseState& st = state();
    RecordSetRef& global = recordSetOf(kind);
    // Cleared before connecting, so a failed connect cannot leave the rows of an earlier select in
    // the global. Callers that hold their own reference keep their rows.
    global.reset();
    if (!connectWrapper(kind)) {
      base::ShowMessage(QString::fromLatin1(info(kind).selectConnectFailure));
      return nullptr;
    }
    // The local reference keeps the object alive to the end of the call, even if the slot is given
    // another one meanwhile.
    std::shared_ptr<Database> db = objectOf(kind);
    global = db->selectSQL(sql, values);
    if (db->error()) {
      if (kind == Kind::Job) {
        // The job's own fault: it ends with that job.
        st.JobDatabaseFailed = true;
        base::ShowMessage(failedStatementText(*db, QString::fromLatin1(info(kind).selectTag)));
      } else {
        st.DatabaseFailed = true;
        st.QuitRequested = true;
        settingsDatabaseFailed(kind, *db);
      }
    }
    return global;
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(info(kind).selectCode));
    return nullptr;
  }
}

// Leaves the kind's record set alone unless the connect fails. A failed statement on a settings
// database stops saving and requests a quit, but unlike a failed select it makes no backup and
// does not mark the database for rebuilding.
bool executeKind(Kind kind, const QString& sql, const QVariantList& values) {
  try {
    DatabaseState& st = state();
    if (!connectWrapper(kind)) {
      recordSetOf(kind).reset();
      base::ShowMessage(kExecuteConnectFailure);
      return false;
    }
    std::shared_ptr<Database> db = objectOf(kind);
    db->executeSQL(sql, values);
    if (db->error()) {
      if (kind == Kind::Job) {
        base::ShowMessage(failedStatementText(*db, kExecuteTag));
        st.JobDatabaseFailed = true;
      } else {
        base::ShowMessageWithExplanation(failedStatementText(*db, kExecuteTag), kSavingStopped);
        st.DatabaseFailed = true;
        st.QuitRequested = true;
        // The message above already carries kSavingStopped, so the flag records that the user has
        // been told.
        st.SavingStoppedShown = true;
      }
      return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(kExecuteCode);
    return false;
  }
}

// Raises none of the failure flags; the caller learns of a failure from the result.
bool insertKind(Kind kind, const QString& table, const DatabaseRecord& record) {
  try {
    const QString tag = QString::fromLatin1(info(kind).insertTag);
    const bool connected = connectWrapper(kind);
    // Fetched after the connect, which may have created the object. It can still be null when a
    // settings file was not writeable.
    std::shared_ptr<Database> db = objectOf(kind);
    if (!connected) {
      if (db && db->error()) base::ShowMessage(failedStatementText(*db, tag));
      return false;
    }
    if (!db->insertRecord(table, record)) {
      base::ShowMessage(failedStatementText(*db, tag));
      return false;
    }
    // The row is committed at once, and true means that the commit worked too.
    return db->commit();
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(info(kind).insertCode));
    return false;
  }
}

}  // namespace

// A name that matches none of the three kinds is ignored and changes nothing.
void CreateDatabaseObject(const QString& kindName) {
  try {
    for (Kind kind : {Kind::Job, Kind::Local, Kind::User}) {
      if (kindName.compare(QLatin1String(info(kind).objectName), Qt::CaseInsensitive) == 0) {
        createObject(kind);
        return;
      }
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-015"));
  }
}

bool ConnectJobDatabase() { return connectWrapper(Kind::Job); }
bool ConnectLocalDatabase() { return connectWrapper(Kind::Local); }
bool ConnectUserDatabase() { return connectWrapper(Kind::User); }

RecordSetRef SelectJobDatabase(const QString& sql, const QVariantList& values) {
  return selectKind(Kind::Job, sql, values);
}
RecordSetRef SelectLocalDatabase(const QString& sql, const QVariantList& values) {
  return selectKind(Kind::Local, sql, values);
}
RecordSetRef SelectUserDatabase(const QString& sql, const QVariantList& values) {
  return selectKind(Kind::User, sql, values);
}

bool ExecuteJobDatabase(const QString& sql, const QVariantList& values) { return executeKind(Kind::Job, sql, values); }
bool ExecuteLocalDatabase(const QString& sql, const QVariantList& values) {
  return executeKind(Kind::Local, sql, values);
}
bool ExecuteUserDatabase(const QString& sql, const QVariantList& values) {
  return executeKind(Kind::User, sql, values);
}

bool InsertJobRecord(const QString& table, const DatabaseRecord& record) {
  return insertKind(Kind::Job, table, record);
}
bool InsertLocalRecord(const QString& table, const DatabaseRecord& record) {
  return insertKind(Kind::Local, table, record);
}
bool InsertUserRecord(const QString& table, const DatabaseRecord& record) {
  return insertKind(Kind::User, table, record);
}

void CloseAllDatabases() {
  try {
    for (Kind kind : {Kind::Local, Kind::Job, Kind::User}) {
      const std::shared_ptr<Database>& db = objectOf(kind);
      if (!db) continue;
      // The commit must come before the close. When it fails, the failure is logged and the loop
      // goes on, so the remaining databases are still committed and closed.
      if (db->isConnected() && !db->commit()) {
        base::Log::write(QStringLiteral("Commit of %1 failed: %2").arg(db->databaseFile(), db->errorMessage()));
      }
      db->close();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-004"));
  }
}

void SetJobFile(const QString& file) {
  try {
    createObject(Kind::Job);
    // createObject has just given the object the previous JobFile, so the new name must be set
    // after it.
    objectOf(Kind::Job)->setDatabaseFile(file);
    // Kept in the state as well, because fileFor reads it whenever the job object is created
    // again.
    state().JobFile = file;
    // No job any more: a failure of the one before is not the next one's.
    if (file.isEmpty()) state().JobDatabaseFailed = false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-016"));
  }
}

// An encoding failure, as for a null picture, is reported and gives empty bytes, which
// JPEGTextToPicture reads back as a null picture.
QByteArray PictureToJPEGText(const QImage& picture) {
  try {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    if (!writer.write(picture)) throw base::IOException("JPEG encoding failed: " + writer.errorString().toStdString());
    return data;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-013"));
    return QByteArray();
  }
}

QImage JPEGTextToPicture(const QByteArray& text) {
  try {
    if (text.isEmpty()) return QImage();
    return QImage::fromData(text, "JPEG");
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Data Engine-018"));
    return QImage();
  }
}

QImage GetLinkThumbnail(qint32 linkNumber) {
  // Numbers below 1 are answered without touching the database. Any other number runs a select,
  // which also replaces the job's record-set global.
  if (linkNumber < 1) return QImage();
  const RecordSetRef rows =
      SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE LinkNumber = ?"), {QVariant(linkNumber)});
  if (rows && rows->recordCount() != 0) return JPEGTextToPicture(rows->field(QStringLiteral("Thumbnail")).bytes());
  return QImage();
}

bool IsFileWriteable(const QString& path) {
  const QFileInfo file(path);
  if (file.exists()) {
    const QFile::Permissions writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Mode 0444 has none of the three write bits and gives false; 0644 has the owner's and passes
    // if isWritable agrees. A folder at this path fails isFile.
    return file.isFile() && file.isWritable() && (file.permissions() & writeBits);
  }
  // A missing file counts as writeable when its folder exists and can be written; missing parent
  // folders give false.
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && folder.isWritable();
}

}  // namespace settings
