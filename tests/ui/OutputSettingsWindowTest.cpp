#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "../output/OutputFixture.h"
#include "controls/CanvasKeys.h"
#include "controls/WidgetInput.h"
#include "settings/LocalDatabaseSetup.h"
#include "ui/dialogs/OutputSettingsWindow.h"

namespace {

struct OutputWindowTest : ::testing::Test, outputtest::OutputWorld {
  OutputWindowTest() {
    sides(4, false);
    out->FirstSignature = 1;
    out->LastSignature = 4;
    // The accepted window saves the preferences into a store that has them.
    EXPECT_TRUE(settings::CreateLocalTables(QStringLiteral("GlobalPreferences:")));
    EXPECT_TRUE(testsupport::SqliteProbe(support.folders().LocalDatabaseFile)
                    .exec(QStringLiteral("INSERT INTO GlobalPreferences (DicData) VALUES ('')")));
    settings::CloseAllDatabases();
  }
};

TEST_F(OutputWindowTest, OpensWithTheRangeAndAcceptsOnMakePrintPdf) {
  ui::OutputSettingsWindow w(out.state());
  EXPECT_EQ(w.OKCancelControlSmallLargeOk1()->OKButton()->text(), "Make Print PDF");
  EXPECT_EQ(w.FromComboBox()->count(), 4);
  EXPECT_EQ(w.FromComboBox()->currentText(), "1");
  EXPECT_EQ(w.ToComboBox()->currentText(), "4");
  EXPECT_TRUE(w.CombineCheck()->isChecked());
  EXPECT_TRUE(w.OutputStaticText()->text().endsWith("/Out"));

  w.FromComboBox()->setEditText("2");
  w.CombineCheck()->setChecked(false);
  EXPECT_FALSE(settings::GetLocalSetting("CombineCheck").toBool());
  w.OKCancelControlSmallLargeOk1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(out->FirstSignature, 2);
  EXPECT_EQ(out->LastSignature, 4);
  EXPECT_FALSE(out->oneFile());
}

// Cancel in the question before opening many files unticks "Open Output PDF
// Files" and leaves the window open; the next press makes the PDFs and opens
// none.
TEST_F(OutputWindowTest, CancelInTheOpenFilesQuestionUnticksTheBoxAndStays) {
  sides(20, false);
  out->LastSignature = 20;
  settings::Store::current().LocalSettings->set("ShowOutputFileCheck", settings::Value(true));
  ui::OutputSettingsWindow w(out.state());
  w.show();
  ASSERT_TRUE(w.ShowOutputFileCheck()->isChecked());
  w.CombineCheck()->setChecked(false);
  support.messages.confirmAnswer = false;
  w.OKCancelControlSmallLargeOk1()->OKButton()->click();
  EXPECT_EQ(messages(), QStringList{"You are selected 20 PDF files to be opened after Export."});
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.result(), 0);
  EXPECT_FALSE(w.ShowOutputFileCheck()->isChecked());
  EXPECT_FALSE(settings::GetLocalSetting("ShowOutputFileCheck").toBool());

  support.messages.clear();
  w.OKCancelControlSmallLargeOk1()->OKButton()->click();
  // Not asked again (the fixture's job has no preferences row to save into).
  EXPECT_FALSE(messages().contains("You are selected 20 PDF files to be opened after Export."));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(out->OpenOutputFiles);
  EXPECT_FALSE(out->oneFile());
  EXPECT_EQ(out->LastSignature, 20);
}

TEST_F(OutputWindowTest, RefusalKeepsTheWindowOpenAndCancelEndsIt) {
  ui::OutputSettingsWindow w(out.state());
  w.ToComboBox()->setEditText("9");
  w.OKCancelControlSmallLargeOk1()->OKButton()->click();
  EXPECT_EQ(w.result(), 0);
  EXPECT_EQ(messages(), QStringList{"Error on Signature page number"});

  w.OKCancelControlSmallLargeOk1()->CancelButton()->click();
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_TRUE(out->OutputCancelled);
  EXPECT_EQ(out->FirstSignature, 0);
}

// While the bar is disabled neither Escape nor closing the window cancels
// the run; once Cancel can be pressed, closing the window is its Cancel.
TEST_F(OutputWindowTest, WhileTheBarIsDisabledNoKeyOrCloseCancels) {
  ui::OutputSettingsWindow w(out.state());
  w.show();
  w.OKCancelControlSmallLargeOk1()->setEnabled(false);
  controls::testing::key(&w, Qt::Key_Escape);
  w.close();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(out->OutputCancelled);
  EXPECT_EQ(out->FirstSignature, 1);

  w.OKCancelControlSmallLargeOk1()->setEnabled(true);
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_TRUE(out->OutputCancelled);
}

// Tabbed to Cancel, Return cancels the run and sets nothing; from a check
// box it makes the PDF.
TEST_F(OutputWindowTest, ReturnOnTheFocusedCancelCancels) {
  for (const bool toCancel : {true, false}) {
    out->OutputCancelled = false;
    out->FirstSignature = 1;
    out->LastSignature = 4;
    ui::OutputSettingsWindow w(out.state());
    w.show();
    QPushButton* cancel = w.OKCancelControlSmallLargeOk1()->CancelButton();
    ASSERT_TRUE(controls::testing::focusOn(w.CombineCheck()));
    for (int i = 0; toCancel && i < 40 && QApplication::focusWidget() != cancel; ++i)
      controls::testing::key(QApplication::focusWidget(), Qt::Key_Tab);
    if (toCancel) ASSERT_EQ(QApplication::focusWidget(), cancel);
    controls::testing::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w.isVisible()) << toCancel;
    EXPECT_EQ(w.result(), toCancel ? QDialog::Rejected : QDialog::Accepted);
    EXPECT_EQ(out->OutputCancelled, toCancel);
    EXPECT_EQ(out->FirstSignature, toCancel ? 0 : 1);
  }
}

// A signature number typed into either editable pop-up is what one Return
// makes the PDF from; Return on the number shown there makes it too.
TEST_F(OutputWindowTest, OneReturnInARangePopupTakesTheTypedNumber) {
  struct Case {
    bool from;
    const char* typed;
    int first, last;
  } cases[] = {{true, "2", 2, 4}, {false, "3", 1, 3}, {false, "", 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from ? "from" : "to");
    out->OutputCancelled = false;
    out->FirstSignature = 1;
    out->LastSignature = 4;
    ui::OutputSettingsWindow w(out.state());
    w.show();
    QComboBox* box = c.from ? w.FromComboBox() : w.ToComboBox();
    ASSERT_TRUE(controls::testing::focusOn(box));
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->lineEdit()->selectAll();
    ASSERT_TRUE(controls::testing::typeKeys(QString::fromLatin1(c.typed)));
    controls::testing::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(out->OutputCancelled);
    EXPECT_EQ(out->FirstSignature, c.first);
    EXPECT_EQ(out->LastSignature, c.last);
  }
}

}  // namespace

// The folder button is the first stop of Tab, ahead of the range it sits
// over, and takes Space and Return as a press.
TEST_F(OutputWindowTest, TabReachesTheFolderButtonAndTheKeysPressIt) {
  ui::OutputSettingsWindow w(out.state());
  w.show();
  QApplication::processEvents();
  const QList<QWidget*> walk = controls::testing::tabWalkFrom(w.OutputButton());
  ASSERT_GE(walk.size(), 3) << "the folder button never took the focus";
  EXPECT_EQ(walk.mid(0, 3), (QList<QWidget*>{w.OutputButton(), w.FromComboBox(), w.ToComboBox()}));
  EXPECT_EQ(walk.count(w.OutputButton()), 1);
  ASSERT_TRUE(controls::testing::focusOn(w.OutputButton()));
  EXPECT_EQ(controls::testing::keyPresses(w.OutputButton()), 2);
}
