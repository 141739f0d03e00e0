/*
 * Ties a QComboBox to the pop-up core. The binding hands itself to the core as its PopupView, so
 * the core reads and changes rows through the overrides here, while the core's events go out as Qt
 * signals. A change of the combo box's index enters through core_.change, and the window drives
 * open, update and close through the three event methods. The press pop-up adds a row source and
 * an edit signal to this.
 */
#include "controls/bound/PopupBindings.h"

#include <QSignalBlocker>

#include "controls/bound/MachineList.h"

namespace controls {

// core_ is declared before combo_ and so is built first; the view functions use combo_ and must
// not be called until this list has run.
PopupBinding::PopupBinding(QComboBox* combo, Kind kind)
    : Binding(combo, kind),
      core_(kind, *this,
            [this](ControlEvent e) {
              switch (e) {
                case ControlEvent::Change:
                  emit Change();
                  break;
                case ControlEvent::Open:
                  emit Open();
                  break;
                case ControlEvent::LoadMenus:
                  emit LoadMenus();
                  break;
                case ControlEvent::LoadItems:
                  emit LoadItems();
                  break;
                default:
                  break;
              }
            }),
      combo_(combo) {
  // Otherwise Return in an editable combo box would add the typed text as a row.
  combo->setInsertPolicy(QComboBox::NoInsert);
  connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { core_.change(key()); });
}

void PopupBinding::Event_Open() { core_.open(key()); }
void PopupBinding::UpdateDictionary() { core_.updateDictionary(key()); }
void PopupBinding::Event_Close() { core_.close(key()); }

int PopupBinding::count() const { return combo_->count(); }

int PopupBinding::index() const {
  const int current = combo_->currentIndex();
  if (!combo_->isEditable()) return current;
  // Typing can leave currentIndex on the old row, so its text is compared first. This also keeps
  // the right row when two rows read alike, where findText would give the first. With no match
  // findText returns -1.
  if (current >= 0 && combo_->itemText(current) == combo_->currentText()) return current;
  return combo_->findText(combo_->currentText());
}

void PopupBinding::select(int index, bool notify) {
  if (notify) {
    combo_->setCurrentIndex(index);
  } else {
    // Keeps currentIndexChanged from coming back into core_.change as if the user had chosen.
    QSignalBlocker block(combo_);
    combo_->setCurrentIndex(index);
  }
}

QString PopupBinding::rowText(int row) const { return combo_->itemText(row); }

settings::Value PopupBinding::rowTag(int row) const {
  const QVariant v = combo_->itemData(row, Qt::UserRole);
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
      return settings::Value(settings::truncateToInt(v.toDouble()));
    case QMetaType::Double:
      return settings::Value(v.toDouble());
    case QMetaType::Bool:
      return settings::Value(v.toBool());
    case QMetaType::QString:
      return settings::Value(v.toString());
    default:
      return settings::Value();
  }
}

bool PopupBinding::isSeparator(int row) const {
  // QComboBox::insertSeparator marks its rows with this text in this role.
  return combo_->itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QString PopupBinding::text() const { return combo_->currentText(); }

void PopupBinding::clear() { combo_->clear(); }

static QVariant toVariant(const settings::Value& tag) {
  switch (tag.kind()) {
    case settings::Value::Kind::None:
      return QVariant();
    case settings::Value::Kind::Double:
      return QVariant(tag.toDouble());
    case settings::Value::Kind::Text:
      return QVariant(tag.toText());
    case settings::Value::Kind::Boolean:
      return QVariant(tag.toBool());
    default:
      return QVariant(tag.toInt());
  }
}

void PopupBinding::addRow(const QString& text, const settings::Value& tag) { combo_->addItem(text, toVariant(tag)); }

void PopupBinding::addSeparator(const settings::Value& tag) {
  // Inserting at count() appends, so the new row is count() - 1 below.
  combo_->insertSeparator(combo_->count());
  combo_->setItemData(combo_->count() - 1, toVariant(tag), Qt::UserRole);
}

SignatureMachinePopupClass::SignatureMachinePopupClass(QComboBox* combo)
    : PopupBinding(combo, Kind::SignatureMachinePopupClass) {
  core_.setMachineSource(UserDatabaseMachines());
  core_.setEditMachineList([this] { emit EditMachineList(); });
}

}  // namespace controls
