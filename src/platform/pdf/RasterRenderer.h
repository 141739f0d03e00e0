#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <stdexcept>
#include <string>

#include "platform/pdf/ContentVerdict.h"

namespace pdf {

// A page that cannot be rendered: a broken, encrypted or missing file, a
// page number beyond the file, or the renderer's own failure.
class RasterError : public std::runtime_error {
 public:
  enum class Kind { File, Value };
  RasterError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Which page box a page is rendered from; the numbers are the layer's box
// numbers.
enum class RasterBox { Art = 0, Bleed = 1, Crop = 2, Trim = 3, Media = 4 };

struct RasterResult {
  QImage image;  // 32 bits per pixel, white wherever the page draws nothing
  double xResolution = 72;
  double yResolution = 72;
  // The asked size would have needed an absurd allocation: the picture was
  // made smaller (and the resolutions say by how much).
  bool scaledDown = false;
  // What the page's contents were found to be on the way: a page whose
  // contents do not decode or read as drawing renders in part, or blank.
  ContentVerdict content;
};

// Renders PDF pages to pictures. The renderer draws a page's crop box, so a
// page is rendered from an in-memory one-page copy whose crop box is the box
// the caller names (a box the page does not define falls back as PDF says:
// art, bleed and trim to the crop box, the crop box to the media box).
class RasterRenderer {
 public:
  // The biggest picture made, in pixels (400 MB at 32 bits per pixel).
  static constexpr long long kMaxPixels = 100'000'000;
  static constexpr int kMaxSide = 32'000;

  // pageIndex counts from 0. With resolution > 0 the picture has the box's
  // size at that resolution; otherwise `pixels` gives its size. Throws
  // RasterError.
  // maxPixels lowers the limit (tests show the scaling without taking
  // hundreds of megabytes).
  static RasterResult render(QPDF& pdf, int pageIndex, RasterBox box, double resolution, QSize pixels = {},
                             long long maxPixels = kMaxPixels);
  static RasterResult renderFile(const QString& path, int pageIndex, RasterBox box, double resolution,
                                 QSize pixels = {}, const std::string& password = {});
  static RasterResult renderMemory(const QByteArray& data, int pageIndex, RasterBox box, double resolution,
                                   QSize pixels = {}, const std::string& password = {});
  // The one-page file a page is rendered from: render it with renderMemory
  // (page 0, the crop box) as often as needed without reading its source
  // again. Throws RasterError.
  static QByteArray onePage(QPDF& pdf, int pageIndex, RasterBox box);
  // The same for a page already found in `pdf`, so that a long book's page
  // is not looked up by walking every page of the book. With `known`, what
  // its contents were found to be before, they are not read through again
  // to judge what drawing them would cost; otherwise `found` receives what
  // they are found to be now, also when the page is refused for it.
  static QByteArray onePage(QPDF& pdf, QPDFObjectHandle page, RasterBox box, const ContentVerdict* known = nullptr,
                            std::optional<ContentVerdict>* found = nullptr);
  static RasterResult render(QPDF& pdf, QPDFObjectHandle page, RasterBox box, double resolution, QSize pixels = {},
                             long long maxPixels = kMaxPixels, const ContentVerdict* known = nullptr,
                             std::optional<ContentVerdict>* found = nullptr);
};

// A PDF file opened once, its pages rendered one after another from their
// media boxes, transparent where a page draws nothing (RasterImageWriter
// puts them on white). Each picture has the size pdftoppm gives the page: the media
// box (turned by the page's rotation) at the resolution, a fractional pixel
// counted whole.
class RasterSource {
 public:
  // Throws RasterError when the file cannot be read.
  explicit RasterSource(const QString& path);
  ~RasterSource();
  RasterSource(const RasterSource&) = delete;
  RasterSource& operator=(const RasterSource&) = delete;

  int pageCount() const;
  // What the reader had to mend in a damaged file, one line each.
  const QStringList& repairs() const;
  // pageIndex counts from 0. `aliased` draws without smoothing edges, for
  // pictures that end as 1-bit, which smoothed edges do not survive. Throws
  // RasterError.
  RasterResult renderMedia(int pageIndex, double resolution, bool aliased = false,
                           long long maxPixels = RasterRenderer::kMaxPixels);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace pdf
