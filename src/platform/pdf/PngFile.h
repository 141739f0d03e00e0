#pragma once

#include <QString>
#include <optional>
#include <string>

namespace pdf {

// The chunks of a PNG file that say how its pixels are stored, read without
// decoding them. Every chunk's length is checked against the file and its
// CRC against its bytes; the stated size is bounded before anything is kept.
struct PngFile {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colorType = 0;  // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk
  std::string palette;        // PLTE: RGB triples
  std::string data;           // the IDAT chunks joined: one zlib stream
  bool hasData = false;
  bool physicalMeters = false;
  unsigned long pixelsPerMeterX = 0;
  unsigned long pixelsPerMeterY = 0;

  // Empty when the file is not a PNG or does not hold together (cut short,
  // a CRC that does not match, a chunk past the end, no image data), so
  // that the general reader gives its own message for it.
  // Without `withData` the image data is only found, not kept or checked.
  static std::optional<PngFile> read(const QString& path, bool withData = true);

  // The rows as stored can go into a PDF under Flate with the PNG
  // predictors: no alpha, no transparency, no interlace, and a depth the
  // decoded image would also have (16 bits are reduced when decoded).
  bool embeddable() const;
  int colors() const { return colorType == 2 ? 3 : 1; }
  // The kept image data inflates to exactly the rows its header states, each
  // with a filter PNG knows: a CRC only says the bytes are the ones written,
  // and a PDF reader shown a broken stream draws a broken picture without a
  // word, where the decoder refuses the file by name.
  bool dataHoldsTogether() const;
};

}  // namespace pdf
