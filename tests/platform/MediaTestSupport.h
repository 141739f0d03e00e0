#pragma once

// Small helpers for the tests of fonts, images and rasterising: one-page
// PDFs built with qpdf, external checkers run as processes, TIFF and JPEG
// files made with libtiff and libjpeg.

#include <zlib.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

namespace mediatest {

inline QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(60000);
  if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAll());
}

// qpdf --check exits 0 for a clean file, 3 with warnings.
inline bool qpdfCheckClean(const QString& path, QString* output = nullptr) {
  int code = -1;
  QString text = runTool("qpdf", {"--check", path}, &code);
  if (output) *output = text;
  return code == 0;
}

// A one-page document with the given media box and content stream;
// `resources` may be null.
inline QPDFObjectHandle addPage(QPDF& pdf, double width, double height, const std::string& content,
                                QPDFObjectHandle resources = QPDFObjectHandle::newDictionary()) {
  QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page >>");
  page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, width, height)));
  page.replaceKey("/Resources", resources);
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
  page = pdf.makeIndirectObject(page);
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
  return QPDFPageDocumentHelper(pdf).getAllPages().back().getObjectHandle();
}

inline void writePdf(QPDF& pdf, const QString& path) {
  // QPDFWriter keeps the name's pointer until it writes.
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();
}

inline QByteArray readAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

// `pattern` repeated to `bytes` and Flate-compressed a megabyte at a time:
// the stream data of a decompression bomb, small on disk, and never held
// inflated by whoever makes it.
inline std::string deflatedRepeat(const std::string& pattern, size_t bytes) {
  std::string block;
  while (block.size() < (size_t(1) << 20)) block += pattern;
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  std::string out;
  char buffer[1 << 16];
  size_t written = 0;
  for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
    const size_t n = std::min(block.size(), bytes - written);
    written += n;
    flush = written >= bytes ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(block.data());
    z.avail_in = uInt(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

}  // namespace mediatest
