#pragma once

#include <functional>
#include <memory>

#include "engine/ImpositionRun.h"

namespace base {
class GuiThreadGate;
class RunWorker;
}  // namespace base

namespace output {

// A side asked of a preview source, and where its answer goes. Both calls
// come on the GUI thread, once the side is ready.
struct PreviewRequest {
  // With the view switches and canvas size filled in.
  std::shared_ptr<engine::ImpositionRun> run;
  int sideSequenceNumber = 0;
  int isBackSide = 0;
  int signatureNumber = 0;
  // Whether the side will be shown, asked as it ends: false when a newer
  // side has been asked for since, or the job has closed. A side nobody
  // sees tells nothing of what it found. Empty: every side is wanted.
  std::function<bool()> wanted;
  // Once for every request, with whether the side imposed (false when it
  // failed or was refused). Whether it is shown is the asker's to decide.
  std::function<void(engine::ImpositionRun& run, bool imposed)> done;
};

// Where the preview session gets a signature side drawn. The session fills
// the run's view switches and canvas size; the source imposes the side into
// the run, whose sheet picture, pick lists, information rows and ruler
// origins become the side on show. The run's Drawing is the side as
// drawn, in sheet points: SideDrawing::draw redraws it at any zoom and
// offset without imposing again, and its calls carry their part and cell by
// tag (SheetTag) for SideDrawing::boxes. The program's own imposes with
// the current engine; tests put a fake in its place.
class PreviewSource {
 public:
  virtual ~PreviewSource() = default;
  // Imposes the side before it returns. False when the side could not be
  // imposed (the reason has been shown or logged).
  virtual bool imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) = 0;
  // Asks for the side; the answer may come later. Here it is imposed by
  // imposeSide and answered before the call returns.
  virtual void requestSide(PreviewRequest request);
  // Ends the side in flight, if any, before it returns: answered, and told
  // nothing of what it found. Nothing here.
  virtual void settle() {}
};

// The program's own: a side asked for is imposed on a worker while the GUI
// thread goes on, one side at a time (the session keeps to that: a side
// asked for while one is in flight is refused). The snapshot of the job is
// read on the GUI thread before the worker starts, and the few thumbnails
// the side shows are read on it too as the worker asks for them.
class EnginePreviewSource : public PreviewSource {
 public:
  EnginePreviewSource();
  ~EnginePreviewSource() override;
  EnginePreviewSource(const EnginePreviewSource&) = delete;
  EnginePreviewSource& operator=(const EnginePreviewSource&) = delete;

  bool imposeSide(engine::ImpositionRun& run, int sideSequenceNumber, int isBackSide, int signatureNumber) override;
  void requestSide(PreviewRequest request) override;
  void settle() override;
  // A side is being imposed on the worker.
  bool inFlight() const { return flight_ != nullptr; }

  // Makes the preview's engines; the program's own when empty (tests give a
  // slow one).
  engine::ImpositionEngineFactory makeEngine;

 private:
  struct Flight;
  struct Thread;
  // The side `serial` has ended on the thread; nothing when it is not the one
  // in flight (settle() has already landed it). The serial only pairs the
  // thread's end with its flight: which side is shown is the asker's.
  void land(quint64 serial);
  std::unique_ptr<Flight> flight_;
  quint64 serial_ = 0;
  std::unique_ptr<Thread> thread_;
};

}  // namespace output
