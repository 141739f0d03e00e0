#include "output/OutputState.h"

namespace output {

namespace {
OutputState* installed = nullptr;
}

OutputState& OutputState::current() {
  static OutputState process;
  return installed ? *installed : process;
}

void OutputState::setCurrent(OutputState* state) { installed = state; }

ScopedOutputState::ScopedOutputState() : previous_(installed) { installed = &state_; }

ScopedOutputState::~ScopedOutputState() { installed = previous_; }

}  // namespace output
