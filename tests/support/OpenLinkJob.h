#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "base/JobState.h"
#include "base/Progress.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "support/TempSupportFolders.h"

namespace testsupport {

// An open job whose work copy has the program's link table and whose
// document lies in "Jobs", so that the link finder has a folder to search.
struct OpenLinkJob {
  TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  QDir jobs;

  explicit OpenLinkJob(bool withDictionaries) {
    jobs = QDir(support.root.filePath("Jobs"));
    QDir().mkpath(jobs.path());
    support.databases().JobFile = support.root.filePath("work.tfdd");
    EXPECT_TRUE(settings::CreateJobTables(QStringLiteral("LinkSettings"), true));
    settings::CloseAllDatabases();
    if (withDictionaries) support.s().CreateSettingsDictionaries();
    job->DocumentFile = jobs.filePath("Book.tfdd");
    job->JobOpen = true;
  }
  ~OpenLinkJob() { settings::CloseAllDatabases(); }
};

}  // namespace testsupport
