#pragma once

// The side the engine is imposing, as the engine's parts share it: the run it
// works for, what the side has given so far and whether it has failed.

#include "base/Exceptions.h"
#include "engine/ImpositionRun.h"

namespace engine {

struct EngineSide {
  // The run the engine works for; set by DoImpose (tests set it directly).
  ImpositionRun* run = nullptr;
  // What the side in hand has given so far; DoImpose hands it back.
  SideResult result;
  // The side failed: links, gaps or cells could not be loaded, a page could
  // not be imported or placed, or the output could not be written.
  bool failed = false;

  // What the run read of the job. Without a snapshot there is nothing to
  // impose from: job() throws, and DoImpose fails the side with a message,
  // instead of reading the store behind the caller.
  const RunSnapshot& job() const {
    if (run && run->Request.job) return *run->Request.job;
    throw base::NilObjectException("a side without what the run read of the job");
  }
  const SideRequest& request() const { return run ? run->Request : none_; }
  bool writePDF() const { return run && run->Request.writesPdf(); }
  bool drawPreview() const { return run && run->Request.preview(); }
  bool oneFile() const { return run && run->Request.oneFile(); }

 private:
  SideRequest none_;
};

}  // namespace engine
