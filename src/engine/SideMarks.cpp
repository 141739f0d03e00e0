#include "engine/SideMarks.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "engine/PdfSheetDevice.h"
#include "engine/PictureSheetDevice.h"
#include "engine/RecordingSheetDevice.h"
#include "engine/SideRequest.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

void SideMarks::startSide(bool newDocument) {
  // Emptied in place: the engine may share the list with the preview.
  if (EditableMarkList)
    EditableMarkList->Marks.clear();
  else
    EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  MySeparationslist = SeparationsListClass{};
  if (newDocument) templates->clear();
  TotalSwatchWidth = 0;
  TotalSwatchCount = 0;
  SwatchX = 0;
  SwatchY = 0;
  ElapsedSwatchCount = 0;
  slugEndKnown_ = false;
}

bool SideMarks::drawMarks(SheetPart part, const std::function<void(SheetDevice&)>& draw, bool hiddenWithMarks) {
  // Each part is recorded into a list whose room is kept for the thread from
  // one part and sheet to the next: the colour bar records hundreds of calls
  // a sheet, and growing a new list for them cost more than drawing them.
  thread_local RecordingSheetDevice kept;
  thread_local bool keptInUse = false;
  RecordingSheetDevice own;
  const bool useKept = !keptInUse;
  RecordingSheetDevice& marks = useKept ? kept : own;
  struct Release {
    bool active;
    ~Release() {
      if (active) keptInUse = false;
    }
  } release{useKept};
  if (useKept) keptInUse = true;
  marks.clear();
  marks.setState(DeviceState{});
  marks.setTag(SheetTag(part));
  draw(marks);
  bool drawn = true;
  if (pdf) {
    // The slug line names the sheet and the collating marks step along the
    // spines: those two differ from sheet to sheet.
    const bool alike = shareForms && part != SheetPart::Slugline && part != SheetPart::CollatingMark;
    const std::optional<int> known = alike ? templates->sharedForm(int(part), marks.calls()) : std::nullopt;
    if (known) {
      drawn = *known < 0 || pdf->PlaceSharedForm(*known);
    } else {
      const bool shared = alike && pdf->BeginSharedForm();
      PdfSheetDevice page(*pdf, RegistrationColorHandle);
      drawn = marks.replay(page);
      int handle = -1;
      if (shared) drawn = pdf->EndSharedForm(&handle) && drawn;
      if (shared && drawn) templates->keepSharedForm(int(part), marks.calls(), handle);
    }
  }
  if (preview && (showMarks || !hiddenWithMarks)) {
    PictureSheetDevice picture(*preview, PictureSheetDevice::sheetTransform(sheet.PlateHeight, 1));
    marks.replay(picture);
    // What the preview shows it can pick, by the regions the marks named.
    const QString kind = MarkKindOf(part);
    if (!kind.isEmpty())
      for (const DeviceCall& call : marks.calls()) {
        if (call.kind != DeviceCall::Kind::Region) continue;
        const PreviewRect r = ToPreviewRect(call.rect, sheet.PlateHeight);
        MakeEditableObject(EditableMarkList.get(), r.X, r.Y, r.W, r.H, kind);
      }
  }
  // The recording is what the preview shows: marks hidden there are not in
  // it. The press page above took them all the same.
  if (recording && (showMarks || !hiddenWithMarks)) recording->append(marks);
  return drawn;
}

Ink SideMarks::markInk() const { return settings.ColorMode == 2 ? Ink::gray(0) : Ink::registration(255); }

Ink SideMarks::paperInk() const {
  if (settings.ColorMode == 1) return Ink::cmyk(0, 0, 0, 0);
  if (settings.ColorMode == 2) return Ink::gray(255);
  return Ink::registration(0);
}

}  // namespace engine
