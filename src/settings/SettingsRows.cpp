#include "settings/SettingsRows.h"

#include <sqlite3.h>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/KnownTables.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"

namespace settings {

namespace {

const QString kDicData = QStringLiteral("DicData");

// The row's dictionary, or none when the name is not one of the rows; the
// table name then never reaches a statement.
DictionaryRef* localRowDictionary(Store& store, const QString& name) {
  if (name.compare(QLatin1String("GlobalPreferences"), Qt::CaseInsensitive) == 0) return &store.GlobalPreferences;
  if (name.compare(QLatin1String("LocalSettings"), Qt::CaseInsensitive) == 0) return &store.LocalSettings;
  if (name.compare(QLatin1String("AdminSettings"), Qt::CaseInsensitive) == 0) return &store.AdminSettings;
  return nullptr;
}

QString selectFirstRow(const QString& table) {
  return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY _rowid_");
}

enum class RowRead { Read, SelectFailed, Missing, Damaged };

// Reads the first row into a new dictionary that takes the old one's place.
// A row that is missing or damaged leaves the old dictionary; the caller
// decides what stands in for it.
RowRead loadRow(const RecordSetRef& rows, DictionaryRef& target, const QString& table) {
  if (!rows) return RowRead::SelectFailed;  // the select has told the user
  if (rows->recordCount() == 0) {
    base::Log::write(QStringLiteral("Settings row missing in %1").arg(table));
    return RowRead::Missing;
  }
  QString why;
  DictionaryRef decoded = DecodeStoredDicData(rows->field(kDicData).text(), &why);
  if (!decoded) {
    base::Log::write(QStringLiteral("Settings row of %1 is damaged: %2").arg(table, why));
    return RowRead::Damaged;
  }
  target = decoded;
  return RowRead::Read;
}

enum class RowDatabase { Local, Job };

bool savingStopped() {
  DatabaseState& st = Store::current().databases;
  if (!st.DatabaseFailed) return false;
  if (!st.SavingStoppedShown) {
    st.SavingStoppedShown = true;
    base::ShowMessageWithExplanation(
        QStringLiteral("Quirebind can no longer save its settings in this session."),
        QStringLiteral("A database failed earlier. Settings changed from now on are kept only until Quirebind quits."));
  }
  return true;
}

bool saveRow(RowDatabase where, const QString& encodeName, const QString& table, const char* location) {
  try {
    // The job's row is the job's document, whatever became of the program's
    // own stores; a job whose database failed keeps what it has.
    if (where == RowDatabase::Local ? savingStopped() : Store::current().databases.JobDatabaseFailed) return false;
    // An empty text is a failed encoding; written, it would wipe the row.
    const QString text = EncodeDicData(encodeName);
    if (text.isEmpty()) {
      base::Log::write(QStringLiteral("%1 not saved: its settings could not be encoded").arg(table));
      return false;
    }
    const QString sql = selectFirstRow(table);
    const RecordSetRef rows = where == RowDatabase::Local ? SelectLocalDatabase(sql) : SelectJobDatabase(sql);
    if (!rows || rows->recordCount() <= 0) {
      CloseAllDatabases();
      return false;
    }
    DatabaseState& st = Store::current().databases;
    const std::shared_ptr<Database> db = where == RowDatabase::Local ? st.LocalDatabase : st.ItemDatabase;
    try {
      rows->edit();
      rows->setText(kDicData, text);
      rows->update();
    } catch (const base::IOException&) {
      if (db && (db->errorCode() & 0xff) == SQLITE_FULL)
        base::ShowMessageWithExplanation(
            QStringLiteral("The disk is full."),
            QStringLiteral("The settings could not be saved. Make room on the disk and try again."));
      else
        base::ShowMessageWithExplanation(QStringLiteral("The settings could not be saved."),
                                         db ? db->errorMessage() : QString());
      throw;
    }
    db->commit();
    CloseAllDatabases();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(location));
    CloseAllDatabases();
    return false;
  }
}

// The factory values of a row's dictionary, and the name it is encoded under.
DictionaryRef factoryRow(Store& store, const DictionaryRef& target, QString* encodeName) {
  DictionaryRef factory = makeDictionary();
  if (&target == &store.GlobalPreferences) {
    SetFactoryGlobalPreferences(*factory);
    *encodeName = QStringLiteral("Preferences");
  } else if (&target == &store.LocalSettings) {
    SetFactoryLocalSettings(*factory);
    *encodeName = QStringLiteral("LocalSettings");
  } else {
    SetFactoryAdminSettings(*factory);
    *encodeName = QStringLiteral("AdminSettings");
  }
  return factory;
}

// A damaged row of the local store gives way to the factory values, which
// are written back so that the next start reads a sound row; the user is
// told which settings were reset.
void mendDamagedRow(Store& store, DictionaryRef& target, const QString& table) {
  QString encodeName;
  target = factoryRow(store, target, &encodeName);
  const bool written = saveRow(RowDatabase::Local, encodeName, table, "Dict Engine-010");
  base::ShowMessageWithExplanation(
      QStringLiteral("The stored %1 were damaged.").arg(StoredSettingsName(table)),
      written ? QStringLiteral("Quirebind has reset them to its factory settings.")
              : QStringLiteral("Quirebind uses its factory settings for them in this session."));
}

}  // namespace

QString StoredSettingsName(const QString& tableName) {
  if (tableName.compare(QLatin1String("GlobalPreferences"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("default preferences");
  if (tableName.compare(QLatin1String("LocalSettings"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("settings of this computer");
  if (tableName.compare(QLatin1String("AdminSettings"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("administrator settings");
  return QString();
}

bool UseFactorySettings(const QString& tableName) {
  Store& store = Store::current();
  DictionaryRef* target = localRowDictionary(store, tableName);
  if (!target) return false;
  QString encodeName;
  *target = factoryRow(store, *target, &encodeName);
  base::Log::write(QStringLiteral("The factory %1 stand in for the stored ones").arg(StoredSettingsName(tableName)));
  return true;
}

bool LoadSettingsTable(const QString& tableName) {
  try {
    Store& store = Store::current();
    DictionaryRef* target = localRowDictionary(store, tableName);
    if (!target) {
      base::Log::write(QStringLiteral("No settings row is kept in a table named \"%1\"").arg(tableName));
      return false;
    }
    const QString table = *knownTableName(tableName);
    const RowRead read = loadRow(SelectLocalDatabase(selectFirstRow(table)), *target, table);
    CloseAllDatabases();
    if (read == RowRead::Damaged) mendDamagedRow(store, *target, table);
    // Nothing was read: the caller must not go on as if the dictionary held
    // the stored settings.
    return read == RowRead::Read || read == RowRead::Damaged;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Dict Engine-009"));
    CloseAllDatabases();
    return false;
  }
}

bool LoadJobPreferences(const QString& tableName) {
  try {
    if (tableName.compare(QLatin1String("Preferences"), Qt::CaseInsensitive) != 0) {
      base::Log::write(QStringLiteral("No job settings row is kept in a table named \"%1\"").arg(tableName));
      return false;
    }
    Store& store = Store::current();
    const QString table = QStringLiteral("Preferences");
    const RowRead read = loadRow(SelectJobDatabase(selectFirstRow(table)), store.GlobalPreferences, table);
    CloseAllDatabases();
    // Without its own preferences the job would print without its marks and
    // slug lines, and a save would store whatever stood in for them.
    // A select that failed has told the user already; the job must not open
    // on whatever preferences the job before it left in memory.
    if (read == RowRead::SelectFailed) return false;
    if (read == RowRead::Missing || read == RowRead::Damaged) {
      base::ShowMessageWithExplanation(
          QStringLiteral("The Job couldn't be Opened."),
          base::DocumentPathLine() + (read == RowRead::Missing ? QStringLiteral("Its preferences are missing.")
                                                               : QStringLiteral("Its preferences are damaged.")));
      return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Dict Engine-008"));
    CloseAllDatabases();
    return false;
  }
}

bool SaveGlobalPreferences() {
  return saveRow(RowDatabase::Local, QStringLiteral("Preferences"), QStringLiteral("GlobalPreferences"),
                 "Preferences Engine-014");
}

bool SaveJobPreferences() {
  return saveRow(RowDatabase::Job, QStringLiteral("Preferences"), QStringLiteral("Preferences"),
                 "Preferences Engine-013");
}

bool SaveLocalSettings() {
  return saveRow(RowDatabase::Local, QStringLiteral("LocalSettings"), QStringLiteral("LocalSettings"),
                 "Preferences Engine-015");
}

}  // namespace settings
