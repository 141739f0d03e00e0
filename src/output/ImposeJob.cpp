#include "output/ImposeJob.h"

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "engine/MyDynapdfMBS.h"
#include "output/OutputState.h"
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
}  // namespace

void BeginOutputRun(ImpositionRun& run) {
  run.WritePDFMode = true;
  run.StopOutputFlag = false;
  OutputState::current().ActiveOutputRun = &run;
}

void EndOutputRun(ImpositionRun& run) {
  run.dropEngine();
  OutputState& state = OutputState::current();
  if (state.ActiveOutputRun == &run) state.ActiveOutputRun = nullptr;
}

bool ImposeJob(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->ImpositionRunning) return false;
  const ImpositionRun* active = OutputState::current().ActiveOutputRun;
  if (!run.WritePDFMode && active && active != &run) return false;

  if (run.WritePDFMode && run.StopOutputFlag) {
    run.dropEngine();
    return false;
  }

  bool imposed = false;
  try {
    state->ImpositionRunning = true;
    state->CurrentSideSequence = sideSequenceNumber;
    state->CurrentSideIsBack = isBackSide;
    state->CurrentSignatureNumber = signatureNumber;

    // A one-file run keeps its engine, and its open document, up to its last side.
    const bool keep = run.OneFileOutputMode && !run.LastSideFlag;
    if (!run.OneFileOutputMode || run.FirstSideFlag) {
      run.dropEngine();
      run.ImpositionEngine = newEngine(run);
    } else if (!run.ImpositionEngine) {
      throw base::NilObjectException("no engine for a later side of a one-file run");
    }

    imposed = run.ImpositionEngine->DoImpose(run);
    engine::ShowRunMessages(run);
    if (!imposed) {
      run.SideFailed = true;
      base::Log::write(QStringLiteral("Imposition of side %1 (signature %2, %3) failed")
                           .arg(sideSequenceNumber)
                           .arg(signatureNumber)
                           .arg(isBackSide ? QStringLiteral("back") : QStringLiteral("front")));
      if (run.OneFileOutputMode) {
        // The one file would lack this side: stop the run and leave no file.
        run.StopOutputFlag = true;
        run.dropEngine();
      }
    }
    if (run.ImpositionEngine && !keep) {
      // One file per side, or the last side of a one-file run: the engine
      // has written and closed its file.
      run.ImpositionEngine->FreePDF();
      run.ImpositionEngine.reset();
    }

    if (run.DrawPreviewMode && imposed) {
      base::JobWindows::MainWindow().refreshPreview();
      services::UpdateJobTitle();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
    imposed = false;
  }
  state->ImpositionRunning = false;
  return imposed;
}

}  // namespace output
