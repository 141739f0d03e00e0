#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace services {

struct ImpositionRun;

// The PDF engine object as the imposition call drives it. The engine layer
// implements it; tests use fakes.
class ImpositionEngineDocument {
 public:
  virtual ~ImpositionEngineDocument() = default;
  // Imposes the side described by the job state's CurrentSide* values under
  // the run's modes. False when the side failed, including when the output
  // file could not be written (a full disk); the engine also reports why.
  virtual bool DoImpose(ImpositionRun& run) = 0;
  // Drops an unfinished output document without writing it, so that no
  // complete-looking PDF is left behind; nothing when the document was
  // already written and closed.
  virtual void AbandonFile() = 0;
  // Releases the document and everything the engine holds for it.
  virtual void FreePDF() = 0;
};

using ImpositionEngineFactory = std::function<std::unique_ptr<ImpositionEngineDocument>()>;

// The state of one imposition run: one preview, or one output run over a
// range of sides. The output command owns it for the length of its run.
struct ImpositionRun {
  bool WritePDFMode = false;
  bool DrawPreviewMode = true;
  bool OneFileOutputMode = false;
  bool FirstSideFlag = false;
  bool LastSideFlag = false;
  // The remaining sides are not imposed: a side of a one-file run failed, or
  // the user cancelled.
  bool StopOutputFlag = false;
  // Set by the output routine when the user cancelled.
  bool Cancelled = false;
  // A side of the run failed.
  bool SideFailed = false;
  // The engine kept from the first side of a one-file run to its last.
  std::unique_ptr<ImpositionEngineDocument> ImpositionEngine;
  // Makes a new engine; the installed factory when empty.
  ImpositionEngineFactory makeEngine;

  static ImpositionRun preview() { return ImpositionRun(); }
  static ImpositionRun output(bool oneFile) {
    ImpositionRun run;
    run.WritePDFMode = true;
    run.DrawPreviewMode = false;
    run.OneFileOutputMode = oneFile;
    return run;
  }
  ~ImpositionRun();
  ImpositionRun() = default;
  ImpositionRun(ImpositionRun&&) = default;
  ImpositionRun& operator=(ImpositionRun&&) = default;
};

// The engine layer installs the factory of the program's engine at start.
void SetImpositionEngineFactory(ImpositionEngineFactory factory);

// Marks an output run as started or ended. While one is running a preview
// must not start: it would impose into the middle of the run.
void BeginOutputRun(ImpositionRun& run);
void EndOutputRun(ImpositionRun& run);

// Hands one signature side to the engine. False when no job is open, when
// the run has been stopped (a cancelled one-file document is then dropped
// unwritten), when another side is being imposed or a preview meets an
// output run, when the side failed, or on an exception ("Imposition
// Engine-010"). CurrentSideSequence, CurrentSideIsBack and
// CurrentSignatureNumber of the job state keep the side after the call.
bool ImposeJob(ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber);

}  // namespace services
