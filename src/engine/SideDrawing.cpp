#include "engine/SideDrawing.h"

#include "engine/EditableMarks.h"
#include "engine/PictureSheetDevice.h"
#include "settings/SettingsValue.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <exception>

namespace engine {

namespace {
constexpr int kIndexBits = 20;
constexpr int kIndexMask = (1 << kIndexBits) - 1;

// A redraw's bands: each at least this many rows, and no more of them
// than there are helpers kept for redraws, plus the caller's own.
constexpr int kBandRows = 256;
constexpr int kRedrawHelpers = 3;

QThreadPool& redrawHelpers() {
  static QThreadPool* const pool = [] {
    auto* made = new QThreadPool;
    made->setMaxThreadCount(kRedrawHelpers);
    // Kept for the process: a thread started per redraw costs more than a
    // band of it.
    made->setExpiryTimeout(-1);
    return made;
  }();
  return *pool;
}

// Where a redraw of `height` rows is cut into about `bands` bands. The
// painter draws a line cut by its clip with steps of its own, which can
// move an edge pixel's shade by one, so no cut falls across a line: each
// is moved to the nearest row no line reaches over, and dropped when there
// is none nearby. The rows where the bands start, the first 0.
std::vector<int> bandStarts(const RecordingSheetDevice& calls, const QTransform& sheetToPixels, int height,
                            int bands) {
  // crossed[y]: a line reaches over the edge between rows y - 1 and y.
  std::vector<int> reaching(size_t(height) + 2, 0);
  const double pixelsPerPoint = std::sqrt(std::abs(sheetToPixels.determinant()));
  for (const DeviceCall& call : calls.calls()) {
    if (call.kind != DeviceCall::Kind::Line) continue;
    const QRectF pixels = sheetToPixels.mapRect(call.sheetBounds());
    const double reach = 2 + call.state.lineWidth * pixelsPerPoint;
    const double top = pixels.top() - reach, bottom = pixels.bottom() + reach;
    if (!std::isfinite(top) || !std::isfinite(bottom) || bottom < 0 || top > height) continue;
    const int first = std::max(1, int(std::floor(top)) + 1), last = std::min(height - 1, int(std::ceil(bottom)));
    if (first > last) continue;
    ++reaching[size_t(first)];
    --reaching[size_t(last) + 1];
  }
  std::vector<bool> crossed(size_t(height) + 1, false);
  for (int y = 1, depth = 0; y < height; ++y) crossed[size_t(y)] = (depth += reaching[size_t(y)]) > 0;
  std::vector<int> starts{0};
  const int step = height / bands;
  for (int band = 1; band < bands; ++band) {
    const int ideal = int(qint64(height) * band / bands);
    for (int off = 0; off <= step / 2; ++off) {
      int found = -1;
      for (const int y : {ideal - off, ideal + off})
        if (y > starts.back() + step / 2 && y < height - step / 2 && !crossed[size_t(y)]) {
          found = y;
          break;
        }
      if (found >= 0) {
        starts.push_back(found);
        break;
      }
    }
  }
  return starts;
}

qint64 threadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

int SheetTag(SheetPart part, int index) { return (int(part) << kIndexBits) | (index & kIndexMask); }
SheetPart PartOfTag(int tag) { return tag < 0 ? SheetPart::None : SheetPart(tag >> kIndexBits); }
int IndexOfTag(int tag) { return tag < 0 ? 0 : tag & kIndexMask; }

void SideDrawing::draw(QImage& target, const QTransform& sheetToPixels, bool renderPages) const {
  PictureSheetDevice device(target, sheetToPixels);
  device.setRendersPages(renderPages);
  device.play(calls);
}

void SideDrawing::redraw(QImage& target, QSize size, const QImage& picture, const QTransform& sheetToPixels, int bands,
                         double* helperMilliseconds) const {
  if (helperMilliseconds) *helperMilliseconds = 0;
  if (!HoldsPicture) {
    target = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (target.isNull()) return;
    PictureSheetDevice device(target, sheetToPixels);
    device.setRendersPages(true);
    device.play(calls, [](const DeviceCall& call) { return PartOfTag(call.state.tag) != SheetPart::Background; });
    return;
  }
  // A redraw at the size of the last one, as most are, draws over the same
  // memory: a new picture of a sheet at a large zoom costs more to clear
  // than the side costs to draw.
  if (target.size() != size || target.format() != QImage::Format_ARGB32_Premultiplied || !target.isDetached())
    target = QImage(size, QImage::Format_ARGB32_Premultiplied);
  if (target.isNull()) return;
  const int height = target.height();
  if (bands <= 0) bands = std::min(height / kBandRows, kRedrawHelpers + 1);
  bands = std::clamp(bands, 1, std::max(height, 1));
  const std::vector<int> starts = bands > 1 ? bandStarts(calls, sheetToPixels, height, bands) : std::vector<int>{0};
  bands = int(starts.size());
  if (bands == 1) {
    PictureSheetDevice device(target, sheetToPixels);
    device.setRendersPages(true);
    device.setGround(Qt::white);
    device.play(calls);
    return;
  }
  // Each band is drawn through a picture of its own over the same memory,
  // every call clipped to the band's rows, and no two bands write one row.
  // Fills, frames, texts and pages land on a row's pixels alike whichever
  // rows the painter is kept to; lines do too, as no cut crosses one.
  uchar* const bits = target.bits();
  const int width = target.width();
  const qsizetype stride = target.bytesPerLine();
  const QImage::Format format = target.format();
  auto drawBand = [&, bits](int band) {
    const int top = starts[size_t(band)], bottom = band + 1 < bands ? starts[size_t(band) + 1] : height;
    QImage rows(bits, width, height, stride, format);
    PictureSheetDevice device(rows, sheetToPixels);
    device.setRendersPages(true);
    device.setGround(Qt::white);
    device.setBand(QRect(0, top, width, bottom - top));
    device.play(calls);
  };
  QSemaphore done;
  std::atomic<qint64> helperNanoseconds{0};
  for (int band = 1; band < bands; ++band)
    redrawHelpers().start([&, band] {
      const qint64 start = threadNanoseconds();
      try {
        drawBand(band);
      } catch (...) {
        // A band that failed leaves its rows as they were; the caller must
        // still be let go.
      }
      helperNanoseconds += threadNanoseconds() - start;
      done.release();
    });
  // The helpers draw through this frame's memory: it is left only once
  // they are done, whatever the caller's own band does.
  std::exception_ptr failed;
  try {
    drawBand(0);
  } catch (...) {
    failed = std::current_exception();
  }
  done.acquire(bands - 1);
  if (failed) std::rethrow_exception(failed);
  if (helperMilliseconds) *helperMilliseconds = helperNanoseconds / 1e6;
}

QImage SideDrawing::picture(double scale, bool renderPages) const {
  const int w = settings::truncateToInt(PlateWidth * scale), h = settings::truncateToInt(PlateHeight * scale);
  if (w <= 0 || h <= 0) return QImage();
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull()) return picture;
  picture.fill(Qt::white);
  draw(picture, PictureSheetDevice::sheetTransform(PlateHeight, scale), renderPages);
  return picture;
}

std::vector<QRectF> SideDrawing::boxes(int tag) const {
  std::vector<QRectF> out;
  for (const DeviceCall& call : calls.calls())
    if (call.state.tag == tag) out.push_back(call.sheetBounds());
  return out;
}

QString MarkKindOf(SheetPart part) {
  switch (part) {
    case SheetPart::RegistrationMark:
      return markkind::CropMark;
    case SheetPart::Slugline:
      return markkind::Slugline;
    case SheetPart::CompanyInfo:
      return markkind::CompanyInfo;
    case SheetPart::Laymark:
      return markkind::Laymark;
    case SheetPart::Gripper:
      return markkind::Gripper;
    case SheetPart::ColorBar:
      return markkind::ColorBar;
    case SheetPart::GrayBar:
      return markkind::GrayBar;
    case SheetPart::FoldingMark:
      return markkind::FoldingMark;
    default:
      return QString();
  }
}

PreviewRect ToPreviewRect(const QRectF& box, double plateHeight) {
  using settings::truncateToInt;
  const QRectF b = box.normalized();
  return PreviewRect{truncateToInt(b.x()), truncateToInt(plateHeight - b.bottom()), truncateToInt(b.width()),
                     truncateToInt(b.height())};
}

void SideDrawing::fillPickLists(DataObjectListClass& lists) const {
  lists.PagePreview.clear();
  lists.PagePick.clear();
  lists.FoldingVertical.clear();
  lists.FoldingHorizontal.clear();
  for (const DeviceCall& call : calls.calls()) {
    if (call.kind != DeviceCall::Kind::Region) continue;
    switch (PartOfTag(call.state.tag)) {
      case SheetPart::Page:
        lists.PagePreview.push_back(previewRect(call.rect));
        break;
      case SheetPart::PagePick:
        lists.PagePick.push_back(previewRect(call.rect));
        break;
      case SheetPart::GapVertical:
        lists.FoldingVertical.push_back(previewRect(call.rect));
        break;
      case SheetPart::GapHorizontal:
        lists.FoldingHorizontal.push_back(previewRect(call.rect));
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
