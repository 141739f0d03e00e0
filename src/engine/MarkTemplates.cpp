/*
 * Measures mark artwork and turns it into templates of an output PDF, remembering the results so
 * that a file used by many marks is opened once. Sizes are kept for the whole process under a
 * lock, while template handles live in a MarkTemplateCache. Its handles come from the document
 * passed at import and its keys do not name that document, so clear() must come before the cache
 * serves another one.
 */
#include "engine/MarkTemplates.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QSizeF>
#include <optional>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

// On false, width and height keep the caller's values.
bool MarkArtworkSize(const QString& file, double& width, double& height) {
  static QMutex lock;
  static QHash<QString, std::optional<QSizeF>> sizes;
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile()) return false;
  // A file changed in place is read again.
  const QString key =
      info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch());
  // Held while the file is opened too, so two threads never probe at once.
  QMutexLocker locked(&lock);
  auto it = sizes.constFind(key);
  if (it == sizes.constEnd()) {
    std::optional<QSizeF> size;
    pdf::PdfDocument probe;
    probe.setErrorHandler([](const pdf::PdfError&) {});
    if (probe.CreateNewPDF() && probe.OpenImportFile(file, 0, QString()) >= 0)
      if (std::optional<pdf::PdfRect> box = probe.GetInBBox(1, pdf::kMediaBox))
        size = QSizeF(box->width(), box->height());
    // A failed probe is stored as an empty size, so the file is not opened again until its time
    // stamp changes.
    it = sizes.insert(key, size);
  }
  if (!*it) return false;
  width = (*it)->width();
  height = (*it)->height();
  return true;
}

void MarkTemplateCache::clear() {
  entries_.clear();
  failed_.clear();
  sharedForms_.clear();
}

std::optional<int> MarkTemplateCache::sharedForm(int part, const std::vector<DeviceCall>& calls) const {
  // The calls are compared in full; if equal entries were kept twice, the first one wins.
  for (const SharedForm& form : sharedForms_)
    if (form.part == part && form.calls == calls) return form.handle;
  return std::nullopt;
}

void MarkTemplateCache::keepSharedForm(int part, const std::vector<DeviceCall>& calls, int handle) {
  sharedForms_.push_back({part, calls, handle});
}

std::optional<PageSource> ArtworkSource(const QString& file) {
  if (file.isEmpty()) return std::nullopt;
  return PageSource{QFileInfo(file).absoluteFilePath(), 1, pdf::kMediaBox};
}

int MarkTemplateCache::ImportResourcePDFAsTemplate(pdf::PdfDocument& pdf, const QString& file, int page, double& width,
                                                   double& height) {
  try {
    // Runs before the cache is asked, so even a hit closes the import file the caller had open.
    pdf.CloseImportFile();
    // A missing file is not entered in failed_, so it is found once it appears.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return -1;
    const QString key = QFileInfo(file).absoluteFilePath() + QString::number(page);
    if (auto it = entries_.constFind(key); it != entries_.constEnd()) {
      width = it->width;
      height = it->height;
      return it->handle;
    }
    if (failed_.contains(key)) return -1;

    // Counts attempts, failed ones included, but not cache hits.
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
