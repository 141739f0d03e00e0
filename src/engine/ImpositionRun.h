#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "engine/SideRequest.h"

namespace platform {
class SaveBatch;
}

namespace engine {

struct ImpositionRun;

// How a batch run sees the job's page links. A batch never writes the job's
// LinkSettings: a crash or a cancel in the middle must leave the job as it
// was, so the engine applies this to the rows it reads instead.
struct BatchLinks {
  // Sections: the rows numbered SectionOffset + 1 to SectionOffset +
  // SectionCount, counting every row in stored order from 1, take part, each
  // with its count as its link number; no other row does. Off when
  // SectionCount is 0.
  qint32 SectionOffset = 0;
  qint32 SectionCount = 0;
  // Folder runs: every link points at this PDF. Off when empty.
  QString SourceFile;

  bool active() const { return SectionCount > 0 || !SourceFile.isEmpty(); }
  // Applies the batch view to one row, the storedIndex-th (from 1) of all
  // rows in stored order.
  void apply(int storedIndex, bool& linked, qint32& linkNumber, QString& filePath) const {
    if (SectionCount > 0) {
      linked = storedIndex > SectionOffset && storedIndex <= SectionOffset + SectionCount;
      if (linked) linkNumber = storedIndex;
    }
    if (!SourceFile.isEmpty()) filePath = SourceFile;
  }
};

// The PDF engine object as the imposition call drives it: the program's
// engine (MyDynapdfMBS) implements it; tests use fakes.
class ImpositionEngineDocument {
 public:
  virtual ~ImpositionEngineDocument() = default;
  // Imposes the side the run's request names, from the snapshot it carries,
  // under the run's modes, and hands back what the side gave. Not imposed
  // when the side failed, including when the output file could not be
  // written (a full disk); the side's messages then say why.
  virtual SideResult DoImpose(ImpositionRun& run) = 0;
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
  // The remaining sides are not imposed: a side of a one-file run failed, or
  // the user cancelled.
  bool StopOutputFlag = false;
  // Set by the output routine when the user cancelled.
  bool Cancelled = false;
  // The batch run's view of the page links; inactive outside a batch.
  BatchLinks Links;
  // The engine kept from the first side of a one-file run to its last.
  std::unique_ptr<ImpositionEngineDocument> ImpositionEngine;
  // Makes a new engine; when empty the imposition call makes the program's
  // own. Tests set it to drive the call with a fake engine.
  ImpositionEngineFactory makeEngine;

  // Where a run that writes a file per side leaves its files to be synced
  // and put into place together; null puts each in place as it is written.
  platform::SaveBatch* Saves = nullptr;
  // The side being imposed, with what the run read of the job; what the run
  // does (its kind) and the batch values stay from side to side. The
  // imposition call fills in the side, and reads the snapshot when the run
  // has none yet (every preview reads its own).
  SideRequest Request;
  using Message = SideResult::Message;
  // What the side imposed last gave, as the engine handed it back and the
  // run completed it, its messages and its failure included: the program
  // shows each of its messages once, on the GUI thread.
  SideResult Result;

  // Preview: the main window's view switches and canvas size.
  bool ShowPagesFlag = true;
  bool ShowPreviewFlag = true;
  bool ShowGuidesFlag = false;
  // The main window's Show Marks switch.
  bool ShowMarksFlag = true;
  qint32 EditModeFlag = 1;
  qint32 PreviewCanvasWidth = 0;
  qint32 PreviewCanvasHeight = 0;

  static ImpositionRun preview() { return ImpositionRun(); }
  static ImpositionRun output(bool oneFile) {
    ImpositionRun run;
    run.Request.kind = oneFile ? RunKind::OneFile : RunKind::FilePerSide;
    return run;
  }
  ~ImpositionRun();
  // Drops the engine held for a one-file run without writing its unfinished
  // document; nothing when none is held.
  void dropEngine();
  ImpositionRun() = default;
  // Moved, the run takes the engine along and leaves none behind. It is
  // never assigned over: an engine held by the run replaced would be freed
  // without its unfinished file being abandoned.
  ImpositionRun(ImpositionRun&&) = default;
  ImpositionRun& operator=(ImpositionRun&&) = delete;
};

// Shows the messages the user is told of the side, each once. Call on the
// GUI thread; the imposition call does when the side has landed.
void ShowSideMessages(const SideResult& side);

}  // namespace engine
