// Every route that writes into an open job, on a saved copy of the shipped
// example: the job is marked modified (so Close asks) when a stored value
// changed, and only then; and a kill at that moment leaves a work copy that
// the next start offers back exactly when the job was marked.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "base/JobState.h"
#include "base/Progress.h"
#include "model/CreepSetupModel.h"
#include "output/OutputSettingsLogic.h"
#include "output/OutputState.h"
#include "services/CommandLineChanges.h"
#include "services/JobDocument.h"
#include "services/LinkNudge.h"
#include "services/SettingsJobStoreOps.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"
#include "support/ShippedExample.h"
#include "support/TempSupportFolders.h"

namespace {

// The example saved as a job of the user's own, and opened.
struct OpenJob {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  services::SettingsJobStoreOps ops;
  output::OutputState out;
  QString document, folder;

  void open() {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    const QDir jobs(support.root.filePath(QStringLiteral("Jobs")));
    ASSERT_TRUE(QDir().mkpath(jobs.path()));
    document = jobs.filePath(QStringLiteral("Book.tfdd"));
    ASSERT_TRUE(QFile::copy(testsupport::ShippedExampleJob(support), document));
    ASSERT_TRUE(services::OpenJobDocument(document));
    ASSERT_TRUE(job->JobOpen);
    ASSERT_FALSE(job->IsJobModified());
    folder = support.root.filePath(QStringLiteral("Out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    out.OutputFolder = folder;
    out.FirstSignature = 1;
    out.LastSignature = 1;
    support.messages.clear();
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

  ~OpenJob() { settings::CloseAllDatabases(); }
};

bool outputOK(OpenJob& w, const std::function<void(output::OutputSettingsForm&)>& typed) {
  output::OutputSettingsLogic logic(w.out);
  logic.open();
  typed(logic.form);
  return logic.okAction();
}

void creep(const std::function<void(model::CreepSetupModel&)>& edit) {
  model::CreepSetupModel m;
  m.open();
  edit(m);
  m.close(std::nullopt);
}

}  // namespace

TEST(OpenJobChanges, EachRouteMarksTheJobAndLeavesARecoveryOnlyWhenAValueChanged) {
  struct Case {
    const char* name;
    std::function<void(OpenJob&)> route;
    bool changed;
  } cases[] = {
      {"nothing done", [](OpenJob&) {}, false},
      {"Make Print PDF with nothing typed",
       [](OpenJob& w) { EXPECT_TRUE(outputOK(w, [](output::OutputSettingsForm&) {})); }, false},
      {"Make Print PDF with a slug line typed",
       [](OpenJob& w) {
         EXPECT_TRUE(
             outputOK(w, [](output::OutputSettingsForm& f) { f.JobSluglineField = QStringLiteral("Proof 2"); }));
       },
       true},
      {"Make Print PDF with another naming scheme",
       [](OpenJob& w) {
         EXPECT_TRUE(outputOK(w, [](output::OutputSettingsForm& f) { ++f.OutputNamingSchemePopupMenu; }));
       },
       true},
      // The example has no creep keys: a look at the window adds none.
      {"Creep Setup closed as it opened", [](OpenJob&) { creep([](model::CreepSetupModel&) {}); }, false},
      {"Creep switched on", [](OpenJob&) { creep([](model::CreepSetupModel& m) { m.setCreepOn(true); }); }, true},
      {"the job's preferences stored as they are", [](OpenJob&) { EXPECT_TRUE(settings::SaveJobPreferences()); },
       false},
      {"a book setting from the command line, as it is",
       [](OpenJob&) {
         EXPECT_EQ(services::ApplyCommandLineChanges(
                       {QStringLiteral("quirebind"), QStringLiteral("--change-book-setting=HorizontalRepeatField=2")}),
                   0);
       },
       false},
      {"a preference from the command line, changed",
       [](OpenJob&) {
         EXPECT_EQ(services::ApplyCommandLineChanges(
                       {QStringLiteral("quirebind"), QStringLiteral("--change-preference=JobSluglineField=Night")}),
                   1);
       },
       true},
      {"a page shift reset where there is none",
       [](OpenJob&) { EXPECT_TRUE(services::ShiftLinkedPage(0, 0, 1, 0, 0, true)); }, false},
      {"a page nudged", [](OpenJob&) { EXPECT_TRUE(services::NudgeLinkedPage(0, 0, 1, services::kArrowRight, false)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenJob w;
    ASSERT_NO_FATAL_FAILURE(w.open());
    c.route(w);
    EXPECT_EQ(w.job->JobModified, c.changed);
    EXPECT_EQ(w.recoveryOffered(), c.changed);
  }
}
