#include "model/ModelState.h"

#include <atomic>

#include "base/JobState.h"

namespace model {

namespace {
std::atomic<ModelState*> installed{nullptr};

quint64 currentJobSerial() {
  const base::JobState* job = base::JobState::currentOrNull();
  return job ? job->JobSerial : 0;
}
}  // namespace

ModelState& ModelState::current() {
  if (ModelState* state = installed.load()) return *state;
  static ModelState process;
  return process;
}

void ModelState::setCurrent(ModelState* state) { installed.store(state); }

bool ModelState::gridsCurrent() const { return gridsJob_ == currentJobSerial(); }

QString ModelState::FrontNumberGrid() const { return gridsCurrent() ? front_ : QString(); }
QString ModelState::BackNumberGrid() const { return gridsCurrent() ? back_ : QString(); }

void ModelState::setNumberGrids(const QString& front, const QString& back) {
  front_ = front;
  back_ = back;
  gridsJob_ = currentJobSerial();
}

ScopedModelState::ScopedModelState() : previous_(installed.load()) { ModelState::setCurrent(&state_); }
ScopedModelState::~ScopedModelState() { ModelState::setCurrent(previous_); }

}  // namespace model
