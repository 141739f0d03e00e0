#include "engine/MyDynapdfMBS.h"

#include "base/Colors.h"
#include "base/ErrorReporting.h"

namespace engine {

MyDynapdfMBS::MyDynapdfMBS() = default;

MyDynapdfMBS::~MyDynapdfMBS() = default;

SideResult MyDynapdfMBS::DoImpose(ImpositionRun& run) {
  side_.run = &run;
  side_.result = SideResult();
  side_.failed = false;
  sink_.startSide();
  bool imposed = false;
  try {
    if (!run.Request.job) {
      // The caller reads the job before it asks for a side; the engine does
      // not reach for the store itself.
      sink_.record(QStringLiteral("The side could not be imposed."),
                   QStringLiteral("It was asked for without what the run read of the job."));
    } else {
      writer_.prepare(run);
      imposed = ImposeSide(run);
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    imposed = false;
  }
  if (side_.failed || sink_.fatal()) imposed = false;
  if (!imposed) {
    run.SideFailed = true;
    // What is left of the side's document must not be written.
    if (side_.writePDF()) writer_.fail();
  }
  // A fatal error ends the whole run, not just this side.
  if (sink_.fatal()) side_.result.stopsRun = true;
  for (const ImpositionRun::Message& m : sink_.takeMessages())
    if (!run.Messages.contains(m)) run.Messages.append(m);
  SideResult given = std::exchange(side_.result, SideResult());
  given.imposed = imposed;
  return given;
}

void MyDynapdfMBS::AbandonFile() { writer_.abandon(); }

void MyDynapdfMBS::FreePDF() {
  writer_.free();
  importer_.free();
  links_.free();
}

QColor MyDynapdfMBS::CMYK_Color_from_Integer(std::uint32_t packed, qint32 tint) {
  return base::CMYKScreenColor(packed, tint);
}

}  // namespace engine
