/*
 * Edits the creep keys of the current SignatureSettings and derives the single creep value from
 * paper weight and type. open reads the keys and takes a snapshot of what is shown, the setters
 * change one value each, and close writes the remaining values unless the snapshot still matches.
 * open has to come first, since CalculateCreep does nothing before it.
 */
#include "model/CreepSetupModel.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

#include "base/Exceptions.h"
#include "settings/Store.h"

namespace model {

namespace {

settings::Value stored(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); }

void store(const char* key, const settings::Value& value) {
  settings::DictionaryRef& d = settings::Store::current().SignatureSettings;
  if (!d) throw base::NilObjectException("no SignatureSettings");
  d->set(QString::fromLatin1(key), value);
}

// A pop-up of the window keeps its row's text beside its index.
void storePopup(const char* key, int index, const QStringList& rows) {
  store(key, settings::Value(index));
  // Index 1 of CreepMethodPopupmenu stores 1 and, under CreepMethodPopupmenuText, "Move". An index
  // outside the rows stores the number alone and leaves the text key as it was.
  if (index >= 0 && index < rows.size()) store((QByteArray(key) + "Text").constData(), settings::Value(rows.at(index)));
}

const QStringList& sectionRows() {
  static const QStringList rows{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
  return rows;
}
const QStringList& methodRows() {
  static const QStringList rows{QStringLiteral("Shrink"), QStringLiteral("Move")};
  return rows;
}
const QStringList& paperRows() {
  static const QStringList rows{QStringLiteral("Art Gloss"), QStringLiteral("Art Matt"), QStringLiteral("Offset")};
  return rows;
}

}  // namespace

double CreepPaperFactor(int paperType) {
  switch (paperType) {
    case 0:
      return 0.0011032441;
    case 1:
      return 0.00120472441;
    case 2:
      return 0.001873984252;
    default:
      return 0.0;
  }
}

std::optional<double> CalculateCreepValue(int paperWeight, int paperType) {
  if (paperWeight < 0) return std::nullopt;
  // Weight 80 with type 0 gives 320 * 0.0011032441, about 0.353 points. An unknown type gives 0,
  // not an empty result.
  return (4.0 * double(paperWeight)) * CreepPaperFactor(paperType);
}

void CreepSetupModel::open() {
  // Stays false until every key is read, so a read that throws leaves CalculateCreep switched off.
  opened_ = false;
  creepOn_ = stored("CreepCheckBox").toBool();
  startPage_ = std::max(1, stored("RealCreepPagenumberField").toInt());
  sectionIndex_ = stored("SectionCountPopupmenu").toInt();
  creepMethod_ = stored("CreepMethodPopupmenu").toInt();
  exaggerated_ = stored("ExaggeratedCreepPreviewCheck").toBool();
  custom_ = stored("CustomCreepCheck").toBool();
  // A stored 60 shows as 80, and close writes that 80 only if some shown value has changed since
  // opening.
  paperWeight_ = std::max(80, stored("CreepGSMEditfield").toInt());
  paperType_ = stored("CreepPaperTypePopupmenu").toInt();
  singleValue_ = stored("CreepSingleValueEditfield").toDouble();
  bindingMethod_ = stored("BindingMethodPopup").toInt();
  opened_ = true;
  // Shown, not stored: looking at the window changes nothing of the job.
  if (!custom_)
    if (const std::optional<double> value = CalculateCreepValue(paperWeight_, paperType_)) singleValue_ = *value;
  // Taken after the computation above, so a freshly computed value does not count as an edit.
  shownAtOpen_ = shown();
}

// bindingMethod_ is left out because it is only read here, never edited.
std::tuple<bool, int, int, int, bool, bool, int, int, double> CreepSetupModel::shown() const {
  return {creepOn_, startPage_,   sectionIndex_, creepMethod_, exaggerated_,
          custom_,  paperWeight_, paperType_,    singleValue_};
}

void CreepSetupModel::setCreepOn(bool on) {
  if (opened_ && on == creepOn_) return;
  creepOn_ = on;
  store("CreepCheckBox", settings::Value(on));
}

void CreepSetupModel::setSectionIndex(int index) {
  if (opened_ && index == sectionIndex_) return;
  sectionIndex_ = index;
  storePopup("SectionCountPopupmenu", index, sectionRows());
}

void CreepSetupModel::setCreepMethod(int method) {
  if (opened_ && method == creepMethod_) return;
  creepMethod_ = method;
  storePopup("CreepMethodPopupmenu", method, methodRows());
  // The method does not enter the formula; this call stores the computed value unless custom is
  // on.
  CalculateCreep();
}

void CreepSetupModel::setExaggeratedPreview(bool on) {
  if (opened_ && on == exaggerated_) return;
  exaggerated_ = on;
  store("ExaggeratedCreepPreviewCheck", settings::Value(on));
}

void CreepSetupModel::setCustom(bool on) {
  if (opened_ && on == custom_) return;
  custom_ = on;
  store("CustomCreepCheck", settings::Value(on));
  // Needs custom_ already updated: switching custom on keeps the present value as the starting
  // point, switching it off replaces that value with the computed one.
  CalculateCreep();
}

void CreepSetupModel::setPaperWeight(int weight) {
  if (opened_ && weight == paperWeight_) return;
  paperWeight_ = weight;
  // A negative weight is held but gives no result, so the previous single value stays.
  CalculateCreep();
}

void CreepSetupModel::setPaperType(int type) {
  if (opened_ && type == paperType_) return;
  paperType_ = type;
  storePopup("CreepPaperTypePopupmenu", type, paperRows());
  CalculateCreep();
}

void CreepSetupModel::setSingleCreepValue(double points) {
  if (!custom_) return;
  singleValue_ = points;
  storeSingleValue();
}

bool CreepSetupModel::CalculateCreep() {
  if (!opened_ || custom_) return false;
  const std::optional<double> value = CalculateCreepValue(paperWeight_, paperType_);
  if (!value) return false;
  singleValue_ = *value;
  storeSingleValue();
  return true;
}

void CreepSetupModel::storeSingleValue() { store("CreepSingleValueEditfield", settings::Value(singleValue_)); }

void CreepSetupModel::close(std::optional<double> fieldSingleValue) {
  // Taken before the comparison below, so a field value that differs from the one held counts as a
  // change by itself. A negative one is ignored.
  if (fieldSingleValue && *fieldSingleValue >= 0) singleValue_ = *fieldSingleValue;
  // Closed as it opened: the values shown stay unstored, so a job without
  // creep settings keeps none.
  if (opened_ && shown() == shownAtOpen_) return;
  store("RealCreepPagenumberField", settings::Value(startPage_));
  storePopup("SectionCountPopupmenu", sectionIndex_, sectionRows());
  store("ExaggeratedCreepPreviewCheck", settings::Value(exaggerated_));
  // A refused (negative) weight is not kept: the stored one stands.
  if (paperWeight_ >= 0) store("CreepGSMEditfield", settings::Value(paperWeight_));
  storeSingleValue();
}

}  // namespace model
