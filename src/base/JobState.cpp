#include "base/JobState.h"

#include <atomic>

#include "base/Exceptions.h"

namespace base {

namespace {
std::atomic<JobState*> currentState{nullptr};
}

JobState::~JobState() {
  JobState* self = this;
  currentState.compare_exchange_strong(self, nullptr);
}

JobState& JobState::current() {
  JobState* s = currentState.load();
  if (!s) throw NilObjectException("no job-document state");
  return *s;
}

JobState* JobState::currentOrNull() { return currentState.load(); }

void JobState::setCurrent(JobState* state) { currentState.store(state); }

ScopedJobState::ScopedJobState() : previous_(JobState::currentOrNull()) { JobState::setCurrent(&state_); }

ScopedJobState::~ScopedJobState() { JobState::setCurrent(previous_); }

QString UntitledJobName() { return QStringLiteral("Untitled Imposition*"); }

}  // namespace base
