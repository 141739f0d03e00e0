#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace controls {

// Renders pages of PDF files for the page picker. It may be called from a
// worker thread; an implementation must be safe for that.
class PageRenderer {
 public:
  virtual ~PageRenderer() = default;
  virtual bool exists(const QString& file) const = 0;
  // The 1-based page fitted into target (proportions kept), on white; a null
  // picture when the page cannot be rendered.
  virtual QImage render(const QString& file, int page, QSize target) = 0;

  // The largest side a preview is rendered at, whatever the page's size.
  static constexpr int kMaximumSide = 2048;
  // The pixel size of a page of pageSize points fitted into target, capped.
  static QSize fittedSize(QSizeF pageSize, QSize target);
};

// The renderer over the PDF layer: the page's media box, fitted to the
// target. The page is taken from the program's one reading of the file, the
// one that counted its pages for the window: stepping through pages parses
// nothing again, and finding a page of a long book reads the page tree on
// the way to it, not every page before it. A file changed on disk is read
// afresh.
class PdfPageRenderer : public PageRenderer {
 public:
  bool exists(const QString& file) const override;
  QImage render(const QString& file, int page, QSize target) override;
};

}  // namespace controls
