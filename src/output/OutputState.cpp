/*
 * Finds the output state installed in the current application context, swaps it for the time of a
 * scope, and remembers which engine messages were already told for which job.
 */
#include "output/OutputState.h"

#include "base/AppContext.h"

namespace output {

namespace {
base::ContextSlot<OutputState>& slot() { return base::AppContext::current().slot<OutputState>(); }
}  // namespace

OutputState& OutputState::current() { return slot().get(); }

void OutputState::setCurrent(OutputState* state) { slot().install(state); }

bool OutputState::alreadyShown(const QList<engine::SideResult::Message>& messages, quint64 jobSerial) {
  if (messages.isEmpty()) {
    // A side that went through: the next failure is news again.
    ShownMessages.clear();
    return false;
  }
  // Both must match: the same messages about another job are news again.
  if (jobSerial == ShownJobSerial && messages == ShownMessages) return true;
  ShownMessages = messages;
  ShownJobSerial = jobSerial;
  return false;
}

ScopedOutputState::ScopedOutputState() : previous_(slot().install(&state_)) {}

ScopedOutputState::~ScopedOutputState() { slot().install(previous_); }

}  // namespace output
