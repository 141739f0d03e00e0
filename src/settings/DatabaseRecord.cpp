/*
 * Sets a column by a scan ignoring case; a replaced value keeps its first spelling and place.
 */
#include "settings/DatabaseRecord.h"

namespace settings {

void DatabaseRecord::set(const QString& column, const QVariant& value) {
  for (auto& entry : columns_) {
    if (entry.first.compare(column, Qt::CaseInsensitive) == 0) {
      entry.second = value;
      return;
    }
  }
  columns_.emplace_back(column, value);
}

}  // namespace settings
