/*
 * Runs the blocking message functions of base against real Qt message boxes. Each question waits
 * in an event loop of its own, so an Answer is armed first: its timer fires inside that loop,
 * records the box into a Seen and presses a button or key, which lets the call return. The tests
 * then compare the record and the returned answer. The last test adds a progress window that is
 * closed but not yet deleted when the question is asked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "base/MessageService.h"
#include "base/Progress.h"
#include "ui/ProgressWindow.h"
#include "ui/QtMessageService.h"

namespace {

// What one box showed, copied while it was up, since the box may be gone by the time the test
// looks. found stays false if no box was met.
struct Seen {
  QString text;
  QString informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  bool found = false;
};

// Answers the next message box once it is on screen: records what it
// shows, then lets the action press a button or a key.
struct Answer {
  // Shared with the timer's lambda, so the record stays valid for the lambda even if the Answer is
  // destroyed first.
  std::shared_ptr<Seen> seen = std::make_shared<Seen>();
  // Must be called before the function that opens the box, because that function does not return
  // until the box is answered. The timer looks for the box every 10 ms.
  void on(const std::function<void(QMessageBox&)>& act) {
    auto record = seen;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, record, act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // No message box is up yet, so the timer keeps running and looks again at its next tick.
      if (!box || !box->isVisible()) return;
      // Stopped before act, so that one Answer serves one box. deleteLater is used because
      // deleting the timer here would destroy the lambda that is still running.
      timer->stop();
      timer->deleteLater();
      record->found = true;
      record->text = box->text();
      record->informative = box->informativeText();
      record->icon = box->icon();
      // The ampersand marks a keyboard mnemonic and is not part of the caption the tests compare.
      for (QAbstractButton* b : box->buttons()) record->buttons << b->text().remove(QLatin1Char('&'));
      // The order of buttons in a box depends on the platform's style, so the captions are sorted
      // and the expected lists below are alphabetical.
      record->buttons.sort();
      if (box->defaultButton()) record->defaultButton = box->defaultButton()->text();
      act(*box);
    });
    timer->start();
  }
};

void clickButton(QMessageBox& box, const QString& caption) {
  for (QAbstractButton* b : box.buttons()) {
    if (b->text().remove(QLatin1Char('&')) == caption) {
      b->click();
      return;
    }
  }
  // A missing button fails the test and still closes the box, as otherwise the blocked call would
  // wait on.
  ADD_FAILURE() << "no button " << caption.toStdString();
  box.reject();
}

void pressEscape(QMessageBox& box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
}

}  // namespace

TEST(QtMessageService, MessagesAndQuestionsAsTheyAreShown) {
  ui::QtMessageService service;
  // Constructing the service is enough to make it the current one, which the free functions below
  // then use.
  ASSERT_EQ(&base::MessageService::current(), &service);

  Answer shown;
  shown.on([](QMessageBox& box) { clickButton(box, QStringLiteral("OK")); });
  base::ShowMessage(QStringLiteral("First line\nsecond line <b>not bold</b>"));
  ASSERT_TRUE(shown.seen->found);
  EXPECT_EQ(shown.seen->text, QStringLiteral("First line\nsecond line <b>not bold</b>"));
  EXPECT_EQ(shown.seen->informative, QString());
  EXPECT_EQ(shown.seen->icon, QMessageBox::Warning);
  EXPECT_EQ(shown.seen->buttons, QStringList{QStringLiteral("OK")});

  Answer explained;
  explained.on([](QMessageBox& box) { pressEscape(box); });
  // The spaces at both ends show that the explanation is passed on untrimmed.
  base::ShowMessageWithExplanation(QStringLiteral("Message"), QStringLiteral("  Explanation as passed "));
  ASSERT_TRUE(explained.seen->found);
  EXPECT_EQ(explained.seen->informative, QStringLiteral("  Explanation as passed "));
  EXPECT_EQ(explained.seen->icon, QMessageBox::Warning);

  // A report of nothing wrong is no caution.
  Answer fine;
  fine.on([](QMessageBox& box) { pressEscape(box); });
  base::ShowInformation(QStringLiteral("No Problems Found"));
  ASSERT_TRUE(fine.seen->found);
  EXPECT_EQ(fine.seen->text, QStringLiteral("No Problems Found"));
  EXPECT_EQ(fine.seen->icon, QMessageBox::Information);
  EXPECT_EQ(fine.seen->buttons, QStringList{QStringLiteral("OK")});

  struct Case {
    const char* name;
    std::function<void(QMessageBox&)> act;
    bool confirmed;
  };
  const Case confirmations[] = {
      {"OK", [](QMessageBox& box) { clickButton(box, QStringLiteral("OK")); }, true},
      {"Cancel", [](QMessageBox& box) { clickButton(box, QStringLiteral("Cancel")); }, false},
      {"Escape", pressEscape, false},
  };
  for (const Case& c : confirmations) {
    Answer asked;
    asked.on(c.act);
    EXPECT_EQ(base::AskConfirmation(QStringLiteral("Remove links?"), QStringLiteral("Cannot be undone.")), c.confirmed)
        << c.name;
    EXPECT_EQ(asked.seen->buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("OK")})) << c.name;
    EXPECT_EQ(asked.seen->defaultButton, QStringLiteral("OK")) << c.name;
    EXPECT_EQ(asked.seen->icon, QMessageBox::Warning) << c.name;
  }

  // The save question: its action, its alternate answer and its cancel.
  struct Choice {
    const char* name;
    std::function<void(QMessageBox&)> act;
    // 1 is the action button, 2 the alternate and 0 a cancel, whether by button or by Escape.
    int answer;
  };
  const Choice choices[] = {
      {"Save", [](QMessageBox& box) { clickButton(box, QStringLiteral("Save")); }, 1},
      {"Don't Save", [](QMessageBox& box) { clickButton(box, QStringLiteral("Don't Save")); }, 2},
      {"Cancel", [](QMessageBox& box) { clickButton(box, QStringLiteral("Cancel")); }, 0},
      {"Escape", pressEscape, 0},
  };
  for (const Choice& c : choices) {
    Answer asked;
    asked.on(c.act);
    EXPECT_EQ(base::AskWithButtons(QStringLiteral("Do you want to save changes?"), QStringLiteral("Lost otherwise."),
                                   QStringLiteral("Save"), QStringLiteral("Don't Save")),
              c.answer)
        << c.name;
    EXPECT_EQ(asked.seen->buttons,
              QStringList({QStringLiteral("Cancel"), QStringLiteral("Don't Save"), QStringLiteral("Save")}))
        << c.name;
    EXPECT_EQ(asked.seen->defaultButton, QStringLiteral("Save")) << c.name;
  }
}

// A run that ends at once closes its progress window before the window
// system has activated it: the activation arrives afterwards and makes the
// hidden window the active one, and the window is deleted once an event
// loop runs, which is the next question's own. Asked then, the question is
// not the window's to delete with it, and the user's answer stands.
TEST(QtMessageService, AQuestionOutlivesTheProgressWindowBehindIt) {
  base::ScopedProgressService progress;
  ui::QtProgressView view(progress.service());
  ui::QtMessageService service;
  base::ShowProgress(1);
  QPointer<ui::ProgressWindow> window = view.window();
  base::CloseProgress();
  QApplication::processEvents();
  // Confirms the situation the test needs: the hidden progress window still exists and is the
  // active one. Were it already deleted, the question below would prove nothing.
  ASSERT_EQ(QApplication::activeWindow(), window.data());

  Answer asked;
  asked.on([](QMessageBox& box) { clickButton(box, QStringLiteral("OK")); });
  EXPECT_TRUE(base::AskConfirmation(QStringLiteral("Remove links?"), QString()));
  EXPECT_TRUE(asked.seen->found);
  EXPECT_TRUE(window.isNull()) << "the progress window went while the question was up";
}
