#include <gtest/gtest.h>

#include <QComboBox>

#include "controls/bound/PopupBindings.h"
#include "settings/DatabaseAccess.h"
#include "settings/UserDatabaseSchema.h"
#include "support/TempSupportFolders.h"

using namespace controls;
using settings::Value;

namespace {
void addPress(int id, const char* name, bool builtIn) {
  settings::DatabaseRecord r;
  r.setInteger("ID", id);
  r.setText("Name", name);
  r.setBoolean("DefaultItem", builtIn);
  ASSERT_TRUE(settings::InsertUserRecord("MachineSettings", r));
}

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
  addPress(1, "Zeta 74", true);
  addPress(12, "My Press", false);
  addPress(3, "Alpha 52", true);
  addPress(11, "-", false);
  settings::CloseAllDatabases();
  t.s().SignatureSettings->set(QStringLiteral("MachinePopupRowTag"), Value(12));

  QComboBox combo;
  combo.setObjectName(QStringLiteral("MachinePopup"));
  auto* popup = new SignatureMachinePopupClass(&combo);
  int edits = 0, changes = 0;
  QObject::connect(popup, &SignatureMachinePopupClass::EditMachineList, [&] { ++edits; });
  QObject::connect(popup, &SignatureMachinePopupClass::Change, [&] { ++changes; });
  popup->Event_Open();

  EXPECT_EQ(rowsOf(combo), (QStringList{"Custom Printing Machine", "Edit Machine List..", "|", "|", "My Press", "|",
                                        "-", "Alpha 52", "My Press", "Zeta 74"}));
  EXPECT_EQ(combo.currentIndex(), 4);
  EXPECT_EQ(popup->OpenedValue(), 4);
  EXPECT_FALSE(t.s().SignatureSettings->hasKey(QStringLiteral("MachinePopup")));

  combo.setCurrentIndex(1);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo.currentIndex(), 4);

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
  combo.setCurrentIndex(1);
  binding->UpdateDictionary();
  EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("SymbolicPageNumberPopupRowtag")), Value(7.0));
  combo.setEditText(QStringLiteral("12"));
  EXPECT_EQ(combo.insertPolicy(), QComboBox::NoInsert);
  store->MasterItemSettings->set(QStringLiteral("SymbolicPageNumberPopupRowtag"), Value(1.0));
  binding->UpdateDictionary();
  EXPECT_EQ(store->MasterItemSettings->value(QStringLiteral("SymbolicPageNumberPopupRowtag")), Value(1.0));
  EXPECT_EQ(combo.count(), 2);
}
