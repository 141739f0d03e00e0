/*
 * Binds a pop-up list to a dictionary: open selects the row for the stored value, change stores a
 * new choice, and updateDictionary stores it again on commit, for some kinds only if the row
 * differs from the one shown at opening. Depending on the kind, the value is a row index or a
 * text, in some cases with companion values under the key plus a suffix. opened_ and rebuilding_
 * keep change from storing anything while rows are being loaded.
 */
#include "controls/bound/PopupBindingCore.h"

#include "base/ErrorReporting.h"

namespace controls {

namespace {
using settings::Value;
}  // namespace

const QString& PopupBindingCore::customMachineText() {
  static const QString text = QStringLiteral("Custom Printing Machine");
  return text;
}

// change recognises the edit row by comparing row 1 with this text, so the row and the test must
// share it.
const QString& PopupBindingCore::editMachineListText() {
  static const QString text = QStringLiteral("Edit Machine List..");
  return text;
}

PopupBindingCore::PopupBindingCore(BindingKind kind, PopupView& view, RaiseEvent raise)
    : kind_(kind), view_(view), raise_(std::move(raise)) {}

BoundDictionary PopupBindingCore::dictionaryOf(BindingKind kind) {
  switch (kind) {
    case BindingKind::SignaturePopupClass:
    case BindingKind::SignaturePopupTextClass:
    case BindingKind::SignatureMachinePopupClass:
      return BoundDictionary::SignatureSettings;
    case BindingKind::PreferencesPopupClass:
    case BindingKind::PreferencesPopupNameMatchClass:
      return BoundDictionary::GlobalPreferences;
    case BindingKind::LocalSettingsPopupClass:
      return BoundDictionary::LocalSettings;
    default:
      return BoundDictionary::MasterItemSettings;
  }
}

void PopupBindingCore::open(const QString& key) {
  const BoundDictionary dict = dictionaryOf(kind_);
  // A stored index the rows no longer reach (the list changed since) shows
  // the first row rather than nothing.
  auto restore = [&] {
    int n = readBound(dict, key).toInt();
    // With three rows, a stored 5 or -1 selects row 0; with no rows the index is -1.
    if (n < 0 || n >= view_.count()) n = view_.count() > 0 ? 0 : -1;
    // At a first open opened_ is still false here, so a change that this selection leads to
    // returns without storing.
    view_.select(n, true);
  };
  switch (kind_) {
    case BindingKind::SignaturePopupClass:
      restore();
      openedValue_ = view_.index();
      opened_ = true;
      break;
    case BindingKind::MasterItemPopupClass:
      restore();
      raise(ControlEvent::Open);
      opened_ = true;
      break;
    case BindingKind::PreferencesPopupClass:
      // Raised before restore, which checks the stored index against the rows present at that
      // moment.
      raise(ControlEvent::LoadMenus);
      restore();
      openedValue_ = view_.index();
      raise(ControlEvent::Open);
      opened_ = true;
      break;
    case BindingKind::LocalSettingsPopupClass:
      raise(ControlEvent::LoadMenus);
      restore();
      openedValue_ = view_.index();
      opened_ = true;
      break;
    case BindingKind::SignaturePopupTextClass:
      restore();
      openedValue_ = view_.index();
      opened_ = true;
      raise(ControlEvent::Open);
      break;
    case BindingKind::MasterItemPopupClassWithItem:
    case BindingKind::MasterItemComboClassWithItem:
      // No stored value is read for these kinds. opened_ is set only afterwards, so at a first
      // open nothing is stored for selections made while the items load.
      raise(ControlEvent::LoadItems);
      opened_ = true;
      break;
    case BindingKind::PreferencesPopupNameMatchClass:
      raise(ControlEvent::LoadMenus);
      // Also sets openedValue_ and opened_, which is why this case does not.
      setMenuItem(key);
      raise(ControlEvent::Open);
      break;
    case BindingKind::SignatureMachinePopupClass: {
      loadMachineList();
      // The press is found by its tag and not by its index, so it is still found when its row has
      // moved. A tag of 0 finds row 0, which loadMachineList adds with that tag.
      const qint32 tag = readBound(dict, key + QStringLiteral("RowTag")).toInt();
      int found = -1;
      for (int i = 0; i < view_.count() && found < 0; ++i) {
        if (view_.rowTag(i).toInt() == tag) found = i;
      }
      view_.select(found >= 0 ? found : (view_.count() > 0 ? 0 : -1), true);
      // Stays -1 when no row carries the stored tag, although row 0 is then selected.
      openedValue_ = found;
      opened_ = true;
      raise(ControlEvent::Open);
      break;
    }
    default:
      break;
  }
  // Taken after the events above, so a row selected by one of their handlers counts as the one the
  // pop-up opened with.
  lastIndex_ = view_.index();
  shownAtOpen_ = lastIndex_;
}

bool PopupBindingCore::showsWhatItOpenedWith() const {
  switch (kind_) {
    // The page cell pop-ups fill their rows after opening and are committed
    // by their window as a whole.
    case BindingKind::MasterItemPopupClass:
    case BindingKind::MasterItemPopupClassWithItem:
    case BindingKind::MasterItemComboClassWithItem:
      return false;
    default:
      // Only the index is compared: going to row 2 and back to the opening row counts as
      // unchanged. change has stored each step by then.
      return opened_ && view_.index() == shownAtOpen_;
  }
}

void PopupBindingCore::change(const QString& key) {
  // Clearing and refilling the rows can move the selection without a choice by the user, which
  // must not overwrite the stored one.
  if (rebuilding_ || !opened_) return;
  const int index = view_.index();
  if (kind_ == BindingKind::SignatureMachinePopupClass && index == 1 && view_.rowText(1) == editMachineListText()) {
    // The edit row is a command, not a press: show the previous choice again
    // and let the window open the editor.
    const int previous = (lastIndex_ >= 0 && lastIndex_ != 1 && lastIndex_ < view_.count()) ? lastIndex_ : 0;
    // With lastIndex_ 4 the fourth row after the first is shown again; with -1, or an index past
    // the end, row 0. Nothing is written, and lastIndex_ keeps its value.
    view_.select(previous, false);
    if (editMachines_) editMachines_();
    return;
  }
  // No row selected (the rows were cleared, or the window selected none) is
  // no choice: storing it would put -1 and an empty text over the last one.
  if (index < 0) return;
  writeChange(key);
  // Updated before the event, so a handler that calls back in finds the new row as the last
  // choice.
  lastIndex_ = index;
  raise(ControlEvent::Change);
}

// Only with a row selected: both callers check.
void PopupBindingCore::writeChange(const QString& key) {
  const BoundDictionary dict = dictionaryOf(kind_);
  const int index = view_.index();
  switch (kind_) {
    case BindingKind::SignaturePopupTextClass:
      writeBound(dict, key, Value(index));
      writeBound(dict, key + QStringLiteral("Text"), Value(view_.rowText(index)));
      break;
    case BindingKind::MasterItemPopupClassWithItem:
      writeBound(dict, key, Value(view_.rowText(index)));
      break;
    case BindingKind::MasterItemComboClassWithItem:
      writeBound(dict, key, Value(view_.text()));
      break;
    case BindingKind::PreferencesPopupNameMatchClass:
      writeBound(dict, key, Value(view_.rowText(index)));
      // For this kind RowTag holds the row index; the machine pop-up stores the row's own tag
      // under that suffix.
      writeBound(dict, key + QStringLiteral("RowTag"), Value(index));
      writeBound(dict, key + QStringLiteral("Listindex"), Value(index));
      break;
    case BindingKind::SignatureMachinePopupClass:
      writeBound(dict, key, Value(view_.rowText(index)));
      writeBound(dict, key + QStringLiteral("RowTag"), Value(view_.rowTag(index).toInt()));
      writeBound(dict, key + QStringLiteral("Listindex"), Value(index));
      break;
    default:
      writeBound(dict, key, Value(index));
      break;
  }
}

void PopupBindingCore::updateDictionary(const QString& key) {
  const int index = view_.index();
  if (index < 0) return;
  // Nothing was chosen since the window opened: what the job holds stays as
  // it is, and a key it does not hold (the first row shown for it, a press
  // or a font it never named) is not added.
  if (showsWhatItOpenedWith()) return;
  const BoundDictionary dict = dictionaryOf(kind_);
  switch (kind_) {
    case BindingKind::MasterItemPopupClassWithItem:
      writeBound(dict, key, Value(view_.rowText(index)));
      // The tag is stored on commit only; writeChange stores just the text for this kind.
      writeBound(dict, key + QStringLiteral("Rowtag"), view_.rowTag(index));
      break;
    case BindingKind::MasterItemComboClassWithItem:
      writeBound(dict, key, Value(view_.text()));
      // The tag comes from the number the text begins with, not from a row: "7 pages" gives 7.
      writeBound(dict, key + QStringLiteral("Rowtag"), Value(settings::leadingNumber(view_.text())));
      break;
    default:
      writeChange(key);
      break;
  }
}

// If the choice differs from the opening one, the machine pop-up repeats its full write and the
// name-match pop-up writes only its Listindex. Other kinds store nothing on closing.
void PopupBindingCore::close(const QString& key) {
  if (showsWhatItOpenedWith()) return;
  if (kind_ == BindingKind::SignatureMachinePopupClass) {
    updateDictionary(key);
  } else if (kind_ == BindingKind::PreferencesPopupNameMatchClass && view_.index() >= 0) {
    writeBound(dictionaryOf(kind_), key + QStringLiteral("Listindex"), Value(view_.index()));
  }
}

// Selects the row whose text equals the stored one, ignoring case, or row 0 if there is none. In a
// pop-up already opened, landing on another row counts as a choice, so change stores it and raises
// Change.
void PopupBindingCore::setMenuItem(const QString& key) {
  const bool wasOpened = opened_;
  // Read before the selection below, since a change it leads to would update lastIndex_.
  const int before = lastIndex_;
  const QString stored = readBound(dictionaryOf(kind_), key).toText();
  int found = -1;
  for (int i = 0; i < view_.count() && found < 0; ++i) {
    // A separator has no text of its own to match.
    if (!view_.isSeparator(i) && view_.rowText(i).compare(stored, Qt::CaseInsensitive) == 0) found = i;
  }
  const int target = found >= 0 ? found : (view_.count() > 0 ? 0 : -1);
  view_.select(target, false);
  openedValue_ = found;
  opened_ = true;
  // If the last row was 3 and the reloaded list has the text at 5, change runs; if it is still at
  // 3, nothing is written.
  if (wasOpened && target >= 0 && target != before) change(key);
  lastIndex_ = view_.index();
}

void PopupBindingCore::reloadItems(const QString& key) {
  rebuilding_ = true;
  raise(ControlEvent::LoadMenus);
  // Cleared before setMenuItem, whose call to change would otherwise return without storing.
  rebuilding_ = false;
  setMenuItem(key);
}

// Builds the custom row at 0, the edit row at 1, a separator, the user's presses and then the full
// list. change relies on the edit row being at 1. A press in both lists appears twice with one
// tag, and open takes the first.
void PopupBindingCore::loadMachineList() {
  rebuilding_ = true;
  try {
    view_.clear();
    view_.addRow(customMachineText(), Value(0));
    view_.addRow(editMachineListText(), Value(0));
    view_.addSeparator(Value());
    if (machines_.userMachines) {
      const std::optional<QVector<MachineRow>> own = machines_.userMachines();
      // Without a result the full list is skipped too; an empty result still loads it, but without
      // a second separator.
      if (own) {
        for (const MachineRow& m : *own) {
          if (m.name == QLatin1String("-"))
            view_.addSeparator(Value(0));
          else
            view_.addRow(m.name, Value(m.id));
        }
        if (!own->isEmpty()) view_.addSeparator(Value());
        const std::optional<QVector<MachineRow>> all = machines_.allMachines ? machines_.allMachines() : std::nullopt;
        if (all) {
          for (const MachineRow& m : *all) view_.addRow(m.name, Value(m.id));
        }
      }
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("00-00"));
  }
  // Placed after the catch block so that a failed read does not leave change ignoring the user's
  // choices.
  rebuilding_ = false;
}

}  // namespace controls
