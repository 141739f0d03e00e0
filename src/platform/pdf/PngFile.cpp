/*
 * Walks the chunks of a PNG to learn how its pixels are stored, and judges whether its compressed
 * rows can be used without decoding them. The reading step fills a PngFile from a mapped file and
 * gives nothing at the first broken rule. The two checks after it work on those fields alone: one
 * weighs the header and palette, the other inflates the joined image data, and so needs a file
 * read with its data kept.
 */
#include "platform/pdf/PngFile.h"

#include <zlib.h>

#include <QFile>
#include <algorithm>

#include "platform/pdf/ImageReader.h"

namespace pdf {

namespace {

// A PNG is read whole to be embedded; beyond this it is not an image for a
// printing sheet but a hostile or broken file.
constexpr qint64 kMaxPngBytes = 512LL * 1024 * 1024;

// Each byte is widened before its shift, since a top byte of 0x80 or more would overflow an int.
// Bytes 0, 0, 1, 2 give 258.
unsigned long be32(const unsigned char* p) {
  return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
         (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

unsigned long crc(const unsigned char* p, size_t size) {
  uLong c = crc32(0L, Z_NULL, 0);
  // zlib takes the length as a uInt; a chunk is at most 2^31 - 1 bytes.
  while (size > 0) {
    const uInt step = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    c = crc32(c, p, step);
    p += step;
    size -= step;
  }
  return c;
}

}  // namespace

std::optional<PngFile> PngFile::read(const QString& path, bool withData) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPngBytes) return std::nullopt;
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  // A match also proves the file has at least 8 bytes, so the first size - at below cannot wrap.
  if (file.peek(8) != QByteArray(signature, 8)) return std::nullopt;
  // Mapped, not read: the headers are asked for several times a conversion.
  const qint64 fileSize = file.size();
  // The mapping ends with `file`, so whatever is kept must be copied into `png`.
  const unsigned char* d = file.map(0, fileSize);
  if (!d) return std::nullopt;
  const size_t size = static_cast<size_t>(fileSize);
  PngFile png;
  size_t at = 8;
  bool header = false, ended = false;
  while (!ended) {
    // 12 is the length, type and CRC around a body, 4 bytes each. Once this holds, size - at - 12
    // below cannot wrap.
    if (size - at < 12) return std::nullopt;  // cut short before IEND
    const unsigned long length = be32(d + at);
    if (length > 0x7FFFFFFFUL || length > size - at - 12) return std::nullopt;
    const unsigned char* type = d + at + 4;
    const unsigned char* body = type + 4;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    // The image data is checked where it is kept, to be copied.
    if ((withData || name != "IDAT") && crc(type, length + 4) != be32(body + length)) return std::nullopt;
    if (!header && name != "IHDR") return std::nullopt;
    if (name == "IHDR") {
      // The length must be known to be 13 before body[12] is read.
      if (header || length != 13) return std::nullopt;
      header = true;
      const unsigned long w = be32(body), h = be32(body + 4);
      if (w == 0 || h == 0 || w > 0x7FFFFFFFUL || h > 0x7FFFFFFFUL) return std::nullopt;
      // Sizes beyond the limits are left to the general reader's refusal.
      if (static_cast<long long>(w) > ImageReader::kMaxPixels || static_cast<long long>(h) > ImageReader::kMaxPixels ||
          static_cast<long long>(w) * static_cast<long long>(h) > ImageReader::kMaxPixels)
        return std::nullopt;
      png.width = static_cast<int>(w);
      png.height = static_cast<int>(h);
      png.bitDepth = body[8];
      png.colorType = body[9];
      // Only compression and filter method 0 exist.
      if (body[10] != 0 || body[11] != 0 || body[12] > 1) return std::nullopt;
      png.interlaced = body[12] == 1;
    } else if (name == "PLTE") {
      if (length % 3 != 0 || length == 0 || length > 768) return std::nullopt;
      png.palette.assign(reinterpret_cast<const char*>(body), length);
    } else if (name == "tRNS") {
      png.transparency = true;
    } else if (name == "pHYs" && length == 9) {
      png.pixelsPerMeterX = be32(body);
      png.pixelsPerMeterY = be32(body + 4);
      png.physicalMeters = body[8] == 1;
    } else if (name == "IDAT") {
      png.hasData = true;
      // The zlib stream may be split between chunks at any byte, so they are joined in file order.
      if (withData) png.data.append(reinterpret_cast<const char*>(body), length);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!png.hasData) return std::nullopt;
  return png;
}

bool PngFile::dataHoldsTogether() const {
  // Data is empty after a read without `withData`. Interlaced passes have rows of other lengths,
  // which the count below does not fit.
  if (data.empty() || interlaced) return false;
  const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  // Rows fill up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2, and 3 with the filter
  // byte.
  const unsigned long long rowBytes =
      (static_cast<unsigned long long>(width) * static_cast<unsigned>(channels) * static_cast<unsigned>(bitDepth) + 7) /
      8;
  const unsigned long long expected = static_cast<unsigned long long>(height) * (rowBytes + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  unsigned long long left = data.size();
  unsigned long long produced = 0;
  unsigned char out[1 << 16];
  int status = Z_OK;
  bool sound = true;
  while (sound && status != Z_STREAM_END) {
    if (z.avail_in == 0) {
      if (left == 0) break;
      const uInt step = static_cast<uInt>(std::min<unsigned long long>(left, 1u << 30));
      z.avail_in = step;
      left -= step;
    }
    z.next_out = out;
    z.avail_out = sizeof out;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    // The loop below starts at the first row beginning at or after `produced`, rounded up. With 3
    // bytes a row and 65536 produced, that is 65538, so out[2].
    const size_t got = sizeof out - z.avail_out;
    // Each row starts with its filter byte: 0 to 4.
    for (unsigned long long row = (produced + rowBytes) / (rowBytes + 1) * (rowBytes + 1); row < produced + got;
         row += rowBytes + 1)
      if (out[row - produced] > 4) sound = false;
    produced += got;
    // Stops a stream that inflates past its stated size without unpacking the rest.
    if (produced > expected) sound = false;
  }
  inflateEnd(&z);
  return sound && status == Z_STREAM_END && produced == expected;
}

bool PngFile::embeddable() const {
  if (interlaced || transparency) return false;
  switch (colorType) {
    case 0:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
      return bitDepth == 8;
    case 3:
      // An index of 2 bits reaches 4 colours, so a palette of 5 is refused at that depth.
      return (bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8) && !palette.empty() &&
             palette.size() / 3 <= (size_t(1) << bitDepth);
    default:
      return false;
  }
}

}  // namespace pdf
