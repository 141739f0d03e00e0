/*
 * Presents the length field core as a Qt binding: calls from the window pass straight to the core,
 * which reads and sets the widget's text through the private TextView overrides and the adapter. A
 * macro then makes one class per kind; these differ only in the kind they pass on and the widget
 * type they accept.
 */
#pragma once

#include <QLabel>
#include <QLineEdit>

#include "controls/bound/Binding.h"
#include "controls/bound/FieldAdapter.h"
#include "controls/bound/LengthFieldCore.h"

namespace controls {

// A length field over a QLineEdit (or, for the display-only kind, a QLabel).
class LengthFieldBinding : public Binding, private TextView {
  Q_OBJECT
 public:
  LengthFieldBinding(QWidget* field, Kind kind);

  void Event_Open() override { core_.open(); }
  void UpdateDictionary() override { core_.updateDictionary(); }

  int Automode() const { return core_.Automode; }
  // Changes only the mode; the shown text follows at the next redisplay, for example through
  // Update.
  void setAutomode(int mode) { core_.Automode = mode; }
  double GetBaseValue() const { return core_.GetBaseValue(); }
  QString GetBaseValueString() const { return core_.GetBaseValueString(); }
  void SetBaseValue(double value) { core_.SetBaseValue(value); }
  void Update() { core_.Update(); }
  void ReCalculateFromBase() { core_.ReCalculateFromBase(); }
  QString Displayformatedtext(double value) const { return core_.Displayformatedtext(value); }
  double OpenedValue() const { return core_.openedValue(); }

 signals:
  void LostFocus();
  void GotFocus();
  void Open();
  void TextChange();

 protected:
  // Constructed before adapter_, on which text and setText depend, so the core must not use its
  // view while it is being constructed.
  LengthFieldCore core_;

 private:
  QString text() const override { return adapter_->text(); }
  void setText(const QString& text) override { adapter_->setText(text); }
  // A child of this binding, so Qt deletes it together with the binding.
  FieldAdapter* adapter_;
};

// Name serves as the class name and as the Kind enumerator, so a new class needs an enumerator
// spelt the same.
#define QB_LENGTH_CLASS(Name, Widget)                                       \
  class Name : public LengthFieldBinding {                                  \
    Q_OBJECT                                                                \
   public:                                                                  \
    explicit Name(Widget* field) : LengthFieldBinding(field, Kind::Name) {} \
  };

QB_LENGTH_CLASS(SignatureSizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(SignatureCreepSizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(PreferencesSizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(LocalSettingsSizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(MasterItemSizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(SizeFieldClass, QLineEdit)
QB_LENGTH_CLASS(LbelSizeDisplayClass, QLabel)
QB_LENGTH_CLASS(SignatureDoubleFieldClass, QLineEdit)
#undef QB_LENGTH_CLASS

}  // namespace controls
