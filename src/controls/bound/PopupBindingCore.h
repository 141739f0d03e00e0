#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "controls/bound/BindingKind.h"
#include "settings/SettingsValue.h"

namespace controls {

// What a pop-up binding needs of its pop-up menu or combo box.
class PopupView {
 public:
  virtual ~PopupView() = default;
  virtual int count() const = 0;
  // The selected row, -1 for none. For an editable combo box, -1 also while
  // the typed text matches no row.
  virtual int index() const = 0;
  // With notify the control reports the selection as a change (when it
  // differs), as the user's choice would.
  virtual void select(int index, bool notify) = 0;
  virtual QString rowText(int row) const = 0;
  virtual settings::Value rowTag(int row) const = 0;
  virtual bool isSeparator(int row) const = 0;
  // The combo box's edit text; the selected row's text for a pop-up menu.
  virtual QString text() const = 0;
  virtual void clear() = 0;
  virtual void addRow(const QString& text, const settings::Value& tag) = 0;
  virtual void addSeparator(const settings::Value& tag) = 0;
};

// A press of the user database as the press pop-up lists it.
struct MachineRow {
  qint32 id = 0;
  QString name;
};

// The two reads of the press list: the user's own presses by ID, and every
// press by name. No value means the read failed (it has told the user).
struct MachineListSource {
  std::function<std::optional<QVector<MachineRow>>()> userMachines;
  std::function<std::optional<QVector<MachineRow>>()> allMachines;
};

// The pop-up bindings: the index pop-ups, the text and row-tag variants, the
// name-matching pop-up and the press pop-up. Row order is data (indexes are
// stored), so the core never reorders rows. While no row is selected none of
// them stores anything: the last choice stays. A commit or a close while the
// pop-up still shows the row it opened on stores nothing either (but for the
// page cell pop-ups): a window closed with OK untouched leaves the job as it
// was.
class PopupBindingCore {
 public:
  PopupBindingCore(BindingKind kind, PopupView& view, RaiseEvent raise);

  static BoundDictionary dictionaryOf(BindingKind kind);

  // The press pop-up's rows come from here; without a source it keeps only
  // its fixed rows.
  void setMachineSource(MachineListSource source) { machines_ = std::move(source); }
  // Asked when the user picks "Edit Machine List.."; the previous choice is
  // shown again afterwards.
  void setEditMachineList(std::function<void()> edit) { editMachines_ = std::move(edit); }

  void open(const QString& key);
  // The control reported a change of its selection.
  void change(const QString& key);
  void updateDictionary(const QString& key);
  void close(const QString& key);
  // Name-matching pop-up: the window rebuilds its rows, the stored text is
  // selected again.
  void reloadItems(const QString& key);
  void loadMachineList();

  bool opened() const { return opened_; }
  int openedValue() const { return openedValue_; }

  static const QString& customMachineText();
  static const QString& editMachineListText();

 private:
  void writeChange(const QString& key);
  bool showsWhatItOpenedWith() const;
  void setMenuItem(const QString& key);
  void raise(ControlEvent e) {
    if (raise_) raise_(e);
  }

  BindingKind kind_;
  PopupView& view_;
  RaiseEvent raise_;
  MachineListSource machines_;
  std::function<void()> editMachines_;
  bool opened_ = false;
  bool rebuilding_ = false;
  int openedValue_ = 0;
  int lastIndex_ = -1;
  int shownAtOpen_ = -1;
};

}  // namespace controls
