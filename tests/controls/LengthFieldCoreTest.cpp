/*
 * Runs the length field binding over a fake text view, with millimetres as the current unit and
 * lengths held in points. Typed text is read as a number with an optional unit and, in the bound
 * kinds, stored at once if the field is open; leaving the field redraws the text, rounded. The
 * exact length is kept apart from that text, and several tests guard the separation. Unreadable
 * text brings back the length from before the edit and shows one message. An MmStore must exist
 * before a harness, because the core is not handed its settings or unit.
 */
#include <gtest/gtest.h>

#include "BoundFakes.h"
#include "base/MessageService.h"
#include "controls/bound/LengthFieldCore.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"

using namespace controls;
using controls::testing::eventName;
using controls::testing::FakeText;
using settings::Value;

namespace {

// Points in one millimetre, 72 / 25.4: 254 mm times this is 720 points, or 10 inches.
const double kMm = 2.834645669291339;

// Millimetres current with one decimal at most, "." as the separator.
struct MmStore {
  explicit MmStore(const QLocale& locale = QLocale::c()) {
    // The store member is constructed before this body runs, although it is declared below. That
    // order is needed because ApplyUnitRow is not told which store to use, so the ScopedStore has
    // to be in place first.
    settings::SetFactoryGlobalPreferences(*store->GlobalPreferences);
    store->units.locale = locale;
    settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", kMm});
  }
  settings::ScopedStore store;
};

// The key is supplied as a function, so the calls on the core take no name. The core is declared
// last because it is built from view and its callback writes to events.
struct LengthHarness {
  FakeText view;
  QStringList events;
  LengthFieldCore core;
  explicit LengthHarness(BindingKind kind)
      : core(
            kind, view, [] { return QStringLiteral("Len"); }, [this](ControlEvent e) { events << eventName(e); }) {
    view.onChange = [this] { core.textChanged(); };
  }
  void type(const QString& t) { view.setText(t); }
  // Passes through the field without typing, the case in which the rounded text must not be read
  // back as the length.
  void tabThrough() {
    core.gotFocus();
    core.lostFocus();
  }
};

}  // namespace

TEST(LengthDisplay, RuleTable) {
  MmStore mm;
  // Size fields round to one decimal and drop a trailing zero, so 9.96 becomes 10.0 and shows as
  // 10. The creep field keeps one decimal even for whole numbers and further ones where needed: 2
  // shows as 2.0, and 0.05 is not rounded away. The plain-number kind has no unit.
  struct Case {
    BindingKind kind;
    int automode;
    double value;  // in the current unit
    const char* shown;
  } cases[] = {
      {BindingKind::SignatureSizeFieldClass, 0, 9.96, "10 mm"},
      {BindingKind::SignatureSizeFieldClass, 0, 10.123, "10.1 mm"},
      {BindingKind::SignatureSizeFieldClass, 0, 0, "0 mm"},
      {BindingKind::SignatureSizeFieldClass, 0, -5.26, "-5.3 mm"},
      {BindingKind::SignatureSizeFieldClass, 0, 254, "254 mm"},
      {BindingKind::SignatureSizeFieldClass, 1, 12, "Auto"},
      {BindingKind::MasterItemSizeFieldClass, 1, 12, "12 mm"},  // no Auto in this kind
      {BindingKind::SignatureCreepSizeFieldClass, 0, 2, "2.0 mm"},
      {BindingKind::SignatureCreepSizeFieldClass, 0, 0.05, "0.05 mm"},
      {BindingKind::SignatureDoubleFieldClass, 0, 2, "2"},
      {BindingKind::SignatureDoubleFieldClass, 0, 2.34, "2.3"},
  };
  for (const Case& c : cases) {
    LengthHarness h(c.kind);
    h.core.Automode = c.automode;
    EXPECT_EQ(h.core.Displayformatedtext(c.value), QLatin1String(c.shown)) << c.value;
  }
  LengthHarness d(BindingKind::SignatureDoubleFieldClass);
  d.core.SetBaseValue(2.34);
  // For the plain number this string is rounded like the display. For a size field it is the
  // length in points, without a unit and not converted to millimetres.
  EXPECT_EQ(d.core.GetBaseValueString(), QStringLiteral("2.3"));
  LengthHarness s(BindingKind::SignatureSizeFieldClass);
  s.core.SetBaseValue(612.5);
  EXPECT_EQ(s.core.GetBaseValueString(), QStringLiteral("612.5"));
}

TEST(LengthDisplay, CommaLocaleRoundTrips) {
  MmStore mm(QLocale(QLocale::German, QLocale::Germany));
  LengthHarness h(BindingKind::SignatureSizeFieldClass);
  h.core.open();
  // Read with the German comma this is 1.5 mm, or 4.252 points. Under the C locale the same text
  // counts as no length, as a later test shows.
  h.type(QStringLiteral("1,5"));
  EXPECT_NEAR(h.core.GetBaseValue(), 1.5 * kMm, 1e-9);
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("1,5 mm"));
  EXPECT_NEAR(h.core.GetBaseValue(), 1.5 * kMm, 1e-9);
}

TEST(LengthField, TypingStoresAndLeavingShowsTheUnit) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->SignatureSettings;
  LengthHarness h(BindingKind::SignatureSizeFieldClass);
  h.core.open();
  EXPECT_EQ(h.view.t, QStringLiteral("0 mm"));
  EXPECT_FALSE(dict.hasKey(QStringLiteral("Len")));
  // In this kind the text set by opening is not reported as a TextChange.
  EXPECT_EQ(h.events, QStringList{"Open"});

  // A unit in the text takes precedence over the current one: 10 in is stored as 720 points while
  // typing and shown as 254 mm on leaving.
  h.type(QStringLiteral("10 in"));
  EXPECT_DOUBLE_EQ(dict.value(QStringLiteral("Len")).toDouble(), 720.0);
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("254 mm"));
  EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 720.0, 1e-3);

  // This is 28.695 points. Reading the rounded 10.1 mm back would leave 28.630, far outside the
  // tolerance.
  h.type(QStringLiteral("10.123"));
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("10.1 mm"));
  EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 10.123 * kMm, 1e-9);

  // Collects the messages from here to the end of the test, so it has to exist before the field is
  // left with bad text.
  base::FakeMessageService shown;
  h.type(QStringLiteral("abc"));
  EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 10.123 * kMm, 1e-9);
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("10.1 mm"));
  EXPECT_EQ(shown.shown.size(), 1);
  EXPECT_EQ(h.events.last(), QStringLiteral("LostFocus"));
}

// A text that is not wholly a number and a unit is no length: the field
// keeps the length it had before the edit, in the settings and on show, and
// says so once, whether it is left or committed with the text in it. A
// fraction is not read as its numerator.
TEST(LengthField, ATextThatIsNoLengthKeepsTheLengthBefore) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->SignatureSettings;
  // The list covers fractions, trailing text, an unknown unit, a second number, hexadecimal, a
  // comma where the locale uses a point, a number too large for a double, and a unit without a
  // number.
  const char* refused[] = {"1/3 mm", "1/8 in", "12abc", "abc", "", "3 mmm", "3 mm 4", "0x10", "1,5", "1e999 mm", "mm"};
  for (bool committed : {false, true}) {
    for (const char* typed : refused) {
      SCOPED_TRACE(::testing::Message() << '"' << typed << '"' << (committed ? " committed" : " left"));
      // Created inside the loop, so the count of one message applies to each text separately.
      base::FakeMessageService shown;
      dict.set(QStringLiteral("Len"), Value(3 * kMm));
      LengthHarness h(BindingKind::SignatureSizeFieldClass);
      h.core.open();
      h.core.gotFocus();
      // Typed a key at a time: "1" on the way to "1/3 mm" is a length, and
      // is no longer once the "/" follows.
      const QString text = QString::fromLatin1(typed);
      for (qsizetype n = 1; n <= text.size(); ++n) h.type(text.left(n));
      // An empty text gives the loop above nothing to type, so a key is typed and removed again to
      // make a real edit.
      if (text.isEmpty()) {
        h.type(QStringLiteral("3"));
        h.type(QString());
      }
      // Checked before the field is left or committed: a shorter text on the way, such as 12
      // before 12abc, stored a length of its own, so the old 3 mm must return as soon as the text
      // becomes unreadable.
      EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 3 * kMm, 1e-9);
      if (committed)
        h.core.updateDictionary();
      else
        h.core.lostFocus();
      EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 3 * kMm, 1e-9);
      EXPECT_NEAR(h.core.GetBaseValue(), 3 * kMm, 1e-9);
      EXPECT_EQ(h.view.t, QStringLiteral("3 mm"));
      ASSERT_EQ(shown.shown.size(), 1);
      EXPECT_EQ(shown.shown[0].message, QStringLiteral("\"%1\" is not a length.").arg(text.trimmed()));
      EXPECT_EQ(shown.shown[0].explanation,
                "Type a number, and a unit if you like: mm, cm, in or pt (for example 3.5 mm). The field keeps its "
                "length of 3 mm.");
      // Told once: leaving it again says nothing more.
      h.core.gotFocus();
      h.core.lostFocus();
      EXPECT_EQ(shown.shown.size(), 1);
    }
  }
  // A number with its unit, or alone, is taken as before, blanks and case
  // as the user likes.
  const struct {
    // Without a unit the number counts in millimetres, so 0.5 is 0.5 mm. The inch mark gives 72
    // points, and signs and exponents belong to the number: 2e1 mm is 20 mm.
    const char* typed;
    double points;
  } taken[] = {{"2mm", 2 * kMm}, {" 2 MM ", 2 * kMm},  {"2 Millimeters", 2 * kMm}, {"1\"", 72},
               {"-2 pt", -2},    {"2e1 mm", 20 * kMm}, {"0.5", 0.5 * kMm}};
  for (const auto& t : taken) {
    SCOPED_TRACE(t.typed);
    base::FakeMessageService shown;
    LengthHarness h(BindingKind::SignatureSizeFieldClass);
    h.core.open();
    h.type(QString::fromLatin1(t.typed));
    h.core.lostFocus();
    EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), t.points, 1e-9);
    EXPECT_TRUE(shown.shown.isEmpty());
  }
  // The plain-number field takes a number alone, with its per cent sign.
  base::FakeMessageService shown;
  dict.set(QStringLiteral("Len"), Value(100.0));
  LengthHarness scale(BindingKind::SignatureDoubleFieldClass);
  scale.core.open();
  // Taken by its leading number, this would store 1 in place of 100.
  scale.type(QStringLiteral("1/2"));
  scale.core.lostFocus();
  EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 100.0);
  EXPECT_EQ(scale.view.t, QStringLiteral("100"));
  ASSERT_EQ(shown.shown.size(), 1);
  EXPECT_EQ(shown.shown[0].message, QStringLiteral("\"1/2\" is not a number."));
  EXPECT_EQ(shown.shown[0].explanation,
            QStringLiteral("Type a number, for example 95.5. The field keeps its value of 100."));
  // The blank before the per cent sign is accepted, and the message count stays at the one from
  // the refused text.
  scale.type(QStringLiteral("95.5 %"));
  scale.core.lostFocus();
  EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 95.5);
  EXPECT_EQ(shown.shown.size(), 1);
}

TEST(LengthField, TabbingThroughNeverChangesTheLength) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->GlobalPreferences;
  // The rounded display differs from these lengths: 0.25 points shows as 0.1 mm, which read back
  // would be 0.283 points. The comparisons below are exact, since even a tiny difference would
  // mean that the length had gone through a conversion.
  for (double stored : {0.25, 0.1, 1000.0 / 3}) {
    dict.set(QStringLiteral("Len"), Value(stored));
    LengthHarness h(BindingKind::PreferencesSizeFieldClass);
    h.core.open();
    h.tabThrough();
    h.tabThrough();
    EXPECT_EQ(h.core.GetBaseValue(), stored);
    EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), stored);
    // Redisplays store the exact length too.
    h.core.Update();
    EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), stored);
  }
}

// A field opened on a key its dictionary does not hold shows 0; committed so,
// it adds no key (a window's OK on nothing changed leaves the job as it was).
// Once something is typed, the commit stores it; a page cell's field is
// committed with its cell whole.
TEST(LengthField, ACommitOfAnUntouchedFieldAddsNoKey) {
  MmStore mm;
  for (const BindingKind kind : {BindingKind::SignatureSizeFieldClass, BindingKind::PreferencesSizeFieldClass,
                                 BindingKind::SignatureDoubleFieldClass}) {
    settings::Dictionary& dict =
        kind == BindingKind::PreferencesSizeFieldClass ? *mm.store->GlobalPreferences : *mm.store->SignatureSettings;
    // The first and third kinds share a dictionary and a key, so the entry written in the first
    // round has to go before the third.
    dict.remove(QStringLiteral("Len"));
    LengthHarness h(kind);
    h.core.open();
    h.tabThrough();
    // The field shows a 0 at this point, and a commit that simply wrote what it holds would add
    // the key.
    h.core.updateDictionary();
    EXPECT_FALSE(dict.hasKey(QStringLiteral("Len"))) << int(kind);
    h.type(QStringLiteral("3"));
    h.core.updateDictionary();
    EXPECT_TRUE(dict.hasKey(QStringLiteral("Len"))) << int(kind);
  }
  settings::Dictionary& cell = *mm.store->MasterItemSettings;
  LengthHarness h(BindingKind::MasterItemSizeFieldClass);
  h.core.open();
  h.core.updateDictionary();
  EXPECT_TRUE(cell.hasKey(QStringLiteral("Len")));
}

// Leaving an edited field keeps what was typed, whatever the field then
// shows: the rounded text is never read back, in any kind of field.
TEST(LengthField, LeavingKeepsTheTypedLengthInEveryKind) {
  MmStore mm;
  // The held value is in points, except for the plain number, which has no unit. For example 0.04
  // in is 2.88 points or 1.016 mm, shown as 1 mm. The same 1pt shows as 0.4 mm in a size field but
  // as 0.3527778 mm in the creep field, which does not round to one decimal.
  struct Case {
    BindingKind kind;
    settings::Dictionary* dict;  // none: the kind stores nothing
    const char* typed;
    double held;
    const char* shown;
  } cases[] = {
      {BindingKind::SignatureSizeFieldClass, mm.store->SignatureSettings.get(), "1pt", 1.0, "0.4 mm"},
      {BindingKind::PreferencesSizeFieldClass, mm.store->GlobalPreferences.get(), "10.123", 10.123 * kMm, "10.1 mm"},
      {BindingKind::LocalSettingsSizeFieldClass, mm.store->LocalSettings.get(), "0.25 pt", 0.25, "0.1 mm"},
      {BindingKind::MasterItemSizeFieldClass, mm.store->MasterItemSettings.get(), "10.123", 10.123 * kMm, "10.1 mm"},
      {BindingKind::SignatureCreepSizeFieldClass, mm.store->SignatureSettings.get(), "1pt", 1.0, "0.3527778 mm"},
      {BindingKind::SizeFieldClass, nullptr, "0.04 in", 2.88, "1 mm"},
      {BindingKind::SignatureDoubleFieldClass, mm.store->SignatureSettings.get(), "33.333", 33.333, "33.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Several kinds store under this key in the same dictionary, so a value from an earlier round
    // must not be loaded. Clearing empties the dictionary without replacing it, and the raw
    // pointers in the table stay valid.
    mm.store->SignatureSettings->clear();
    LengthHarness h(c.kind);
    h.core.open();
    // Drops the events of opening, so the list compared at the end begins with the first GotFocus.
    h.events.clear();
    h.core.gotFocus();
    h.type(QString::fromLatin1(c.typed));
    h.core.lostFocus();
    EXPECT_EQ(h.view.t, QLatin1String(c.shown));
    EXPECT_NEAR(h.core.GetBaseValue(), c.held, 1e-9);
    if (c.dict) {
      EXPECT_NEAR(c.dict->value(QStringLiteral("Len")).toDouble(), c.held, 1e-9);
    }
    // Leaving it again, unedited, changes nothing either.
    h.core.gotFocus();
    h.core.lostFocus();
    EXPECT_NEAR(h.core.GetBaseValue(), c.held, 1e-9);
    if (c.dict) {
      EXPECT_NEAR(c.dict->value(QStringLiteral("Len")).toDouble(), c.held, 1e-9);
    }
    if (c.kind == BindingKind::MasterItemSizeFieldClass) {  // the page-cell field tells its window of changes only
      // The two TextChange entries are the typing and the redraw as 10.1 mm on leaving. Neither
      // leaving reports LostFocus, and the second one, without an edit, adds no event at all.
      EXPECT_EQ(h.events, (QStringList{"GotFocus", "TextChange", "TextChange", "GotFocus"}));
    }
  }
}

TEST(LengthField, AutoModeLeavesTheLengthAlone) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->SignatureSettings;
  dict.set(QStringLiteral("Len"), Value(100.0));
  LengthHarness h(BindingKind::SignatureSizeFieldClass);
  // Set before open, so that the field already opens showing Auto.
  h.core.Automode = 1;
  h.core.open();
  EXPECT_EQ(h.view.t, QStringLiteral("Auto"));
  // Typed text is dropped in Auto mode, and the field holds on to the 100 points it loaded.
  h.type(QStringLiteral("5"));
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("Auto"));
  EXPECT_EQ(h.core.GetBaseValue(), 100.0);
  EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 100.0);
  // The dictionary is changed behind the field to show that a commit still writes in Auto mode,
  // and that it writes the length held and not the word on show.
  dict.set(QStringLiteral("Len"), Value(1.0));
  h.core.updateDictionary();
  EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 100.0);
}

TEST(LengthField, SetBaseValueStoresOnlyOnceOpened) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->LocalSettings;
  LengthHarness h(BindingKind::LocalSettingsSizeFieldClass);
  h.core.SetBaseValue(0.25);
  EXPECT_EQ(h.view.t, QStringLiteral("0.1 mm"));
  EXPECT_FALSE(dict.hasKey(QStringLiteral("Len")));
  h.core.open();
  // The same call now stores 0.25 points itself, not the 0.1 mm on show.
  h.core.SetBaseValue(0.25);
  EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 0.25);
  EXPECT_EQ(dict.value(QStringLiteral("Len")).kind(), Value::Kind::Double);
}

TEST(LengthField, UnboundKindsNeverStore) {
  MmStore mm;
  {
    LengthHarness h(BindingKind::SizeFieldClass);
    h.core.open();
    h.type(QStringLiteral("12"));
    h.core.lostFocus();
    h.core.SetBaseValue(3);
    h.core.updateDictionary();
    EXPECT_TRUE(mm.store->SignatureSettings->isEmpty());
    EXPECT_NEAR(h.core.GetBaseValue(), 3, 1e-12);
    // Every change is heard, its own redisplays and the opening one included.
    EXPECT_EQ(h.events.count(QStringLiteral("TextChange")), 4);
  }
  {
    LengthHarness h(BindingKind::LbelSizeDisplayClass);
    h.core.open();
    // Opening leaves this kind blank; a text appears once a length is set.
    EXPECT_TRUE(h.view.t.isEmpty());
    h.core.SetBaseValue(10 * kMm);
    EXPECT_EQ(h.view.t, QStringLiteral("10 mm"));
    h.core.updateDictionary();
    EXPECT_TRUE(mm.store->SignatureSettings->isEmpty());
  }
}

TEST(LengthField, PlainNumberAndCreepVariants) {
  MmStore mm;
  settings::Dictionary& dict = *mm.store->SignatureSettings;
  {
    LengthHarness h(BindingKind::SignatureDoubleFieldClass);
    h.core.open();
    // The sign is dropped and the number is stored as typed, with no unit conversion.
    h.type(QStringLiteral("150.5%"));
    EXPECT_EQ(dict.value(QStringLiteral("Len")).toDouble(), 150.5);
    h.core.lostFocus();
    EXPECT_EQ(h.view.t, QStringLiteral("150.5"));
  }
  {
    LengthHarness h(BindingKind::SignatureCreepSizeFieldClass);
    h.core.open();
    // One decimal could not show 0.05 mm. The creep field stores the full 0.1417 points and keeps
    // both decimals in its text.
    h.type(QStringLiteral("0.05"));
    EXPECT_NEAR(dict.value(QStringLiteral("Len")).toDouble(), 0.05 * kMm, 1e-12);
    h.core.lostFocus();
    EXPECT_EQ(h.view.t, QStringLiteral("0.05 mm"));
  }
}
