#pragma once

#include "engine/SheetDevice.h"

namespace pdf {
class PdfDocument;
}

namespace engine {

// The output page as a drawing target: the document's open page, with the
// page coordinates bottom-up in points, so sheet coordinates pass unchanged.
// The registration colour is the document's "All" separation.
class PdfSheetDevice : public SheetDevice {
 public:
  PdfSheetDevice(pdf::PdfDocument& document, int registrationHandle);

 protected:
  bool accepts(Audience audience) const override { return audience != Audience::Preview; }
  bool drawLine(const QLineF& line) override;
  bool drawRectangle(const QRectF& rect, Paint paint) override;
  bool drawPlacement(const Placement& placement) override;
  bool drawText(const TextRun& run) override;

 private:
  bool selectInk(const Ink& ink, bool fill);
  bool selectStroke();
  bool selectFont(const TextRun& run);

  pdf::PdfDocument& pdf_;
  int registrationHandle_;
};

}  // namespace engine
