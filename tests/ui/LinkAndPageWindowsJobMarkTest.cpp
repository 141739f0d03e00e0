// PDF Link Setup and Page Properties, confirmed and cancelled with and
// without a change, on the shipped example and on a job the program saved:
// the job is marked changed (so Ctrl+Q asks) only when the printer changed
// something, and a kill at that moment leaves a work copy that the next start
// offers back only then.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "services/JobDocument.h"
#include "services/PageCellSettings.h"
#include "services/SettingsJobStoreOps.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "support/ShippedExample.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/LinkWindow.h"

namespace {

// The jobs a printer meets: the shipped example opened as the program opens
// it (its links have no thumbnails and no file dates); the example saved by
// the program as a job of the user's own ("Update Links" unticked); and the
// example saved after a Save/Update of a real edit, which drew the links'
// thumbnails and read their files' dates; and the example saved as a book
// imposed by hand, whose forms are never completed with blank pages.
enum class Job { ShippedExample, SavedExample, SavedAfterLinkEdit, SavedManual };

struct OpenJob {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  services::SettingsJobStoreOps ops;

  void open(Job kind) {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    ASSERT_TRUE(services::OpenJobDocument(testsupport::ShippedExampleJob(support)));
    if (kind == Job::SavedAfterLinkEdit) {
      // Down and Up again: the list is marked changed.
      linkWindow([](ui::LinkWindow& w) {
        w.MoveSelected(1);
        w.MoveSelected(-1);
        w.OKCancelControlSmallMediumOk1()->OKButton()->click();
      });
    }
    if (kind == Job::SavedManual)
      settings::Store::current().SignatureSettings->set(QStringLiteral("ImposingStylePopup"), settings::Value(1));
    if (kind != Job::ShippedExample) {
      const QDir jobs(support.root.filePath(QStringLiteral("Jobs")));
      ASSERT_TRUE(QDir().mkpath(jobs.path()));
      const QString document = jobs.filePath(QStringLiteral("Book.tfdd"));
      dialogs.answer(document);
      ASSERT_TRUE(services::SaveJobAsCommand());
      services::CloseJob();
      ASSERT_TRUE(services::OpenJobDocument(document));
    }
    const bool drawn = probe().count(QStringLiteral("LinkSettings WHERE length(ThumbNail) > 0")) > 0;
    ASSERT_EQ(drawn, kind == Job::SavedAfterLinkEdit);
    ASSERT_TRUE(job->JobOpen);
    ASSERT_FALSE(job->JobModified);
    support.messages.clear();
  }

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }

  // The window on the job's links, as the main window shows it.
  static void linkWindow(const std::function<void(ui::LinkWindow&)>& act) {
    ui::LinkWindow w;
    w.Event_Open();
    w.show();
    QApplication::processEvents();
    act(w);
    QApplication::processEvents();
  }

  // The program killed now: the upkeep has written the settings into the
  // work copy (as its timer does), and the next start compares.
  bool recoveryOffered() {
    services::WorkCopyUpkeep::current().writeChangedSettings();
    settings::CloseAllDatabases();
    support.messages.clear();
    support.messages.confirmAnswer = false;
    services::RecoverCrashedWorkCopies(support.folders().TempFolder, support.root.filePath(QStringLiteral("Docs")));
    return !support.messages.shown.isEmpty();
  }

  ~OpenJob() {
    services::CloseJob();
    settings::CloseAllDatabases();
  }
};

// Page Properties on the first cell of the front, as the main window opens
// it; `act` runs on the window once it shows.
void pageProperties(const std::function<void(ui::ItemEditWindow&)>& act) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<ui::ItemEditWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    shown = true;
    act(*w);
  });
  ASSERT_TRUE(ui::EditPageCell(1, 0, 0, 0));
  EXPECT_TRUE(shown);
}

struct Case {
  const char* name;
  std::function<void(OpenJob&)> route;
  bool changed;
};

const Case kCases[] = {
    {"PDF Link Setup, Save/Update untouched",
     [](OpenJob& j) {
       j.linkWindow([](ui::LinkWindow& w) { w.OKCancelControlSmallMediumOk1()->OKButton()->click(); });
     },
     false},
    {"PDF Link Setup, a link moved down, Save/Update",
     [](OpenJob& j) {
       j.linkWindow([](ui::LinkWindow& w) {
         w.MoveSelected(1);
         w.OKCancelControlSmallMediumOk1()->OKButton()->click();
       });
     },
     true},
    {"PDF Link Setup, Cancel",
     [](OpenJob& j) {
       j.linkWindow([](ui::LinkWindow& w) { w.OKCancelControlSmallMediumOk1()->CancelButton()->click(); });
     },
     false},
    // The edit ticks "Update Links" in the job's preferences, and the upkeep
    // keeps them in the work copy while the window is open.
    {"PDF Link Setup, a link moved down, Cancel",
     [](OpenJob& j) {
       j.linkWindow([](ui::LinkWindow& w) {
         w.MoveSelected(1);
         services::WorkCopyUpkeep::current().writeChangedSettings();
         w.OKCancelControlSmallMediumOk1()->CancelButton()->click();
       });
     },
     false},
    {"Page Properties, OK untouched",
     [](OpenJob&) { pageProperties([](ui::ItemEditWindow& w) { w.OKCancelControlSmall1()->OKButton()->click(); }); },
     false},
    {"Page Properties, turned 180, OK",
     [](OpenJob&) {
       pageProperties([](ui::ItemEditWindow& w) {
         w.PageRotationAnglePopup()->setCurrentIndex(w.PageRotationAnglePopup()->findText(QStringLiteral("180")));
         w.OKCancelControlSmall1()->OKButton()->click();
       });
     },
     true},
    {"Page Properties, Cancel",
     [](OpenJob&) {
       pageProperties([](ui::ItemEditWindow& w) { w.OKCancelControlSmall1()->CancelButton()->click(); });
     },
     false},
    {"Page Properties, another page number, Cancel",
     [](OpenJob&) {
       pageProperties([](ui::ItemEditWindow& w) {
         w.SymbolicPageNumberPopup()->setCurrentIndex(w.SymbolicPageNumberPopup()->count() - 2);
         w.OKCancelControlSmall1()->CancelButton()->click();
       });
     },
     false},
};

}  // namespace

TEST(LinkAndPageWindowsJobMark, OnlyAChangeMarksTheJobOrLeavesARecovery) {
  const std::pair<Job, const char*> jobs[] = {{Job::ShippedExample, "the shipped example"},
                                              {Job::SavedExample, "the example saved"},
                                              {Job::SavedAfterLinkEdit, "a job saved after a link edit"},
                                              {Job::SavedManual, "a manual imposition saved"}};
  for (const auto& [kind, jobName] : jobs) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(jobName) + ": " + c.name);
      OpenJob j;
      ASSERT_NO_FATAL_FAILURE(j.open(kind));
      c.route(j);
      EXPECT_EQ(j.job->JobModified, c.changed);
      EXPECT_EQ(j.recoveryOffered(), c.changed);
    }
  }
}
