// The marks of a side as the engine imposes it: what they read of the
// engine's sheet and of the run, and what they hand back for the side's
// later steps.

#include <algorithm>

#include "engine/ImpositionRun.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/SideMarks.h"
#include "engine/SideRequest.h"

namespace engine {

// Numbers and settings are copied, but the output document, the preview picture, the recording and
// the message callback stay tied to `e` and `run`, so the returned marks must not outlive either
// of them.
SideMarks SideMarks::forEngine(MyDynapdfMBS& e, ImpositionRun& run, bool showMarks) {
  SideMarks m;
  MarkSheet& g = m.sheet;
  g.StartingX = e.StartingX;
  g.StartingY = e.StartingY;
  g.TotalCropWidth = e.TotalCropWidth;
  g.TotalCropHeight = e.TotalCropHeight;
  g.PlateWidth = e.PlateWidth;
  g.PlateHeight = e.PlateHeight;
  g.MediaX = e.MediaX;
  g.MediaWidth = e.MediaWidth;
  g.MediaHeight = e.MediaHeight;
  g.MediaY = e.MediaY;
  g.PlateGripper = e.PlateGripper;
  g.OutputMethod = e.OutputMethod;
  g.PageBleed = e.PageBleed;

  // The switches come from the run's preferences; the lengths and modes as
  // the engine read them for the side.
  MarkSettings& s = m.settings;
  // This assignment replaces the whole of the settings, so it has to come before the single values
  // below, or it would wipe them out.
  s = e.job().marks;
  s.CropMarkOffset = e.CropMarkOffset;
  s.CropMarklength = e.CropMarklength;
  s.CropMarklineWidth = e.CropMarklineWidth;
  s.FoldingMarkOffset = e.FoldingMarkOffset;
  s.FoldingMarklength = e.FoldingMarklength;
  s.FoldingMarklineWidth = e.FoldingMarklineWidth;
  s.ColorbarOffset = e.ColorbarOffset;
  // A width or height that is not above zero, like an empty font name further down, leaves the
  // preference copied above in force.
  if (e.CollatingMarkWidth > 0) s.CollatingMarkWidth = e.CollatingMarkWidth;
  if (e.CollatingMarkHeight > 0) s.CollatingMarkHeight = e.CollatingMarkHeight;
  if (!e.SlugFontName.isEmpty()) s.SlugFontName = e.SlugFontName;
  // The slug text gets a size of at least 6: a size of 4 becomes 6, while 9 stays 9.
  s.SlugFontSize = std::max(6.0, e.SlugFontSize);
  s.ColorMode = e.ColorMode;
  s.SwatchColorType = e.SwatchColorType;
  s.DoSmallColorBarCheckBox = e.DoSmallColorBarCheckBox;
  s.FoldingEnabled = e.FoldingEnabled;

  MarkSide& d = m.side;
  const SideRequest& side = e.request();
  const BookSettings& book = e.job().book;
  d.CurrentJobName = e.job().output.JobName;
  d.SideSequenceNumber = side.SideSequence;
  d.IsBackSide = side.IsBack;
  d.SignatureNumber = side.SignatureNumber;
  d.SignaturePerFormPopup = e.SignaturePerFormPopup;
  d.PaperTurningPopupMenu = qint32(book.Turning);
  // The trim switch counts only with digital or film output; for plates the mode stays off even
  // when the switch is set.
  d.TrimmedOutputMode = book.Method == OutputMethod::DigitalOrFilm && book.TrimOutputPDF;
  d.BatchOutputEnabled = side.BatchOutput;
  d.BatchMode = side.BatchMode;
  d.BatchNumber = side.BatchNumber;
  d.OutputFirstSide = side.OutputFirstSide;
  d.OutputLastSide = side.OutputLastSide;

  m.artwork = e.job().artwork;
  m.pdf = run.WritePDFMode ? &e.document() : nullptr;
  m.tell = [&e](const QString& message) { e.record(message); };
  m.preview = run.DrawPreviewMode && !run.SheetPreviewPicture.isNull() ? &run.SheetPreviewPicture : nullptr;
  m.showMarks = showMarks;
  m.showPreview = run.ShowPreviewFlag;
  m.RegistrationColorHandle = e.RegistrationColorHandle;
  m.shareForms = run.OneFileOutputMode;
  m.recording = e.Drawing ? &e.Drawing->calls : nullptr;
  // The list is made on first use and then shared, so marks built again for the same engine add to
  // one list, not to a fresh one each time. The template cache below works the same way.
  if (!e.EditableMarkList) e.EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  m.EditableMarkList = e.EditableMarkList;
  if (!e.MarkTemplates) e.MarkTemplates = std::make_shared<MarkTemplateCache>();
  m.templates = e.MarkTemplates;
  // These three values come in from the engine and go back through storeInEngine, so they carry on
  // from one set of marks to the next.
  m.SeparationColorSlugX = e.SeparationColorSlugX;
  m.SeparationColorSlugY = e.SeparationColorSlugY;
  m.ElapsedSwatchCount = e.ElapsedSwatchCount;
  return m;
}

void SideMarks::storeInEngine(MyDynapdfMBS& e) const {
  e.SeparationColorSlugX = SeparationColorSlugX;
  e.SeparationColorSlugY = SeparationColorSlugY;
  e.TotalSwatchWidth = TotalSwatchWidth;
  e.TotalSwatchCount = TotalSwatchCount;
  e.SwatchX = SwatchX;
  e.SwatchY = SwatchY;
  e.ElapsedSwatchCount = ElapsedSwatchCount;
  // The engine gets a new list built from this one and its former list is destroyed, so no pointer
  // into the old list may be kept across this call.
  e.MySeparationslist = std::make_unique<SeparationsListClass>(MySeparationslist);
}

}  // namespace engine
