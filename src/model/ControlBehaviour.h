#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace model {

class BookSettingsModel;
class BookSettingsView;

// What the book settings window shows of one control. An unset member is
// left as the control has it.
struct ControlView {
  std::optional<bool> enabled;
  std::optional<bool> visible;
  std::optional<int> width;
  // Length fields only: True shows "Auto" in place of the value.
  std::optional<bool> automode;
};

// The window's controls brought into line with the current choices: their
// display state, the pop-up indices and the plate centre the rules force
// (already written into the model by RunControlBehaviour), and the rows of
// the paper-turning pop-up.
struct ControlBehaviourState {
  std::map<QString, ControlView> controls;
  // Forced values, by control name.
  std::map<QString, int> forcedIndex;
  std::optional<double> plateCenter;
  // The two rows of PaperTurningPopupMenu; empty when its rows stay.
  QStringList paperTurningRows;
  // Page clones together with the automatic gap distribution: the
  // distribution was switched off and the user is told why.
  bool cloneResetAutoGaps = false;

  const ControlView& view(const QString& name) const;
};

struct ControlBehaviourResult {
  ControlBehaviourState state;
  // Empty when the rules could be applied; otherwise why not, and nothing of
  // the state may be used.
  QString error;
  bool ok() const { return error.isEmpty(); }
};

// The window's rule set as a function of the choices the model holds now and
// of the imposing style stored in the book settings (which the page-repeat
// rule follows rather than the pop-up). Changes nothing.
ControlBehaviourResult ControlBehaviourRules(const BookSettingsModel& model, int storedImposingStyle);

// The window's SetControlBehaviour: once the window has opened and while no
// run is in progress, works out the rules, puts the forced values into the
// model, shows the state and the clone message, and clears
// ControlbehaviourErrorFound. A failure is reported and sets
// ControlbehaviourErrorFound, which stops OK. False when the rules failed.
bool RunControlBehaviour(BookSettingsModel& model, BookSettingsView& view);

}  // namespace model
