#include "settings/RecordSet.h"

#include "base/Exceptions.h"
#include "settings/Database.h"

namespace settings {

RecordSet::RecordSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

void RecordSet::moveNext() {
  if (current_ < rows_.size()) ++current_;
  editing_ = false;
  pending_.clear();
}

void RecordSet::close() {
  closed_ = true;
  rows_.clear();
  rowIds_.clear();
  editing_ = false;
  pending_.clear();
}

int RecordSet::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i) {
    if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

DatabaseField RecordSet::field(const QString& name) const {
  const int index = columnIndex(name);
  if (index < 0) throw base::NilObjectException("no column " + name.toStdString() + " in the record set");
  if (atEnd()) throw base::OutOfBoundsException("record set has no current row");
  return DatabaseField(rows_.at(current_).value(index));
}

void RecordSet::edit() {
  if (atEnd()) throw base::OutOfBoundsException("record set has no current row to edit");
  if (!isEditable()) throw base::IOException("the rows of this select cannot be edited");
  editing_ = true;
  pending_.clear();
}

void RecordSet::setField(const QString& name, const QVariant& value) {
  const int index = columnIndex(name);
  if (index < 0) throw base::NilObjectException("no column " + name.toStdString() + " in the record set");
  if (!editing_) throw base::IOException("set a field of a row that is not being edited");
  for (auto& change : pending_) {
    if (change.first == index) {
      change.second = value;
      return;
    }
  }
  pending_.emplace_back(index, value);
}

void RecordSet::update() {
  if (!editing_) throw base::IOException("update of a row that is not being edited");
  std::shared_ptr<Database> database = database_.lock();
  if (!database) throw base::IOException("the record set's database is gone");
  if (!pending_.empty()) {
    QStringList names;
    QVariantList values;
    for (const auto& change : pending_) {
      names << originColumns_.at(change.first);
      values << change.second;
    }
    if (!database->updateRow(table_, rowIds_.at(current_), names, values)) {
      throw base::IOException("row update failed: " + database->errorMessage().toStdString());
    }
    QVariantList& row = rows_.at(current_);
    for (const auto& change : pending_) row[change.first] = change.second;
  }
  editing_ = false;
  pending_.clear();
}

}  // namespace settings
