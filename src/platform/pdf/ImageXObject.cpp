#include "platform/pdf/ImageXObject.h"

#include <QFile>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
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
    {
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
