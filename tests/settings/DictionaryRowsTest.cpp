/*
 * Checks how a dictionary is turned into rows of display text, with the type codes of the stored
 * format, and which colour a row's type is shown in. ParseDictionary keeps the order in which the
 * keys were set, and the expected table relies on that.
 */
#include <gtest/gtest.h>

#include "settings/DictionaryRows.h"

namespace {

TEST(DictionaryRows, EachValueAsTextWithItsTypeAndColour) {
  settings::Dictionary d;
  d.set("Count", 12);
  d.set("UnitRate", 2.834645);
  d.set("Whole", 72.0);
  d.set("Unit", "Millimeters");
  d.set("CheckUpdateweeklyCheck", true);
  d.set("Off", false);
  d.set("StickyNoteColor", settings::Color::rgb(252, 255, 194));
  d.set("Checked", QDateTime(QDate(2026, 12, 26), QTime(9, 5, 0)));
  const QList<settings::DictionaryRow> rows = settings::ParseDictionary(d);
  ASSERT_EQ(rows.size(), 8);
  struct Expected {
    const char* key;
    const char* value;
    const char* type;
  };
  // Reals show six significant digits, so 2.834645 becomes 2.83465, and a whole one keeps ".0" to
  // differ from an integer.
  const Expected expected[] = {{"Count", "12", "2"},
                               {"UnitRate", "2.83465", "5"},
                               {"Whole", "72.0", "5"},
                               {"Unit", "Millimeters", "8"},
                               {"CheckUpdateweeklyCheck", "True", "11"},
                               {"Off", "False", "11"},
                               {"StickyNoteColor", "(252,255,194)", "16"},
                               {"Checked", "2026-12-26 09:05:00", "7"}};
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].key, expected[i].key);
    EXPECT_EQ(rows[i].value, expected[i].value) << expected[i].key;
    EXPECT_EQ(rows[i].valueType, expected[i].type) << expected[i].key;
    // Keys are texts, hence code 8.
    EXPECT_EQ(rows[i].keyType, "8");
    EXPECT_EQ(rows[i].rowTag, "-1");
  }
  EXPECT_EQ(settings::TypeTextColour("8", "Unit"), QColor(151, 83, 254));
  EXPECT_EQ(settings::TypeTextColour("11", "True"), QColor(31, 31, 255));
  // For type 16 the colour is parsed from the value's own text; a malformed one gives no colour.
  EXPECT_EQ(settings::TypeTextColour("16", "(252,255,194)"), QColor(252, 255, 194));
  EXPECT_EQ(settings::TypeTextColour("16", "(broken"), std::nullopt);
  EXPECT_EQ(settings::TypeTextColour("-1", "-1"), std::nullopt);
  // An unset value shows as "-1".
  EXPECT_EQ(settings::getVariantValue(settings::Value()), "-1");
}

}  // namespace
