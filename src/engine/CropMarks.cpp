#include "base/ErrorReporting.h"
#include "engine/SheetDevice.h"
#include "engine/SideMarks.h"

namespace engine {

void SideMarks::DrawCropMarks(const PlacePDFData& cell) {
  try {
    const double X = cell.CropX, Y = cell.CropY, W = cell.CropedWidth, H = cell.CropedHeight;
    const double O = settings.CropMarkOffset, L = settings.CropMarklength;
    // The eight lines in drawing order: the vertical ones at corners 0 to 3,
    // then the horizontal ones.
    const std::array<QLineF, 8> lines = {{{X, Y - O, X, Y - O - L},
                                          {X, Y + H + O, X, Y + H + O + L},
                                          {X + W, Y + H + O, X + W, Y + H + O + L},
                                          {X + W, Y - O, X + W, Y - O - L},
                                          {X - O, Y, X - O - L, Y},
                                          {X - O, Y + H, X - O - L, Y + H},
                                          {X + W + O, Y + H, X + W + O + L, Y + H},
                                          {X + W + O, Y, X + W + O + L, Y}}};
    auto enabled = [&cell](int i) { return i < 4 ? cell.CropMarkVertical[i] : cell.CropMarkHorizontal[i - 4]; };

    drawMarks(SheetPart::CropMark, [&](SheetDevice& device) {
      // A white underlay twice as wide keeps the marks readable over whatever
      // lies beneath; the screen shows the marks alone.
      device.setAudience(Audience::Press);
      device.setLineWidth(2 * settings.CropMarklineWidth);
      device.setStrokeInk(paperInk());
      for (int i = 0; i < 8; ++i)
        if (enabled(i)) device.line(lines[i]);
      device.setAudience(Audience::Both);
      device.setLineWidth(settings.CropMarklineWidth);
      device.setStrokeInk(markInk());
      for (int i = 0; i < 8; ++i)
        if (enabled(i)) device.line(lines[i]);
    });
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-010"));
  }
}

}  // namespace engine
