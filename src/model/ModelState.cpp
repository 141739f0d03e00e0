/*
 * Finds the ModelState of the current application context and ties the kept grids to the job that
 * was open when they were stored.
 */
#include "model/ModelState.h"

#include "base/AppContext.h"
#include "base/JobState.h"

namespace model {

namespace {
base::ContextSlot<ModelState>& slot() { return base::AppContext::current().slot<ModelState>(); }

quint64 currentJobSerial() {
  const base::JobState* job = base::JobState::currentOrNull();
  return job ? job->JobSerial : 0;
}
}  // namespace

ModelState& ModelState::current() { return slot().get(); }

void ModelState::setCurrent(ModelState* state) { slot().install(state); }

// A closed job counts as serial 0, so grids stamped with another serial read as empty.
bool ModelState::gridsCurrent() const { return gridsJob_ == currentJobSerial(); }

QString ModelState::FrontNumberGrid() const { return gridsCurrent() ? front_ : QString(); }
QString ModelState::BackNumberGrid() const { return gridsCurrent() ? back_ : QString(); }

void ModelState::setNumberGrids(const QString& front, const QString& back) {
  front_ = front;
  back_ = back;
  gridsJob_ = currentJobSerial();
}

// state_ is declared before previous_, so it is complete before its address is installed.
ScopedModelState::ScopedModelState() : previous_(slot().install(&state_)) {}
ScopedModelState::~ScopedModelState() { slot().install(previous_); }

}  // namespace model
