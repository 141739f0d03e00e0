#include "engine/ImpositionRun.h"

#include "base/ErrorReporting.h"
#include "base/MessageService.h"

namespace engine {

ImpositionRun::~ImpositionRun() {
  // An engine still held here belongs to a run that never reached its last
  // side: its document is unfinished and must not be written.
  try {
    dropEngine();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-010"));
  }
}

void ImpositionRun::dropEngine() {
  if (!ImpositionEngine) return;
  // Gone from the run whatever its letting go throws, so that no later side
  // writes into an engine that failed half way.
  const std::unique_ptr<ImpositionEngineDocument> engine = std::move(ImpositionEngine);
  engine->AbandonFile();
  engine->FreePDF();
}

void ShowSideMessages(const SideResult& side) {
  for (const SideResult::Message& m : side.toldMessages()) {
    if (m.explanation.isEmpty())
      base::ShowMessage(m.message);
    else
      base::ShowMessageWithExplanation(m.message, m.explanation);
  }
}

}  // namespace engine
