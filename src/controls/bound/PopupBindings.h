#pragma once

#include <QComboBox>

#include "controls/bound/Binding.h"
#include "controls/bound/PopupBindingCore.h"

namespace controls {

// A pop-up menu (a QComboBox) bound to a setting. Row tags are the items'
// Qt::UserRole data; separators are the combo box's own separator rows.
class PopupBinding : public Binding, private PopupView {
  Q_OBJECT
 public:
  PopupBinding(QComboBox* combo, Kind kind);

  QComboBox* combo() const { return combo_; }
  void Event_Open() override;
  void UpdateDictionary() override;
  void Event_Close() override;
  bool ControlOpened() const { return core_.opened(); }
  int OpenedValue() const { return core_.openedValue(); }

 signals:
  void Change();
  void Open();
  void LoadMenus();
  void LoadItems();

 protected:
  PopupBindingCore core_;

 private:
  int count() const override;
  int index() const override;
  void select(int index, bool notify) override;
  QString rowText(int row) const override;
  settings::Value rowTag(int row) const override;
  bool isSeparator(int row) const override;
  QString text() const override;
  void clear() override;
  void addRow(const QString& text, const settings::Value& tag) override;
  void addSeparator(const settings::Value& tag) override;

  QComboBox* combo_;
};

#define QB_POPUP_CLASS(Name)                                             \
  class Name : public PopupBinding {                                     \
    Q_OBJECT                                                             \
   public:                                                               \
    explicit Name(QComboBox* combo) : PopupBinding(combo, Kind::Name) {} \
  };

QB_POPUP_CLASS(SignaturePopupClass)
QB_POPUP_CLASS(MasterItemPopupClass)
QB_POPUP_CLASS(PreferencesPopupClass)
QB_POPUP_CLASS(LocalSettingsPopupClass)
QB_POPUP_CLASS(SignaturePopupTextClass)
QB_POPUP_CLASS(MasterItemPopupClassWithItem)
// The combo box of a page cell's symbolic page number; it never inserts
// typed text as a row.
QB_POPUP_CLASS(MasterItemComboClassWithItem)
#undef QB_POPUP_CLASS

// Restores its choice by the row's text, for rows built at run time.
class PreferencesPopupNameMatchClass : public PopupBinding {
  Q_OBJECT
 public:
  explicit PreferencesPopupNameMatchClass(QComboBox* combo)
      : PopupBinding(combo, Kind::PreferencesPopupNameMatchClass) {}
  void ReloadItems() { core_.reloadItems(key()); }
};

// The press pop-up: fixed rows, the user's presses, every press (from the
// user database unless the window gives another source); restored by the
// press's ID. Picking "Edit Machine List.." raises EditMachineList and
// shows the previous choice again.
class SignatureMachinePopupClass : public PopupBinding {
  Q_OBJECT
 public:
  explicit SignatureMachinePopupClass(QComboBox* combo);
  void setMachineSource(MachineListSource source) { core_.setMachineSource(std::move(source)); }
  void LoadMachineList() { core_.loadMachineList(); }

 signals:
  void EditMachineList();
};

}  // namespace controls
