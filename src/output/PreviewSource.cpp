#include "output/PreviewSource.h"

#include <QSemaphore>
#include <QThread>

#include "base/GuiThreadGate.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "output/ImposeJob.h"

namespace output {

void PreviewSource::requestSide(PreviewRequest request) {
  engine::ImpositionRun& run = *request.run;
  const bool imposed = imposeSide(run, request.sideSequenceNumber, request.isBackSide, request.signatureNumber);
  if (request.done) request.done(run, imposed);
}

namespace {
void asPreview(engine::ImpositionRun& run, const engine::ImpositionEngineFactory& makeEngine) {
  run.Request.kind = engine::RunKind::Preview;
  if (!run.makeEngine) run.makeEngine = makeEngine;
}
}  // namespace

// The side on the thread: what it was asked with, and what the thread gives.
struct EnginePreviewSource::Flight {
  quint64 serial = 0;
  PreviewRequest request;
  std::shared_ptr<base::GuiThreadGate> gate;
  std::shared_ptr<bool> imposed = std::make_shared<bool>(false);
  // Released by the thread once the side is imposed and its end is posted.
  std::shared_ptr<QSemaphore> ended = std::make_shared<QSemaphore>(0);
  bool dropped = false;
};

// The thread the sides are imposed on, kept from side to side: a new thread
// for each side starts with the thread's font and text caches cold, which
// costs a side more than the hop itself.
struct EnginePreviewSource::Thread {
  QThread thread;
  // Lives on `thread`: the sides run in its context.
  QObject sides;
  // Lives on the GUI thread: the sides' ends come back in its context, and
  // go with it.
  QObject ends;
  Thread() {
    thread.setObjectName(QStringLiteral("Preview"));
    sides.moveToThread(&thread);
    thread.start();
  }
  ~Thread() {
    thread.quit();
    thread.wait();
  }
};

EnginePreviewSource::EnginePreviewSource() = default;

EnginePreviewSource::~EnginePreviewSource() {
  if (!flight_) return;
  // The worker may be waiting for a thumbnail from this thread: let it go
  // before waiting for it. Nobody is left to see the side.
  flight_->gate->close();
  flight_->ended->acquire();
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
    if (request.done) request.done(run, false);
    return;
  }
  flight_ = std::make_unique<Flight>();
  Flight& f = *flight_;
  f.serial = ++serial_;
  f.request = std::move(request);
  f.gate = std::move(gate);
  if (!thread_) thread_ = std::make_unique<Thread>();
  std::shared_ptr<engine::ImpositionRun> side = f.request.run;
  std::shared_ptr<bool> imposed = f.imposed;
  std::shared_ptr<QSemaphore> ended = f.ended;
  QObject* ends = &thread_->ends;
  const quint64 serial = f.serial;
  QMetaObject::invokeMethod(
      &thread_->sides,
      [this, side, imposed, ended, ends, serial]() mutable {
        try {
          *imposed = ImposeRequestedSide(*side);
        } catch (...) {
          base::Log::write(QStringLiteral("A preview side ended with an unexpected failure."));
        }
        // The run is the GUI thread's to end.
        side.reset();
        QMetaObject::invokeMethod(
            ends, [this, serial] { land(serial); }, Qt::QueuedConnection);
        ended->release();
      },
      Qt::QueuedConnection);
}

void EnginePreviewSource::land(quint64 serial) {
  if (!flight_ || flight_->serial != serial) return;
  std::unique_ptr<Flight> f = std::move(flight_);
  engine::ImpositionRun& run = *f->request.run;
  const bool wanted = !f->dropped && (!f->request.wanted || f->request.wanted());
  EndImposedSide(run, *f->imposed, wanted);
  // Its messages may have run the event loop: the asker decides afresh
  // whether the side is still wanted.
  if (f->request.done) f->request.done(run, *f->imposed);
}

void EnginePreviewSource::settle() {
  if (!flight_) return;
  flight_->dropped = true;
  flight_->gate->close();
  // Bounded by the one side: once the gate is closed the thread needs
  // nothing of this one. Its queued end then finds no side in flight.
  flight_->ended->acquire();
  land(flight_->serial);
}

}  // namespace output
