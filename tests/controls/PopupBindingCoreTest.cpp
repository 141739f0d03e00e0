/*
 * Drives PopupBindingCore against a fake popup and a scoped settings store, checking the row the
 * view ends on, the events raised and the keys written. The BindingKind decides which dictionary
 * and keys are used. A selection made with select(row, true) goes from the view through onChange
 * into core.change, which may write the store and raise Change. Tests call open first, because it
 * restores the row and sets openedValue; updateDictionary, reloadItems and close then work from
 * that state. The name passed in is the stem of companion keys, such as "PopListindex" for "Pop".
 */
#include <gtest/gtest.h>

#include "BoundFakes.h"
#include "controls/bound/PopupBindingCore.h"
#include "settings/Store.h"

using namespace controls;
using controls::testing::eventName;
using controls::testing::FakePopup;
using settings::Value;

namespace {

// The lambdas capture this, so a harness must stay where it was built. The core is declared last
// because its callback uses the view, events and onEvent, which therefore exist before it and
// outlive it.
struct PopupHarness {
  FakePopup view;
  QStringList events;
  std::function<void(ControlEvent)> onEvent;
  PopupBindingCore core;
  explicit PopupHarness(BindingKind kind, const QStringList& rows = {})
      : core(kind, view, [this](ControlEvent e) {
          // Logged before onEvent runs, so a Change set off inside an Open handler can't be
          // recorded ahead of that Open.
          events << eventName(e);
          if (onEvent) onEvent(e);
        }) {
    view.setRows(rows);
    // Wired after the rows are filled, so filling them can't reach core.change. The name is fixed
    // to "Pop", whatever name a test passes to open.
    view.onChange = [this] { core.change(QStringLiteral("Pop")); };
  }
};

// Asks the core for the dictionary of a kind, so the tests follow its mapping; a value without a
// case here falls to MasterItemSettings.
settings::Dictionary& dictOf(settings::Store& s, BindingKind kind) {
  switch (PopupBindingCore::dictionaryOf(kind)) {
    case BoundDictionary::LocalSettings:
      return *s.LocalSettings;
    case BoundDictionary::GlobalPreferences:
      return *s.GlobalPreferences;
    case BoundDictionary::SignatureSettings:
      return *s.SignatureSettings;
    default:
      return *s.MasterItemSettings;
  }
}

const QStringList kRows = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

}  // namespace

TEST(PopupBindingCore, OpenOrderPerKind) {
  struct Case {
    BindingKind kind;
    QStringList events;      // raised during open
    bool writesOpenHandler;  // a selection made by the Open handler is stored
  } cases[] = {
      {BindingKind::SignaturePopupClass, {}, false},
      {BindingKind::MasterItemPopupClass, {"Open"}, false},
      {BindingKind::PreferencesPopupClass, {"LoadMenus", "Open"}, false},
      {BindingKind::LocalSettingsPopupClass, {"LoadMenus"}, false},
      {BindingKind::SignaturePopupTextClass, {"Open", "Change"}, true},
      {BindingKind::MasterItemPopupClassWithItem, {"LoadItems"}, false},
      {BindingKind::PreferencesPopupNameMatchClass, {"LoadMenus", "Open", "Change"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    settings::ScopedStore store;
    PopupHarness h(c.kind, kRows);
    // Selects row 2 while open is still running. Kinds that raise no Open never get here, so their
    // false is plain; MasterItemPopupClass and PreferencesPopupClass do get here, and must neither
    // store the row nor raise Change.
    h.onEvent = [&](ControlEvent e) {
      if (e == ControlEvent::Open) h.view.select(2, true);
    };
    h.core.open(QStringLiteral("Pop"));
    EXPECT_EQ(h.events, c.events);
    EXPECT_TRUE(h.core.opened());
    EXPECT_EQ(dictOf(store.store(), c.kind).hasKey(QStringLiteral("Pop")), c.writesOpenHandler);
  }
}

TEST(PopupBindingCore, IndexPopupsRestoreAndGuardTheIndex) {
  for (BindingKind kind : {BindingKind::SignaturePopupClass, BindingKind::PreferencesPopupClass,
                           BindingKind::LocalSettingsPopupClass, BindingKind::MasterItemPopupClass}) {
    SCOPED_TRACE(int(kind));
    settings::ScopedStore store;
    settings::Dictionary& dict = dictOf(store.store(), kind);

    struct Restore {
      Value stored;
      int shown;
    } restores[] = {{Value(), 0}, {Value(2), 2}, {Value(7), 0}, {Value(-1), 0}, {Value("1"), 1}};
    for (const Restore& r : restores) {
      if (r.stored.isNone())
        dict.remove(QStringLiteral("Pop"));
      else
        dict.set(QStringLiteral("Pop"), r.stored);
      PopupHarness h(kind, kRows);
      h.core.open(QStringLiteral("Pop"));
      EXPECT_EQ(h.view.current, r.shown);
      if (kind != BindingKind::MasterItemPopupClass) {
        // For these kinds the fallback counts as the opened value too: a stored 7 gives 0, not -1.
        EXPECT_EQ(h.core.openedValue(), r.shown);
      }
    }

    // A change is stored as an Int32 before Change is raised.
    PopupHarness h(kind, kRows);
    h.core.open(QStringLiteral("Pop"));
    // -5 is no row index, so a Change that was not raised can't pass for a stored value.
    int seen = -5;
    h.onEvent = [&](ControlEvent) { seen = dict.value(QStringLiteral("Pop")).toInt(); };
    h.view.select(2, true);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(dict.value(QStringLiteral("Pop")).kind(), Value::Kind::Integer);

    // No row selected: -1 is never stored, neither by a change nor a commit.
    h.view.select(-1, true);
    h.core.updateDictionary(QStringLiteral("Pop"));
    EXPECT_EQ(dict.value(QStringLiteral("Pop")).toInt(), 2);
  }
}

// The index goes under the name itself and the row's text under the name plus "Text".
TEST(PopupBindingCore, TextVariantStoresIndexAndText) {
  settings::ScopedStore store;
  PopupHarness h(BindingKind::SignaturePopupTextClass, kRows);
  h.core.open(QStringLiteral("Pop"));
  h.view.select(2, true);
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("Pop")).toInt(), 2);
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("PopText")).toText(), QStringLiteral("C"));
  EXPECT_EQ(h.events.last(), QStringLiteral("Change"));
}

// A change stores just the text for these kinds; the tag follows when updateDictionary commits.
TEST(PopupBindingCore, RowTagVariantsCommitTextAndTag) {
  settings::ScopedStore store;
  {
    PopupHarness h(BindingKind::MasterItemPopupClassWithItem, kRows);
    h.view.rows[1].tag = Value(42);
    h.core.open(QStringLiteral("Pop"));
    h.view.select(1, true);
    EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("Pop")).toText(), QStringLiteral("B"));
    EXPECT_FALSE(store->MasterItemSettings->hasKey(QStringLiteral("PopRowtag")));
    h.core.updateDictionary(QStringLiteral("Pop"));
    EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("PopRowtag")), Value(42));
  }
  {
    PopupHarness h(BindingKind::MasterItemComboClassWithItem, {QStringLiteral("5"), QStringLiteral("7")});
    h.view.editable = true;
    h.core.open(QStringLiteral("Sym"));
    // This change is reported under "Pop" by the harness, so the "Sym" values checked below come
    // from the updateDictionary call.
    h.view.select(1, true);
    h.core.updateDictionary(QStringLiteral("Sym"));
    EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("Sym")).toText(), QStringLiteral("7"));
    const Value tag = store->MasterItemSettings->value(QStringLiteral("SymRowtag"));
    EXPECT_EQ(tag.kind(), Value::Kind::Double);
    // The test gives the rows no tags; the stored one is a Double equal to the row's text "7".
    EXPECT_EQ(tag.toDouble(), 7.0);
    // A typed text that matches no row: the commit stores nothing.
    h.view.editText = QStringLiteral("12");
    h.core.updateDictionary(QStringLiteral("Sym"));
    EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("SymRowtag")).toDouble(), 7.0);
  }
}

// The shown row and openedValue part ways when the text isn't found: row 0 is shown, or -1 with no
// rows, while openedValue is -1. Matching ignores case and takes the first hit, so "Times" stops
// at "times" in row 2, before the exact spelling in row 3.
TEST(PopupBindingCore, NameMatchRestoresByTextAndSkipsSeparators) {
  settings::ScopedStore store;
  settings::Dictionary& prefs = *store->GlobalPreferences;
  struct Case {
    QString stored;
    QStringList rows;
    int shown;
    int openedValue;
  } cases[] = {
      {"Times", {"Arial", "-", "times", "Times"}, 2, 2},
      {"", {"Arial", "-", "Courier"}, 0, -1},  // the separator's empty text is no match
      {"Gone", {"Arial", "Courier"}, 0, -1},
      {"x", {}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    prefs.set(QStringLiteral("Pop"), Value(c.stored));
    PopupHarness h(BindingKind::PreferencesPopupNameMatchClass, c.rows);
    h.core.open(QStringLiteral("Pop"));
    EXPECT_EQ(h.view.current, c.shown);
    EXPECT_EQ(h.core.openedValue(), c.openedValue);
    EXPECT_EQ(prefs.value(QStringLiteral("Pop")).toText(), c.stored);  // open writes nothing
  }

  prefs.set(QStringLiteral("Pop"), Value("C"));
  PopupHarness h(BindingKind::PreferencesPopupNameMatchClass, kRows);
  h.core.open(QStringLiteral("Pop"));
  h.view.select(0, true);
  EXPECT_EQ(prefs.value(QStringLiteral("Pop")).toText(), QStringLiteral("A"));
  EXPECT_EQ(prefs.value(QStringLiteral("PopRowTag")), Value(0));
  EXPECT_EQ(prefs.value(QStringLiteral("PopListindex")), Value(0));

  // Rows rebuilt in another order: the stored text is found again and the
  // new index written.
  h.onEvent = [&](ControlEvent e) {
    // The rows are replaced inside LoadMenus, so the search for the stored text must come after
    // that event: "A" moves from row 0 to row 2.
    if (e == ControlEvent::LoadMenus) h.view.setRows({"Z", "Y", "A"});
  };
  h.events.clear();
  h.core.reloadItems(QStringLiteral("Pop"));
  EXPECT_EQ(h.view.current, 2);
  EXPECT_EQ(prefs.value(QStringLiteral("PopListindex")), Value(2));
  EXPECT_EQ(h.events, (QStringList{"LoadMenus", "Change"}));

  // Set directly, without onChange, so the index 1 found below can only come from close. Close
  // refreshes the index but leaves the text "A", although row 1 reads "Y".
  h.view.current = 1;
  h.core.close(QStringLiteral("Pop"));
  EXPECT_EQ(prefs.value(QStringLiteral("PopListindex")), Value(1));
  EXPECT_EQ(prefs.value(QStringLiteral("Pop")).toText(), QStringLiteral("A"));
}

namespace {
// Both lists are captured by value, so the source stays usable after this returns. An empty list
// here still means a successful read, unlike an empty optional.
MachineListSource machines(QVector<MachineRow> own, QVector<MachineRow> all) {
  MachineListSource s;
  s.userMachines = [own] { return std::optional<QVector<MachineRow>>(own); };
  s.allMachines = [all] { return std::optional<QVector<MachineRow>>(all); };
  return s;
}
}  // namespace

TEST(PopupBindingCore, PressListRowsAndRestoreByTag) {
  settings::ScopedStore store;
  PopupHarness h(BindingKind::SignatureMachinePopupClass);
  h.core.setMachineSource(machines({{5, "Mine"}, {9, "-"}}, {{1, "Big"}, {5, "Mine"}, {9, "-"}}));
  // Only the tag is stored, so the row must be found through it.
  store->SignatureSettings->set(QStringLiteral("PopRowTag"), Value(5));
  h.core.open(QStringLiteral("Pop"));

  QStringList texts;
  for (const auto& r : h.view.rows) texts << (r.separator ? QStringLiteral("|") : r.text);
  // Rows 0 to 2 are fixed, 3 and 4 are the user's presses, 5 divides the blocks and 6 to 8 list
  // all presses. A "-" becomes a separator in the user's block but stays plain text in the other.
  EXPECT_EQ(texts,
            (QStringList{"Custom Printing Machine", "Edit Machine List..", "|", "Mine", "|", "|", "Big", "Mine", "-"}));
  // Tag 5 occurs in rows 3 and 7, and the first one wins.
  EXPECT_EQ(h.view.current, 3);  // the user block, not the second listing
  EXPECT_EQ(h.core.openedValue(), 3);
  EXPECT_EQ(h.events, QStringList{"Open"});
  EXPECT_FALSE(store->SignatureSettings->hasKey(QStringLiteral("Pop")));

  h.view.select(6, true);
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("Pop")).toText(), QStringLiteral("Big"));
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("PopRowTag")), Value(1));
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("PopListindex")), Value(6));
}

TEST(PopupBindingCore, PressListEdgeCases) {
  settings::ScopedStore store;
  {  // No user presses: no separator before the block of all presses.
    PopupHarness h(BindingKind::SignatureMachinePopupClass);
    h.core.setMachineSource(machines({}, {{1, "Big"}}));
    h.core.open(QStringLiteral("Pop"));
    // Three fixed rows plus "Big".
    EXPECT_EQ(h.view.count(), 4);
    EXPECT_EQ(h.view.current, 0);  // absent tag
    // Closed on the row it opened on, it adds no press to the job.
    h.core.close(QStringLiteral("Pop"));
    EXPECT_FALSE(store->SignatureSettings->hasKey(QStringLiteral("Pop")));
    EXPECT_FALSE(store->SignatureSettings->hasKey(QStringLiteral("PopListindex")));
    // Going to row 3 and back ends on the opening row, but it has now been chosen, so it is stored
    // where the untouched close stored nothing.
    h.view.select(3, true);
    h.view.select(0, true);
    h.core.close(QStringLiteral("Pop"));
    EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("Pop")).toText(),
              QStringLiteral("Custom Printing Machine"));
    EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("PopListindex")), Value(0));
  }
  {  // The database could not be read: the fixed rows stay.
    PopupHarness h(BindingKind::SignatureMachinePopupClass);
    MachineListSource failing;
    // An empty optional reports a failed read. It leaves 3 rows, where the empty list in the block
    // above still let "Big" be added as the fourth.
    failing.userMachines = [] { return std::optional<QVector<MachineRow>>(); };
    h.core.setMachineSource(failing);
    h.core.open(QStringLiteral("Pop"));
    EXPECT_EQ(h.view.count(), 3);
  }
  {  // A deleted press opens on row 0.
    store->SignatureSettings->set(QStringLiteral("PopRowTag"), Value(77));
    PopupHarness h(BindingKind::SignatureMachinePopupClass);
    h.core.setMachineSource(machines({}, {{1, "Big"}}));
    h.core.open(QStringLiteral("Pop"));
    EXPECT_EQ(h.view.current, 0);
    // -1 tells this fallback to row 0 apart from a tag that was found.
    EXPECT_EQ(h.core.openedValue(), -1);
  }
}

TEST(PopupBindingCore, EditMachineListIsACommandNotAPress) {
  settings::ScopedStore store;
  PopupHarness h(BindingKind::SignatureMachinePopupClass);
  h.core.setMachineSource(machines({}, {{1, "Big"}, {2, "Small"}}));
  int edits = 0;
  h.core.setEditMachineList([&] { ++edits; });
  h.core.open(QStringLiteral("Pop"));
  // With no user presses, "Big" is row 3 and "Small" row 4.
  h.view.select(4, true);  // Small
  h.events.clear();

  // Row 1 runs the callback and the view returns to row 4. No event is raised and the stored press
  // stays "Small", so the command never replaces the choice made before it.
  h.view.select(1, true);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(h.view.current, 4);
  EXPECT_TRUE(h.events.isEmpty());
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("Pop")).toText(), QStringLiteral("Small"));
  EXPECT_EQ(store->SignatureSettings->value(QStringLiteral("PopListindex")), Value(4));
}
