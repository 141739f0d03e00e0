#pragma once

// Image files written from scratch for the tests that read images.

#include <jpeglib.h>

#include <QFile>
#include <QString>
#include <cstdio>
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

}  // namespace testsupport
