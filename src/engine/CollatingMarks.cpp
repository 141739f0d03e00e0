/*
 * Fills the cell's collating mark as a grey rectangle through the mark device; when drawMarks
 * returns false, the colour space failure goes to tell if that is set, else to base::ShowMessage.
 */
#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "engine/SideMarks.h"

namespace engine {

void SideMarks::DrawCollattingMarks(const PlacePDFData& cell) {
  try {
    const bool drawn = drawMarks(SheetPart::CollatingMark, [&](SheetDevice& device) {
      device.setFillInk(Ink::gray(96));
      device.rectangle(QRectF(cell.CollatteX, cell.CollatteY, cell.CollatteW, cell.CollatteH), Paint::Fill);
    });
    if (!drawn) {
      const QString message = QStringLiteral("PDF Color Space setup failed.");
      if (tell)
        tell(message);
      else
        base::ShowMessage(message);
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-011"));
  }
}

}  // namespace engine
