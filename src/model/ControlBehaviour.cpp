/*
 * Works out which controls are enabled, visible or forced to an index, then brings the model and
 * the view into line. ControlBehaviourRules runs the rule functions over one shared state, and
 * RunControlBehaviour writes the forced values into the model before the view shows that state.
 * The order of the rules matters: a forced index is seen by the rules after it, and the last write
 * to a control's enabled state wins.
 */
#include "model/ControlBehaviour.h"

#include <cmath>
#include <stdexcept>

#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "model/SignatureModel.h"
#include "settings/Store.h"

namespace model {

const ControlView& ControlBehaviourState::view(const QString& name) const {
  // One shared view with every member unset stands for all controls no rule touched, so a lookup
  // adds nothing to the map and the returned reference stays valid.
  static const ControlView untouched;
  const auto it = controls.find(name);
  return it == controls.end() ? untouched : it->second;
}

namespace {

constexpr int WideGripperPopup = 290;
// Narrowed to make room for the plate-centre field on the same row.
constexpr int NarrowGripperPopup = 192;

// Lets the rules read the model's choices overlaid with the indices already forced in this run.
// Writes go to the state alone. It holds references, so the model and the state must outlive it.
class Rules {
 public:
  Rules(const BookSettingsModel& m, ControlBehaviourState& s) : m_(m), s_(s) {}

  // The forced map compares names with letter case, unlike the model's own lookup, so a control
  // must be spelled alike in every rule that forces or reads it.
  int index(const char* name) const {
    const QString key = QString::fromLatin1(name);
    const auto forced = s_.forcedIndex.find(key);
    return forced != s_.forcedIndex.end() ? forced->second : m_.index(key);
  }
  bool checked(const char* name) const { return m_.checked(QString::fromLatin1(name)); }
  // Creates the entry on first use with its members unset, so a rule that sets one of them leaves
  // the others as the control has them.
  ControlView& at(const char* name) { return s_.controls[QString::fromLatin1(name)]; }
  void enable(const char* name, bool on) { at(name).enabled = on; }
  void show(const char* name, bool on) { at(name).visible = on; }
  void force(const char* name, int value) { s_.forcedIndex[QString::fromLatin1(name)] = value; }

 private:
  const BookSettingsModel& m_;
  ControlBehaviourState& s_;
};

void outputMethod(Rules& r) {
  const bool digital = r.index("OutputMethodPopup") == 0;
  // The press pop-up's value in the book settings is the press's name; its
  // place in the list is kept beside it.
  const int machine = r.index("MachinePopupListindex");
  for (const char* field : {"SignatureWidthField", "SignatureHeightField"}) {
    // Set for both kinds of output, so that leaving digital output also takes the "Auto" display
    // away.
    r.at(field).automode = digital;
    // A stored press fixes the plate size.
    r.enable(field, !digital && machine <= 0);
  }
  r.enable("GripperTypePopup", !digital);
  r.enable("MachinePopup", !digital);
  if (digital) {
    r.enable("TrimOutputPDFCheck", true);
    r.enable("LeadingEdgeField", false);
    r.enable("GripperAllowPopup", false);
    // GripperField is not settled here: for digital output jobType decides it later.
    return;
  }
  const int gripperType = r.index("GripperTypePopup");
  if (gripperType != 0 && gripperType != 1) return;
  r.enable("GripperField", machine <= 0);
  r.enable("LeadingEdgeField", machine <= 0);
  r.enable("GripperAllowPopup", gripperType == 0);
}

void imposingStyle(Rules& r) {
  const bool automatic = r.index("ImposingStylePopup") == 0;
  r.enable("BindingMethodPopup", automatic);
  r.enable("LinksPerFormField", !automatic);
  r.enable("BindingDefaultGapField", automatic);
  r.enable("CreepCheckBox", automatic);
  r.enable("CreepBevelButton", r.checked("CreepCheckBox"));
}

// With axis 0 and stored style 0, the vertical pop-up is enabled and shown, while the horizontal
// one is hidden and forced to 0, so a repeat chosen before the axis changed does not linger out of
// sight.
void pageRepeats(Rules& r, int storedImposingStyle) {
  const bool alongVertical = r.index("BindingAxisPopupMenu") == 0;
  const char* along = alongVertical ? "PagerepeatVerticalPopup" : "PagerepeatHorizontalPopup";
  const char* across = alongVertical ? "PagerepeatHorizontalPopup" : "PagerepeatVerticalPopup";
  if (storedImposingStyle == 0) {
    r.enable(along, true);
    r.enable(across, false);
    r.force(across, 0);
  } else {
    // Manual layouts place their clones themselves.
    r.enable(along, false);
    r.enable(across, false);
    r.force("PagerepeatHorizontalPopup", 0);
    r.force("PagerepeatVerticalPopup", 0);
  }
  r.show(along, true);
  r.show(across, false);
}

void foldingGaps(Rules& r, ControlBehaviourState& s) {
  // Modes 0, 1 and 2 replace what imposingStyle decided for BindingDefaultGapField; with another
  // mode that decision stands.
  const int mode = r.index("FoldingSettingsPopupMenu");
  if (mode == 0) {
    for (const char* name :
         {"HorizontalFoldingGapField", "VerticalFoldingGapField", "FoldingGripperCheckBox", "BindingDefaultGapField"})
      r.enable(name, false);
  } else if (mode == 1 || mode == 2) {
    for (const char* name : {"HorizontalFoldingGapField", "VerticalFoldingGapField", "BindingDefaultGapField"})
      r.enable(name, true);
  }
  const bool offset = r.index("PlateOffsetFieldPopup") > 0;
  r.enable("PlateOffsetXField", offset);
  r.enable("PlateOffsetYField", offset);
  // Cloned pages leave no spare paper to spread over the gaps.
  if (mode == 1 && (r.index("PagerepeatVerticalPopup") > 0 || r.index("PagerepeatHorizontalPopup") > 0)) {
    // Runs after pageRepeats, so repeats it forced to 0 no longer count. Once the 0 forced here is
    // in the model, the next run finds mode 0 and does not raise the message again.
    r.force("FoldingSettingsPopupMenu", 0);
    s.cloneResetAutoGaps = true;
  }
}

void jobType(Rules& r) {
  const bool onPaperCenter = r.index("GripperTypePopup") != 0;
  r.show("PlatePerfectingCenterField", onPaperCenter);
  r.at("GripperTypePopup").width = onPaperCenter ? NarrowGripperPopup : WideGripperPopup;
  if (r.index("ImposingStylePopup") == 0) {
    // Forced before the BindingMethodPopup line below reads it: the automatic style always counts
    // as job type 0 there, whatever the model still holds.
    r.force("JobTypePopup", 0);
    r.enable("SingleCutCheck", false);
    r.enable("JobTypePopup", false);
  } else {
    r.enable("JobTypePopup", true);
    r.enable("SingleCutCheck", r.index("JobTypePopup") == 2);
  }
  // Replaces the choice made in imposingStyle, so a manual style with job type 0 has this pop-up
  // enabled too.
  r.enable("BindingMethodPopup", r.index("JobTypePopup") == 0);
  // With digital output the gripper field holds the slug margin of a trimmed PDF.
  if (r.index("OutputMethodPopup") == 0) r.enable("GripperField", r.checked("TrimOutputPDFCheck"));
}

void paperTurning(Rules& r, ControlBehaviourState& s) {
  const int turning = r.index("PaperTurningPopupMenu");
  // For another index the row list stays empty, which tells the view to keep its rows.
  if (turning != 0 && turning != 1) return;
  if (r.index("SignaturePerFormPopup") == 0)
    s.paperTurningRows =
        QStringList{QStringLiteral("Work && Turn (Left-Right)"), QStringLiteral("Work && Tumble (Up-Down)")};
  else
    s.paperTurningRows = QStringList{QStringLiteral("Work && Turn-Sheetwise (Left-Right)"),
                                     QStringLiteral("Work && Tumble-Sheetwise (Up-Down)")};
}

}  // namespace

ControlBehaviourResult ControlBehaviourRules(const BookSettingsModel& model, int storedImposingStyle) {
  ControlBehaviourResult result;
  try {
    ControlBehaviourState& s = result.state;
    Rules r(model, s);
    outputMethod(r);
    imposingStyle(r);
    pageRepeats(r, storedImposingStyle);
    foldingGaps(r, s);
    jobType(r);
    paperTurning(r, s);
    if (r.index("OutputMethodPopup") == 1 && r.index("GripperTypePopup") == 1) {
      // The calculation gets the model itself, not the indices forced during this run.
      const double center = CalculatePlateCenter(model);
      // A press or paper length that is no number would be stored as the
      // plate centre and place every page off the plate.
      if (!std::isfinite(center)) {
        result.error = QStringLiteral(
            "The plate centre cannot be computed from the leading edge, the gripper and "
            "the paper height");
      } else {
        s.plateCenter = center;
      }
    }
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
  } catch (...) {
    result.error = QStringLiteral("The control rules failed");
  }
  if (result.error.isEmpty()) return result;
  // A rule may have failed halfway, so everything gathered up to then is dropped; the caller gets
  // a complete state or an empty one.
  result.state = ControlBehaviourState();
  return result;
}

bool RunControlBehaviour(BookSettingsModel& m, BookSettingsView& view) {
  // A nested call, such as one set off while the view is being updated, counts as a success and
  // leaves the work to the run in progress. The guard below lowers the flag on every way out, and
  // only after the catch block has finished.
  if (!m.WindowOpened || m.SetControlBehaviourRunning) return true;
  const ReentryGuard guard(m.SetControlBehaviourRunning);
  try {
    const int stored = settings::GetSignatureSetting(QStringLiteral("ImposingStylePopup")).toInt();
    const ControlBehaviourResult result = ControlBehaviourRules(m, stored);
    // Thrown so that a rule error is reported like a failure of the store or the view; no forced
    // value has reached the model yet.
    if (!result.ok()) throw std::runtime_error(result.error.toStdString());
    // Only the current value changes for a control the model already has, so a JobTypePopup opened
    // at 2 and forced to 0 then reports true from differs.
    for (const auto& [name, value] : result.state.forcedIndex) m.setValue(name, settings::Value(value));
    if (result.state.plateCenter)
      m.setValue(QStringLiteral("PlatePerfectingCenterField"), settings::Value(*result.state.plateCenter));
    view.showControlBehaviour(result.state);
    if (result.state.cloneResetAutoGaps)
      base::ShowMessageWithExplanation(
          QStringLiteral("Auto Folding Gap can not to be set with Page Clone option"),
          QStringLiteral("Please disable the cloning option to distribute folding values"));
    m.ControlbehaviourErrorFound = false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-011"));
    m.ControlbehaviourErrorFound = true;
    return false;
  }
}

}  // namespace model
