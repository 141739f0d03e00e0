/*
 * Drives the control bindings through real Qt widgets and checks what reaches the settings
 * dictionaries. A binding uses its widget's object name as the key, loads the value on opening,
 * and stores it either as the control changes or when updateAll commits. TestSettingsWindow
 * combines several of them with an OK/Cancel bar, on top of the scoped store that WindowStore
 * prepares. That store has to exist before the window, whose constructor copies and loads from it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <stdexcept>

#include "WidgetInput.h"
#include "base/ErrorReporting.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "controls/containers/OKCancelControl.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"

using namespace controls;
using settings::Value;

namespace {

// The object name doubles as the settings key, so a misspelt name would read and write another
// key. The parent widget owns the new one.
template <typename W>
W* named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

// A dialog as the program's windows build one: plain Qt controls named by
// their keys, a binding on each, a bar at the foot. It backs up the
// dictionary it edits and puts it back on Cancel.
class TestSettingsWindow : public QDialog {
 public:
  TestSettingsWindow() {
    check = named<QCheckBox>(this, "SingleCutCheck");
    // The pointer is not kept: openAll and updateAll are handed just the window and reach the
    // bindings through it.
    new SignatureCheckBoxClass(check);
    popup = named<QComboBox>(this, "JobTypePopup");
    popup->addItems({"Sheetwise", "Work and Turn", "Work and Tumble"});
    new SignaturePopupClass(popup);
    width = named<QLineEdit>(this, "SignatureWidthField");
    widthBinding = new SignatureSizeFieldClass(width);
    repeat = named<QLineEdit>(this, "VerticalRepeatField");
    new SignatureIntegerFieldClass(repeat);
    slug = named<QLineEdit>(this, "JobSluglineField");
    // Writes to GlobalPreferences as the text changes, so neither the commit on OK nor the backup
    // of SignatureSettings covers this field.
    new PreferencesTextFieldClass(slug);
    bar = new OKCancelControlSmall(this);
    bar->move(10, 200);

    // Taken before openAll, so whatever the bindings write from then on is undone by Cancel.
    // Cancel assigns into the same dictionary object, so references to it stay valid and see the
    // old values.
    backup = *settings::Store::current().SignatureSettings;
    connect(bar, &OKCancelControl::OKAction, this, [this] {
      // Commits while the dialog is still open; accept comes second.
      UpdateControltoDictionary();
      accept();
    });
    connect(bar, &OKCancelControl::CancelAction, this, [this] {
      *settings::Store::current().SignatureSettings = backup;
      reject();
    });
    Binding::openAll(this);
  }
  void UpdateControltoDictionary() {
    // Only kinds named here are asked to commit, so a field of another kind that stores on commit
    // alone has to be added to the list.
    Binding::updateAll(this, {BindingKind::SignatureCheckBoxClass, BindingKind::SignaturePopupClass,
                              BindingKind::SignatureSizeFieldClass, BindingKind::SignatureIntegerFieldClass});
  }

  QCheckBox* check;
  QComboBox* popup;
  QLineEdit* width;
  SignatureSizeFieldClass* widthBinding;
  QLineEdit* repeat;
  QLineEdit* slug;
  OKCancelControlSmall* bar;
  settings::Dictionary backup;
};

// The store member is built before the constructor body runs, so the body already fills the scoped
// store.
struct WindowStore {
  WindowStore() {
    settings::SetFactoryGlobalPreferences(*store->GlobalPreferences);
    // Fixes the decimal separator, so the expected texts do not depend on the machine's locale.
    store->units.locale = QLocale::c();
    // The factor is points per millimetre. A stored 0.25 pt is 0.25 / 2.8346 = 0.088 mm, which the
    // one-decimal format shows as "0.1 mm".
    settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", 2.834645669291339});
  }
  settings::ScopedStore store;
};

}  // namespace

TEST(BoundWindow, EachControlWritesItsKeyAndOKCommits) {
  WindowStore ws;
  settings::Dictionary& sig = *ws.store->SignatureSettings;
  sig.set(QStringLiteral("SignatureWidthField"), Value(0.25));
  sig.set(QStringLiteral("VerticalRepeatField"), Value(2));
  TestSettingsWindow w;
  w.show();
  EXPECT_EQ(w.width->text(), QStringLiteral("0.1 mm"));
  EXPECT_EQ(w.repeat->text(), QStringLiteral("2"));

  w.check->click();
  EXPECT_EQ(sig.value(QStringLiteral("SingleCutCheck")), Value(true));
  w.popup->setCurrentIndex(2);
  EXPECT_EQ(sig.value(QStringLiteral("JobTypePopup")), Value(2));
  w.slug->setText(QStringLiteral("Job $N"));
  EXPECT_EQ(ws.store->GlobalPreferences->value(QStringLiteral("JobSluglineField")), Value("Job $N"));
  w.repeat->setText(QStringLiteral("4"));
  EXPECT_EQ(sig.value(QStringLiteral("VerticalRepeatField")), Value(2));  // stored on commit only

  // Focus through the length field without typing keeps 0.25 pt.
  w.activateWindow();
  // Reading the rounded "0.1 mm" back would give 0.1 x 2.8346 = 0.283 pt. The binding must keep
  // its base value when nothing was typed, or just tabbing through the field would alter the
  // setting.
  w.width->setFocus();
  w.repeat->setFocus();
  EXPECT_EQ(w.widthBinding->GetBaseValue(), 0.25);

  // Return acts as the OK button, whose handler commits the fields before the checks below.
  controls::testing::key(&w, Qt::Key_Return);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(sig.value(QStringLiteral("VerticalRepeatField")), Value(4));
  // The kind matters as well as the number: text typed into an integer field must come back as an
  // Integer, and the untouched width must stay a Double.
  EXPECT_EQ(sig.value(QStringLiteral("VerticalRepeatField")).kind(), Value::Kind::Integer);
  EXPECT_EQ(sig.value(QStringLiteral("SignatureWidthField")), Value(0.25));
  EXPECT_EQ(sig.value(QStringLiteral("SignatureWidthField")).kind(), Value::Kind::Double);
}

TEST(BoundWindow, CancelThroughTheBarRestores) {
  WindowStore ws;
  settings::Dictionary& sig = *ws.store->SignatureSettings;
  sig.set(QStringLiteral("JobTypePopup"), Value(1));
  TestSettingsWindow w;
  w.show();
  EXPECT_EQ(w.popup->currentIndex(), 1);
  w.check->click();
  w.popup->setCurrentIndex(0);
  w.width->setText(QStringLiteral("20"));
  // The click has already been written to the dictionary, so Cancel has something real to undo.
  EXPECT_TRUE(sig.hasKey(QStringLiteral("SingleCutCheck")));

  controls::testing::key(&w, Qt::Key_Escape);
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(sig.value(QStringLiteral("JobTypePopup")), Value(1));
  // Neither key existed when the backup was made, so they must be gone and not merely set to a
  // default.
  EXPECT_FALSE(sig.hasKey(QStringLiteral("SingleCutCheck")));
  EXPECT_FALSE(sig.hasKey(QStringLiteral("SignatureWidthField")));
}

// Escape is the Cancel button and nothing else: while Cancel cannot be
// pressed the window stays open with its edits and its backup, and Cancel
// still puts the backup back afterwards.
TEST(BoundWindow, EscapeWhileCancelCannotBePressedLeavesTheWindowOpen) {
  struct Case {
    const char* what;
    // Called with true to make Cancel unavailable and with false to lift that again on the same
    // window.
    std::function<void(OKCancelControl&, bool)> block;
  } cases[] = {
      {"cancel button disabled", [](OKCancelControl& bar, bool on) { bar.CancelButton()->setEnabled(!on); }},
      {"bar disabled", [](OKCancelControl& bar, bool on) { bar.setEnabled(!on); }},
      {"bar hidden", [](OKCancelControl& bar, bool on) { bar.setVisible(!on); }},
      {"roles swapped, OK disabled",
       [](OKCancelControl& bar, bool on) {
         // With the roles swapped, the button returned by OKButton() is the one that cancels.
         // Escape has to follow the role, so disabling this button must block it.
         bar.SetCaptions("OK", "Cancel", on ? 1 : 0);
         bar.OKButton()->setEnabled(!on);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowStore ws;
    settings::Dictionary& sig = *ws.store->SignatureSettings;
    sig.set(QStringLiteral("JobTypePopup"), Value(1));
    TestSettingsWindow w;
    w.show();
    int cancels = 0;
    QObject::connect(w.bar, &OKCancelControl::CancelAction, [&] { ++cancels; });
    // Written at once, so the 2 must survive the blocked Escape and give way to the backed-up 1
    // only after the real Cancel.
    w.popup->setCurrentIndex(2);
    w.activateWindow();
    w.width->setFocus();

    c.block(*w.bar, true);
    controls::testing::key(w.width, Qt::Key_Escape);  // passed up from the focused field
    EXPECT_TRUE(w.isVisible());
    // Rules out Accepted only, because QDialog::Rejected is 0 too; visibility and the cancel count
    // show that nothing was cancelled.
    EXPECT_EQ(w.result(), 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(sig.value(QStringLiteral("JobTypePopup")), Value(2));

    c.block(*w.bar, false);
    controls::testing::key(w.width, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(sig.value(QStringLiteral("JobTypePopup")), Value(1));
  }
}

TEST(BoundWidgets, TriStateClicksToggleOnAndOff) {
  TriStateCheckBox all(QStringLiteral("All Crop Marks"));
  // State 2 is set from code. The first click takes it to 1, and later clicks alternate between 0
  // and 1 without returning to 2.
  all.setState(2);
  EXPECT_EQ(all.state(), 2);
  all.click();
  EXPECT_EQ(all.state(), 1);
  all.click();
  EXPECT_EQ(all.state(), 0);
  all.click();
  EXPECT_EQ(all.state(), 1);
}

TEST(BoundWidgets, SilentValueOnARealCheckBox) {
  settings::ScopedStore store;
  QCheckBox box;
  box.setObjectName(QStringLiteral("ShowGuideToggleCheck"));
  auto* binding = new PreferencesCheckBoxClass(&box);
  int actions = 0;
  QObject::connect(binding, &PreferencesCheckBoxClass::Action, [&] { ++actions; });
  // Called directly, since there is no window here for openAll to work on.
  binding->Event_Open();
  // Silent means that no Action is raised; the box and the dictionary still change. The second
  // call assigns an equal value and must not raise one either.
  binding->SetValueSilent(true);
  binding->SetValueSilent(true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(store->GlobalPreferences->value(QStringLiteral("ShowGuideToggleCheck")), Value(true));
  EXPECT_EQ(actions, 0);
  box.click();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(store->GlobalPreferences->value(QStringLiteral("ShowGuideToggleCheck")), Value(false));
}

namespace {

// A binding whose commit throws, as a control that fails mid-commit would.
class ThrowingBinding : public Binding {
 public:
  using Binding::Binding;
  // Does nothing, so opening succeeds and the failure can come only from the commit.
  void Event_Open() override {}
  void UpdateDictionary() override { throw std::runtime_error("commit failed"); }
};

}  // namespace

TEST(BoundWindow, ACommitThatFailsReportsItAndStops) {
  WindowStore ws;
  {
    TestSettingsWindow w;
    w.repeat->setText(QStringLiteral("4"));
    EXPECT_TRUE(Binding::updateAll(&w, {BindingKind::SignatureIntegerFieldClass}));
    // Without the dictionary the control writes into, the commit says so.
    ws.store->SignatureSettings = nullptr;
    // With the dictionary pointer null, updateAll must return false and not let the failure escape
    // to the caller.
    EXPECT_FALSE(Binding::updateAll(&w, {BindingKind::SignatureIntegerFieldClass}));
  }
  // Must be in place before the next window is built, because its constructor dereferences this
  // pointer for the backup.
  ws.store->SignatureSettings = std::make_shared<settings::Dictionary>();
  settings::Dictionary& sig = *ws.store->SignatureSettings;
  TestSettingsWindow w;
  // A binding that throws between two fields: the field before it is
  // committed, the one after it is not, and the failure is logged under the
  // caller's code.
  new ThrowingBinding(named<QLineEdit>(&w, "Broken"), BindingKind::SignatureIntegerFieldClass);
  // Created after the throwing binding and of the same kind, so all three are in the commit and
  // their order decides which values get stored.
  auto* later = named<QLineEdit>(&w, "HorizontalRepeatField");
  new SignatureIntegerFieldClass(later);
  w.repeat->setText(QStringLiteral("6"));
  later->setText(QStringLiteral("7"));
  EXPECT_FALSE(
      Binding::updateAll(&w, {BindingKind::SignatureIntegerFieldClass}, QStringLiteral("Signature P Engine-004")));
  EXPECT_EQ(base::ErrorLocation(), QStringLiteral("Signature P Engine-004"));
  EXPECT_EQ(sig.value(QStringLiteral("VerticalRepeatField")), Value(6));
  EXPECT_FALSE(sig.hasKey(QStringLiteral("HorizontalRepeatField")));
}
