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
