#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

namespace services {

// Page `pageNumber` (from 1) of a PDF file as a picture for previews: one
// pixel per point, the size of the page's media box, white where the page
// draws nothing (a page too large for a sane allocation comes out smaller).
// A null picture when the file has no such page, cannot be read, or does not
// render (a page that would take the renderer more memory than a real page
// ever needs is not rendered); why is logged, and given in `problem` when
// the caller asks.
QImage RenderPDFPageToPicture(const QString& file, int pageNumber, QString* problem = nullptr);

// The pages the sheet preview shows, rendered once for each size they are
// shown at and kept, so that a redraw does not render them again. A source
// file is read once however many of its pages are shown, and a file changed
// on disk is read afresh. Pictures and page copies are dropped oldest first
// beyond a memory budget. Safe to call from any thread.
class PagePictureCache {
 public:
  static PagePictureCache& shared();

  // Page `pageNumber` (from 1) of `file` cut to the PDF layer's box `box`
  // (with the layer's fallbacks for a box the page does not define), its
  // /Rotate applied, `pixels` large. Null when the page cannot be rendered;
  // that too is kept until the file changes.
  QImage picture(const QString& file, int pageNumber, int box, QSize pixels);
  // That picture as a screen shows it: carried by `turn` (a scale with
  // quarter turns or mirrors, no move) to `shown` pixels, smoothed once,
  // `veil` (when valid) painted over it once, and kept, so that a redraw at
  // the same zoom only copies it.
  QImage shown(const QString& file, int pageNumber, int box, QSize pixels, const QTransform& turn, QSize shown,
               const QColor& veil = QColor());

  void clear();
  // How many pages were rendered since the cache was made or cleared.
  long long renders() const;

  PagePictureCache();
  ~PagePictureCache();
  PagePictureCache(const PagePictureCache&) = delete;
  PagePictureCache& operator=(const PagePictureCache&) = delete;

 private:
  struct State;
  State* state_;
};

}  // namespace services
