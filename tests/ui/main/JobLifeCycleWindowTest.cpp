// The job life cycle as the layout window drives it, on the real stores and
// the example as the program ships it: what reopening, saving and closing a
// job leave behind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "base/StartupWindows.h"
#include "services/JobFolders.h"
#include "services/MainMenus.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "support/FirstStartStores.h"
#include "support/ShippedExample.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "support/WaitForPreview.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/dialogs/WizardInfoWindow.h"
#include "ui/main/MainWindow.h"

namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's windows on the screen, by class.
std::string visibleWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown << QString::fromLatin1(w->metaObject()->className());
  shown.sort();
  return shown.join(QLatin1Char(' ')).toStdString();
}

struct ShippedExampleWindow : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::FakeStartupWindows startup;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  services::SettingsJobStoreOps ops;
  std::unique_ptr<ui::MainWindow> window;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    window = std::make_unique<ui::MainWindow>();
    window->resize(975, 694);
    window->show();
  }
  void TearDown() override {
    window.reset();
    ui::TemplateWindow::closeOpen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settings::CloseAllDatabases();
  }

  QString example() { return testsupport::ShippedExampleJob(support); }
  void choose(const char* item) {
    QAction* action = window->menuItem(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
  }
  // File > Open Recent, as the menu lists it when it opens.
  QStringList recentItems() {
    QMenu* recent = window->menuItem(QStringLiteral("FileOpenRecent"))->menu();
    emit recent->aboutToShow();
    QStringList items;
    for (QAction* a : recent->actions()) items << a->text();
    return items;
  }
  void openRecent(const QString& name) {
    QMenu* recent = window->menuItem(QStringLiteral("FileOpenRecent"))->menu();
    emit recent->aboutToShow();
    for (QAction* a : recent->actions())
      if (a->text() == name) return a->trigger();
    ADD_FAILURE() << "not in Open Recent: " << name.toStdString();
  }
  int recentRows() {
    return testsupport::SqliteProbe(support.folders().LocalDatabaseFile)
        .values(QStringLiteral("RecentFiles"), QStringLiteral("FilePath"))
        .size();
  }
};

}  // namespace

// Show Example Book, close it, open it again from File > Open Recent, change
// the bleed and save: the save asks for a file, in the Documents folder, and
// the shipped example stays as it was.
TEST_F(ShippedExampleWindow, TheExampleReopenedFromTheRecentListAsksForANameOnSave) {
  const QByteArray shipped = bytesOf(example());
  choose("FileShowExample");
  ASSERT_TRUE(job->JobOpen);
  choose("FileClose");
  ASSERT_FALSE(job->JobOpen);
  EXPECT_EQ(recentItems(), QStringList{"Book Example.tfdd"});

  openRecent(QStringLiteral("Book Example.tfdd"));
  ASSERT_TRUE(job->JobOpen);
  EXPECT_TRUE(job->UntitledJob);
  settings::Store::current().SignatureSettings->set(QStringLiteral("BleedField"), settings::Value(9.0));
  job->JobModified = true;
  EXPECT_EQ(window->menuItem(QStringLiteral("FileSave"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  dialogs.cancel();
  choose("FileSave");
  ASSERT_EQ(dialogs.requests.size(), 1);
  EXPECT_EQ(dialogs.requests[0].kind, base::FakeFileDialogs::Kind::Save);
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Save your Imposition Layout"));
  EXPECT_EQ(dialogs.requests[0].startFolder, services::DocumentsFolder());
  EXPECT_EQ(bytesOf(example()), shipped);
  EXPECT_TRUE(job->JobModified);

  const QString mine = support.root.filePath(QStringLiteral("My Book.tfdd"));
  dialogs.answer(mine);
  choose("FileSave");
  EXPECT_EQ(job->DocumentFile, mine);
  EXPECT_FALSE(job->UntitledJob);
  EXPECT_EQ(bytesOf(example()), shipped);
  EXPECT_EQ(recentRows(), 2);

  // Save Signature as Image does not offer the hidden folder either.
  dialogs.cancel();
  choose("FileClose");
  openRecent(QStringLiteral("Book Example.tfdd"));
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  dialogs.cancel();
  choose("FileSaveSignatureasimage");
  ASSERT_EQ(dialogs.requests.size(), 3);
  EXPECT_EQ(dialogs.requests[2].startFolder, services::DocumentsFolder());
}

// File > Open Recent lists the jobs newest first: the order they were last
// opened in, not the order they first came into the list.
TEST_F(ShippedExampleWindow, OpenRecentListsTheLastOpenedJobFirst) {
  choose("FileShowExample");
  const QString a = support.root.filePath(QStringLiteral("A.tfdd"));
  dialogs.answer(a);
  choose("FileSave");
  ASSERT_EQ(job->DocumentFile, a);
  choose("FileClose");
  for (const char* name : {"B.tfdd", "C.tfdd"}) {
    const QString copy = support.root.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(QFile::copy(a, copy));
    dialogs.answer(copy);
    choose("FileOpen");
    ASSERT_EQ(job->DocumentFile, copy);
    choose("FileClose");
  }
  // The times are kept to the millisecond; A is opened again in a later one.
  for (const qint64 t = QDateTime::currentMSecsSinceEpoch(); QDateTime::currentMSecsSinceEpoch() == t;) {
  }
  openRecent(QStringLiteral("A.tfdd"));
  ASSERT_EQ(job->DocumentFile, a);
  choose("FileClose");
  EXPECT_EQ(recentItems(), (QStringList{"A.tfdd", "C.tfdd", "B.tfdd", "Book Example.tfdd"}));
}

// A closed job leaves no window of its own (the next steps of a new book,
// whose book settings button would then open on no job) and no title
// behind; the rulers read in the defaults' unit.
TEST_F(ShippedExampleWindow, AClosedJobLeavesNoWindowOfItsOwn) {
  choose("FileShowExample");
  ASSERT_TRUE(job->JobOpen);
  job->JobModified = true;
  ui::WizardInfoWindow::instance()->show();
  ASSERT_EQ(visibleWindows(), "ui::MainWindow ui::WizardInfoWindow");

  support.messages.buttonsAnswer = 2;  // Don't Save
  choose("FileClose");
  EXPECT_FALSE(job->JobOpen);
  EXPECT_EQ(visibleWindows(), "ui::MainWindow ui::TemplateWindow");
  EXPECT_EQ(ui::WizardInfoWindow::current(), nullptr);
  EXPECT_EQ(window->windowTitle(), QString());
  EXPECT_EQ(window->rulerText(), QStringLiteral("X: 0 mm Y: 0 mm"));
}

// Save Without Preview answers its keys whether or not the menu shows it:
// it stays out of the menu until revealed, and Qt gave a hidden item's key
// no effect. Revealed, the item takes its key without a second owner.
TEST_F(ShippedExampleWindow, SaveWithoutPreviewAnswersItsKeysShownOrNot) {
  choose("FileShowExample");
  ASSERT_TRUE(job->JobOpen);
  window->EnableMenuItems();
  QAction* item = window->menuItem(QStringLiteral("FileSavewithoutPreview"));
  ASSERT_FALSE(item->isVisible());
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
  // Changed, the job is to be saved first: the command says so.
  job->JobModified = true;
  support.messages.clear();
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    item->setVisible(shown);
    window->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != window.get(); ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), window.get());
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(support.messages.messages(),
              QStringList(shown ? 2 : 1, QStringLiteral("Please save the document first.")));
  }
}

// The unit chosen at the first start is the one the status bar reads at once.
TEST(FirstStartWindow, TheRulersReadInTheUnitChosenAtTheFirstStart) {
  testsupport::TempSupportFolders support;
  ASSERT_TRUE(support.walked);
  base::FakeStartupWindows startup;
  startup.unitAnswer = base::UnitChoice{QStringLiteral("Points"), false};
  base::ScopedJobState job;
  ASSERT_TRUE(testsupport::WriteFirstStartStores());
  ui::MainWindow window;
  EXPECT_EQ(window.rulerText(), QStringLiteral("X: 0 pt Y: 0 pt"));
  settings::CloseAllDatabases();
}
