#include "output/PreviewSource.h"

#include "base/GuiThreadGate.h"
#include "base/JobState.h"
#include "base/RunWorker.h"
#include "output/ImposeJob.h"

namespace output {

void PreviewSource::requestSide(PreviewRequest request) {
  engine::ImpositionRun& run = *request.run;
  const bool imposed = imposeSide(run, request.sideSequenceNumber, request.isBackSide, request.signatureNumber);
  const bool wanted = !request.wanted || request.wanted();
  if (request.done) request.done(run, imposed, wanted);
}

namespace {
void asPreview(engine::ImpositionRun& run, const engine::ImpositionEngineFactory& makeEngine) {
  run.Request.kind = engine::RunKind::Preview;
  if (!run.makeEngine) run.makeEngine = makeEngine;
}
}  // namespace

// The side on the worker: what it was asked with, and what the worker gives.
struct EnginePreviewSource::Flight {
  PreviewRequest request;
  std::shared_ptr<base::GuiThreadGate> gate;
  std::shared_ptr<bool> imposed = std::make_shared<bool>(false);
  std::unique_ptr<base::RunWorker> worker;
  bool dropped = false;
};

EnginePreviewSource::EnginePreviewSource() = default;

EnginePreviewSource::~EnginePreviewSource() {
  if (!flight_) return;
  // The worker may be waiting for a thumbnail from this thread: let it go
  // before waiting for it. Nobody is left to see the side.
  flight_->gate->close();
  flight_->worker.reset();
  flight_.reset();
  if (base::JobState* job = base::JobState::currentOrNull()) job->ImpositionRunning = false;
}

bool EnginePreviewSource::imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide,
                                     int signatureNumber) {
  asPreview(run, makeEngine);
  return ImposeJob(run, sideSequenceNumber, isBackSide, signatureNumber);
}

void EnginePreviewSource::requestSide(PreviewRequest request) {
  engine::ImpositionRun& run = *request.run;
  asPreview(run, makeEngine);
  std::shared_ptr<base::GuiThreadGate> gate = base::GuiThreadGate::make();
  // One side at a time; a side refused before it began is answered at once.
  if (flight_ ||
      !BeginImposedSide(run, request.sideSequenceNumber, request.isBackSide, request.signatureNumber, gate)) {
    const bool wanted = !request.wanted || request.wanted();
    if (request.done) request.done(run, false, wanted);
    return;
  }
  flight_ = std::make_unique<Flight>();
  Flight& f = *flight_;
  f.request = std::move(request);
  f.gate = std::move(gate);
  std::shared_ptr<engine::ImpositionRun> side = f.request.run;
  std::shared_ptr<bool> imposed = f.imposed;
  f.worker = std::make_unique<base::RunWorker>(
      [side, imposed](base::RunControl&) { *imposed = ImposeRequestedSide(*side); }, false);
  QObject::connect(f.worker.get(), &base::RunWorker::finished, f.worker.get(), [this] { land(); });
  if (!f.worker->start()) land();
}

void EnginePreviewSource::land() {
  if (!flight_) return;
  std::unique_ptr<Flight> f = std::move(flight_);
  // The worker is in the middle of telling its end: it goes once that is done.
  base::RunWorker* worker = f->worker.release();
  if (worker) worker->deleteLater();
  engine::ImpositionRun& run = *f->request.run;
  const bool wanted = !f->dropped && (!f->request.wanted || f->request.wanted());
  EndImposedSide(run, *f->imposed, wanted);
  // Its messages may have run the event loop: asked again, so that a side
  // whose job closed meanwhile is not shown.
  const bool shown = wanted && (!f->request.wanted || f->request.wanted());
  if (f->request.done) f->request.done(run, *f->imposed, shown);
}

void EnginePreviewSource::settle() {
  if (!flight_) return;
  flight_->dropped = true;
  flight_->gate->close();
  base::RunWorker* worker = flight_->worker.get();
  // Delivers the worker's end, and with it land().
  worker->wait();
  land();
}

}  // namespace output
