/*
 * Drives the logic behind the output settings form without a real window. A test prepares the
 * output state and stored settings, calls open() to fill the form, edits the form's fields as a
 * user would, then presses OK or cancels. OK checks the form and carries accepted choices into the
 * output state; a refusal shows in the recorded messages and the form's focus.
 */
#include "OutputFixture.h"
#include "output/OutputSettingsLogic.h"

namespace outputtest {
namespace {

// A world with twenty linked one-page sides, all selected. It is separate from the test fixture so
// that the table-driven tests can build a fresh one for each row.
struct SettingsWorld : OutputWorld {
  // The base class is built first, so the output state already exists here. The logic works on
  // that same state: what a test later sets through out shows up in the form.
  output::OutputSettingsLogic logic{out.state()};
  SettingsWorld() {
    sides(20, false);
    out->FirstSignature = 1;
    out->LastSignature = 20;
  }
  settings::Dictionary& local() { return *support.s().LocalSettings; }
};
struct SettingsLogicTest : ::testing::Test, SettingsWorld {};

TEST_F(SettingsLogicTest, OpeningFillsTheListsAndChangesNoSetting) {
  local().set("CombineCheck", settings::Value(false));
  // This 7 must lose to the 4 in SignaturesPerPDF when the form is filled.
  local().set("SectionField", settings::Value(QStringLiteral("7")));
  out->SignaturesPerPDF = 4;
  // This folder was never created, so the form reports it as not set while the stored path stays
  // as it is.
  out->OutputFolder = QDir(folder).filePath("gone");
  out->BatchSourceFolder = QString();
  // The count catches a key that opening the form would add, which checking known values would
  // miss.
  const int localCount = local().count();
  logic.open();
  EXPECT_EQ(logic.form.FromItems.size(), 20);
  EXPECT_EQ(logic.form.FromComboBox, "1");
  EXPECT_EQ(logic.form.ToComboBox, "20");
  EXPECT_EQ(logic.form.SectionField, "4");
  EXPECT_EQ(logic.form.OKCaption, "Make Print PDF");
  // The stored choice stands.
  EXPECT_FALSE(logic.form.CombineCheck);
  EXPECT_EQ(logic.form.OutputStaticText, "Output Folder not Set!");
  EXPECT_EQ(logic.form.BatchfolderOutputStaticText, "Batch Folder not Set!");
  EXPECT_EQ(out->OutputFolder, QDir(folder).filePath("gone"));
  EXPECT_EQ(local().count(), localCount);
  EXPECT_FALSE(local().value("CombineCheck").toBool());

  out->OutputFolder = folder;
  // Only the last two parts of the path are shown.
  EXPECT_EQ(logic.GetOutputFolderName(), ".../" + QDir(support.root.path()).dirName() + "/Out");
}

// The error number tells which check refused: 0 for a start that is no number from 1 up, 1 for a
// missing end, 2 for a bad range. For 2 the focus depends on the cause: 5-3 is reversed and points
// to the start, 1-21 passes the twenty signatures and points to the end.
TEST_F(SettingsLogicTest, RangeCheck) {
  struct Case {
    const char* from;
    const char* to;
    int error;  // -1 accepted
    const char* focus;
  } cases[] = {
      {"0", "5", 0, "FromComboBox"}, {"", "5", 0, "FromComboBox"},
      {"x", "5", 0, "FromComboBox"}, {"1", "", 1, "ToComboBox"},
      {"5", "3", 2, "FromComboBox"}, {"1", "21", 2, "ToComboBox"},
      {"2", "20", -1, ""},           {"4", "4", -1, ""},
  };
  for (const Case& c : cases) {
    // A new world for each row keeps the message count at one and the form free of the last row's
    // edits.
    SettingsWorld t;
    t.logic.open();
    t.logic.setCombine(true);
    t.logic.form.FromComboBox = c.from;
    t.logic.form.ToComboBox = c.to;
    const bool ok = t.logic.CheckSignatureNumbers();
    EXPECT_EQ(ok, c.error < 0) << c.from << "-" << c.to;
    if (c.error >= 0) {
      ASSERT_EQ(t.support.messages.shown.size(), 1);
      EXPECT_EQ(t.support.messages.shown[0].message, "Error on Signature page number");
      EXPECT_TRUE(t.support.messages.shown[0].explanation.startsWith(QStringLiteral("2000.%1").arg(c.error)));
      EXPECT_EQ(t.logic.form.Focus, c.focus);
    }
  }
  // One signature is never combined, and the box remembers it.
  logic.open();
  logic.setCombine(true);
  logic.form.FromComboBox = logic.form.ToComboBox = "3";
  // The check itself unticks the box and stores that; OK is not pressed here.
  EXPECT_TRUE(logic.CheckSignatureNumbers());
  EXPECT_FALSE(logic.form.CombineCheck);
  EXPECT_FALSE(local().value("CombineCheck").toBool());
}

TEST_F(SettingsLogicTest, OkStoresTheChoices) {
  out->OutputFolder = folder;
  logic.open();
  logic.setCombine(false);
  logic.form.FromComboBox = "2";
  logic.form.ToComboBox = "5";
  logic.form.SectionField = "3";
  EXPECT_TRUE(logic.OKPressed());
  EXPECT_EQ(out->FirstSignature, 2);
  EXPECT_EQ(out->LastSignature, 5);
  EXPECT_FALSE(out->oneFile());
  EXPECT_EQ(out->SignaturesPerPDF, 3);
  EXPECT_FALSE(out->BatchOutput);
}

TEST_F(SettingsLogicTest, UnusableFolderMustBeChosenWithOneRetry) {
  out->OutputFolder = QString();
  logic.open();
  // First dialog cancelled, second picks a read-only folder: refused, no third message.
  const QString readOnly = support.root.filePath("ro");
  QDir().mkpath(readOnly);
  // The refusal rests on the missing write permission, which does not bind a superuser.
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  dialogs.cancel();
  dialogs.answer(readOnly);
  // One press shows the message, meets the cancelled dialog, shows the message again and takes the
  // second dialog's folder, then gives up.
  EXPECT_FALSE(logic.OKPressed());
  EXPECT_EQ(messages(), QStringList(2, "Please Select a folder to save Output PDF files"));
  EXPECT_EQ(dialogs.requests.size(), 2);
  // The folder of the second dialog is tested at the next press; a good one
  // chosen after that refusal is accepted.
  support.messages.clear();
  dialogs.answer(folder);
  EXPECT_TRUE(logic.OKPressed());
  EXPECT_EQ(messages(), QStringList{"The folder ro not accessible"});
  EXPECT_EQ(settings::GetLocalSetting("InitialOutputFolder").toText(), folder);
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The question depends on the number of files, not signatures: 13 separate files ask, 12 do not,
// and 13 signatures combined into one file do not.
TEST_F(SettingsLogicTest, ManyFilesToOpenAreConfirmed) {
  struct Case {
    int from, to;
    bool combine;
    bool asked;
  } cases[] = {{1, 13, false, true}, {1, 12, false, false}, {1, 13, true, false}};
  for (const Case& c : cases) {
    SettingsWorld t;
    t.out->OutputFolder = t.folder;
    t.logic.open();
    t.logic.setCombine(c.combine);
    t.logic.form.ShowOutputFileCheck = true;
    t.logic.form.FromComboBox = QString::number(c.from);
    t.logic.form.ToComboBox = QString::number(c.to);
    // Every row would answer no, so a press that succeeds was not stopped by the question.
    t.support.messages.confirmAnswer = false;
    EXPECT_EQ(t.logic.OKPressed(), !c.asked);
    EXPECT_EQ(t.messages().size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(t.messages()[0], "You are selected 13 PDF files to be opened after Export.");
      EXPECT_FALSE(t.out->OpenOutputFiles);
      // Cancel is "don't open them": the box is unticked, as stored, and the
      // next press writes the files without asking or opening any.
      EXPECT_FALSE(t.logic.form.ShowOutputFileCheck);
      EXPECT_FALSE(settings::GetLocalSetting("ShowOutputFileCheck").toBool());
      t.support.messages.clear();
      EXPECT_TRUE(t.logic.OKPressed());
      EXPECT_TRUE(t.messages().isEmpty());
      EXPECT_FALSE(t.out->OpenOutputFiles);
    }
  }
}

TEST_F(SettingsLogicTest, BatchChecks) {
  out->OutputFolder = folder;
  // The batch tab is chosen before opening, since the caption is checked straight after.
  logic.form.TabPanel1 = 1;
  logic.open();
  EXPECT_EQ(logic.form.OKCaption, "Batch Output PDF");
  logic.form.BatchPopupMenu = 0;
  logic.form.ToComboBox = "8";
  // Sections as long as the whole selection, 8 of 8, are refused; 7 of 8 pass.
  logic.form.SectionField = "8";
  EXPECT_FALSE(logic.OKPressed());
  EXPECT_EQ(logic.form.Focus, "SectionField");
  logic.form.SectionField = "7";
  logic.setCombine(false);
  EXPECT_TRUE(logic.OKPressed());
  EXPECT_TRUE(out->BatchOutput);
  // Combining was switched off above, yet a batch run still writes one file.
  EXPECT_TRUE(out->oneFile());

  support.messages.clear();
  logic.form.BatchPopupMenu = 2;
  // Mode 2 reads its PDFs from a source folder, which must differ from the output folder.
  out->BatchSourceFolder = folder;
  EXPECT_FALSE(logic.OKPressed());
  EXPECT_EQ(messages(), QStringList{"Output folder and Batch Source folder can't be Same"});
}

TEST_F(SettingsLogicTest, SectionsShowTheLinkedCountOnce) {
  // The twenty links made by the constructor would otherwise be counted too.
  probe().exec("DELETE FROM LinkSettings");
  link(1, true, "a.pdf", "/a.pdf");
  link(2, true, "a.pdf", "/a.pdf");
  link(3, false, "a.pdf", "/a.pdf");
  support.s().GlobalPreferences->set("BatchPopupMenu", settings::Value(1));
  logic.open();
  EXPECT_EQ(logic.form.SectionField, "2");
  EXPECT_FALSE(logic.form.SectionFieldEnabled);
  EXPECT_TRUE(logic.form.Label5Visible);
  // A third linked row is added after opening, but the count stays 2 because it was taken once and
  // kept.
  link(4, true, "a.pdf", "/a.pdf");
  EXPECT_EQ(logic.GetLinkedCount(), 2);
}

TEST_F(SettingsLogicTest, CancelWritesNothing) {
  local().set("CreatePDFinMemoryCheck", settings::Value(true));
  support.s().GlobalPreferences->set("BatchPopupMenu", settings::Value(2));
  logic.open();
  // These edits live in the form alone, so cancelling must leave the stored 2 in place and create
  // no SectionField key.
  logic.form.BatchPopupMenu = 0;
  logic.form.SectionField = "99";
  logic.cancelAction();
  EXPECT_TRUE(local().value("CreatePDFinMemoryCheck").toBool());
  EXPECT_EQ(settings::GetGlobalPreference("BatchPopupMenu").toInt(), 2);
  EXPECT_FALSE(local().hasKey("SectionField"));
  // The constructor had selected 1-20; cancelling sets both ends to 0 and raises the cancelled
  // flag, so the output state does change even though no setting does.
  EXPECT_EQ(out->FirstSignature, 0);
  EXPECT_EQ(out->LastSignature, 0);
  EXPECT_TRUE(out->OutputCancelled);
}

}  // namespace
}  // namespace outputtest
