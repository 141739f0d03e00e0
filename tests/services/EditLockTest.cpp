/*
 * Checks that CheckForfilelock reports a lock only when a job is open and the stored preference is
 * true. Each case builds its own scoped store, job state and message recorder. It then calls with
 * false, which must stay silent, and with true, which may show one message but must give the same
 * answer.
 */
#include <gtest/gtest.h>

#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/EditLock.h"
#include "settings/Store.h"

using namespace services;

TEST(EditLock, TheOpenJobsPreferenceLocksItsLayout) {
  struct Case {
    const char* what;
    bool jobOpen;
    settings::Value lock;  // None: the key is absent
    bool locked;
  } cases[] = {
      {"no job open, lock stored", false, settings::Value(true), false},
      {"no lock stored", true, settings::Value(), false},
      {"unlocked", true, settings::Value(false), false},
      {"locked", true, settings::Value(true), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings::ScopedStore store;
    store->CreateSettingsDictionaries();
    // A None value leaves the key out, so the second case tests an absent preference rather than a
    // stored false.
    if (!c.lock.isNone()) store->GlobalPreferences->set(QStringLiteral("EditLockCheck"), c.lock);
    base::ScopedJobState job;
    job->JobOpen = c.jobOpen;
    base::FakeMessageService messages;

    EXPECT_EQ(CheckForfilelock(false), c.locked);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(CheckForfilelock(true), c.locked);
    if (c.locked) {
      ASSERT_EQ(messages.shown.size(), 1);
      EXPECT_EQ(messages.shown[0].message, QStringLiteral("This Job is locked"));
      EXPECT_EQ(messages.shown[0].explanation, QStringLiteral("Please click the lock icon to edit layout options"));
    } else {
      EXPECT_TRUE(messages.shown.isEmpty());
    }
  }
  // Without a store or a job state nothing is locked.
  EXPECT_FALSE(CheckForfilelock(true));
}
