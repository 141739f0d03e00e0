#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "settings/SettingsDictionary.h"

namespace model {

// What the signature model sees of the book settings window: for every
// settings-bound control (named by its settings key) the value it shows now
// and the value it showed when the window opened, plus the window's own
// working properties. Pop-ups hold their list index, number fields their
// count, length fields their base value in points, check boxes a Boolean.
// The window fills the model, calls the model's operations and shows back
// what they changed.
class BookSettingsModel {
 public:
  // Sets the current value of a control, adding the control when missing
  // (its opened value then equals the new value).
  void setValue(const QString& name, const settings::Value& value);
  // Sets both values of a control at once, as the window does when it opens.
  void setControl(const QString& name, const settings::Value& current, const settings::Value& opened);
  void setOpenedValue(const QString& name, const settings::Value& opened);

  bool hasControl(const QString& name) const;
  // The empty text (read as 0 and False) for a control the model lacks.
  settings::Value value(const QString& name) const;
  settings::Value openedValue(const QString& name) const;
  qint32 index(const QString& name) const { return value(name).toInt(); }
  qint32 openedIndex(const QString& name) const { return openedValue(name).toInt(); }
  double baseValue(const QString& name) const { return value(name).toDouble(); }
  bool checked(const QString& name) const { return value(name).toBool(); }
  // The control shows another value than when the window opened; numbers
  // are compared exactly, whatever kind they are held in.
  bool differs(const QString& name) const;

  // Every control in the order it was added.
  QStringList controlNames() const;
  // Writes every settings-bound control's current value into the dictionary
  // under its name (all but FoldingSettingsPopupMenu).
  void UpdateControltoDictionary(settings::Dictionary& signature) const;
  // The same, as the window's OK writes them into the job: a control whose
  // key the dictionary does not hold and that still shows what it showed
  // when the window opened adds no key, so that the job holds only what was
  // set since.
  void storeChangedControls(settings::Dictionary& signature) const;

  // Set by the callers of the apply.
  bool NewTemplate = false;
  bool NewTemplateAuto = false;
  bool ForceReset = false;
  // The apply then takes the layout for unchanged and asks no reset question.
  bool DoNotShowResetMessage = false;
  bool UserEdited = false;
  qint32 UserPaperRurningMethod = 0;

  // Written and read by the model while it applies the settings.
  qint32 BindingAxis = 0;
  qint32 MultiRepeatCountH = 1;
  qint32 MultiRepeatCountV = 1;
  qint32 RequiredPageCount = 0;
  qint32 HCount = 0;
  qint32 VCount = 0;
  qint32 ImposingStyle = 0;
  double BindingGapValue = 0;
  double Bleedvalue = 0;
  double BindingGapNegHalfValue = 0;
  // Whether the pages meeting at a binding gap lose their bleed there; the
  // value every new page cell starts from.
  bool RemoveOverLap = false;
  bool ValueChecking = false;
  bool WindowOpened = false;
  // Re-entry guard of the control rules, and whether their last run failed
  // (OK then stops).
  bool SetControlBehaviourRunning = false;
  bool ControlbehaviourErrorFound = false;

 private:
  struct Control {
    QString name;
    settings::Value current;
    settings::Value opened;
    // Shown when the window opened, rather than set by the logic since.
    bool shownAtOpen = false;
  };
  const Control* find(const QString& name) const;
  Control* find(const QString& name);
  std::vector<Control> controls_;
};

// Holds a re-entry flag of the window raised for its own lifetime.
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~ReentryGuard() { flag_ = false; }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

 private:
  bool& flag_;
};

// Two values of a control are the same value: numbers by their number,
// Booleans by their truth, anything else by its text.
bool sameControlValue(const settings::Value& a, const settings::Value& b);
// Whether the control's value is kept in the book settings.
bool isStoredControl(const QString& name);

}  // namespace model
