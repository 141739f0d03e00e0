/*
 * Answers whether the open job is locked by reading one flag from its preferences, and can tell
 * the user so.
 */
#include "services/EditLock.h"

#include "base/JobState.h"
#include "base/MessageService.h"
#include "settings/Store.h"

namespace services {

bool CheckForfilelock(bool showMessage) {
  const base::JobState* job = base::JobState::currentOrNull();
  settings::Store* store = settings::Store::currentOrNull();
  // Without an open job or loaded preferences the answer is false and no message appears.
  if (!job || !job->JobOpen || !store || !store->GlobalPreferences) return false;
  if (!store->GlobalPreferences->value(QStringLiteral("EditLockCheck")).toBool()) return false;
  if (showMessage)
    base::ShowMessageWithExplanation(QStringLiteral("This Job is locked"),
                                     QStringLiteral("Please click the lock icon to edit layout options"));
  return true;
}

}  // namespace services
