#include "platform/pdf/ImageXObject.h"

#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
// libjpeg's header wants the standard I/O types declared before it.
#include <jpeglib.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>

#include "platform/pdf/PngFile.h"

namespace pdf {

namespace {

// A JPEG file is read whole to be embedded; beyond this it is not an image
// for a printing sheet but a hostile or broken file.
constexpr qint64 kMaxJpegBytes = 512LL * 1024 * 1024;

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegFailure(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// A damaged run of coded data is decoded past by every reader, with a
// warning: only what stops the decoder refuses the file.
void onJpegWarning(j_common_ptr, int) {}

// Whether a JPEG is laid out so plainly that no decoder can stop in it: one
// baseline or extended sequential Huffman frame of 8-bit samples, its
// tables all defined and sound before the one scan that holds every
// component, the scan's coded data running to the end marker. Damage in
// such coded data only makes decoders warn and go on; anything else (a
// progressive frame, several scans, a marker out of place, a table a scan
// uses undefined) is left to the decoder itself. The walk reads only the
// markers and looks for 0xFF in the coded data, where decoding all of it
// costs as much as reading the picture.
bool jpegPlainlyDecodes(const unsigned char* data, size_t size) {
  size_t at = 2;
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  bool dcDefined[4] = {}, acDefined[4] = {}, quantDefined[4] = {};
  bool dcSmall[4] = {};  // every value of the table fits a DC difference's size
  struct Component {
    int id, sampling, quant;
  };
  std::vector<Component> frame;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const unsigned char marker = data[at + 1];
    if (marker == 0xFF) return false;
    const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
    if (length < 2 || at + 2 + length > size) return false;
    const unsigned char* segment = data + at + 4;
    const size_t bytes = length - 2;
    at += 2 + length;
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) continue;  // application data, comments
    if (marker == 0xDB) {
      for (size_t i = 0; i < bytes;) {
        const int precision = segment[i] >> 4, id = segment[i] & 15;
        if (precision > 1 || id > 3) return false;
        i += 1 + (precision ? 128 : 64);
        if (i > bytes) return false;
        quantDefined[id] = true;
      }
    } else if (marker == 0xC4) {
      for (size_t i = 0; i < bytes;) {
        if (i + 17 > bytes) return false;
        const int kind = segment[i] >> 4, id = segment[i] & 15;
        if (kind > 1 || id > 3) return false;
        // The codes the counts make must fit their lengths, as a decoder
        // building the table requires.
        size_t total = 0;
        for (int l = 0; l < 16; ++l) total += segment[i + 1 + size_t(l)];
        if (total > 256 || i + 17 + total > bytes) return false;
        long code = 0;
        size_t left = total;
        for (int l = 1; l <= 16 && left > 0; ++l) {
          const int count = segment[i + size_t(l)];
          code += count;
          left -= size_t(count);
          if (code >= (1L << l)) return false;
          code <<= 1;
        }
        bool small = true;
        for (size_t v = 0; v < total; ++v) small = small && segment[i + 17 + v] <= 15;
        (kind == 0 ? dcDefined : acDefined)[id] = true;
        if (kind == 0) dcSmall[id] = small;
        i += 17 + total;
      }
    } else if (marker == 0xDD) {
      if (bytes != 2) return false;
    } else if (marker == 0xC0 || marker == 0xC1) {
      if (!frame.empty() || bytes < 6) return false;
      const int precision = segment[0];
      const int height = segment[1] << 8 | segment[2], width = segment[3] << 8 | segment[4];
      const int count = segment[5];
      if (precision != 8 || height < 1 || width < 1 || height > 65500 || width > 65500 || count < 1 || count > 4 ||
          bytes != size_t(6 + 3 * count))
        return false;
      for (int c = 0; c < count; ++c) {
        const unsigned char* f = segment + 6 + 3 * c;
        const int h = f[1] >> 4, v = f[1] & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || f[2] > 3) return false;
        for (const Component& other : frame)
          if (other.id == f[0]) return false;
        frame.push_back({f[0], h * v, f[2]});
      }
    } else if (marker == 0xDA) {
      if (frame.empty() || bytes < 1) return false;
      const size_t count = segment[0];
      if (count != frame.size() || bytes != 4 + 2 * count) return false;
      int blocks = 0;
      for (size_t c = 0; c < count; ++c) {
        const int id = segment[1 + 2 * c], dc = segment[2 + 2 * c] >> 4, ac = segment[2 + 2 * c] & 15;
        if (frame[c].id != id || dc > 3 || ac > 3 || !dcDefined[dc] || !dcSmall[dc] || !acDefined[ac] ||
            !quantDefined[frame[c].quant])
          return false;
        blocks += frame[c].sampling;
      }
      if (count > 1 && blocks > 10) return false;
      const unsigned char* tail = segment + 1 + 2 * count;
      if (tail[0] != 0 || tail[1] != 63 || tail[2] != 0) return false;
      // The coded data: 0xFF stands only before a stuffed zero or a restart
      // marker, until the marker that ends the scan.
      size_t i = at;
      for (;;) {
        const void* found = std::memchr(data + i, 0xFF, size - i);
        if (!found) return false;
        i = size_t(static_cast<const unsigned char*>(found) - data) + 1;
        while (i < size && data[i] == 0xFF) ++i;
        if (i >= size) return false;
        if (data[i] == 0x00 || (data[i] >= 0xD0 && data[i] <= 0xD7)) continue;
        break;
      }
      return data[i] == 0xD9;
    } else {
      return false;
    }
  }
  return false;
}

// Decodes the whole of a JPEG's coded data, at an eighth of its size (the
// coded data is read all the same, the pixels barely made), into a row that
// is dropped; false, with the decoder's words in `message`, when the
// decoder cannot get through it. Kept free of C++ objects with destructors:
// libjpeg leaves by longjmp.
bool jpegDecodes(const unsigned char* data, unsigned long size, JSAMPLE* row, size_t rowBytes, char* message) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegFailure;
  errors.base.emit_message = onJpegWarning;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 8;
  info.dct_method = JDCT_IFAST;
  jpeg_start_decompress(&info);
  if (size_t(info.output_width) * size_t(info.output_components) > rowBytes) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", "its picture is larger than its header says");
    return false;
  }
  JSAMPROW rows[1] = {row};
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::string deflate(const std::string& data) {
  Pl_Buffer buffer("image data");
  Pl_Flate flate("image flate", &buffer, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  auto result = buffer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(result->getBuffer()), result->getSize());
}

QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const char* colorSpace, int bits) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colorSpace));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(bits));
  return stream;
}

const char* colorSpaceName(ImageColorSpace space) {
  switch (space) {
    case ImageColorSpace::Gray:
      return "/DeviceGray";
    case ImageColorSpace::CMYK:
      return "/DeviceCMYK";
    case ImageColorSpace::RGB:
      break;
  }
  return "/DeviceRGB";
}

QPDFObjectHandle decodeArray(int pairs, bool inverted) {
  QPDFObjectHandle array = QPDFObjectHandle::newArray();
  for (int i = 0; i < pairs; ++i) {
    array.appendItem(QPDFObjectHandle::newInteger(inverted ? 1 : 0));
    array.appendItem(QPDFObjectHandle::newInteger(inverted ? 0 : 1));
  }
  return array;
}

// Composites the colour over paper white: in CMYK white is no ink, in RGB
// and gray it is full value.
void flattenOntoWhite(DecodedImage& image) {
  const size_t channels = image.colorSpace == ImageColorSpace::CMYK  ? 4
                          : image.colorSpace == ImageColorSpace::RGB ? 3
                                                                     : 1;
  const bool inkSpace = image.colorSpace == ImageColorSpace::CMYK;
  for (size_t p = 0; p < image.alpha.size(); ++p) {
    const unsigned a = static_cast<unsigned char>(image.alpha[p]);
    for (size_t c = 0; c < channels; ++c) {
      const unsigned v = static_cast<unsigned char>(image.pixels[p * channels + c]);
      const unsigned out = inkSpace ? (v * a + 127) / 255 : (v * a + 255 * (255 - a) + 127) / 255;
      image.pixels[p * channels + c] = static_cast<char>(out);
    }
  }
  image.alpha.clear();
}

}  // namespace

QPDFObjectHandle ImageXObject::create(QPDF& pdf, const QString& path, int index, ImageInfo* infoOut, bool keepAlpha) {
  ImageInfo info = ImageReader::readInfo(path, index);
  if (infoOut) *infoOut = info;
  if (info.format == ImageFileFormat::Jpeg && info.jpegEmbeddable) {
    // Not decoded here, but every reader of the PDF will have to.
    ImageReader::checkSize(info.width, info.height, info.components);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw ImageError(ImageError::Kind::File, "The image \"" + path.toStdString() + "\" cannot be opened.");
    if (file.size() > kMaxJpegBytes)
      throw ImageError(ImageError::Kind::Value, "The JPEG file \"" + path.toStdString() + "\" is too large.");
    const QByteArray bytes = file.readAll();
    // A file cut short in its picture data still has a sound header, and
    // would go into the PDF as a picture every reader shows broken. Markers
    // cannot occur inside the coded data, so its end marker comes after the
    // last scan's start (an embedded thumbnail's end lies before it).
    if (bytes.lastIndexOf("\xFF\xD9") < bytes.lastIndexOf("\xFF\xDA"))
      throw ImageError(ImageError::Kind::File, "The JPEG file \"" + path.toStdString() + "\" is incomplete.");
    // Coded data damaged so that no decoder gets through it (a marker
    // where none belongs, a table it never defined) would make a PDF that
    // readers refuse, or that fails at the press: the file is decoded once
    // here, as every reader will, and refused by name.
    if (!jpegPlainlyDecodes(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()))) {
      std::vector<JSAMPLE> row(size_t(info.width / 8 + 2) * size_t(std::max(1, info.components)));
      char message[JMSG_LENGTH_MAX];
      if (!jpegDecodes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long>(bytes.size()), row.data(), row.size(), message))
        throw ImageError(ImageError::Kind::File, "The JPEG file \"" + path.toStdString() +
                                                     "\" is damaged and cannot be decoded (" + std::string(message) +
                                                     ").");
    }
    const char* space = info.components == 1 ? "/DeviceGray" : info.components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
    QPDFObjectHandle stream = imageStream(pdf, info.width, info.height, space, 8);
    if (info.components == 4 && info.jpegAdobe) stream.getDict().replaceKey("/Decode", decodeArray(4, true));
    stream.replaceStreamData(std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                             QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    return stream;
  }
  if (info.format == ImageFileFormat::Other && index == 1) {
    // A PNG's compressed rows are what a PDF reader's Flate filter with the
    // PNG predictors decodes: copied, they give the pixels decoding would,
    // at none of its cost. Its chunks are looked at first: a PNG whose rows
    // cannot be copied (alpha, interlace, 16 bits) goes to the decoder
    // without its image data read, checked and kept for nothing.
    const std::optional<PngFile> header = PngFile::read(path, false);
    std::optional<PngFile> png = header && header->embeddable() ? PngFile::read(path) : std::nullopt;
    if (png && png->embeddable() && png->dataHoldsTogether()) {
      QPDFObjectHandle stream =
          imageStream(pdf, png->width, png->height, png->colorType == 2 ? "/DeviceRGB" : "/DeviceGray", png->bitDepth);
      if (png->colorType == 3) {
        QPDFObjectHandle indexed = QPDFObjectHandle::newArray();
        indexed.appendItem(QPDFObjectHandle::newName("/Indexed"));
        indexed.appendItem(QPDFObjectHandle::newName("/DeviceRGB"));
        indexed.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(png->palette.size() / 3 - 1)));
        indexed.appendItem(QPDFObjectHandle::newString(png->palette));
        stream.getDict().replaceKey("/ColorSpace", indexed);
      }
      QPDFObjectHandle parms = QPDFObjectHandle::newDictionary();
      parms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
      parms.replaceKey("/Colors", QPDFObjectHandle::newInteger(png->colors()));
      parms.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(png->bitDepth));
      parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(png->width));
      stream.replaceStreamData(std::move(png->data), QPDFObjectHandle::newName("/FlateDecode"), parms);
      return stream;
    }
  }
  return fromDecoded(pdf, ImageReader::decode(path, index), keepAlpha);
}

QPDFObjectHandle ImageXObject::fromDecoded(QPDF& pdf, DecodedImage image, bool keepAlpha) {
  if (!keepAlpha && !image.alpha.empty()) {
    flattenOntoWhite(image);
  }
  QPDFObjectHandle stream =
      imageStream(pdf, image.width, image.height, colorSpaceName(image.colorSpace), image.bitsPerComponent);
  if (image.bitsPerComponent == 1 && image.invertedGray) stream.getDict().replaceKey("/Decode", decodeArray(1, true));
  stream.replaceStreamData(deflate(image.pixels), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  if (!image.alpha.empty()) {
    QPDFObjectHandle mask = imageStream(pdf, image.width, image.height, "/DeviceGray", 8);
    mask.replaceStreamData(deflate(image.alpha), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
    stream.getDict().replaceKey("/SMask", mask);
  }
  return stream;
}

}  // namespace pdf
