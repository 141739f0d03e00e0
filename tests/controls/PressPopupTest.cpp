#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>

#include "controls/bound/PopupBindings.h"
#include "settings/DatabaseAccess.h"
#include "settings/UserDatabaseSchema.h"
#include "support/TempSupportFolders.h"

using namespace controls;
using settings::Value;

namespace {
// ASSERT_TRUE returns from this helper, not from the calling test. A failed insert is reported,
// but the test goes on with the row missing.
void addPress(int id, const char* name, bool builtIn) {
  settings::DatabaseRecord r;
  r.setInteger("ID", id);
  r.setText("Name", name);
  r.setBoolean("DefaultItem", builtIn);
  ASSERT_TRUE(settings::InsertUserRecord("MachineSettings", r));
}

// A separator is recognised by its accessible description, which Qt sets on rows made by
// insertSeparator. That keeps it apart from a real row whose name is "-", which comes out as its
// own text.
QStringList rowsOf(const QComboBox& combo) {
  QStringList out;
  for (int i = 0; i < combo.count(); ++i) {
    const bool separator = combo.itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
    out << (separator ? QStringLiteral("|") : combo.itemText(i));
  }
  return out;
}
}  // namespace

TEST(PressPopup, ListsThePressesOfTheUserDatabase) {
  testsupport::TempSupportFolders t;
  ASSERT_TRUE(
      settings::ExecuteUserDatabase("create table MachineSettings (ID Integer, Name Varchar, DefaultItem Boolean)"));
  // Neither the IDs nor the insertion order follow the names, so the sorted rows expected below
  // cannot come from either by chance.
  addPress(1, "Zeta 74", true);
  addPress(12, "My Press", false);
  addPress(3, "Alpha 52", true);
  addPress(11, "-", false);
  settings::CloseAllDatabases();
  // The tag is a press ID, not a row number, and has to be stored before Event_Open, which looks
  // for the row to select.
  t.s().SignatureSettings->set(QStringLiteral("MachinePopupRowTag"), Value(12));

  QComboBox combo;
  combo.setObjectName(QStringLiteral("MachinePopup"));
  auto* popup = new SignatureMachinePopupClass(&combo);
  int edits = 0, changes = 0;
  QObject::connect(popup, &SignatureMachinePopupClass::EditMachineList, [&] { ++edits; });
  QObject::connect(popup, &SignatureMachinePopupClass::Change, [&] { ++changes; });
  popup->Event_Open();

  // The last block holds the four presses by name, built-in or not. "My Press" therefore stands at
  // row 4 and again at row 8, and tag 12 fits both; the next check expects the first of them.
  EXPECT_EQ(rowsOf(combo), (QStringList{"Custom Printing Machine", "Edit Machine List..", "|", "|", "My Press", "|",
                                        "-", "Alpha 52", "My Press", "Zeta 74"}));
  EXPECT_EQ(combo.currentIndex(), 4);
  EXPECT_EQ(popup->OpenedValue(), 4);
  // Selecting the stored press on opening is not a choice by the user, so no name is written yet.
  EXPECT_FALSE(t.s().SignatureSettings->hasKey(QStringLiteral("MachinePopup")));

  // Row 1 is a command and not a press: it signals the edit request, and the selection springs
  // back to row 4 without a Change.
  combo.setCurrentIndex(1);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo.currentIndex(), 4);

  // A real choice stores three things: the name, the database ID as tag, and the row. For "Zeta
  // 74" these are ID 1 and row 9, so mixing up tag and row would show here.
  combo.setCurrentIndex(9);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t.s().SignatureSettings->value(QStringLiteral("MachinePopup")), Value("Zeta 74"));
  EXPECT_EQ(t.s().SignatureSettings->value(QStringLiteral("MachinePopupRowTag")), Value(1));
  EXPECT_EQ(t.s().SignatureSettings->value(QStringLiteral("MachinePopupListindex")), Value(9));
  EXPECT_TRUE(t.messages.shown.isEmpty());
}

TEST(PopupWidgets, EditableComboNeverInsertsAndReadsUnmatchedTextAsNoRow) {
  settings::ScopedStore store;
  QComboBox combo;
  combo.setEditable(true);
  combo.setObjectName(QStringLiteral("SymbolicPageNumberPopup"));
  combo.addItems({"5", "7"});
  auto* binding = new MasterItemComboClassWithItem(&combo);
  binding->Event_Open();
  // The tag of this kind is the number in the row's text: row 1 reads "7", so 7.0 is stored and
  // not the index 1.
  combo.setCurrentIndex(1);
  binding->UpdateDictionary();
  EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("SymbolicPageNumberPopupRowtag")), Value(7.0));
  // setEditText leaves currentIndex at 1. A binding that went by the index would store 7.0 again,
  // so the text itself has to be matched against the rows.
  combo.setEditText(QStringLiteral("12"));
  // Qt's default for an editable combo is to insert typed text at the bottom, and the test does
  // not change it, so the policy seen here was set by the binding.
  EXPECT_EQ(combo.insertPolicy(), QComboBox::NoInsert);
  // A marker unlike 7.0 and 12.0: if it survives the commit, nothing was written for the unmatched
  // text.
  store->MasterItemSettings->set(QStringLiteral("SymbolicPageNumberPopupRowtag"), Value(1.0));
  binding->UpdateDictionary();
  EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("SymbolicPageNumberPopupRowtag")), Value(1.0));
  EXPECT_EQ(combo.count(), 2);
}

// The window clears a pop-up's rows after it has opened (to fill them
// again): no row is selected for a moment, and that is no choice. Every
// kind keeps its last stored value through the clear, a commit and a close;
// none stores -1 or an empty text.
TEST(PopupWidgets, ClearedRowsStoreNothing) {
  using Make = std::function<PopupBinding*(QComboBox*)>;
  // Supplies the press rows without a database. The "press" case captures it by reference, so it
  // has to outlive the loop.
  MachineListSource presses;
  presses.userMachines = [] { return std::optional<QVector<MachineRow>>(QVector<MachineRow>{{5, "Mine"}}); };
  presses.allMachines = [] { return std::optional<QVector<MachineRow>>(QVector<MachineRow>{{1, "Big"}}); };
  struct Case {
    const char* what;
    Make make;
    bool editable;
    // Row 1 of a press pop-up is the edit command and stores no choice, which is why that case
    // picks row 3.
    int pick;  // the row chosen before the clear
  } cases[] = {
      {"index", [](QComboBox* c) { return new SignaturePopupClass(c); }, false, 1},
      {"page cell index", [](QComboBox* c) { return new MasterItemPopupClass(c); }, false, 1},
      {"preferences index", [](QComboBox* c) { return new PreferencesPopupClass(c); }, false, 1},
      {"local index", [](QComboBox* c) { return new LocalSettingsPopupClass(c); }, false, 1},
      {"text", [](QComboBox* c) { return new SignaturePopupTextClass(c); }, false, 1},
      {"row tag", [](QComboBox* c) { return new MasterItemPopupClassWithItem(c); }, false, 1},
      {"combo", [](QComboBox* c) { return new MasterItemComboClassWithItem(c); }, true, 1},
      {"name match", [](QComboBox* c) { return new PreferencesPopupNameMatchClass(c); }, false, 1},
      {"press",
       [&](QComboBox* c) {
         auto* p = new SignatureMachinePopupClass(c);
         p->setMachineSource(presses);
         return p;
       },
       false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings::ScopedStore store;
    QComboBox combo;
    combo.setEditable(c.editable);
    combo.setObjectName(QStringLiteral("Pop"));
    combo.addItems({"10", "20", "30"});
    PopupBinding* binding = c.make(&combo);
    binding->Event_Open();
    combo.setCurrentIndex(c.pick);
    binding->UpdateDictionary();
    // Copies, not references, so later writes do not reach them. Taking the four dictionaries
    // together also catches a binding that writes into the wrong one.
    const settings::Dictionary before[] = {*store->LocalSettings, *store->GlobalPreferences, *store->SignatureSettings,
                                           *store->MasterItemSettings};
    int stored = 0;
    for (const settings::Dictionary& d : before) stored += d.count();
    // Without a stored value to lose, the comparison after the clear would pass for a binding that
    // does nothing.
    ASSERT_GT(stored, 0);

    // Clearing moves the current index to -1 and signals it, so the binding hears of the change
    // before the explicit commit and close below.
    combo.clear();
    EXPECT_EQ(combo.currentIndex(), -1);
    binding->UpdateDictionary();
    binding->Event_Close();
    const settings::Dictionary after[] = {*store->LocalSettings, *store->GlobalPreferences, *store->SignatureSettings,
                                          *store->MasterItemSettings};
    for (int d = 0; d < 4; ++d) {
      EXPECT_TRUE(after[d] == before[d]) << "dictionary " << d;
      // Equality alone would accept a bad value that was already stored before the clear; this
      // looks at the values themselves.
      for (int i = 0; i < after[d].count(); ++i) {
        EXPECT_NE(after[d].valueAt(i), Value(-1)) << after[d].keyAt(i).toStdString();
        EXPECT_NE(after[d].valueAt(i), Value(QString())) << after[d].keyAt(i).toStdString();
      }
    }
  }
}
