/*
 * Writes lines, rectangles, placed page templates and text to the open PDF page. Each draw method
 * first selects the ink, line width or font it needs from the device's current state or the run,
 * then issues the drawing calls. The steps are chained so that the first refused call skips the
 * rest and comes back as false. Clips and turns are set inside a saved graphics state, so they do
 * not reach later drawing.
 */
#include "engine/PdfSheetDevice.h"

#include "platform/pdf/PdfDocument.h"

namespace engine {

PdfSheetDevice::PdfSheetDevice(pdf::PdfDocument& document, int registrationHandle)
    : pdf_(document), registrationHandle_(registrationHandle) {}

// The colour space goes first because the colour value is read in the space then current.
bool PdfSheetDevice::selectInk(const Ink& ink, bool fill) {
  auto device = [&](int space) {
    return (fill ? pdf_.SetFillColorSpace(space) : pdf_.SetStrokeColorSpace(space)) &&
           (fill ? pdf_.SetFillColor(ink.value) : pdf_.SetStrokeColor(ink.value));
  };
  auto extended = [&](int handle) {
    return (fill ? pdf_.SetExtFillColorSpace(handle) : pdf_.SetExtStrokeColorSpace(handle)) &&
           (fill ? pdf_.SetFillColor(ink.value) : pdf_.SetStrokeColor(ink.value));
  };
  switch (ink.space) {
    case Ink::Space::Gray:
      return device(pdf::kDeviceGray);
    case Ink::Space::RGB:
      return device(pdf::kDeviceRGB);
    case Ink::Space::CMYK:
      return device(pdf::kDeviceCMYK);
    case Ink::Space::Registration:
      return extended(registrationHandle_);
    case Ink::Space::Separation:
      return extended(ink.separationHandle);
  }
  // Reached only when the space is none of the listed values; the false stops the caller before it
  // paints.
  return false;
}

bool PdfSheetDevice::selectStroke() { return pdf_.SetLineWidth(state().lineWidth) && selectInk(state().stroke, false); }

bool PdfSheetDevice::drawLine(const QLineF& line) {
  return selectStroke() && pdf_.MoveTo(line.x1(), line.y1()) && pdf_.LineTo(line.x2(), line.y2()) && pdf_.StrokePath();
}

bool PdfSheetDevice::drawRectangle(const QRectF& rect, Paint paint) {
  // A paint that is neither Fill nor Stroke makes both flags true, so both inks are set.
  const bool fills = paint != Paint::Stroke, strokes = paint != Paint::Fill;
  if (fills && !selectInk(state().fill, true)) return false;
  if (strokes && !selectStroke()) return false;
  const int mode = paint == Paint::Fill     ? pdf::kPathFill
                   : paint == Paint::Stroke ? pdf::kPathStroke
                                            : pdf::kPathFillStroke;
  return pdf_.Rectangle(rect.x(), rect.y(), rect.width(), rect.height(), mode);
}

bool PdfSheetDevice::drawPlacement(const Placement& placement) {
  // A negative handle means there is no template: nothing is drawn, and that counts as success.
  if (placement.pdfTemplate < 0) return true;
  const bool scoped = placement.clip || placement.rotation != 0;
  bool ok = true;
  if (placement.clip) {
    const QRectF& c = *placement.clip;
    ok = pdf_.Rectangle(c.x(), c.y(), c.width(), c.height(), pdf::kPathNoPaint);
  }
  ok = ok && (!scoped || pdf_.SaveGraphicState());
  if (ok && placement.clip) ok = pdf_.ClipPath(pdf::kClipNonZero, pdf::kPathNoPaint);
  // Turned only after the clip is set, so the clip stays in sheet coordinates while the box is
  // read in the turned frame.
  if (ok && placement.rotation != 0) ok = pdf_.RotateCoords(placement.rotation, 0, 0);
  const QRectF& b = placement.box;
  ok = ok && pdf_.PlaceTemplateEx(placement.pdfTemplate, b.x(), b.y(), b.width(), b.height());
  // The state is given back even after a failure, so later calls draw unturned.
  if (scoped) ok = pdf_.RestoreGraphicState() && ok;
  return ok;
}

bool PdfSheetDevice::selectFont(const TextRun& run) {
  return pdf_.SetFont(run.font, 0, run.size, true, run.codePage) >= 0;
}

bool PdfSheetDevice::drawText(const TextRun& run) {
  if (run.text.isEmpty()) return true;
  if (!selectFont(run) || !selectInk(state().fill, true)) return false;
  auto write = [&](double x, double y) {
    return run.ansi ? pdf_.WriteTextAnsi(x, y, run.text) : pdf_.WriteText(x, y, run.text);
  };
  if (run.rotation == 0) return write(run.origin.x(), run.origin.y());
  // Turned about the sheet's origin, as the slug line always was; the run's
  // own origin is then found in the turned frame.
  const QPointF o = SheetRotation(run.rotation).inverted().map(run.origin);
  bool ok = pdf_.SaveGraphicState() && pdf_.RotateCoords(run.rotation, 0, 0) && write(o.x(), o.y());
  // The restore stands first so that it runs even when the writing failed.
  return pdf_.RestoreGraphicState() && ok;
}

}  // namespace engine
