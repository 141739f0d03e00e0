#include "output/OutputState.h"

#include "base/AppContext.h"

namespace output {

namespace {
base::ContextSlot<OutputState>& slot() { return base::AppContext::current().slot<OutputState>(); }
}  // namespace

OutputState& OutputState::current() { return slot().get(); }

void OutputState::setCurrent(OutputState* state) { slot().install(state); }

ScopedOutputState::ScopedOutputState() : previous_(slot().install(&state_)) {}

ScopedOutputState::~ScopedOutputState() { slot().install(previous_); }

}  // namespace output
