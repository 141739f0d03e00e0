#pragma once

#include <QAbstractButton>
#include <QCheckBox>

#include "controls/bound/Binding.h"
#include "controls/bound/CheckBindingCore.h"

namespace controls {

// A check box or radio button bound to a yes/no setting. The button is an
// ordinary Qt button whose objectName is the key; the binding is its child.
class CheckBinding : public Binding, private CheckView {
  Q_OBJECT
 public:
  CheckBinding(QAbstractButton* button, Kind kind);

  QAbstractButton* button() const { return button_; }
  void Event_Open() override;
  void UpdateDictionary() override;
  bool opened() const { return core_.opened(); }

 signals:
  void Change();
  void Action();
  void Open();

 protected:
  CheckBindingCore core_;

 private:
  bool value() const override;
  void setValue(bool value, bool notify) override;
  QAbstractButton* button_;
};

class SignatureCheckBoxClass : public CheckBinding {
  Q_OBJECT
 public:
  explicit SignatureCheckBoxClass(QAbstractButton* box) : CheckBinding(box, Kind::SignatureCheckBoxClass) {}
  bool OpenedValue() const { return core_.openedValue(); }
};

class MasterItemCheckBoxClass : public CheckBinding {
  Q_OBJECT
 public:
  explicit MasterItemCheckBoxClass(QAbstractButton* box) : CheckBinding(box, Kind::MasterItemCheckBoxClass) {}
};

class MasterItemRadioButtonClass : public CheckBinding {
  Q_OBJECT
 public:
  explicit MasterItemRadioButtonClass(QAbstractButton* radio) : CheckBinding(radio, Kind::MasterItemRadioButtonClass) {}
};

class LocalSettingsCheckBoxClass : public CheckBinding {
  Q_OBJECT
 public:
  explicit LocalSettingsCheckBoxClass(QAbstractButton* box) : CheckBinding(box, Kind::LocalSettingsCheckBoxClass) {}
};

class PreferencesCheckBoxClass : public CheckBinding {
  Q_OBJECT
 public:
  explicit PreferencesCheckBoxClass(QAbstractButton* box) : CheckBinding(box, Kind::PreferencesCheckBoxClass) {}
  void SetValueSilent(bool value) { core_.setValueSilent(key(), value); }
};

// A check box with the states 0 off, 1 on and 2 mixed whose clicks only
// toggle between on and off (a mixed box turns on); the mixed state is set by
// code. Qt's own tri-state order would cycle through mixed.
class TriStateCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TriStateCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
  int state() const;
  void setState(int state);

 protected:
  void nextCheckState() override;
};

}  // namespace controls
