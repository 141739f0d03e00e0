// The main window while an output run imposes its sides on the worker: the
// window stays live, and what would pull the job or the window from under
// the run waits until it has ended.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include "base/JobState.h"
#include "base/Progress.h"
#include "engine/MyDynapdfMBS.h"
#include "output/ExportSignatures.h"
#include "output/OutputState.h"
#include "services/JobDocument.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "support/RunToEnd.h"
#include "support/ShippedExample.h"
#include "support/TempSupportFolders.h"
#include "support/WaitForPreview.h"
#include "ui/App.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"

namespace {

class SlowEngine : public engine::MyDynapdfMBS {
 public:
  engine::SideResult DoImpose(engine::ImpositionRun& run) override {
    QThread::msleep(150);
    return MyDynapdfMBS::DoImpose(run);
  }
};

TEST(OutputRunWindowTest, CloseQuitAndAnotherOutputWaitUntilTheRunHasEnded) {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  output::ScopedOutputState out;
  services::SettingsJobStoreOps ops;
  ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
  const QString jobs = support.root.filePath("Jobs"), folder = support.root.filePath("Out");
  ASSERT_TRUE(QDir().mkpath(jobs));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(jobs).filePath("Book.tfdd");
  ASSERT_TRUE(QFile::copy(testsupport::ShippedExampleJob(support), file));
  auto window = std::make_unique<ui::MainWindow>();
  window->show();
  window->SetControlBehaviours();
  ASSERT_TRUE(ui::App::OpenFile(file));
  ASSERT_TRUE(job->JobOpen);
  // The side shown as the job opened is imposed first; a run waits for it.
  ASSERT_TRUE(testsupport::waitForPreview(*window));

  out->makeEngine = [] { return std::make_unique<SlowEngine>(); };
  out->OutputFolder = folder;
  out->FirstSignature = 1;
  out->LastSignature = 2;
  int ended = 0;
  output::ExportSignatures(out.state(), {}, {}, [&] { ++ended; });
  ASSERT_TRUE(output::ExportRunning());

  window->close();
  EXPECT_TRUE(window->isVisible());
  window->FileCloseAction();
  EXPECT_TRUE(job->JobOpen);
  window->FileMakeOutputAction();
  EXPECT_TRUE(output::ExportRunning());

  testsupport::waitForExport();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(QDir(folder).entryList({"*.pdf"}, QDir::Files).size(), 2);
  // Once it has ended, the window closes as it always does.
  window->FileCloseAction();
  EXPECT_FALSE(job->JobOpen);
  window->close();
  EXPECT_FALSE(window->isVisible());
  // Closing the job showed the start window; the next test starts without it.
  ui::TemplateWindow::instance().hide();
  window.reset();
  settings::CloseAllDatabases();
}

}  // namespace
