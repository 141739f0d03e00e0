/*
 * Checks a job state's defaults, the rule that decides whether a job counts as modified, and how
 * scoped states stack. A ScopedJobState makes a fresh state current and hands back the previous
 * one when it goes out of scope.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/JobState.h"
#include "services/FileUtilities.h"

using namespace base;
using namespace services;

TEST(JobState, FreshStateIsNoJob) {
  ScopedJobState scoped;
  const JobState& s = JobState::current();
  EXPECT_FALSE(s.JobOpen);
  EXPECT_FALSE(s.UntitledJob);
  EXPECT_FALSE(s.JobModified);
  EXPECT_TRUE(s.DocumentFile.isEmpty());
  EXPECT_TRUE(s.CurrentJobName.isEmpty());
  EXPECT_FALSE(s.IsJobModified());
  EXPECT_FALSE(GetDocumentFile().has_value());
}

TEST(JobState, IsJobModifiedTable) {
  struct Case {
    bool open, modified, untitled, expected;
  } cases[] = {
      {false, true, true, false},  // no job: never modified
      {false, true, false, false}, {true, false, false, false},
      {true, true, false, true},   {true, false, true, true},  // an untitled job always counts as modified
  };
  ScopedJobState scoped;
  // All rows share one state, so each row sets all three flags and nothing carries over from the
  // row before.
  for (const Case& c : cases) {
    scoped->JobOpen = c.open;
    scoped->JobModified = c.modified;
    scoped->UntitledJob = c.untitled;
    EXPECT_EQ(scoped->IsJobModified(), c.expected) << c.open << c.modified << c.untitled;
  }
}

TEST(JobState, ScopesNestAndRestore) {
  // The state already current before this test opens a scope. The pointer is compared at the end,
  // so an equal copy would not pass.
  JobState* own = JobState::currentOrNull();
  ASSERT_NE(own, nullptr);
  own->CurrentJobName = QStringLiteral("context");
  {
    ScopedJobState outer;
    outer->CurrentJobName = QStringLiteral("outer");
    {
      ScopedJobState inner;
      EXPECT_TRUE(JobState::current().CurrentJobName.isEmpty());
    }
    EXPECT_EQ(JobState::current().CurrentJobName, QStringLiteral("outer"));
  }
  EXPECT_EQ(JobState::currentOrNull(), own);
  EXPECT_EQ(JobState::current().CurrentJobName, QStringLiteral("context"));
}
