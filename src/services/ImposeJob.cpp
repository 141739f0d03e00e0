#include "services/ImposeJob.h"

#include "services/ErrorReporting.h"
#include "services/Exceptions.h"
#include "services/JobState.h"
#include "services/JobTitle.h"
#include "services/JobWindows.h"
#include "services/Log.h"
#include "services/MessageService.h"

namespace services {

namespace {
ImpositionEngineFactory& installedFactory() {
  static ImpositionEngineFactory factory;
  return factory;
}

ImpositionRun* activeOutputRun = nullptr;

std::unique_ptr<ImpositionEngineDocument> newEngine(ImpositionRun& run) {
  const ImpositionEngineFactory& factory = run.makeEngine ? run.makeEngine : installedFactory();
  if (!factory) throw NilObjectException("no imposition engine");
  std::unique_ptr<ImpositionEngineDocument> engine = factory();
  if (!engine) throw NilObjectException("the imposition engine could not be made");
  return engine;
}

void dropEngine(ImpositionRun& run) {
  if (!run.ImpositionEngine) return;
  run.ImpositionEngine->AbandonFile();
  run.ImpositionEngine->FreePDF();
  run.ImpositionEngine.reset();
}
}  // namespace

ImpositionRun::~ImpositionRun() {
  if (activeOutputRun == this) activeOutputRun = nullptr;
  // An engine still held here belongs to a run that never reached its last
  // side: its document is unfinished and must not be written.
  try {
    dropEngine(*this);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
  }
}

void ShowRunMessages(ImpositionRun& run) {
  const QList<ImpositionRun::Message> messages = std::move(run.Messages);
  run.Messages.clear();
  for (const ImpositionRun::Message& m : messages) {
    if (m.explanation.isEmpty())
      ShowMessage(m.message);
    else
      ShowMessageWithExplanation(m.message, m.explanation);
  }
}

void SetImpositionEngineFactory(ImpositionEngineFactory factory) { installedFactory() = std::move(factory); }

void BeginOutputRun(ImpositionRun& run) {
  run.WritePDFMode = true;
  run.StopOutputFlag = false;
  activeOutputRun = &run;
}

void EndOutputRun(ImpositionRun& run) {
  dropEngine(run);
  if (activeOutputRun == &run) activeOutputRun = nullptr;
}

bool ImposeJob(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) {
  JobState* state = JobState::currentOrNull();
  if (!state || !state->JobOpen) return false;
  if (state->ImpositionRunning) return false;
  if (!run.WritePDFMode && activeOutputRun && activeOutputRun != &run) return false;

  if (run.WritePDFMode && run.StopOutputFlag) {
    dropEngine(run);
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
      dropEngine(run);
      run.ImpositionEngine = newEngine(run);
    } else if (!run.ImpositionEngine) {
      throw NilObjectException("no engine for a later side of a one-file run");
    }

    imposed = run.ImpositionEngine->DoImpose(run);
    ShowRunMessages(run);
    if (!imposed) {
      run.SideFailed = true;
      Log::write(QStringLiteral("Imposition of side %1 (signature %2, %3) failed")
                     .arg(sideSequenceNumber)
                     .arg(signatureNumber)
                     .arg(isBackSide ? QStringLiteral("back") : QStringLiteral("front")));
      if (run.OneFileOutputMode) {
        // The one file would lack this side: stop the run and leave no file.
        run.StopOutputFlag = true;
        dropEngine(run);
      }
    }
    if (run.ImpositionEngine && !keep) {
      // One file per side, or the last side of a one-file run: the engine
      // has written and closed its file.
      run.ImpositionEngine->FreePDF();
      run.ImpositionEngine.reset();
    }

    if (run.DrawPreviewMode && imposed) {
      JobWindows::MainWindow().refreshPreview();
      UpdateJobTitle();
    }
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
    imposed = false;
  }
  state->ImpositionRunning = false;
  return imposed;
}

}  // namespace services
