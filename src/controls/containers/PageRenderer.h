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
// target. It keeps the last file's document open (reopened when the file
// changes on disk), so stepping through pages does not parse the file again
// for every page.
class PdfPageRenderer : public PageRenderer {
 public:
  PdfPageRenderer();
  ~PdfPageRenderer() override;
  bool exists(const QString& file) const override;
  QImage render(const QString& file, int page, QSize target) override;

 private:
  struct State;
  State* state_;
};

}  // namespace controls
