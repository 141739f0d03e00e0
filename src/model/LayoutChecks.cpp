/*
 * Decides from the book settings model whether an edit calls for a reset, a new signature list or
 * automatic page numbers, and keeps the paper within its maximum size. Most functions only read
 * the model and answer yes or no; CheckValuesareOK is the one that writes to it. The checks with a
 * try block report an exception and then answer false, so a failure reads as no change or no
 * consent.
 */
#include "base/ErrorReporting.h"
#include "model/SignatureModel.h"
#include "settings/Store.h"

namespace model {

namespace {

bool anyDiffers(const BookSettingsModel& m, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (m.differs(QString::fromLatin1(name))) return true;
  return false;
}

}  // namespace

// The order of tests sets the priority: ForceReset wins even for a new template, and a new
// template otherwise hides every difference. The layout controls come next and count for any job
// type.
bool CheckSignatureChanged(const BookSettingsModel& m) {
  try {
    if (m.ForceReset) return true;
    if (m.NewTemplate) return false;
    if (anyDiffers(
            m, {"HorizontalRepeatField", "VerticalRepeatField", "PagerepeatHorizontalPopup", "SignaturePerFormPopup",
                "PagerepeatVerticalPopup", "BindingAxisPopupMenu", "BindingDefaultGapField", "PaperTurningPopupMenu"}))
      return true;
    const QString jobType = QStringLiteral("JobTypePopup");
    const int type = m.index(jobType);
    // A job type outside 0 to 2 reports no change, even if the type itself was just edited. This
    // has to stand before the comparison of the type.
    if (type < 0 || type > 2) return false;
    if (m.differs(jobType)) return true;
    // Single cut matters only where pages are cut and stacked.
    return type == 2 && m.differs(QStringLiteral("SingleCutCheck"));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-001"));
    return false;
  }
}

bool IsBasicLayoutChanged(const BookSettingsModel& m) {
  return anyDiffers(m, {"HorizontalRepeatField", "VerticalRepeatField", "SignaturePerFormPopup", "ImposingStylePopup"});
}

// Each control is compared with a stored twin whose key ends in "Auto", for example
// JobTypePopupAuto. A single mismatch is enough to refuse, and so is the mark that the user edited
// page numbers by hand.
bool IsEligibilForAutoPagenumbering(const BookSettingsModel& m) {
  for (const char* name : {"HorizontalRepeatField", "VerticalRepeatField", "SignaturePerFormPopup",
                           "BindingAxisPopupMenu", "ImposingStylePopup", "JobTypePopup"}) {
    const QString control = QString::fromLatin1(name);
    if (settings::GetSignatureSetting(control + QStringLiteral("Auto")).toInt() != m.index(control)) return false;
  }
  return !settings::GetSignatureSetting(QStringLiteral("PageNumberEditedByUser")).toBool();
}

// The number of links matters here only with imposing style 1; with another style a changed count
// gives false.
bool CheckSignaturelistNeedUpdate(const BookSettingsModel& m) {
  try {
    return m.index(QStringLiteral("ImposingStylePopup")) == 1 && m.differs(QStringLiteral("LinksPerFormField"));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-001"));
    return false;
  }
}

// The texts depend on ForceReset, which separates a requested reset from one caused by changed
// settings. The return value is the answer of the reset window.
bool ShowNewSettingsMessage(const BookSettingsModel& m) {
  try {
    const QString discard = QStringLiteral(
        "This action may discard all individual pagination settings including page numbers gaps and marks etc.");
    const QString title = m.ForceReset ? QStringLiteral("Do you want to reset current settings?")
                                       : QStringLiteral("Basic Book Settings are changed.");
    const QString last = m.ForceReset
                             ? QStringLiteral("Press Reset button to continue with resetting all Book Settings.")
                             : QStringLiteral("Press Reset button to continue with the new Book Settings");
    return SignatureNeighbours::Gaps().ShowResetWindow(title, discard + base::LineBreak() + base::LineBreak() + last);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-012"));
    return false;
  }
}

void CheckValuesareOK(BookSettingsModel& m) {
  // Does nothing until the window is open. A call that arrives while a check is running also
  // returns here, so a setValue below that leads back to this function cannot recurse.
  if (!m.WindowOpened || m.ValueChecking) return;
  const ReentryGuard guard(m.ValueChecking);
  try {
    if (m.index(QStringLiteral("GripperTypePopup")) == 1)
      m.setValue(QStringLiteral("PlatePerfectingCenterField"), settings::Value(CalculatePlateCenter(m)));
    const double maxWidth = m.baseValue(QStringLiteral("MediaWidthFieldMax"));
    const double maxHeight = m.baseValue(QStringLiteral("MediaHeightFieldMax"));
    // Both maximums have to be positive for either to apply, so a 0 in one switches off the limit
    // for both sides. With a maximum of 700 by 1000, paper of 800 by 900 becomes 700 by 900.
    if (m.index(QStringLiteral("OutputMethodPopup")) > 0 && maxWidth > 0 && maxHeight > 0) {
      // The paper is only ever made smaller, each side by itself.
      if (maxWidth < m.baseValue(QStringLiteral("MediaWidthField")))
        m.setValue(QStringLiteral("MediaWidthField"), settings::Value(maxWidth));
      if (maxHeight < m.baseValue(QStringLiteral("MediaHeightField")))
        m.setValue(QStringLiteral("MediaHeightField"), settings::Value(maxHeight));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-002"));
  }
}

}  // namespace model
