#include "engine/MyDynapdfMBS.h"

#include "base/Colors.h"
#include "base/ErrorReporting.h"

namespace engine {

MyDynapdfMBS::MyDynapdfMBS() = default;

MyDynapdfMBS::~MyDynapdfMBS() = default;

void MyDynapdfMBS::startSide(const ImpositionRun& run) {
  sink_.startSide();
  writer_.prepare(run);
  links_.forRun(run.Request.job);
}

SideResult MyDynapdfMBS::DoImpose(ImpositionRun& run) {
  sink_.startSide();
  SideResult given;
  try {
    if (!run.Request.job) {
      // The caller reads the job before it asks for a side; the engine does
      // not reach for the store itself.
      sink_.record(QStringLiteral("The side could not be imposed."),
                   QStringLiteral("It was asked for without what the run read of the job."));
    } else {
      startSide(run);
      given = ImposeSide(run);
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    given.imposed = false;
  }
  if (sink_.fatal()) {
    // A fatal error fails the side and ends the whole run, not just this side.
    given.imposed = false;
    given.stopsRun = true;
  }
  given.failed = !given.imposed;
  // What is left of a failed side's document must not be written.
  if (given.failed && run.Request.writesPdf()) writer_.abandon();
  // What was told after the side's routine: its refusal, or a fault on the
  // way out.
  for (const SideResult::Message& m : sink_.takeMessages())
    if (!given.messages.contains(m)) given.messages.append(m);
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
