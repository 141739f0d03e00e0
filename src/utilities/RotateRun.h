#pragma once

// Turning every page of a PDF file a quarter turn right or left or a half
// turn, written beside the source.

#include <QString>
#include <optional>

#include "utilities/UtilityRun.h"

namespace utilities {

struct RotateParameters {
  QString source;
  int rotation = 0;  // RotateMenuMenu: 0 "Rotate Right", 1 "Rotate Left", 2 "Rotate 180˚"

  QString destination() const;
};

// -90, 90 or 180 for the menu's rows (a positive angle turns the coordinates
// counter-clockwise, so "Rotate Right" turns the content clockwise).
int RotationAngleFor(int listIndex);

// Where the turned page's template goes and how large the new page is, for
// a page W x H.
struct RotatedPlacement {
  double newWidth = 0;
  double newHeight = 0;
  double x = 0;
  double y = 0;
};
RotatedPlacement ComputeRotatedPlacement(int angle, double width, double height);

std::optional<UserMessage> CheckRotate(const RotateParameters& parameters);

// The run. A file without pages is reported and nothing is written; the
// output appears under its name only when complete. A cancel takes effect
// after the page in hand: the pages turned so far are written as a complete
// file, and with none turned nothing is written.
RunResult RotatePDFFile(const RotateParameters& parameters, base::RunControl& control);

}  // namespace utilities
