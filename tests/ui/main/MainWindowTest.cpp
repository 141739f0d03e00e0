#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "support/TempSupportFolders.h"
#include "ui/main/MainWindow.h"

namespace {

struct FakePreview : output::PreviewSource {
  int calls = 0;
  // What the engine's preview run does when it has drawn the side.
  base::MainWindowHooks* notify = nullptr;
  QImage sidePicture(int, int, int, QSize) override {
    ++calls;
    if (notify) notify->refreshPreview();
    QImage sheet(300, 200, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    return sheet;
  }
};

struct MainWindowTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  FakePreview preview;
  ui::MainWindow window;
  MainWindowTest() { window.setPreviewSource(&preview); }
};

TEST_F(MainWindowTest, BuildsTheMenuBarAndRegisters) {
  EXPECT_EQ(&base::JobWindows::MainWindow(), static_cast<base::MainWindowHooks*>(&window));
  QStringList titles;
  for (QAction* a : window.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles.join("|"), "&File|&Edit|View|Commands|Setup|Utilities|Windows|Help");
  ASSERT_NE(window.menuItem("Fileopen"), nullptr);
  EXPECT_EQ(window.menuItem("FileMakeOutput")->shortcut(), QKeySequence("Ctrl+P"));
  // No job: the job's commands are off, opening is on.
  EXPECT_TRUE(window.menuItem("FileOpen")->isEnabled());
  EXPECT_FALSE(window.menuItem("FileSave")->isEnabled());
  EXPECT_EQ(window.menuItem("SetupJobPreferences")->text(), "Global Preferences..");
  job->JobOpen = true;
  window.EnableMenuItems();
  EXPECT_FALSE(window.menuItem("FileOpen")->isEnabled());
  EXPECT_TRUE(window.menuItem("FileClose")->isEnabled());
}

TEST_F(MainWindowTest, ADisplayAskedForWhileOneRunsRunsOnceMore) {
  job->JobOpen = true;
  int nested = 0;
  window.onDisplaying = [&] {
    // Two requests meanwhile make one more display, not two, and none is lost.
    if (nested++ == 0) {
      window.DisplayJob(true);
      window.DisplayJob(false);
    }
  };
  window.DisplayJob(true);
  EXPECT_EQ(preview.calls, 2);
  EXPECT_EQ(nested, 2);
  EXPECT_FALSE(window.PreviewCanvas()->pixmap().isNull());
  EXPECT_EQ(window.DocumentPreviewPicture().size(), QSize(300, 200));
}

// The preview run's own notice that it drew the side asks for no new display.
TEST_F(MainWindowTest, ThePreviewRunsNoticeImposesNothingMore) {
  job->JobOpen = true;
  preview.notify = &window;
  window.DisplayJob(true);
  EXPECT_EQ(preview.calls, 1);
}

TEST_F(MainWindowTest, ClosingAModifiedJobAsksAndACancelKeepsTheWindow) {
  job->JobOpen = true;
  job->JobModified = true;
  support.messages.buttonsAnswer = 0;
  QCloseEvent cancelled;
  QCoreApplication::sendEvent(&window, &cancelled);
  EXPECT_FALSE(cancelled.isAccepted());
  EXPECT_TRUE(job->JobOpen);

  support.messages.buttonsAnswer = 2;  // Don't Save
  QCloseEvent closing;
  QCoreApplication::sendEvent(&window, &closing);
  EXPECT_TRUE(closing.isAccepted());
  EXPECT_FALSE(job->JobOpen);
  EXPECT_EQ(support.messages.shown.size(), 2);
}

}  // namespace
