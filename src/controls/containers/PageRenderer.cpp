#include "controls/containers/PageRenderer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>
#include <memory>

#include "services/ErrorReporting.h"

namespace controls {

QSize PageRenderer::fittedSize(QSizeF pageSize, QSize target) {
  if (pageSize.width() <= 0 || pageSize.height() <= 0 || target.width() <= 0 || target.height() <= 0) return {};
  double scale = std::min(target.width() / pageSize.width(), target.height() / pageSize.height());
  const double longest = std::max(pageSize.width(), pageSize.height()) * scale;
  if (longest > kMaximumSide) scale *= kMaximumSide / longest;
  return QSize(std::max(1, int(std::lround(pageSize.width() * scale))),
               std::max(1, int(std::lround(pageSize.height() * scale))));
}

struct PdfPageRenderer::State {
  QMutex mutex;
  QString file;
  QDateTime modified;
  std::unique_ptr<QPdfDocument> document;
};

PdfPageRenderer::PdfPageRenderer() : state_(new State) {}
PdfPageRenderer::~PdfPageRenderer() { delete state_; }

bool PdfPageRenderer::exists(const QString& file) const { return !file.isEmpty() && QFileInfo::exists(file); }

QImage PdfPageRenderer::render(const QString& file, int page, QSize target) {
  try {
    QMutexLocker lock(&state_->mutex);
    const QFileInfo info(file);
    if (!info.isFile()) return QImage();
    if (!state_->document || state_->file != info.absoluteFilePath() || state_->modified != info.lastModified()) {
      state_->document = std::make_unique<QPdfDocument>();
      state_->file = info.absoluteFilePath();
      state_->modified = info.lastModified();
      if (state_->document->load(state_->file) != QPdfDocument::Error::None) {
        state_->document.reset();
        return QImage();
      }
    }
    QPdfDocument& doc = *state_->document;
    if (page < 1 || page > doc.pageCount()) return QImage();
    const QSize size = fittedSize(doc.pagePointSize(page - 1), target);
    if (size.isEmpty()) return QImage();
    const QImage rendered = doc.render(page - 1, size);
    if (rendered.isNull()) return QImage();
    QImage out(rendered.size(), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, rendered);
    return out;
  } catch (...) {
    services::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace controls
