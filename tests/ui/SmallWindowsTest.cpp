/*
 * Drives the splash, reset, note and dictionary windows with synthetic events and reads the result
 * back from widgets, the settings store, the job state and the disk. Calls that open a modal
 * window block until it is answered, so a zero-delay timer is queued before such a call; its
 * lambda runs inside the modal loop, finds the dialog as the active modal widget and answers it. A
 * flag set in the lambda tells the test body that the dialog really came up. Tests that touch
 * settings make a ScopedStore before the windows that read it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "services/StoreStartupSteps.h"
#include "settings/AppGlobals.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "ui/dialogs/DictioneryViewerWin.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/QuirebindResetMASWindow.h"
#include "ui/dialogs/StartupDialogs.h"
#include "ui/dialogs/StartupScreenWindow.h"

namespace {

// Press and release go straight to the widget and are handled before the function returns, so a
// click that opens a modal window returns only once that window has closed. The release carries
// NoButton because the buttons argument holds the state after the event.
void click(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, modifiers);
  QApplication::sendEvent(w, &release);
}

// Sends the press alone, without a release or any text, so it suits keys that act on the press,
// such as Escape and Return, and not typing.
void key(QWidget* w, int k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

TEST(SplashWindow, ClosesOnItsSecondTickWithTheBarShownAfterTheFirst) {
  ui::StartupScreenWindow splash;
  splash.show();
  EXPECT_EQ(splash.size(), QSize(656, 300));
  EXPECT_TRUE(splash.VersionLabel()->text().startsWith("version "));
  EXPECT_FALSE(splash.ProgressBar1()->isVisible());
  click(&splash);  // a click at start-up changes nothing
  EXPECT_TRUE(splash.isVisible());
  // The ticks are made by hand instead of waiting for the timer: the first shows the bar and
  // leaves the window open, the second closes it.
  splash.Timer1_Action();
  EXPECT_TRUE(splash.ProgressBar1()->isVisible());
  EXPECT_TRUE(splash.isVisible());
  splash.Timer1_Action();
  EXPECT_FALSE(splash.isVisible());

  ui::StartupScreenWindow escaped;
  escaped.show();
  key(&escaped, Qt::Key_Escape);
  EXPECT_FALSE(escaped.isVisible());
  EXPECT_FALSE(escaped.ProgressBar1()->isVisible());

  // Start-up waits in the splash until its own timer has closed it.
  ui::QtStartupWindows windows;
  // Declared before the watchdog, whose lambda holds a reference to it, so it outlives the timer.
  bool forced = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    forced = true;
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  // showSplash() returns only when the splash has closed. Should that not happen within 20
  // seconds, the watchdog closes the window and sets the flag, so the test fails instead of
  // hanging.
  watchdog.start(20000);
  base::StartupWindows::current().showSplash();
  EXPECT_FALSE(forced);
}

TEST(SplashWindow, InAboutModeAClickClosesItAndAnAltClickShowsTheCreditsFirst) {
  ui::StartupScreenWindow about;
  // Set before show(), after which the timer must be found stopped. A tick made by hand must
  // change nothing in this mode either.
  about.Aboutme = true;
  about.show();
  EXPECT_FALSE(about.Timer1()->isActive());
  about.Timer1_Action();
  EXPECT_TRUE(about.isVisible());
  EXPECT_FALSE(about.ProgressBar1()->isVisible());
  click(&about);
  EXPECT_FALSE(about.isVisible());

  ui::StartupScreenWindow credits;
  credits.Aboutme = true;
  credits.show();
  bool creditsShown = false;
  // Queued before the Alt click because that click blocks in the credits window. The ASSERT in the
  // lambda leaves only the lambda, which is why the flag is checked again outside.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<ui::CreditsWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(window);
    creditsShown = true;
    // The about window is already hidden while the credits are up, and it stays hidden after they
    // close.
    EXPECT_FALSE(credits.isVisible());
    click(window);
  });
  click(&credits, Qt::AltModifier);
  EXPECT_TRUE(creditsShown);
  EXPECT_FALSE(credits.isVisible());
}

// The settings-reset window over the real stores of a temporary home.
class ResetWindowTest : public testing::Test {
 protected:
  // The constructor takes its reader from the current store, so a test makes its Steps after its
  // ScopedStore. The modifier key answer is fixed, so a key held on the machine during the run has
  // no say.
  class Steps : public services::StoreStartupSteps {
   public:
    Steps() : StoreStartupSteps(settings::Store::current().projectFiles.reader()) {}
    bool ModifierKeyHeld() override { return false; }
  };

  // The destructor body runs before the members are destroyed, so the log file setting is changed
  // while the temporary home still exists.
  ~ResetWindowTest() override { base::Log::setLogFile(QString()); }

  QTemporaryDir home;
  base::FakeMessageService messages;
  base::ScopedJobState job;
};

TEST_F(ResetWindowTest, ResetAndQuitDeletesTheTickedStoresAtQuit) {
  settings::ScopedStore store;
  // The data root has to point at the temporary home before InitialisePreferences runs, as the
  // database files are created during that call.
  store->folders.dataRoot = home.path();
  Steps steps;
  {
    // Stands in for the start-up windows during the first run only. The block ends before
    // QtStartupWindows is made, so the fake and the real windows are never installed together.
    base::FakeStartupWindows firstRun;
    ASSERT_TRUE(settings::InitialisePreferences(steps));
  }
  const QString local = store->folders.LocalDatabaseFile;
  const QString user = store->folders.UserDatabaseFile;
  // Both files must exist at this point, or their absence at the end would prove nothing.
  ASSERT_TRUE(QFileInfo::exists(local));
  ASSERT_TRUE(QFileInfo::exists(user));

  QMainWindow main;
  main.show();
  ui::QtStartupWindows windows;
  // Cancel first: nothing is set, the main window is back.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ui::QuirebindResetMASWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(main.isVisible());
    key(dialog, Qt::Key_Escape);
  });
  // Blocks until the dialog is answered. The main window is hidden meanwhile and shown again after
  // Escape, and ResetOnQuit stays false.
  settings::RequestReset();
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(store->startup.ResetOnQuit);

  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ui::QuirebindResetMASWindow*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), "Reset Quirebind");
    EXPECT_TRUE(dialog->CheckBox1()->isChecked());
    EXPECT_FALSE(dialog->CheckBox2()->isChecked());
    // A doubled ampersand in a Qt button text shows as a single one, so the user reads "Reset &
    // Quit".
    EXPECT_EQ(dialog->OKCancelControlSmallMediumOk1()->OKButton()->text(), "Reset && Quit");
    // The first box is ticked from the start, so this click leaves both ticked, and both files
    // have to go.
    dialog->CheckBox2()->click();
    key(dialog, Qt::Key_Return);
  });
  settings::RequestReset();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(store->startup.ResetOnQuit);
  EXPECT_TRUE(store->databases.QuitRequested);
  // Confirming the dialog sets the two flags checked above; the files are checked only after this
  // call, which the test makes itself in place of a real quit.
  settings::CloseSettingsAtQuit(steps);
  EXPECT_FALSE(QFileInfo::exists(local));
  EXPECT_FALSE(QFileInfo::exists(user));
}

// Each box deletes the store its caption names and only that one: "User
// Preferences" holds the presses and paper sizes the user made.
TEST_F(ResetWindowTest, EachBoxResetsTheStoreItsCaptionNames) {
  struct Case {
    const char* ticked;
    bool localKept, userKept;
  };
  for (const Case& c : {Case{"Application Preferences", false, true}, Case{"User Preferences", true, false}}) {
    SCOPED_TRACE(c.ticked);
    // Each round gets its own home and store, because the reset of the round before has deleted
    // one of its files.
    QTemporaryDir caseHome;
    settings::ScopedStore store;
    store->folders.dataRoot = caseHome.path();
    Steps steps;
    {
      base::FakeStartupWindows firstRun;
      ASSERT_TRUE(settings::InitialisePreferences(steps));
    }
    const QString local = store->folders.LocalDatabaseFile;
    const QString user = store->folders.UserDatabaseFile;
    ASSERT_TRUE(QFileInfo::exists(local));
    ASSERT_TRUE(QFileInfo::exists(user));

    ui::QtStartupWindows windows;
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ui::QuirebindResetMASWindow*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
      ASSERT_EQ(boxes.size(), 2);
      // A box is clicked only if its state differs from the wanted one, which is ticked for the
      // caption in the case and unticked for the other. The outcome therefore doesn't depend on
      // which box starts ticked.
      for (QCheckBox* box : boxes)
        if (box->isChecked() != (box->text() == QLatin1String(c.ticked))) box->click();
      seen = true;
      dialog->OKCancelControlSmallMediumOk1()->OKButton()->click();
    });
    settings::RequestReset();
    ASSERT_TRUE(seen);
    settings::CloseSettingsAtQuit(steps);
    EXPECT_EQ(QFileInfo::exists(local), c.localKept);
    EXPECT_EQ(QFileInfo::exists(user), c.userKept);
  }
}

class NoteWindowTest : public testing::Test {
 protected:
  NoteWindowTest() { job->JobOpen = true; }
  // A test that stops early can leave its note open. Deleting it here, while the store, job and
  // hooks still exist, keeps it out of the next test; with no note open the pointer is null and
  // delete does nothing.
  ~NoteWindowTest() override { delete ui::NoteWindow::openInstance(); }

  settings::ScopedStore store;
  base::ScopedJobState job;
  ui::QtNoteWindowHooks hooks;
};

TEST_F(NoteWindowTest, TheNoteAndItsPlaceGoIntoThePreferencesAndComeBack) {
  base::JobWindows::NoteWindow().Show();
  ui::NoteWindow* note = ui::NoteWindow::openInstance();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->windowTitle(), "Notes");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect::right() is one less than the edge, hence the + 1. On a screen area 1920 wide starting
  // at 0, with a note 300 wide, the left is 1919 + 1 - 30 - 300 = 1590.
  EXPECT_EQ(note->pos(), QPoint(screen.right() + 1 - 30 - note->width(), screen.top() + 50));
  EXPECT_FALSE(job->JobModified);  // opening writes nothing new

  // The text reaches the preferences on the edit itself, before the window is closed, and marks
  // the job as modified.
  note->TextArea1()->setPlainText("Proof by Friday");
  EXPECT_EQ(store->GlobalPreferences->value("StickynotesTexts").toText(), "Proof by Friday");
  EXPECT_TRUE(job->JobModified);
  note->move(120, 140);
  base::JobWindows::NoteWindow().Close();
  EXPECT_FALSE(ui::NoteWindow::openInstance());
  EXPECT_EQ(store->GlobalPreferences->value("NoteWindow_Left").toInt(), 120);
  EXPECT_EQ(store->GlobalPreferences->value("NoteWindow_top").toInt(), 140);

  // Cleared so that the check after reopening shows that loading the stored text and place doesn't
  // count as an edit.
  job->JobModified = false;
  base::JobWindows::NoteWindow().Show();
  // Fetched again because the earlier pointer belonged to the window that was closed.
  note = ui::NoteWindow::openInstance();
  EXPECT_EQ(note->TextArea1()->toPlainText(), "Proof by Friday");
  EXPECT_EQ(note->pos(), QPoint(120, 140));
  EXPECT_FALSE(job->JobModified);
  base::JobWindows::NoteWindow().Close();

  // A place on a screen that is gone is brought back.
  store->GlobalPreferences->set("NoteWindow_Left", -20000);
  // Only the left was changed and the top is still 140, so the correction is due to the -20000
  // alone. The check covers the top left corner, not the whole window.
  base::JobWindows::NoteWindow().Show();
  EXPECT_TRUE(screen.contains(ui::NoteWindow::openInstance()->pos()));
}

}  // namespace

namespace {

TEST(DictionaryViewer, ListsADictionaryInTheColoursOfItsTypesAndClosesItselfWhenShown) {
  settings::ScopedStore store;
  store->LocalSettings->set("CheckUpdateweeklyCheck", true);
  store->LocalSettings->set("SkipThisVersion", "4.3.0");
  ui::DictioneryViewerWin window;
  EXPECT_EQ(window.size(), QSize(720, 628));
  // The buttons are clicked while the window is still hidden, since showing it closes it; click()
  // works without the window being on screen.
  window.PushButton8()->click();
  ui::DictionaryViewer* list = window.ListBox1();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "True");
  // The boolean row is checked in its value column and the text row in its first column, so the
  // two colours cover both columns.
  EXPECT_EQ(list->topLevelItem(0)->foreground(1).color(), QColor(31, 31, 255));
  EXPECT_EQ(list->topLevelItem(1)->text(1), "4.3.0");
  EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(151, 83, 254));
  for (int c = 2; c < 5; ++c) EXPECT_TRUE(list->isColumnHidden(c));

  // A fresh dictionary with one entry, so the empty result below comes from the button and not
  // from what was there before.
  settings::DebugDictionary() = settings::makeDictionary();
  settings::DebugDictionary()->set("a", 1);
  window.BevelButton1()->click();
  EXPECT_TRUE(settings::DebugDictionary()->isEmpty());
  EXPECT_EQ(list->topLevelItemCount(), 2);  // not refreshed

  window.show();
  // The window closes itself once the event loop runs, so this part has to come last.
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
