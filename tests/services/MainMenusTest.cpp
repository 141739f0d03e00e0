/*
 * Checks the menu table, the rules that enable, hide and caption its items, and the question asked
 * before a changed job closes. The menu tests work on plain values: they walk the table, or fill a
 * MenuStateInput, pass it to ComputeMenuStates and look items up by name in the result. The save
 * tests go through the job state instead, so their fixture sets up an open, changed job and
 * answers the message box and the file dialog by script. There a true result means the job stays
 * open, and false that closing may go on.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/MainMenus.h"
#include "services/SaveQuestion.h"
#include "support/TempSupportFolders.h"

namespace {

using services::ComputeMenuStates;
using services::MainMenuTable;
using services::MenuEntry;
using services::MenuStateInput;

TEST(MainMenuTable, MenusInOrderWithUniqueNamesAndShortcuts) {
  QStringList menus;
  QSet<QString> names;
  QSet<QString> shortcuts;
  for (const MenuEntry& e : MainMenuTable()) {
    // Names are compared without regard to case because the lookup is too: "Fileopen" below finds
    // FileOpen, so two names that differ only in case could not be told apart.
    EXPECT_FALSE(names.contains(e.name.toCaseFolded())) << e.name.toStdString();
    names.insert(e.name.toCaseFolded());
    if (e.kind == MenuEntry::Kind::Menu)
      menus << e.caption;
    else
      EXPECT_NE(services::FindMenuEntry(e.parent), nullptr) << e.name.toStdString();
    // A shortcut on two items fires neither in Qt.
    if (!e.shortcut.isEmpty()) {
      EXPECT_FALSE(shortcuts.contains(e.shortcut)) << e.shortcut.toStdString();
      shortcuts.insert(e.shortcut);
    }
  }
  // Joining the captions in table order pins both the set and the order, so adding, moving or
  // renaming a menu has to be matched here.
  EXPECT_EQ(menus.join("|"), "&File|&Edit|&View|&Commands|&Setup|&Utilities|&Windows|&Help");
  // Every menu opens with Alt and a letter of its own.
  QSet<QChar> mnemonics;
  for (const QString& m : menus) {
    const int amp = m.indexOf('&');
    // indexOf gives -1 for a caption without an ampersand; amp + 1 would then be 0 and the first
    // letter would pass as the mnemonic. For "&File" amp is 0 and the letter taken is f.
    ASSERT_GE(amp, 0) << m.toStdString();
    EXPECT_FALSE(mnemonics.contains(m.at(amp + 1).toLower())) << m.toStdString();
    mnemonics.insert(m.at(amp + 1).toLower());
  }
  EXPECT_EQ(services::FindMenuEntry("FileMakeOutput")->shortcut, "Ctrl+P");
  EXPECT_TRUE(services::FindMenuEntry("SetupPageProperties")->shortcut.isEmpty());
  EXPECT_EQ(services::FindMenuEntry("SetupJobPreferences")->shortcut, "Ctrl+,");
  EXPECT_EQ(services::FindMenuEntry("Fileopen")->name, "FileOpen");
  EXPECT_EQ(services::FindMenuEntry("UtilitiesSplitPDFPages")->caption, "Split / Tile PDF Document..");
  // The parent comes from the entry's own field, not from the prefix of its name: these Utilities
  // and Edit items belong to CommandsMenu.
  EXPECT_EQ(services::FindMenuEntry("UtilitiesConvertSpreadstoPages")->parent, "CommandsMenu");
  EXPECT_EQ(services::FindMenuEntry("EditApplySettingstoOppositSide")->parent, "CommandsMenu");
  // Hidden entries stay in the table and can still be looked up.
  EXPECT_FALSE(services::FindMenuEntry("EditView")->visible);
  EXPECT_FALSE(services::FindMenuEntry("UntitledSeparator4")->visible);
  EXPECT_FALSE(services::FindMenuEntry("HelpWhatisNew")->visible);
}

// The enabled state expected of one item with a job open but nothing selected, and with no job at
// all.
struct EnablingCase {
  const char* item;
  bool withJob;
  bool withoutJob;
};

TEST(MenuEnabling, JobOpenOrNot) {
  const EnablingCase cases[] = {
      {"FileOpen", false, true},
      {"FileNew", false, true},
      {"FileCreateBookfromPDF", false, true},
      {"FileShowExample", false, true},
      {"UtilitiesCombinePDFFiles", false, true},
      {"FileSave", true, false},
      {"FileSaveAs", true, false},
      {"FileClose", true, false},
      {"FileMakeOutput", true, false},
      {"ViewZoomIn", true, false},
      {"SetupSignatureSetup", true, false},
      {"SetupNotes", true, false},
      {"SetupJobPreferences", true, true},
      {"SetupMediaSetup", true, true},
      {"UtilitiesRotatePDFFile", true, true},
      {"FileOpenRecent", true, true},
      {"HelpResetQuirebind", true, true},
      {"FileQuit", true, true},
      {"EditSelectAll", false, false},
      {"CopyPageNumberstoAllPagesintheSignature", false, false},
      {"SetupPageProperties", false, false},
      {"ApplySettingstoOppositSideAllSettings", false, false},
  };
  MenuStateInput open;
  open.jobOpen = true;
  const auto withJob = ComputeMenuStates(open);
  const auto withoutJob = ComputeMenuStates(MenuStateInput());
  for (const EnablingCase& c : cases) {
    EXPECT_EQ(withJob.at(c.item).enabled, c.withJob) << c.item;
    EXPECT_EQ(withoutJob.at(c.item).enabled, c.withoutJob) << c.item;
  }
  EXPECT_EQ(withJob.at("SetupJobPreferences").caption, "Preferences..");
  EXPECT_EQ(withoutJob.at("SetupJobPreferences").caption, "Global Preferences..");
  EXPECT_FALSE(withoutJob.at("FileSavewithoutPreview").visible);
  EXPECT_FALSE(withoutJob.at("HelpWhatisNew").visible);
}

TEST(MenuEnabling, SelectionSidesControlAndGuides) {
  MenuStateInput in;
  in.jobOpen = true;
  // The selected index alone enables the copy item; SetupPageProperties also waits for
  // selectionBorderDrawn.
  in.selectedItemIndex = 2;
  auto s = ComputeMenuStates(in);
  EXPECT_TRUE(s.at("CopyPageNumberstoAllPagesinCurrentRow").enabled);
  EXPECT_FALSE(s.at("SetupPageProperties").enabled);  // no overlay drawn
  in.selectionBorderDrawn = true;
  EXPECT_TRUE(ComputeMenuStates(in).at("SetupPageProperties").enabled);

  in.signaturePerFormPopup = 1;
  s = ComputeMenuStates(in);
  EXPECT_TRUE(s.at("EditApplySettingstoOppositSide").enabled);
  EXPECT_TRUE(s.at("ApplySettingstoOppositSideFoldingValues").enabled);
  in.jobOpen = false;
  s = ComputeMenuStates(in);
  // This item stays enabled on signaturePerFormPopup alone, while the folding command also needs
  // the open job.
  EXPECT_TRUE(s.at("EditApplySettingstoOppositSide").enabled);
  EXPECT_FALSE(s.at("ApplySettingstoOppositSideFoldingValues").enabled);

  // Save Without Preview: hidden without a job, revealed by Control, then kept.
  in.saveWithoutPreviewVisible = false;
  in.jobOpen = true;
  EXPECT_FALSE(ComputeMenuStates(in).at("FileSavewithoutPreview").visible);
  in.controlHeld = true;
  EXPECT_TRUE(ComputeMenuStates(in).at("FileSavewithoutPreview").visible);
  in.controlHeld = false;
  // The revealed state is passed back in through this flag, which keeps the item visible once
  // Control is released.
  in.saveWithoutPreviewVisible = true;
  EXPECT_TRUE(ComputeMenuStates(in).at("FileSavewithoutPreview").visible);

  in.guidesShown = true;
  EXPECT_EQ(ComputeMenuStates(in).at("ViewShowAllElements").caption, "Hide Page Preview Details");
  in.guidesShown = false;
  EXPECT_EQ(ComputeMenuStates(in).at("ViewShowAllElements").caption, "Show Page Preview with Details");
}

// The save question with a scripted dialog.
struct SaveQuestionTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::FakeFileDialogs dialogs;
  SaveQuestionTest() {
    // The question appears only when both flags are set; the tests clear one at a time to suppress
    // it.
    job->JobOpen = true;
    job->JobModified = true;
  }
  // Scripts the button the message box reports, then asks. Answer 1 saves, 2 closes without
  // saving, and the other values tried here keep the job.
  bool ask(int answer) {
    support.messages.buttonsAnswer = answer;
    return services::AskSaveBeforeClose("Book.tfdd");
  }
};

TEST_F(SaveQuestionTest, DontSaveClosesCancelAndOtherAnswersKeepTheJob) {
  EXPECT_FALSE(ask(2));
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message,
            "Do you want to save changes to this document 'Book.tfdd' before closing?");
  EXPECT_EQ(support.messages.shown[0].explanation, "If you don't save, your changes will be lost. ");
  for (int other : {0, 3, -1, 42}) {
    EXPECT_TRUE(ask(other)) << other;
    // The flag has to survive each pass, or the next one would skip the question and return false.
    EXPECT_TRUE(job->JobModified) << other;
  }
}

TEST_F(SaveQuestionTest, NoQuestionForAnUnchangedJobOrWithoutOne) {
  job->JobModified = false;
  job->UntitledJob = true;  // an untitled or example job opened and left as it was
  // Answer 0 keeps the job when the question is asked, so false here shows that it was skipped.
  EXPECT_FALSE(ask(0));
  job->JobModified = true;
  job->JobOpen = false;
  EXPECT_FALSE(ask(0));
  EXPECT_TRUE(support.messages.shown.isEmpty());
}

TEST_F(SaveQuestionTest, SaveOnAnUntitledJobWhoseFileDialogIsCancelledKeepsIt) {
  job->UntitledJob = true;
  // Saving an untitled job goes through the file dialog; cancelling that counts as not saved, so
  // closing stops and the job stays open and changed.
  dialogs.cancel();
  EXPECT_TRUE(ask(1));
  EXPECT_TRUE(job->JobModified);
  EXPECT_TRUE(job->JobOpen);
}

}  // namespace
