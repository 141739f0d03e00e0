/*
 * Runs the press queries behind the machine pop-up as callbacks that PopupBindingCore calls when
 * it rebuilds its rows. A query without a record set gives nullopt, one without rows an empty
 * list, and PopupBindingCore treats the two differently.
 */
#include "controls/bound/MachineList.h"

#include "settings/DatabaseAccess.h"

namespace controls {

namespace {
std::optional<QVector<MachineRow>> readMachines(const QString& sql) {
  const settings::RecordSetRef rows = settings::SelectUserDatabase(sql);
  std::optional<QVector<MachineRow>> result;
  if (rows) {
    result.emplace();
    for (; !rows->atEnd(); rows->moveNext())
      result->push_back({rows->field(QStringLiteral("ID")).integerValue(), rows->field(QStringLiteral("Name")).text()});
  }
  // Runs after the rows are copied into result, and also when there was no record set.
  settings::CloseAllDatabases();
  return result;
}
}  // namespace

MachineListSource UserDatabaseMachines() {
  MachineListSource source;
  source.userMachines = [] {
    return readMachines(QStringLiteral("SELECT * FROM MachineSettings WHERE DefaultItem = '0' ORDER BY ID"));
  };
  source.allMachines = [] { return readMachines(QStringLiteral("SELECT * FROM MachineSettings ORDER BY Name")); };
  return source;
}

}  // namespace controls
