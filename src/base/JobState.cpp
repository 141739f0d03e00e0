/*
 * Finds the open job's state through the application context and lets another state stand in for
 * it temporarily. Callers that may run outside a context use the null-returning lookup.
 */
#include "base/JobState.h"

#include <QDir>

#include "base/AppContext.h"
#include "base/ErrorReporting.h"

namespace base {

namespace {
using JobSlot = ContextSlot<JobState>;
}

JobState::~JobState() {
  // A state installed by hand and destroyed first must not stay installed.
  if (AppContext* context = AppContext::currentOrNull())
    if (JobSlot* slot = context->findPart<JobSlot>(); slot && slot->installed() == this) slot->install(nullptr);
}

JobState& JobState::current() { return AppContext::current().slot<JobState>().get(); }

JobState* JobState::currentOrNull() {
  AppContext* context = AppContext::currentOrNull();
  return context ? &context->slot<JobState>().get() : nullptr;
}

void JobState::setCurrent(JobState* state) { AppContext::current().slot<JobState>().install(state); }

ScopedJobState::ScopedJobState() : previous_(AppContext::current().slot<JobState>().install(&state_)) {}

// Runs before state_ is destroyed, so the state is no longer the installed one when its own
// destructor checks.
ScopedJobState::~ScopedJobState() { AppContext::current().slot<JobState>().install(previous_); }

ModifiedMark::ModifiedMark() {
  if (const JobState* job = JobState::currentOrNull()) {
    modified_ = job->JobModified;
    rowChanges_ = job->RowChanges;
  }
}

void ModifiedMark::restore() const {
  JobState* job = JobState::currentOrNull();
  // If RowChanges was 5 at construction and is 6 now, a row was committed in between, and the flag
  // stays as it is.
  if (job && job->RowChanges == rowChanges_) job->JobModified = modified_;
}

QString UntitledJobName() { return QStringLiteral("Untitled Imposition*"); }

QString DocumentPathLine() {
  const JobState* state = JobState::currentOrNull();
  if (!state || state->DocumentFile.isEmpty()) return QString();
  return QDir::toNativeSeparators(state->DocumentFile) + LineBreak();
}

}  // namespace base
