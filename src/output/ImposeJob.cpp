#include "output/ImposeJob.h"

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/GuiThreadGate.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "engine/MyDynapdfMBS.h"
#include "model/SheetFit.h"
#include "output/OutputState.h"
#include "output/RunSnapshotReader.h"
#include "services/JobTitle.h"

namespace output {

namespace {
using engine::ImpositionEngineDocument;
using engine::ImpositionRun;

std::unique_ptr<ImpositionEngineDocument> newEngine(ImpositionRun& run) {
  std::unique_ptr<ImpositionEngineDocument> made =
      run.makeEngine ? run.makeEngine() : std::make_unique<engine::MyDynapdfMBS>();
  if (!made) throw base::NilObjectException("the imposition engine could not be made");
  return made;
}
// Completes what the side just imposed gave, as the engine handed it back,
// for the run.
void completeResult(ImpositionRun& run) {
  engine::SideResult& r = run.Result;
  // A side imposed with a blank page for want of a linked page is incomplete:
  // the side, by its sequence number, as the run's list of them keeps it.
  if (r.imposed && !r.blankCells.isEmpty())
    r.messages << engine::SideResult::Message{QString::number(run.Request.SideSequence), QString(),
                                              engine::SideResult::Kind::Incomplete};
  // A fatal error, or a side the one document lacks, ends the run.
  if (r.stopsRun) run.StopOutputFlag = true;
}
// Marks the requested side failed; a one-file run, whose file would lack
// it, stops and leaves no file.
void failSide(ImpositionRun& run) {
  const engine::SideRequest& side = run.Request;
  run.Result.failed = true;
  base::Log::write(QStringLiteral("Imposition of side %1 (signature %2, %3) failed")
                       .arg(side.SideSequence)
                       .arg(side.SignatureNumber)
                       .arg(side.IsBack ? QStringLiteral("back") : QStringLiteral("front")));
  if (side.oneFile()) {
    run.StopOutputFlag = true;
    run.dropEngine();
  }
}
}  // namespace

void BeginOutputRun(ImpositionRun& run) {
  run.StopOutputFlag = false;
  OutputState::current().Phase = RunPhase::Running;
}

void EndOutputRun(ImpositionRun& run) {
  run.dropEngine();
  OutputState::current().Phase = RunPhase::Idle;
}

void SetRequestedSide(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) {
  engine::SideRequest& request = run.Request;
  request.SideSequence = sideSequenceNumber;
  request.IsBack = isBackSide != 0;
  request.SignatureNumber = signatureNumber;
  request.PreviewSize = QSize(run.PreviewCanvasWidth, run.PreviewCanvasHeight);
}

bool ImposeRequestedSide(ImpositionRun& run) {
  const engine::SideRequest& side = run.Request;
  run.Result = engine::SideResult();
  if (side.writesPdf() && run.StopOutputFlag) {
    run.dropEngine();
    return false;
  }
  bool imposed = false;
  try {
    if (!side.job) throw base::NilObjectException("a side without what the run read of the job");
    // An output run keeps its engine, with the sources it parsed, up to its
    // last side; a one-file run keeps its open document in it too.
    const bool keep = side.writesPdf() && !side.LastSide;
    if (!side.writesPdf() || side.FirstSide || (!side.oneFile() && !run.ImpositionEngine)) {
      run.dropEngine();
      run.ImpositionEngine = newEngine(run);
    } else if (!run.ImpositionEngine) {
      throw base::NilObjectException("no engine for a later side of a one-file run");
    }

    run.Result = run.ImpositionEngine->DoImpose(run);
    completeResult(run);
    imposed = run.Result.imposed;
    if (!imposed) failSide(run);
    if (run.ImpositionEngine && !keep) {
      // The last side of the run, or a preview: the engine has written and
      // closed its file.
      run.ImpositionEngine->FreePDF();
      run.ImpositionEngine.reset();
    }
  } catch (...) {
    // A side that threw failed as surely as one the engine said failed, and
    // its result says so too, whatever the engine had handed back. Letting
    // go of an engine that threw may throw again: the first fault is the
    // one told.
    run.Result.imposed = false;
    try {
      failSide(run);
    } catch (...) {
    }
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
    imposed = false;
  }
  return imposed;
}

bool BeginImposedSide(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber,
                      std::shared_ptr<base::GuiThreadGate> thumbnailGate) {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->ImpositionRunning) return false;
  if (run.Request.preview() && OutputState::current().Phase == RunPhase::Running) return false;

  if (run.Request.writesPdf() && run.StopOutputFlag) {
    run.dropEngine();
    return false;
  }

  try {
    state->ImpositionRunning = true;
    // An output run reads the job once, before its first side; a preview
    // reads it afresh each time.
    if (run.Request.preview() || !run.Request.job) run.Request.job = ReadRunSnapshot(std::move(thumbnailGate));
    SetRequestedSide(run, sideSequenceNumber, isBackSide, signatureNumber);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
    state->ImpositionRunning = false;
    return false;
  }
}

void EndImposedSide(ImpositionRun& run, bool imposed, bool shown) {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state) return;
  try {
    // A side nobody sees tells nothing: what it found belongs to a job or
    // settings that are gone.
    if (shown) {
      state->GapMismatch = run.Result.gaps.Found;
      state->GapMismatchMessage = run.Result.gaps.Message;
      // Whatever changed the sizes, the gaps or the bleed, the preview that
      // follows says whether the sheet still fits its paper.
      if (run.Request.preview()) {
        const std::optional<model::SheetFit> fit = model::JobSheetFit();
        state->PaperFitMessage = fit && !fit->fits() ? model::SheetTooLargeMessage() : QString();
      }
      // A preview redrawn over a fault already told (the side before, or the
      // output run that just met it) leaves it to the preview to say.
      if (!(run.Request.preview() && OutputState::current().alreadyShown(run.Result.toldMessages(), state->JobSerial)))
        engine::ShowSideMessages(run.Result);
      if (run.Request.preview() && imposed) services::UpdateJobTitle();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
  }
  state->ImpositionRunning = false;
}

bool ImposeJob(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) {
  if (!BeginImposedSide(run, sideSequenceNumber, isBackSide, signatureNumber)) return false;
  const bool imposed = ImposeRequestedSide(run);
  EndImposedSide(run, imposed, true);
  return imposed;
}

}  // namespace output
