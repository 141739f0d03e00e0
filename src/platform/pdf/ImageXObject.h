#pragma once

#include <QString>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "platform/pdf/ImageReader.h"

namespace pdf {

// Image XObjects for an output document. A JPEG goes in as its own bytes
// under DCTDecode (no recompression; an Adobe CMYK JPEG, stored inverted,
// gets the inverted Decode array); everything else is decoded and stored
// Flate-compressed, with its alpha as a soft mask.
class ImageXObject {
 public:
  // Throws ImageError. `info`, when given, receives what the header said.
  // Without `keepAlpha` an alpha channel is flattened onto white (paper)
  // instead of becoming a soft mask.
  static QPDFObjectHandle create(QPDF& pdf, const QString& path, int index = 1, ImageInfo* info = nullptr,
                                 bool keepAlpha = true);
  static QPDFObjectHandle fromDecoded(QPDF& pdf, DecodedImage image, bool keepAlpha = true);
};

}  // namespace pdf
