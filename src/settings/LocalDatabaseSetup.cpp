#include "settings/LocalDatabaseSetup.h"

#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "settings/StoreFileBuilder.h"
#include "settings/TableList.h"
#include "settings/Units.h"

namespace settings {

namespace {
const QString kConnectFailure = QStringLiteral("The Preferences couldn't be connected.(Local)");

struct SettingsRows {
  DictionaryRef preferences;
  DictionaryRef local;
  DictionaryRef admin;
};

SettingsRows factoryRows() {
  SettingsRows rows{makeDictionary(), makeDictionary(), makeDictionary()};
  SetFactoryGlobalPreferences(*rows.preferences);
  SetFactoryLocalSettings(*rows.local);
  SetFactoryAdminSettings(*rows.admin);
  return rows;
}

// -1 when the table cannot be read (it is missing).
qint64 rowCount(Database& db, const QString& table, const QString& condition = QString(),
                const QVariantList& values = {}) {
  const RecordSetRef rows = db.selectSQL(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + condition, values);
  if (!rows || rows->atEnd()) return -1;
  return rows->field(QStringLiteral("n")).value().toLongLong();
}

void insertReported(Database& db, const QString& table, const DatabaseRecord& record) {
  if (db.insertRecord(table, record)) return;
  base::ShowMessage(failedStatementMessage(db, QStringLiteral("(AddLD)")));
  throw base::IOException(("insert into " + table + ": " + db.errorMessage()).toStdString());
}

// Inside the caller's transaction. Tables that are missing are not made here.
// The settings tables that were given their row are added to *putBack.
void insertMissingRows(Database& db, const SettingsRows& rows, QStringList* putBack = nullptr) {
  const struct {
    const char* table;
    const DictionaryRef& dictionary;
  } settingsRows[] = {
      {"GlobalPreferences", rows.preferences},
      {"LocalSettings", rows.local},
      {"AdminSettings", rows.admin},
  };
  for (const auto& row : settingsRows) {
    const QString table = QString::fromLatin1(row.table);
    if (rowCount(db, table) != 0) continue;
    const QString text = EncodeDictionary(row.dictionary);
    if (text.isEmpty()) throw base::IOException("factory settings could not be encoded");
    DatabaseRecord record;
    record.setText(QStringLiteral("DicData"), text);
    insertReported(db, table, record);
    if (putBack) *putBack << table;
  }
  if (rowCount(db, QStringLiteral("UnitSettings")) < 0) return;
  for (const UnitRow& unit : FactoryUnitRows()) {
    if (rowCount(db, QStringLiteral("UnitSettings"), QStringLiteral(" WHERE Name = ?"), {unit.Name}) != 0) continue;
    DatabaseRecord record;
    record.setText(QStringLiteral("Format"), unit.Format);
    record.setDouble(QStringLiteral("Value"), unit.Value);
    record.setText(QStringLiteral("Shortname"), unit.Shortname);
    record.setText(QStringLiteral("Name"), unit.Name);
    insertReported(db, QStringLiteral("UnitSettings"), record);
  }
}

// False when the database could not be connected; throws when a row is
// refused, after the transaction was rolled back.
bool insertMissingRowsInLocalDatabase(const SettingsRows& rows, QStringList* putBack = nullptr) {
  if (!ConnectLocalDatabase()) return false;
  const std::shared_ptr<Database> db = Store::current().databases.LocalDatabase;
  try {
    executeOrThrow(*db, QStringLiteral("BEGIN IMMEDIATE"));
    insertMissingRows(*db, rows, putBack);
    if (!db->commit()) throw base::IOException(db->errorMessage().toStdString());
  } catch (...) {
    if (db->isConnected()) db->executeSQL(QStringLiteral("ROLLBACK"));
    CloseAllDatabases();
    throw;
  }
  CloseAllDatabases();
  return true;
}

DictionaryRef& dictionary(DictionaryRef Store::*member) {
  DictionaryRef& ref = Store::current().*member;
  if (!ref) throw base::NilObjectException("settings dictionary missing");
  return ref;
}

// The first-run unit window: the unit offered is the factory one; the weekly
// update check is this machine's setting.
void chooseFirstUnit() {
  base::UnitChoice offered;
  offered.unit = GetGlobalPreference(QStringLiteral("Unit")).toText();
  const DictionaryRef& local = dictionary(&Store::LocalSettings);
  offered.checkUpdateWeekly = local->hasKey(QStringLiteral("CheckUpdateweeklyCheck"))
                                  ? local->value(QStringLiteral("CheckUpdateweeklyCheck")).toBool()
                                  : GetGlobalPreference(QStringLiteral("CheckUpdateweeklyCheck")).toBool();
  const base::UnitChoice choice = base::StartupWindows::current().chooseUnit(offered);
  // The unit pop-up of the preferences shows the stored index, so it is
  // written with the unit before the preferences are saved as the default.
  const int index = base::UnitSelectionUnits().indexOf(choice.unit);
  if (index >= 0) dictionary(&Store::GlobalPreferences)->set(QStringLiteral("MeasurementUnitPopup"), index);
  SelectUnit(choice.unit, true);
  dictionary(&Store::LocalSettings)->set(QStringLiteral("CheckUpdateweeklyCheck"), choice.checkUpdateWeekly);
  SaveLocalSettings();
}
}  // namespace

bool CreateLocalTables(const QString& tableList) {
  try {
    const QStringList names = TableListNames(tableList);
    const QString file = Store::current().folders.LocalDatabaseFile;
    if (file.isEmpty()) throw base::NilObjectException("local database file not set");

    if (!QFileInfo::exists(file)) {
      CloseAllDatabases();
      const SettingsRows rows = factoryRows();
      const bool built = BuildDatabaseFile(file, [&](Database& db) {
        CreateKnownTables(db, names, &LocalTableStatement);
        insertMissingRows(db, rows);
      });
      if (!built) base::ShowMessage(kConnectFailure);
      return built;
    }

    if (!ConnectLocalDatabase()) {
      base::ShowMessage(kConnectFailure);
      return false;
    }
    const std::shared_ptr<Database> db = Store::current().databases.LocalDatabase;
    CreateKnownTables(*db, names, &LocalTableStatement);
    CloseAllDatabases();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-003"));
    return false;
  }
}

bool WriteFactoryDefaults() {
  try {
    SettingsRows rows{dictionary(&Store::GlobalPreferences), dictionary(&Store::LocalSettings),
                      dictionary(&Store::AdminSettings)};
    SetFactoryGlobalPreferences(*rows.preferences);
    SetFactoryLocalSettings(*rows.local);
    SetFactoryAdminSettings(*rows.admin);
    // Without a connection nothing is written; the unit is still asked for.
    insertMissingRowsInLocalDatabase(rows);
    chooseFirstUnit();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-018"));
    return false;
  }
}

bool InsertMissingLocalRows() {
  try {
    QStringList putBack;
    const bool done = insertMissingRowsInLocalDatabase(factoryRows(), &putBack);
    // A store that has been started with lost a row it had: the user is told
    // which settings are back at the factory ones, as for a damaged row.
    for (const QString& table : putBack)
      base::ShowMessageWithExplanation(QStringLiteral("The stored %1 were missing.").arg(StoredSettingsName(table)),
                                       QStringLiteral("Quirebind has reset them to its factory settings."));
    return done;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-018"));
    return false;
  }
}

}  // namespace settings
