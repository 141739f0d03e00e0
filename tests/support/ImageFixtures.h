#pragma once

// Image files written from scratch for the tests that read images.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace testsupport {

// A CMYK JPEG with the Adobe marker (the inverted-sample kind): magenta on
// the left half, cyan on the right.
inline void writeCmykJpeg(const QString& path, int w, int h) {
  std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) return;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);  // writes the Adobe marker for CMYK
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(size_t(w) * 4, 0);
  for (int x = 0; x < w; ++x) row[size_t(x) * 4 + (x < w / 2 ? 1 : 0)] = 200;
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// How a test TIFF is laid out and stored.
struct TiffLayout {
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t samples = 3;
  uint16_t bits = 8;  // 1, 8 or 16
  std::vector<uint16_t> extras;
  uint16_t planar = PLANARCONFIG_CONTIG;
  bool tiled = false;  // 16 x 16 tiles, else strips
  uint16_t compression = COMPRESSION_LZW;
  uint32_t rowsPerStrip = 4;
  float xResolution = 0;  // none stored when 0
  float yResolution = 0;
  uint16_t unit = RESUNIT_INCH;
  int rowsWritten = -1;  // strips only: fewer rows leave the file cut short; -1 all
};

// A TIFF of w x h whose pixel (x, y) sample s is value(x, y, s), 0 to 255
// (spread over the range at 16 bits, any non-zero is set at 1 bit).
inline void writeTiff(const QString& path, const TiffLayout& layout, int w, int h,
                      const std::function<unsigned(int, int, int)>& value) {
  TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, layout.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
  if (!layout.extras.empty()) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(layout.extras.size()), layout.extras.data());
  if (layout.xResolution > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, layout.xResolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, layout.yResolution);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, layout.unit);
  }
  const bool planar = layout.planar == PLANARCONFIG_SEPARATE;
  const int perPixel = planar ? 1 : layout.samples;
  auto pack = [&](int y, int plane, std::vector<unsigned char>& row) {
    const size_t bytes = layout.bits == 1 ? size_t(w + 7) / 8 : size_t(w) * perPixel * layout.bits / 8;
    row.assign(bytes, 0);
    for (int x = 0; x < w; ++x)
      for (int s = 0; s < perPixel; ++s) {
        const unsigned v = value(x, y, planar ? plane : s);
        if (layout.bits == 1) {
          if (v) row[size_t(x) / 8] |= 0x80 >> (x % 8);
        } else if (layout.bits == 8) {
          row[size_t(x) * perPixel + s] = static_cast<unsigned char>(v);
        } else {
          uint16_t wide = static_cast<uint16_t>(v * 257);
          std::memcpy(&row[(size_t(x) * perPixel + s) * 2], &wide, 2);
        }
      }
  };
  std::vector<unsigned char> row;
  const int planes = planar ? layout.samples : 1;
  if (layout.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
    std::vector<unsigned char> tile(TIFFTileSize(tif));
    const size_t tileRow = TIFFTileRowSize(tif);
    for (int plane = 0; plane < planes; ++plane)
      for (int ty = 0; ty < h; ty += 16)
        for (int tx = 0; tx < w; tx += 16) {
          std::fill(tile.begin(), tile.end(), 0);
          for (int r = 0; r < 16 && ty + r < h; ++r) {
            pack(ty + r, plane, row);
            const size_t pixelBytes = size_t(perPixel) * layout.bits / 8;
            const size_t count = std::min(16, w - tx) * pixelBytes;
            std::memcpy(&tile[r * tileRow], &row[tx * pixelBytes], count);
          }
          TIFFWriteTile(tif, tile.data(), tx, ty, 0, uint16_t(plane));
        }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
    const int rows = layout.rowsWritten < 0 ? h : std::min(h, layout.rowsWritten);
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < rows; ++y) {
        pack(y, plane, row);
        TIFFWriteScanline(tif, row.data(), uint32_t(y), uint16_t(plane));
      }
  }
  TIFFClose(tif);
}

}  // namespace testsupport
