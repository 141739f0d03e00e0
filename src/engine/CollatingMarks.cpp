#include <QPainter>

#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "engine/SideMarks.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

void SideMarks::DrawCollattingMarks(const PlacePDFData& cell) {
  try {
    if (pdf) {
      if (!pdf->SetColorSpace(pdf::kDeviceGray)) base::ShowMessage(QStringLiteral("PDF Color Space setup failed."));
      pdf->SetColors(96);
      pdf->SetLineWidth(0);
      pdf->Rectangle(cell.CollatteX, cell.CollatteY, cell.CollatteW, cell.CollatteH, pdf::kPathFill);
    }
    if (preview && showMarks) {
      QPainter painter(preview);
      painter.fillRect(int(cell.CollatteX), int(cell.CollattePreviewY), int(cell.CollatteW), int(cell.CollatteH),
                       QColor(96, 96, 96));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-011"));
  }
}

}  // namespace engine
