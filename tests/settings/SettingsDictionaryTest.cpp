/*
 * Checks the settings held in memory: the Dictionary of named values, the conversions of a Value,
 * and the Store that holds the shared dictionaries. The first tests use a Dictionary or Value
 * alone. The store tests put a ScopedStore in place first, because the getters take no store
 * argument and read from the one set up there.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "settings/SettingsDictionary.h"
#include "settings/Store.h"

using namespace settings;

TEST(SettingsDictionary, KeysIgnoreCaseAndReplace) {
  Dictionary d;
  d.set("SymbolicPageNumberPopupRowtag", 3);
  EXPECT_TRUE(d.hasKey("SymbolicPageNumberPopuprowtag"));
  EXPECT_EQ(d.value("symbolicpagenumberpopuprowtag").toInt(), 3);
  d.set("SYMBOLICPAGENUMBERPOPUPROWTAG", 4.0);
  // Setting the key in other case replaced the entry, and the kind followed the new value from
  // integer to Double.
  EXPECT_EQ(d.count(), 1);
  EXPECT_EQ(d.valueAt(0).kind(), Value::Kind::Double);
  EXPECT_TRUE(d.remove("symbolicPageNumberPopupRowTag"));
  EXPECT_TRUE(d.isEmpty());
  // Beyond ASCII too.
  d.set(QString::fromUtf8("\u00c4rgerField"), 5);
  EXPECT_EQ(d.value(QString::fromUtf8("\u00e4RGERfield")).toInt(), 5);
  EXPECT_FALSE(d.hasKey("ArgerField"));
}

TEST(SettingsDictionary, RemoveKeepsOtherKeysReachable) {
  Dictionary d;
  for (int i = 0; i < 10; ++i) d.set(QStringLiteral("Key%1").arg(i), i);
  d.remove("key3");
  d.remove("KEY0");
  EXPECT_EQ(d.count(), 8);
  // Taking out one key from the middle and then the first leaves eight, and each survivor must
  // still be found under its own name.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(d.hasKey(QStringLiteral("key%1").arg(i)), i != 3 && i != 0);
  EXPECT_EQ(d.value("key9").toInt(), 9);
}

TEST(SettingsValue, ConversionsCallersRelyOn) {
  EXPECT_EQ(Value(QString()).toInt(), 0);
  EXPECT_FALSE(Value(QString()).toBool());
  EXPECT_EQ(Value().toText(), QString());
  EXPECT_EQ(Value(3.0).toInt(), 3);
  EXPECT_EQ(Value(3.0).toText(), QStringLiteral("3"));
  EXPECT_EQ(Value(612.5).toText(), QStringLiteral("612.5"));
  EXPECT_EQ(Value(-2.9).toInt(), -2);          // truncates
  // 1e12 is beyond the range of int, where a plain cast has no defined result, so the conversion
  // stops at the largest int.
  EXPECT_EQ(Value(1e12).toInt(), 2147483647);  // clamps
  // The number at the start counts and the rest is ignored; text that starts with no number gives
  // 0.
  EXPECT_EQ(Value("12.5mm").toDouble(), 12.5);
  EXPECT_EQ(Value("abc").toDouble(), 0.0);
  EXPECT_TRUE(Value("True").toBool());
  EXPECT_EQ(Value(true).toText(), QStringLiteral("True"));
  EXPECT_EQ(Value(Color::rgb(255, 128, 0)).toColor().green(), 128);
}

TEST(SettingsStore, GettersAndMissingDictionary) {
  ScopedStore store;
  store->SignatureSettings->set("HorizontalRepeatField", 2);
  EXPECT_EQ(GetSignatureSetting("horizontalrepeatfield").toInt(), 2);
  EXPECT_EQ(GetSignatureSetting("NeverStored").toText(), QString());
  // A key that was never stored reads as empty text and not as None. None is what a missing
  // dictionary gives, as below.
  EXPECT_FALSE(GetSignatureSetting("NeverStored").isNone());

  store->TempDictionary.reset();
  const Value missing = GetTempSetting("Anything");
  EXPECT_TRUE(missing.isNone());
  EXPECT_EQ(missing.toInt(), 0);
  EXPECT_TRUE(base::Log::lastEntry().startsWith(QStringLiteral("Dict Engine-007")));
}

TEST(SettingsStore, DicDataNames) {
  ScopedStore store;
  // The name used for stored data differs from the member: "Preferences" leads to
  // GlobalPreferences, and the member's own name leads nowhere.
  EXPECT_EQ(store->dictionaryByName("Preferences"), &store->GlobalPreferences);
  EXPECT_EQ(store->dictionaryByName("GlobalPreferences"), nullptr);
  EXPECT_EQ(store->dictionaryByName("VDPObjectSettings"), &store->VDPObjectSettings);
}
