/*
 * Runs the integer field binding over a fake text view and a temporary settings store. Typing
 * arrives through textChanged, leaving through lostFocus, which rewrites the text as a rounded
 * whole number, and a commit through updateDictionary. The kinds differ in when and how they
 * store: the signature field as an integer on commit, the master item field as a double while
 * typing, the local field as text on commit, and the plain field not at all.
 */
#include <gtest/gtest.h>

#include "BoundFakes.h"
#include "controls/bound/IntegerFieldCore.h"
#include "controls/bound/NumberText.h"
#include "settings/Store.h"

using namespace controls;
using controls::testing::eventName;
using controls::testing::FakeText;
using settings::Value;

namespace {
// The core is built from view and its callback writes to events, so both are declared before it.
// The view's hook needs the finished core and is therefore set in the body.
struct FieldHarness {
  FakeText view;
  QStringList events;
  IntegerFieldCore core;
  explicit FieldHarness(BindingKind kind) : core(kind, view, [this](ControlEvent e) { events << eventName(e); }) {
    view.onChange = [this] { core.textChanged(QStringLiteral("Num")); };
  }
  void type(const QString& t) { view.setText(t); }
};
}  // namespace

TEST(IntegerFieldCore, ConversionsRoundAndClamp) {
  // A leading number is enough and the rest is dropped, text without one gives 0, and values
  // beyond 32 bits stop at the nearest limit. The lowest limit is written as a subtraction because
  // 2147483648 does not fit an int literal.
  struct Case {
    const char* text;
    qint32 plain;
  } cases[] = {{"12", 12},
               {"12.6", 13},
               {"12.4", 12},
               {"7 pages", 7},
               {"abc", 0},
               {"", 0},
               {"-3", -3},
               {"4.7abc", 5},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(IntegerFieldCore::plainInteger(QString::fromLatin1(c.text)), c.plain) << c.text;
  }
  const QLocale german(QLocale::German);
  // The decimal separator comes from the locale passed in, a comma for German and a point for the
  // C locale.
  EXPECT_DOUBLE_EQ(localeLeadingNumber(QStringLiteral("1,5 cm"), german), 1.5);
  EXPECT_DOUBLE_EQ(localeLeadingNumber(QStringLiteral("-2,25"), german), -2.25);
  EXPECT_DOUBLE_EQ(localeLeadingNumber(QStringLiteral("1.5"), QLocale::c()), 1.5);
}

TEST(IntegerFieldCore, SignatureFieldStoresOnlyOnCommit) {
  settings::ScopedStore store;
  settings::Dictionary& dict = *store->SignatureSettings;
  {
    FieldHarness h(BindingKind::SignatureIntegerFieldClass);
    // Opening on an absent key sets the text to 0, which is heard as a TextChange before Open.
    h.core.open(QStringLiteral("Num"));
    EXPECT_EQ(h.view.t, QStringLiteral("0"));
    EXPECT_EQ(h.core.openedValue(), 0);
    EXPECT_FALSE(dict.hasKey(QStringLiteral("Num")));
    EXPECT_EQ(h.events, (QStringList{"TextChange", "Open"}));
    // Committed as it opened, it adds no key; typed, it does.
    h.core.updateDictionary(QStringLiteral("Num"));
    EXPECT_FALSE(dict.hasKey(QStringLiteral("Num")));
    h.type(QStringLiteral("3"));
    h.core.updateDictionary(QStringLiteral("Num"));
    EXPECT_EQ(dict.value(QStringLiteral("Num")), Value(3));
  }
  // The first harness is gone by now, so the second one opens afresh, on a stored value.
  dict.set(QStringLiteral("Num"), Value(12));
  FieldHarness h(BindingKind::SignatureIntegerFieldClass);
  h.core.open(QStringLiteral("Num"));
  EXPECT_EQ(h.view.t, QStringLiteral("12"));
  h.type(QStringLiteral("30"));
  // The field's own value follows the typing at once, while the dictionary holds 12 until the
  // commit.
  EXPECT_EQ(h.core.GetBaseValue(), 30);
  EXPECT_EQ(dict.value(QStringLiteral("Num")).toInt(), 12);
  h.core.updateDictionary(QStringLiteral("Num"));
  EXPECT_EQ(dict.value(QStringLiteral("Num")), Value(30));

  // Leaving reads the leading 4.7, rounds it and shows 5; the letters are dropped.
  h.type(QStringLiteral("4.7abc"));
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("5"));
  EXPECT_EQ(h.events.last(), QStringLiteral("LostFocus"));
  h.type(QStringLiteral("-3"));
  h.core.lostFocus();
  EXPECT_EQ(h.core.GetBaseValue(), -3);
  h.type(QStringLiteral("123456789012345"));
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("2147483647"));
  // The opened value is still the 12 loaded at the start, after several edits and a commit.
  EXPECT_EQ(h.core.openedValue(), 12);
}

TEST(IntegerFieldCore, MasterItemFieldWritesDoublesWhileTyping) {
  settings::ScopedStore store;
  settings::Dictionary& dict = *store->MasterItemSettings;
  FieldHarness h(BindingKind::MasterItemIntegerFieldClass);
  h.type(QStringLiteral("9"));  // before open: heard, not written
  EXPECT_FALSE(dict.hasKey(QStringLiteral("Num")));
  EXPECT_EQ(h.events, QStringList{"TextChange"});
  h.core.open(QStringLiteral("Num"));

  h.core.SetBaseValue(8);
  EXPECT_EQ(dict.value(QStringLiteral("Num")).kind(), Value::Kind::Double);
  EXPECT_EQ(dict.value(QStringLiteral("Num")).toDouble(), 8.0);

  // While typing, the dictionary gets the number with its fraction, but GetBaseValue stays at the
  // 8 set before. Leaving the field rounds both the text and the stored number to 13.
  h.type(QStringLiteral("12.6"));
  EXPECT_EQ(dict.value(QStringLiteral("Num")).toDouble(), 12.6);
  EXPECT_EQ(h.core.GetBaseValue(), 8);
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("13"));
  EXPECT_EQ(dict.value(QStringLiteral("Num")).toDouble(), 13.0);
  // The same number written as an integer is no change: it stays as stored.
  h.core.updateDictionary(QStringLiteral("Num"));
  // The comparison by sameAs looks at the number and not its kind, so a commit of 13 over 13.0
  // leaves the stored double in place.
  EXPECT_TRUE(dict.value(QStringLiteral("Num")).sameAs(Value(13)));
  EXPECT_EQ(dict.value(QStringLiteral("Num")).kind(), Value::Kind::Double);
}

TEST(IntegerFieldCore, PlainFieldKeepsItsNumberInTheText) {
  settings::ScopedStore store;
  FieldHarness h(BindingKind::IntegerFieldClass);
  h.core.open(QStringLiteral("Num"));
  h.type(QStringLiteral("12.7"));
  // Until the field is left, the fraction is cut off and 12.7 counts as 12; lostFocus rounds, and
  // from then on the value is 13.
  EXPECT_EQ(h.core.GetBaseValue(), 12);
  h.core.lostFocus();
  EXPECT_EQ(h.view.t, QStringLiteral("13"));
  EXPECT_EQ(h.core.GetBaseValue(), 13);
  // Text given to SetValue keeps its fraction but loses leading zeros, so 007 becomes 7.
  h.core.SetValue(QStringLiteral("2.5"));
  EXPECT_EQ(h.view.t, QStringLiteral("2.5"));
  h.core.SetValue(QStringLiteral("007"));
  EXPECT_EQ(h.view.t, QStringLiteral("7"));
  h.core.SetValue(-4);
  EXPECT_EQ(h.view.t, QStringLiteral("-4"));
  h.core.updateDictionary(QStringLiteral("Num"));
  EXPECT_TRUE(store->SignatureSettings->isEmpty());
}

TEST(IntegerFieldCore, LocalFieldShowsStoredTextAndSavesOnlyOnCommit) {
  settings::ScopedStore store;
  settings::Dictionary& dict = *store->LocalSettings;
  // This kind stores text, so the dictionary can hold something that is not a pure number, and
  // opening shows it as it stands.
  dict.set(QStringLiteral("Num"), Value("12 abc"));
  FieldHarness h(BindingKind::LocalsettingsIntegerFieldClass);
  h.core.open(QStringLiteral("Num"));
  EXPECT_EQ(h.view.t, QStringLiteral("12 abc"));
  h.type(QStringLiteral("40.6"));
  EXPECT_EQ(dict.value(QStringLiteral("Num")).toText(), QStringLiteral("12 abc"));  // cancel keeps it
  h.core.updateDictionary(QStringLiteral("Num"));
  // The commit rounds 40.6 although the field was not left first, and stores the result as the
  // text 41.
  EXPECT_EQ(dict.value(QStringLiteral("Num")), Value("41"));
}
