// The marks of a side as it is drawn: what they read of the sheet, the run's
// snapshot and the side asked for, and the targets they draw onto.

#include "engine/SideLayout.h"
#include "engine/SideMarks.h"
#include "engine/SideRequest.h"

namespace engine {

// Fills the sheet, the settings and the side's values as forEngine does, but from the finished
// layout, the run's snapshot and the targets, with no engine behind them. The page, the preview
// picture and the recording are only pointed at, so they must live as long as the marks do.
SideMarks SideMarks::forSide(const SideLayout& layout, const RunSnapshot& job, const SideRequest& side,
                             const SideTargets& targets) {
  SideMarks m;
  const SheetLayout& s = layout.sheet;
  MarkSheet& g = m.sheet;
  g.StartingX = s.StartingX;
  g.StartingY = s.StartingY;
  g.TotalCropWidth = s.TotalCropWidth;
  g.TotalCropHeight = s.TotalCropHeight;
  g.PlateWidth = s.PlateWidth;
  g.PlateHeight = s.PlateHeight;
  g.MediaX = s.MediaX;
  g.MediaWidth = s.MediaWidth;
  g.MediaHeight = s.MediaHeight;
  g.MediaY = s.MediaY;
  g.PlateGripper = s.PlateGripper;
  g.OutputMethod = layout.OutputMethod;
  g.PageBleed = layout.PageBleed;
  // Taken whole, with none of the fallbacks and no least slug size, which forEngine applies at
  // this step.
  m.settings = layout.marks;

  MarkSide& d = m.side;
  d.CurrentJobName = job.output.JobName;
  d.SideSequenceNumber = side.SideSequence;
  d.IsBackSide = side.IsBack;
  d.SignatureNumber = side.SignatureNumber;
  d.SignaturePerFormPopup = layout.links.SignaturePerFormPopup;
  d.PaperTurningPopupMenu = qint32(job.book.Turning);
  d.TrimmedOutputMode = s.TrimmedOutputMode;
  d.BatchOutputEnabled = side.BatchOutput;
  d.BatchMode = side.BatchMode;
  d.BatchNumber = side.BatchNumber;
  d.OutputFirstSide = side.OutputFirstSide;
  d.OutputLastSide = side.OutputLastSide;

  m.artwork = job.artwork;
  m.pdf = targets.pdf;
  m.tell = targets.tell;
  // The targets may hold a picture that this side is not to draw on; it is passed on only while
  // previewing.
  m.preview = targets.previewing ? targets.preview : nullptr;
  m.showMarks = targets.showMarks;
  m.showPreview = targets.showPreview;
  m.RegistrationColorHandle = targets.RegistrationColorHandle;
  m.shareForms = targets.shareForms;
  m.recording = targets.drawing ? &targets.drawing->calls : nullptr;
  // Without a cache among the targets, the marks keep the member as it was constructed.
  if (targets.templates) m.templates = targets.templates;
  return m;
}

}  // namespace engine
