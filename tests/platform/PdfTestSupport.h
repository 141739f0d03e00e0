#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/pdf/PdfDocument.h"

// Collects what a document reports, so that a test can say which errors it
// expects and that no others happened.
struct ErrorLog {
  explicit ErrorLog(pdf::PdfDocument& doc) {
    doc.setErrorHandler([this](const pdf::PdfError& e) { errors.push_back(e); });
  }
  bool has(pdf::ErrorKind kind) const {
    for (const auto& e : errors)
      if (e.kind == kind) return true;
    return false;
  }
  QString text() const {
    QStringList lines;
    for (const auto& e : errors) lines << QString::fromLatin1(pdf::errorKindName(e.kind)) + ": " + e.message;
    return lines.join('\n');
  }
  std::vector<pdf::PdfError> errors;
};

// qpdf's own structural check of a written file: exit code 0 and no warnings.
inline bool qpdfCheckClean(const QString& file, QString* output = nullptr) {
  QProcess p;
  p.start("qpdf", {"--check", file});
  if (!p.waitForFinished(60000)) return false;
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  if (output) *output = out;
  return p.exitCode() == 0 && !out.contains("WARNING", Qt::CaseInsensitive);
}

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QtPdf/QPdfDocument>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

// Renders page `page` (from 0) at `scale` pixels per point on white.
inline QImage renderPage(const QString& file, int page = 0, int scale = 1) {
  QPdfDocument doc;
  if (doc.load(file) != QPdfDocument::Error::None) return QImage();
  const QSizeF size = doc.pagePointSize(page) * scale;
  QImage image = doc.render(page, size.toSize());
  QImage out(image.size(), QImage::Format_ARGB32);
  out.fill(Qt::white);
  {
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
  }
  return out;
}

// The bounding box in pixels of the pixels whose gray level is in [lo, hi].
inline QRect grayRegion(const QImage& image, int lo, int hi) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int g = qGray(image.pixel(x, y));
      if (g >= lo && g <= hi) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// Changes a written file with qpdf directly, for fixtures the layer itself
// never writes (a /Rotate, a damaged structure).
template <typename Edit>
inline void editPdf(const QString& in, const QString& out, Edit edit) {
  // QPDFWriter keeps the file name pointer until it writes.
  const std::string from = QFile::encodeName(in).toStdString(), to = QFile::encodeName(out).toStdString();
  QPDF q;
  q.processFile(from.c_str());
  edit(q);
  QPDFWriter w(q, to.c_str());
  w.write();
}

// The decoded content stream(s) of page `index` (from 0) of a file.
inline std::string pageContent(const QString& file, int index) {
  const std::string name = QFile::encodeName(file).toStdString();
  QPDF q;
  q.processFile(name.c_str());
  std::string out;
  Pl_String sink("content", nullptr, out);
  QPDFPageObjectHelper(q.getAllPages().at(size_t(index))).pipeContents(&sink);
  return out;
}

// The streams of a file whose data cannot be decoded through their filters
// ("12 0" each), as a reader that decodes every stream meets them; images
// are decoded too. Empty for a file every reader can read through.
inline QStringList undecodableStreams(const QString& file) {
  const std::string name = QFile::encodeName(file).toStdString();
  QPDF q;
  q.setSuppressWarnings(true);
  q.processFile(name.c_str());
  QStringList broken;
  for (QPDFObjectHandle object : q.getAllObjects()) {
    if (!object.isStream()) continue;
    std::string data;
    Pl_String sink("decoded", nullptr, data);
    bool decoded = false;
    try {
      decoded = object.pipeStreamData(&sink, 0, qpdf_dl_all, true, false);
    } catch (const std::exception&) {
    }
    if (!decoded) broken << QStringLiteral("%1 %2").arg(object.getObjectID()).arg(object.getGeneration());
  }
  return broken;
}
