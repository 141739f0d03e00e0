/*
 * Tests the reset question first as a bare window and then as part of applying book settings. The
 * window writes its outcome into the ResetAnswers it was given, which the first test reads
 * directly. In the second, a ResetQuestionService is installed beside a recording page numbering
 * service, so OkPressed and ResetPressed open the window themselves and the answer decides whether
 * cells are rebuilt and numbers kept. An answer has to be scheduled before the call that opens the
 * window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "controls/WidgetInput.h"
#include "model/SignatureFixture.h"
#include "services/PageCellSettings.h"
#include "ui/dialogs/ResetWindow.h"

using namespace sigtest;

namespace {

// Answers the next modal window as soon as it shows.
void answerNextWindow(std::function<void(ui::ResetWindow&)> answer) {
  // A zero timer fires once an event loop runs, here the modal window's own. Scheduled after the
  // opening call, it would come too late, as that call blocks until the window is answered.
  QTimer::singleShot(0, [answer] {
    auto* w = qobject_cast<ui::ResetWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    answer(*w);
  });
}

}  // namespace

TEST(ResetWindow, AnswersByButtonAndKey) {
  struct Case {
    const char* what;
    bool uncheck;
    std::function<void(ui::ResetWindow&)> press;
    // preserve is what the answers hold afterwards, not the state of the box: a cancel leaves it
    // false although the box is checked.
    bool confirmed, preserve;
  } cases[] = {
      {"Reset, box left checked", false, [](ui::ResetWindow& w) { w.OKCancelControlSmall1()->OKButton()->click(); },
       true, true},
      {"Reset, box unchecked", true, [](ui::ResetWindow& w) { w.OKCancelControlSmall1()->OKButton()->click(); }, true,
       false},
      {"Cancel, box checked", false, [](ui::ResetWindow& w) { w.OKCancelControlSmall1()->CancelButton()->click(); },
       false, false},
      {"Return presses Reset", false, [](ui::ResetWindow& w) { controls::testing::key(&w, Qt::Key_Return); }, true,
       true},
      {"Escape presses Cancel", false, [](ui::ResetWindow& w) { controls::testing::key(&w, Qt::Key_Escape); }, false,
       false},
  };
  ui::ResetAnswers answers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answers start as the opposite of the expected confirmation, so a press that wrote
    // nothing would fail. PreservePageNumbers starts true to show that constructing the window
    // clears it.
    answers = {!c.confirmed, true};
    ui::ResetWindow w(answers);
    // A fresh window starts checked whatever the last answer was.
    EXPECT_TRUE(w.CheckBox1()->isChecked());
    EXPECT_FALSE(answers.PreservePageNumbers);
    EXPECT_EQ(w.OKCancelControlSmall1()->OKButton()->text(), "Reset");
    EXPECT_EQ(w.size(), QSize(456, 255));
    w.show();
    if (c.uncheck) w.CheckBox1()->setChecked(false);
    c.press(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(answers.ResetConfirmed, c.confirmed);
    EXPECT_EQ(answers.PreservePageNumbers, c.preserve);
  }
  // Closing the window any other way does not answer.
  ui::ResetWindow w(answers);
  w.show();
  w.close();
  // close() is refused, so the user has to choose Reset or Cancel.
  EXPECT_TRUE(w.isVisible());
}

namespace {

struct ResetQuestionTest : JobFixture {
  ui::ResetQuestionService question;
  // Holds the address of question, which is therefore declared before it; numbering comes from the
  // base class and is already built.
  model::ScopedSignatureNeighbours installed{model::SignatureNeighbours{&question, &numbering}};
  FakeView view;

  ResetQuestionTest() {
    // Stores the settings and builds the cells once, so each test starts from a finished book.
    // Messages from that setup are cleared so they are not taken for the test's own.
    storeSettings(bookControls());
    model::BookSettingsModel m = openedWindow(bookControls());
    EXPECT_TRUE(model::RebuildSignature(m));
    support.messages.clear();
  }
};

}  // namespace

TEST_F(ResetQuestionTest, ChangedLayoutAsksAndTheAnswerDrivesTheApply) {
  // Cancel: nothing is rebuilt and the window stays open.
  const int cells = probe().count("FrontItemSettings");
  // The paper turning differs from the stored settings, and this difference is what makes
  // OkPressed ask.
  model::BookSettingsModel m = openedWindow(bookControls(), {{"PaperTurningPopupMenu", Value(1)}});
  QString heading;
  // Capturing by reference is fine because OkPressed returns after the answer has run, while
  // heading is still in scope.
  answerNextWindow([&](ui::ResetWindow& w) {
    heading = w.Label1()->text();
    w.OKCancelControlSmall1()->CancelButton()->click();
  });
  EXPECT_FALSE(model::OkPressed(m, view));
  EXPECT_EQ(heading, "Basic Book Settings are changed.");
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(probe().count("FrontItemSettings"), cells);
  // A cancel comes before any numbering work, so not even a capture is made.
  EXPECT_TRUE(numbering.calls.isEmpty());

  // Reset keeping the numbers: they are captured before the rebuild and put back.
  answerNextWindow([](ui::ResetWindow& w) { w.OKCancelControlSmall1()->OKButton()->click(); });
  EXPECT_TRUE(model::OkPressed(m, view));
  EXPECT_TRUE(view.closed);
  // The order matters: once the cells are rebuilt their old numbers could no longer be captured.
  EXPECT_EQ(numbering.calls.join(' '), "Capture Apply(0,kept,0,0)");

  // A forced reset asks in its own wording.
  m = openedWindow(bookControls());
  answerNextWindow([&](ui::ResetWindow& w) {
    heading = w.Label1()->text();
    EXPECT_TRUE(w.Label2()->text().endsWith("Press Reset button to continue with resetting all Book Settings."));
    w.CheckBox1()->setChecked(false);
    w.OKCancelControlSmall1()->OKButton()->click();
  });
  // Drops the calls of the apply above, so the empty list below speaks for the forced reset alone.
  numbering.calls.clear();
  EXPECT_TRUE(model::ResetPressed(m, view));
  EXPECT_EQ(heading, "Do you want to reset current settings?");
  EXPECT_FALSE(question.PreservePageNumbers());
  // With the box unchecked the numbers are neither captured nor put back, although the reset goes
  // ahead.
  EXPECT_TRUE(numbering.calls.isEmpty());
}
