#include "engine/MarkTemplates.h"

#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

void MarkTemplateCache::clear() {
  entries_.clear();
  failed_.clear();
}

int MarkTemplateCache::ImportResourcePDFAsTemplate(pdf::PdfDocument& pdf, const QString& file, int page, double& width,
                                                   double& height) {
  try {
    pdf.CloseImportFile();
    if (file.isEmpty() || !QFileInfo(file).isFile()) return -1;
    const QString key = QFileInfo(file).absoluteFilePath() + QString::number(page);
    if (auto it = entries_.constFind(key); it != entries_.constEnd()) {
      width = it->width;
      height = it->height;
      return it->handle;
    }
    if (failed_.contains(key)) return -1;

    ++imports_;
    Entry entry;
    pdf.SetImportFlags(0x80000000u);
    pdf.SetImportFlags2(3);
    if (pdf.OpenImportFile(file, 0, QString()) >= 0) {
      entry.handle = pdf.ImportPage(page, pdf::kMediaBox);
      if (std::optional<pdf::PdfRect> box = pdf.GetInBBox(page, pdf::kMediaBox)) {
        entry.width = box->width();
        entry.height = box->height();
      }
    }
    pdf.CloseImportFile();
    if (entry.handle < 0) {
      // Placing a failed handle only piles up errors; say once what is wrong.
      failed_.insert(key);
      const QString reason = pdf.lastError() ? pdf.lastError()->message : QString();
      base::ReportError(QStringLiteral("The mark artwork \"%1\" cannot be imported. %2").arg(file, reason));
      return -1;
    }
    entries_.insert(key, entry);
    width = entry.width;
    height = entry.height;
    return entry.handle;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-024"));
    return -1;
  }
}

}  // namespace engine
