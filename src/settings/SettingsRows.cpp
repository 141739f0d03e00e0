#include "settings/SettingsRows.h"

#include "services/ErrorReporting.h"
#include "services/Exceptions.h"
#include "services/Log.h"
#include "services/MessageService.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/KnownTables.h"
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

// Reads the first row into a new dictionary that takes the old one's place.
// A row that does not decode leaves the old dictionary: the factory values or
// the local defaults already in memory serve better than none.
bool loadRow(const RecordSetRef& rows, DictionaryRef& target, const QString& table) {
  if (!rows) return true;  // the select has told the user
  if (rows->recordCount() == 0) {
    services::Log::write(QStringLiteral("Settings row missing in %1").arg(table));
    return true;
  }
  DictionaryRef decoded = DecodeDicData(rows->field(kDicData).text());
  if (!decoded) {
    services::Log::write(
        QStringLiteral("Settings row of %1 could not be decoded; the settings stay as they were").arg(table));
    return false;
  }
  target = decoded;
  return true;
}

enum class RowDatabase { Local, Job };

bool savingStopped() {
  DatabaseState& st = Store::current().databases;
  if (!st.DatabaseFailed) return false;
  if (!st.SavingStoppedShown) {
    st.SavingStoppedShown = true;
    services::ShowMessageWithExplanation(
        QStringLiteral("Quirebind can no longer save its settings in this session."),
        QStringLiteral("A database failed earlier. Settings changed from now on are kept only until Quirebind quits."));
  }
  return true;
}

bool saveRow(RowDatabase where, const QString& encodeName, const QString& table, const char* location) {
  try {
    if (savingStopped()) return false;
    // An empty text is a failed encoding; written, it would wipe the row.
    const QString text = EncodeDicData(encodeName);
    if (text.isEmpty()) {
      services::Log::write(QStringLiteral("%1 not saved: its settings could not be encoded").arg(table));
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
    } catch (const services::IOException&) {
      services::ShowMessageWithExplanation(QStringLiteral("The settings could not be saved."),
                                           db ? db->errorMessage() : QString());
      throw;
    }
    db->commit();
    CloseAllDatabases();
    return true;
  } catch (...) {
    services::HandleExceptionAt(QString::fromLatin1(location));
    CloseAllDatabases();
    return false;
  }
}

}  // namespace

bool LoadSettingsTable(const QString& tableName) {
  try {
    Store& store = Store::current();
    DictionaryRef* target = localRowDictionary(store, tableName);
    if (!target) {
      services::Log::write(QStringLiteral("No settings row is kept in a table named \"%1\"").arg(tableName));
      return false;
    }
    const QString table = *knownTableName(tableName);
    const bool loaded = loadRow(SelectLocalDatabase(selectFirstRow(table)), *target, table);
    CloseAllDatabases();
    return loaded;
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("Dict Engine-009"));
    CloseAllDatabases();
    return false;
  }
}

bool LoadJobPreferences(const QString& tableName) {
  try {
    if (tableName.compare(QLatin1String("Preferences"), Qt::CaseInsensitive) != 0) {
      services::Log::write(QStringLiteral("No job settings row is kept in a table named \"%1\"").arg(tableName));
      return false;
    }
    Store& store = Store::current();
    const QString table = QStringLiteral("Preferences");
    const bool loaded = loadRow(SelectJobDatabase(selectFirstRow(table)), store.GlobalPreferences, table);
    CloseAllDatabases();
    return loaded;
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("Dict Engine-008"));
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
