#include "settings/KnownTables.h"

namespace settings {

std::optional<QString> knownTableName(const QString& name) {
  static const char* const tables[] = {
      // local database
      "LocalSettings", "UnitSettings", "AdminSettings", "GlobalPreferences", "RecentFiles",
      // job database ("Preferences" is also the local table's old name)
      "DocumentSettings", "Preferences", "FrontItemSettings", "BackItemSettings", "FrontItemSettingsNewsPaper",
      "BackItemSettingsNewsPaper", "FoldingSettingsHorizontal", "FoldingSettingsVertical",
      "BackFoldingSettingsHorizontal", "BackFoldingSettingsVertical", "LinkSettings", "VDPSettings",
      "VDPObjectSettings", "JobInfo",
      // user database
      "MachineSettings", "MediaSettings", "WorkflowSettings", "AutoPageNumbers"};
  for (const char* table : tables) {
    if (name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0) return QString::fromLatin1(table);
  }
  return std::nullopt;
}

QString quotedIdentifier(const QString& name) {
  QString escaped = name;
  escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace settings
