/*
 * Draws one PDF page at the size of a preview. The page's media box and rotation come from the
 * store's facts, fittedSize turns them into pixels, and only then does withSource draw. Each
 * failure ends as a null picture, and those that come with a message are logged.
 */
#include "controls/containers/PageRenderer.h"

#include <QFileInfo>
#include <cmath>
#include <optional>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/RasterRenderer.h"
#include "platform/pdf/SourceStore.h"

namespace controls {

QSize PageRenderer::fittedSize(QSizeF pageSize, QSize target) {
  if (pageSize.width() <= 0 || pageSize.height() <= 0 || target.width() <= 0 || target.height() <= 0) return {};
  // The smaller ratio keeps the whole page inside the target: 612 x 792 points into 456 x 526
  // pixels scales by 0.664 and gives 406 x 526.
  double scale = std::min(target.width() / pageSize.width(), target.height() / pageSize.height());
  const double longest = std::max(pageSize.width(), pageSize.height()) * scale;
  if (longest > kMaximumSide) scale *= kMaximumSide / longest;
  // A very long, thin page can round to 0 on its short side; at least 1 pixel keeps the size from
  // being empty.
  return QSize(std::max(1, int(std::lround(pageSize.width() * scale))),
               std::max(1, int(std::lround(pageSize.height() * scale))));
}

bool PdfPageRenderer::exists(const QString& file) const { return !file.isEmpty() && QFileInfo::exists(file); }

QImage PdfPageRenderer::render(const QString& file, int page, QSize target) {
  try {
    if (page < 1 || !QFileInfo(file).isFile()) return QImage();
    pdf::SourceStore& store = pdf::SourceStore::shared();
    const pdf::SourceStore::Read read = store.facts(file);
    if (!read.facts) {
      base::Log::write(QStringLiteral("Page picker: ") + (read.problem ? read.problem->message : QString()));
      return QImage();
    }
    // A page the file lacks, or one its tree cannot give, shows nothing.
    const pdf::PageFacts* facts = read.facts->page(page);
    const std::optional<pdf::PdfRect> media = facts ? facts->box(pdf::kMediaBox) : std::nullopt;
    if (!media) return QImage();
    QSizeF points(std::fabs(media->Right - media->Left), std::fabs(media->Top - media->Bottom));
    // A quarter turn, 90 or 270, swaps width and height; 270 % 180 is 90.
    if (facts->rotate % 180 == 90) points.transpose();
    const QSize size = fittedSize(points, target);
    if (size.isEmpty()) return QImage();
    QImage picture;
    QString why;
    pdf::SourceProblem unreadable;
    const bool opened = store.withSource(
        file,
        [&](pdf::PdfImportSource& source) {
          try {
            if (page > source.pageCount()) return;
            picture = pdf::RasterRenderer::render(source.pdf(), source.page(page), pdf::RasterBox::Media, 0, size).image;
          } catch (const pdf::RasterError& e) {
            why = QString::fromStdString(e.what());
          } catch (const pdf::PdfException& e) {
            why = e.error().message;
          }
        },
        &unreadable);
    // Errors caught while drawing have already filled why; this covers a source that withSource
    // could not open.
    if (!opened) why = unreadable.message;
    if (!why.isEmpty()) base::Log::write(QStringLiteral("Page picker: ") + why);
    return picture;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
}

}  // namespace controls
