/*
 * Runs the check box binding without real widgets, over a fake view and a temporary settings
 * store. A change in the view calls action, which after open writes the value to the dictionary
 * belonging to the control's kind and then reports an event to the harness. Loading is done by
 * open, updateDictionary writes the current state, and setValueSilent stores without an event. The
 * order of calls matters: before open a change is reported but not stored.
 */
#include <gtest/gtest.h>

#include "BoundFakes.h"
#include "controls/bound/CheckBindingCore.h"
#include "settings/Store.h"

using namespace controls;
using controls::testing::eventName;
using controls::testing::FakeCheck;

namespace {

// Wires a fake view and a core together in both directions and logs the events. The core is
// declared last because it is built from view and its callback uses events and onEvent, which have
// to exist before it and outlive it. The lambdas hold this, so a harness must stay where it was
// built.
struct CheckHarness {
  FakeCheck view;
  QStringList events;
  std::function<void(ControlEvent)> onEvent;
  CheckBindingCore core;
  explicit CheckHarness(BindingKind kind)
      : core(kind, view, [this](ControlEvent e) {
          events << eventName(e);
          // Most tests leave onEvent empty, and calling an empty std::function would throw.
          if (onEvent) onEvent(e);
        }) {
    view.onChange = [this] { core.action(QStringLiteral("Box")); };
  }
};

// Turns the core's own choice of dictionary into the object in the store, so that it can be
// compared with the table below. There is no default case, so a compiler that warns about
// unhandled enumerators can point out a new one.
settings::DictionaryRef dictFor(settings::Store& s, BindingKind kind) {
  switch (CheckBindingCore::dictionaryOf(kind)) {
    case BoundDictionary::LocalSettings:
      return s.LocalSettings;
    case BoundDictionary::GlobalPreferences:
      return s.GlobalPreferences;
    case BoundDictionary::SignatureSettings:
      return s.SignatureSettings;
    case BoundDictionary::MasterItemSettings:
      return s.MasterItemSettings;
  }
  return nullptr;
}

// The dictionary is named by a pointer to member, so the table can be constant while each round
// brings its own store.
struct KindCase {
  BindingKind kind;
  settings::DictionaryRef settings::Store::*dict;
  const char* changeEvent;
};

const KindCase kKinds[] = {
    {BindingKind::SignatureCheckBoxClass, &settings::Store::SignatureSettings, "Change"},
    {BindingKind::MasterItemCheckBoxClass, &settings::Store::MasterItemSettings, "Change"},
    {BindingKind::MasterItemRadioButtonClass, &settings::Store::MasterItemSettings, "Change"},
    {BindingKind::LocalSettingsCheckBoxClass, &settings::Store::LocalSettings, "Change"},
    {BindingKind::PreferencesCheckBoxClass, &settings::Store::GlobalPreferences, "Action"},
};

}  // namespace

TEST(CheckBindingCore, EachKindFollowsTheBindingContract) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(int(c.kind));
    // Two kinds share the master item dictionary; in a common store, the Box written by the first
    // would spoil the absent-key step of the second.
    settings::ScopedStore store;
    settings::Dictionary& dict = *(store.store().*c.dict);
    EXPECT_EQ(dictFor(store.store(), c.kind).get(), &dict);
    CheckHarness h(c.kind);

    // Absent key: opens off and writes nothing.
    h.core.open(QStringLiteral("Box"));
    EXPECT_FALSE(h.view.v);
    EXPECT_FALSE(dict.hasKey(QStringLiteral("Box")));
    EXPECT_EQ(h.events, QStringList{QStringLiteral("Open")});

    // A click after open is stored before the window hears of it.
    bool seenInHandler = false;
    // Reads as "box" what is stored as "Box", so the lookup has to ignore case. A core that
    // reported before it stored would leave this false.
    h.onEvent = [&](ControlEvent) { seenInHandler = dict.value(QStringLiteral("box")).toBool(); };
    h.view.setValue(true, true);
    EXPECT_TRUE(seenInHandler);
    EXPECT_EQ(dict.value(QStringLiteral("Box")).kind(), settings::Value::Kind::Boolean);
    EXPECT_EQ(h.events.last(), QLatin1String(c.changeEvent));

    // UpdateDictionary writes whatever the state.
    dict.set(QStringLiteral("Box"), settings::Value(false));
    h.core.updateDictionary(QStringLiteral("Box"));
    EXPECT_TRUE(dict.value(QStringLiteral("Box")).toBool());
  }
}

TEST(CheckBindingCore, ChangeDuringOpenIsHeardButNotWritten) {
  settings::ScopedStore store;
  store->SignatureSettings->set(QStringLiteral("Box"), settings::Value(true));
  CheckHarness h(BindingKind::SignatureCheckBoxClass);
  h.core.open(QStringLiteral("Box"));
  EXPECT_TRUE(h.view.v);
  EXPECT_TRUE(h.core.openedValue());
  // The load itself reported a change (off to on): heard, not written again.
  EXPECT_EQ(h.events, (QStringList{QStringLiteral("Change"), QStringLiteral("Open")}));
  // OpenedValue keeps the loaded state.
  h.view.setValue(false, true);
  EXPECT_TRUE(h.core.openedValue());
  EXPECT_FALSE(store->SignatureSettings->value(QStringLiteral("Box")).toBool());
}

TEST(CheckBindingCore, UpdateBeforeOpenWritesCurrentState) {
  settings::ScopedStore store;
  CheckHarness h(BindingKind::MasterItemCheckBoxClass);
  h.view.setValue(true, true);  // before open: heard, not written
  EXPECT_FALSE(store->MasterItemSettings->hasKey(QStringLiteral("Box")));
  EXPECT_EQ(h.events, QStringList{QStringLiteral("Change")});
  // Unlike a change in the view, an explicit update writes even before open.
  h.core.updateDictionary(QStringLiteral("Box"));
  EXPECT_TRUE(store->MasterItemSettings->value(QStringLiteral("Box")).toBool());
}

TEST(CheckBindingCore, SetValueSilentStoresWithoutActionAndLeavesNoFlag) {
  settings::ScopedStore store;
  CheckHarness h(BindingKind::PreferencesCheckBoxClass);
  h.core.open(QStringLiteral("Box"));
  h.events.clear();

  h.core.setValueSilent(QStringLiteral("Box"), true);
  EXPECT_TRUE(store->GlobalPreferences->value(QStringLiteral("Box")).toBool());
  EXPECT_TRUE(h.events.isEmpty());
  // The value it already shows: still silent, and nothing is left pending.
  h.core.setValueSilent(QStringLiteral("Box"), true);
  // Setting the value already shown produces no change. Had that second silent call left a mark to
  // swallow the next one, this click would be lost.
  h.view.setValue(false, true);  // the user's next click
  EXPECT_EQ(h.events, QStringList{QStringLiteral("Action")});
  EXPECT_FALSE(store->GlobalPreferences->value(QStringLiteral("Box")).toBool());
}

TEST(CheckBindingCore, SetValueSilentBeforeOpenWritesNothing) {
  settings::ScopedStore store;
  CheckHarness h(BindingKind::PreferencesCheckBoxClass);
  h.core.setValueSilent(QStringLiteral("Box"), true);
  EXPECT_FALSE(store->GlobalPreferences->hasKey(QStringLiteral("Box")));
  EXPECT_TRUE(h.events.isEmpty());
}

TEST(CheckBindingCore, MissingDictionaryNeverCrashes) {
  settings::ScopedStore store;
  CheckHarness h(BindingKind::LocalSettingsCheckBoxClass);
  // From here the store holds a null dictionary reference, which open, action and updateDictionary
  // each have to cope with.
  store->LocalSettings.reset();
  h.core.open(QStringLiteral("Box"));  // failed read: opens off
  EXPECT_TRUE(h.core.opened());
  h.events.clear();
  h.view.setValue(true, true);  // failed write: reported, no Change
  EXPECT_TRUE(h.events.isEmpty());
  h.core.updateDictionary(QStringLiteral("Box"));

  // The store refilled meanwhile: the next write goes to the new dictionary.
  store->LocalSettings = settings::makeDictionary();
  h.view.setValue(false, true);
  EXPECT_TRUE(store->LocalSettings->hasKey(QStringLiteral("Box")));
}
