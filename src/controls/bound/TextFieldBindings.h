/*
 * Binds whole-number fields and free-text fields to settings. A binding implements TextView
 * privately and hands itself to its core, so the core reads and sets the text without knowing the
 * widget. Edits run from FieldAdapter to the core, whose events leave as signals, and Event_Open
 * and UpdateDictionary pass to the core with the binding's key. The derived classes fix the Kind
 * and the widget type, and the integer ones also choose which core functions to make public.
 */
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "controls/bound/Binding.h"
#include "controls/bound/FieldAdapter.h"
#include "controls/bound/IntegerFieldCore.h"
#include "controls/bound/TextBindingCore.h"

namespace controls {

// A whole-number field over a QLineEdit.
class IntegerFieldBinding : public Binding, private TextView {
  Q_OBJECT
 public:
  IntegerFieldBinding(QLineEdit* field, Kind kind);

  QLineEdit* field() const { return field_; }
  void Event_Open() override;
  void UpdateDictionary() override;

  qint32 GetBaseValue() const { return core_.GetBaseValue(); }
  QString GetBaseValueString() const { return core_.GetBaseValueString(); }

 signals:
  void TextChange();
  void LostFocus();
  void GotFocus();
  void Open();

 protected:
  // Protected so that a derived class can publish the core functions its kind needs, such as
  // SetBaseValue or SetValue, while other callers see the two getters.
  IntegerFieldCore core_;

 private:
  QString text() const override { return adapter_->text(); }
  void setText(const QString& text) override { adapter_->setText(text); }
  QLineEdit* field_;
  FieldAdapter* adapter_;
};

class SignatureIntegerFieldClass : public IntegerFieldBinding {
  Q_OBJECT
 public:
  explicit SignatureIntegerFieldClass(QLineEdit* field)
      : IntegerFieldBinding(field, Kind::SignatureIntegerFieldClass) {}
  qint32 OpenedValue() const { return core_.openedValue(); }
  void SetBaseValue(qint32 v) { core_.SetBaseValue(v); }
  void ReCalculateFromBase() { core_.ReCalculateFromBase(); }
};

class MasterItemIntegerFieldClass : public IntegerFieldBinding {
  Q_OBJECT
 public:
  explicit MasterItemIntegerFieldClass(QLineEdit* field)
      : IntegerFieldBinding(field, Kind::MasterItemIntegerFieldClass) {}
  void SetBaseValue(qint32 v) { core_.SetBaseValue(v); }
  void ReCalculateFromBase() { core_.ReCalculateFromBase(); }
};

class IntegerFieldClass : public IntegerFieldBinding {
  Q_OBJECT
 public:
  explicit IntegerFieldClass(QLineEdit* field) : IntegerFieldBinding(field, Kind::IntegerFieldClass) {}
  void SetValue(const QString& text) { core_.SetValue(text); }
  void SetValue(qint32 v) { core_.SetValue(v); }

 protected:
  // Lets a derived class keep both SetValue overloads but give the core another kind.
  IntegerFieldClass(QLineEdit* field, Kind kind) : IntegerFieldBinding(field, kind) {}
};

// Keeps its text in LocalSettings: loaded at open, stored (as the whole
// number it shows) when the window commits with UpdateDictionary, so a
// cancelled window leaves the stored text alone.
class LocalsettingsIntegerFieldClass : public IntegerFieldClass {
  Q_OBJECT
 public:
  explicit LocalsettingsIntegerFieldClass(QLineEdit* field)
      : IntegerFieldClass(field, Kind::LocalsettingsIntegerFieldClass) {}
};

// A text preference over a single-line field or a text area.
class TextPreferenceBinding : public Binding, private TextView {
  Q_OBJECT
 public:
  // Takes a plain QWidget so that one class serves both field types; the derived constructors
  // narrow it to QLineEdit or QPlainTextEdit.
  TextPreferenceBinding(QWidget* field, Kind kind);
  void Event_Open() override { core_.open(key()); }
  void UpdateDictionary() override { core_.updateDictionary(key()); }

 signals:
  void GotFocus();
  void Open();

 private:
  QString text() const override { return adapter_->text(); }
  void setText(const QString& text) override { adapter_->setText(text); }
  FieldAdapter* adapter_;
  // Declared after adapter_ so that the view it is given can already reach the field when the core
  // is built.
  TextBindingCore core_;
};

class PreferencesTextFieldClass : public TextPreferenceBinding {
  Q_OBJECT
 public:
  explicit PreferencesTextFieldClass(QLineEdit* field)
      : TextPreferenceBinding(field, Kind::PreferencesTextFieldClass) {}
};

class PreferencesTextAreaFieldClass : public TextPreferenceBinding {
  Q_OBJECT
 public:
  explicit PreferencesTextAreaFieldClass(QPlainTextEdit* area)
      : TextPreferenceBinding(area, Kind::PreferencesTextAreaFieldClass) {}
};

}  // namespace controls
