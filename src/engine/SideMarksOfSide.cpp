// The marks of a side as it is drawn: what they read of the sheet, the run's
// snapshot and the side asked for, and the targets they draw onto.

#include "engine/SideMarks.h"
#include "engine/SideRequest.h"

namespace engine {

SideMarks SideMarks::forSide(const MarkSheet& sheet, const RunSnapshot& job, const SideRequest& side,
                             const SideTargets& targets) {
  SideMarks m;
  m.sheet = sheet;
  m.settings = job.marks;

  MarkSide& d = m.side;
  const BookSettings& book = job.book;
  d.CurrentJobName = job.output.JobName;
  d.SideSequenceNumber = side.SideSequence;
  d.IsBackSide = side.IsBack;
  d.SignatureNumber = side.SignatureNumber;
  d.SignaturePerFormPopup = qint32(book.SignaturePerForm);
  d.PaperTurningPopupMenu = qint32(book.Turning);
  d.TrimmedOutputMode = book.Method == OutputMethod::DigitalOrFilm && book.TrimOutputPDF;
  d.BatchOutputEnabled = side.BatchOutput;
  d.BatchMode = side.BatchMode;
  d.BatchNumber = side.BatchNumber;
  d.OutputFirstSide = side.OutputFirstSide;
  d.OutputLastSide = side.OutputLastSide;

  m.artwork = job.artwork;
  m.pdf = targets.pdf;
  m.tell = targets.tell;
  m.preview = targets.previewing ? targets.preview : nullptr;
  m.showMarks = targets.showMarks;
  m.showPreview = targets.showPreview;
  m.RegistrationColorHandle = targets.RegistrationColorHandle;
  m.shareForms = targets.shareForms;
  m.recording = targets.drawing ? &targets.drawing->calls : nullptr;
  if (targets.templates) m.templates = targets.templates;
  return m;
}

}  // namespace engine
