#include "controls/containers/PageRenderer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <cmath>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/RasterRenderer.h"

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
  std::unique_ptr<QPDF> document;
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
      state_->document.reset();
      state_->file = info.absoluteFilePath();
      state_->modified = info.lastModified();
      auto document = std::make_unique<QPDF>();
      document->setSuppressWarnings(true);
      document->processFile(QFile::encodeName(state_->file).constData());
      state_->document = std::move(document);
    }
    QPDF& document = *state_->document;
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
    if (page < 1 || page > static_cast<int>(pages.size())) return QImage();
    QPDFPageObjectHelper& helper = pages[static_cast<size_t>(page - 1)];
    QPDFObjectHandle box = helper.getMediaBox();
    if (!box.isRectangle()) return QImage();
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    QSizeF points(std::fabs(r.urx - r.llx), std::fabs(r.ury - r.lly));
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    if (rotate.isInteger() && ((rotate.getIntValue() % 180) + 180) % 180 == 90) points.transpose();
    const QSize size = fittedSize(points, target);
    if (size.isEmpty()) return QImage();
    return pdf::RasterRenderer::render(document, page - 1, pdf::RasterBox::Media, 0, size).image;
  } catch (const pdf::RasterError& e) {
    base::Log::write(QStringLiteral("Page picker: ") + QString::fromStdString(e.what()));
    return QImage();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace controls
