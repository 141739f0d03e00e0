#include "settings/SchemaUpgrade.h"

#include <QSet>
#include <memory>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSchema.h"
#include "settings/KnownTables.h"
#include "settings/Store.h"
#include "settings/StoreFileBuilder.h"
#include "settings/UserDatabaseSchema.h"

namespace settings {

namespace {

// Thrown once the failure has been shown to the user.
class UpgradeStepFailed : public base::IOException {
 public:
  using base::IOException::IOException;
};

struct ColumnAddition {
  const char* table;
  const char* column;
  int statement;  // index into UpgradeStatements()
  QVariant fill;  // what the rows already in the table get
};

const std::vector<ColumnAddition>& linkAdditions() {
  static const std::vector<ColumnAddition> list{
      {"LinkSettings", "DateModified", 0, QVariant(0.0)},
      {"LinkSettings", "PageShiftX", 1, QVariant(0.0)},
      {"LinkSettings", "PageShiftY", 2, QVariant(0.0)},
  };
  return list;
}

const std::vector<ColumnAddition>& foldingAdditions() {
  // Older jobs knew no folding types; -1 marks the rows for the folding code
  // to work out again when the job opens.
  static const std::vector<ColumnAddition> list{
      {"FoldingSettingsHorizontal", "FoldingType", 3, QVariant(qint64(-1))},
      {"FoldingSettingsVertical", "FoldingType", 4, QVariant(qint64(-1))},
      {"BackFoldingSettingsHorizontal", "FoldingType", 5, QVariant(qint64(-1))},
      {"BackFoldingSettingsVertical", "FoldingType", 6, QVariant(qint64(-1))},
  };
  return list;
}

const std::vector<ColumnAddition>& workflowAdditions() {
  static const std::vector<ColumnAddition> list{
      {"WorkflowSettings", "ArchiveEachJobs", 7, QVariant(qint64(0))},
      {"WorkflowSettings", "BeepWhenDone", 8, QVariant(qint64(0))},
      {"WorkflowSettings", "ArchiveFolderName", 9, QVariant(QString())},
      {"WorkflowSettings", "ArchiveFolderPath", 10, QVariant(QString())},
      {"WorkflowSettings", "SoundFilePath", 11, QVariant(QString())},
  };
  return list;
}

QSet<QString> namesOf(const RecordSetRef& rows, const QString& field) {
  QSet<QString> names;
  if (!rows) return names;
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) names.insert(rows->field(field).text().toCaseFolded());
  return names;
}

QSet<QString> tablesOf(Database& db) { return namesOf(db.tableSchema(), QStringLiteral("TableName")); }
QSet<QString> columnsOf(Database& db, const QString& table) {
  return namesOf(db.fieldSchema(table), QStringLiteral("ColumnName"));
}

bool has(const QSet<QString>& names, const char* name) {
  return names.contains(QString::fromLatin1(name).toCaseFolded());
}

void runStatement(Database& db, const QString& sql, const QVariantList& values = {}) {
  if (!db.executeSQL(sql, values)) {
    base::ShowMessage(failedStatementMessage(db, QStringLiteral("(ExcID)")));
    throw UpgradeStepFailed(sql.toStdString() + ": " + db.errorMessage().toStdString());
  }
}

// The column and the values of the rows that were there before it, together.
void addColumn(Database& db, const ColumnAddition& a) {
  runStatement(db, UpgradeStatements().at(a.statement));
  runStatement(
      db,
      QStringLiteral("UPDATE %1 SET %2 = ?")
          .arg(quotedIdentifier(QString::fromLatin1(a.table)), quotedIdentifier(QString::fromLatin1(a.column))),
      {a.fill});
}

void addMissingColumns(Database& db, const std::vector<ColumnAddition>& additions) {
  QString listedTable;
  QSet<QString> columns;
  for (const ColumnAddition& a : additions) {
    // A table's columns are listed once, before its first addition.
    if (listedTable != QLatin1String(a.table)) {
      listedTable = QString::fromLatin1(a.table);
      columns = columnsOf(db, listedTable);
    }
    if (!has(columns, a.column)) addColumn(db, a);
  }
}

// A table that cannot be made is reported and the run goes on, like the
// creation requests of older versions.
void addMissingTable(Database& db, const QSet<QString>& tables, const char* table, const QString& statement) {
  if (has(tables, table)) return;
  if (!db.executeSQL(statement)) base::ShowMessage(QStringLiteral("unable to Create Database"));
}

// The tables a job is read from, whatever version wrote it: the upgrade adds
// only what older versions lacked, so anything else missing is damage.
const char* const kJobTablesRead[] = {"DocumentSettings",
                                      "Preferences",
                                      "FrontItemSettings",
                                      "BackItemSettings",
                                      "FoldingSettingsHorizontal",
                                      "FoldingSettingsVertical",
                                      "BackFoldingSettingsHorizontal",
                                      "BackFoldingSettingsVertical",
                                      "LinkSettings"};

// Columns of the schema that nothing reads or writes.
bool columnUnused(const QString& table, const QString& column) {
  return table == QLatin1String("DocumentSettings") &&
         (column == QLatin1String("ProtectedItem") || column == QLatin1String("Password"));
}

// A damaged job is refused in one message that says what it lacks, before
// any statement can fail on it.
[[noreturn]] void refuseDamagedJob(const QString& why) {
  base::ShowMessageWithExplanation(QStringLiteral("The Job couldn't be Opened."), base::DocumentPathLine() + why);
  throw UpgradeStepFailed(why.toStdString());
}

QString missingTable(const char* table) {
  return QStringLiteral("Its table \"%1\" is missing.").arg(QLatin1String(table));
}
QString missingColumn(const QString& table, const QString& column) {
  return QStringLiteral("Its table \"%1\" has no column \"%2\".").arg(table, column);
}

// A column the upgrade adds: a job of an older version lacks it.
bool addedByUpgrade(const QString& table, const QString& column) {
  for (const auto* additions : {&linkAdditions(), &foldingAdditions()})
    for (const ColumnAddition& a : *additions)
      if (table.compare(QLatin1String(a.table), Qt::CaseInsensitive) == 0 &&
          column.compare(QLatin1String(a.column), Qt::CaseInsensitive) == 0)
        return true;
  return false;
}

void checkJobTables(Database& db) {
  const QSet<QString> tables = tablesOf(db);
  for (const char* table : kJobTablesRead)
    if (!has(tables, table)) refuseDamagedJob(missingTable(table));
}

void checkJobColumns(Database& db) {
  for (const char* name : kJobTablesRead) {
    const QString table = QString::fromLatin1(name);
    const QSet<QString> columns = columnsOf(db, table);
    for (const QString& column : JobTableColumns(table)) {
      if (columnUnused(table, column) || columns.contains(column.toCaseFolded())) continue;
      refuseDamagedJob(missingColumn(table, column));
    }
  }
}

void upgradeJob(Database& db) {
  checkJobTables(db);
  addMissingColumns(db, linkAdditions());
  addMissingColumns(db, foldingAdditions());
  checkJobColumns(db);
  const QSet<QString> tables = tablesOf(db);
  for (const char* table :
       {"VDPSettings", "VDPObjectSettings", "FrontItemSettingsNewsPaper", "BackItemSettingsNewsPaper"})
    addMissingTable(db, tables, table, JobTableStatement(QString::fromLatin1(table)));
}

void upgradeUser(Database& db) {
  const QSet<QString> tables = tablesOf(db);
  for (const char* table : {"WorkflowSettings", "AutoPageNumbers"})
    addMissingTable(db, tables, table, UserTableStatement(QString::fromLatin1(table)));
  addMissingColumns(db, workflowAdditions());
}

void upgradeLocal(Database& db) {
  if (has(tablesOf(db), "GlobalPreferences")) return;
  // A file with neither table keeps lacking it: the rename is refused and
  // reported, and loading the preferences reports the damaged file.
  if (!db.executeSQL(UpgradeStatements().at(12)))
    base::ShowMessage(failedStatementMessage(db, QStringLiteral("(ExcID)")));
}

struct Target {
  bool (*connect)();
  std::shared_ptr<Database> DatabaseState::*database;
  const char* connectFailure;
  void (*upgrade)(Database&);
};

}  // namespace

QString JobSchemaDamage(const QHash<QString, QSet<QString>>& schema) {
  for (const char* table : kJobTablesRead)
    if (!schema.contains(QString::fromLatin1(table).toCaseFolded())) return missingTable(table);
  for (const char* name : kJobTablesRead) {
    const QString table = QString::fromLatin1(name);
    const QSet<QString> columns = schema.value(table.toCaseFolded());
    for (const QString& column : JobTableColumns(table)) {
      if (columnUnused(table, column) || addedByUpgrade(table, column) || columns.contains(column.toCaseFolded()))
        continue;
      return missingColumn(table, column);
    }
  }
  return QString();
}

const QStringList& UpgradeStatements() {
  static const QStringList statements{
      QStringLiteral("ALTER TABLE [LinkSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [DateModified] Double  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER table [LinkSettings]") + QStringLiteral(" ADD COLUMN") + QStringLiteral("  ") +
          QStringLiteral(" [PageShiftX] Double  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER table [LinkSettings]") + QStringLiteral(" ADD COLUMN ") + QStringLiteral("  ") +
          QStringLiteral(" [PageShiftY] Double  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [FoldingSettingsHorizontal] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [FoldingType] Integer  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [FoldingSettingsVertical] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [FoldingType] Integer  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [BackFoldingSettingsHorizontal] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [FoldingType] Integer  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [BackFoldingSettingsVertical] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [FoldingType] Integer  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [WorkflowSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [ArchiveEachJobs] Boolean  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [WorkflowSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [BeepWhenDone] Boolean  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [WorkflowSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [ArchiveFolderName] Varchar  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [WorkflowSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [ArchiveFolderPath] Varchar  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [WorkflowSettings] ") + QStringLiteral(" ADD COLUMN") +
          QStringLiteral(" [SoundFilePath] Varchar  NOT NULL DEFAULT 0"),
      QStringLiteral("ALTER TABLE [Preferences] ") + QStringLiteral(" RENAME TO GlobalPreferences"),
  };
  return statements;
}

bool UpgradeDatabase(const QString& word) {
  static const Target job{&ConnectJobDatabase, &DatabaseState::ItemDatabase, "The Job couldn't be Opened.",
                          &upgradeJob};
  static const Target user{&ConnectUserDatabase, &DatabaseState::UserDatabase, "Error on database", &upgradeUser};
  static const Target local{&ConnectLocalDatabase, &DatabaseState::LocalDatabase, "Error on database", &upgradeLocal};
  const Target* target = nullptr;
  if (word.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0) target = &job;
  if (word.compare(QLatin1String("User"), Qt::CaseInsensitive) == 0) target = &user;
  if (word.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) target = &local;

  std::shared_ptr<Database> db;
  try {
    if (target) {
      if (!target->connect()) {
        base::ShowMessage(QString::fromLatin1(target->connectFailure));
        return false;
      }
      db = Store::current().databases.*(target->database);
      if (!db || !db->isConnected()) throw base::NilObjectException("database not connected");
      runStatement(*db, QStringLiteral("BEGIN IMMEDIATE"));
      target->upgrade(*db);
      if (!db->commit()) {
        base::ShowMessage(failedStatementMessage(*db, QStringLiteral("(ExcID)")));
        throw UpgradeStepFailed("commit failed");
      }
    }
    CloseAllDatabases();
    return true;
  } catch (...) {
    // Nothing of the failed run may stay: the commit of CloseAllDatabases
    // must not keep half an upgrade.
    if (db && db->isConnected()) db->executeSQL(QStringLiteral("ROLLBACK"));
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-001.1"));
    CloseAllDatabases();
    return false;
  }
}

}  // namespace settings
