#include "services/PageRasteriser.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <tuple>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/RasterRenderer.h"
#include "platform/pdf/SourceStore.h"

namespace services {

QImage RenderPDFPageToPicture(const QString& file, int pageNumber, QString* problem) {
  if (problem) problem->clear();
  QString why;
  QImage picture;
  try {
    if (pageNumber < 1) return QImage();
    // The page is copied out of the store's parse of the file: a save that
    // makes a thumbnail of every page of a book reads the book once, not
    // once a page. The media box at 72 dpi is one pixel per point; the
    // renderer refuses or shrinks a page whose box would need an absurd
    // allocation.
    // A page whose contents were read through before (by the import that
    // linked it) is not read through again to judge what it costs.
    pdf::SourceStore& store = pdf::SourceStore::shared();
    const pdf::FileStamp stamp = pdf::FileStamp::of(file);
    const std::optional<pdf::ContentVerdict> known = store.knownContent(stamp, pageNumber);
    std::optional<pdf::ContentVerdict> found;
    pdf::SourceProblem unreadable;
    const bool read = store.withSource(
        file,
        [&](pdf::PdfImportSource& source) {
          try {
            // A page beyond the file is told by the renderer's own lookup.
            if (pageNumber >= 1 && pageNumber <= source.pageCount()) {
              // What is found reading the contents through is kept, also for
              // a page refused for it.
              const pdf::RasterResult result =
                  pdf::RasterRenderer::render(source.pdf(), source.page(pageNumber), pdf::RasterBox::Media, 72, {},
                                              pdf::RasterRenderer::kMaxPixels, known ? &*known : nullptr, &found);
              if (!result.image.isNull()) picture = result.image.convertToFormat(QImage::Format_RGB32);
            } else {
              const pdf::RasterResult result =
                  pdf::RasterRenderer::render(source.pdf(), pageNumber - 1, pdf::RasterBox::Media, 72);
              if (!result.image.isNull()) picture = result.image.convertToFormat(QImage::Format_RGB32);
            }
          } catch (const pdf::RasterError& e) {
            why = QString::fromStdString(e.what());
          } catch (const pdf::PdfException& e) {
            // The callers name the page and its file themselves.
            why = e.error().message;
          }
        },
        &unreadable);
    // A parse of the file before it changed says nothing of it now, and
    // keepContent takes what it says of the file as it is.
    if (found) store.keepContent(stamp, pageNumber, *found);
    if (!read) why = unreadable.message;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-001"));
    return QImage();
  }
  if (!why.isEmpty()) {
    base::Log::write(QStringLiteral("Page preview: ") + why);
    if (problem) *problem = why;
  }
  return picture;
}

namespace {

// What the preview may hold: a few sides' pages at a large zoom.
constexpr qint64 kPictureBudget = 256ll << 20;
constexpr qint64 kCopyBudget = 64ll << 20;

// A file as it is on disk now: a changed file is another source. The time
// to the nanosecond and the inode catch a file rewritten within a
// millisecond or replaced by another of the same size.
struct FileStamp {
  QString path;
  qint64 modified = 0;
  qint64 size = 0;
  qint64 inode = 0;
  bool operator<(const FileStamp& o) const {
    return std::tie(path, modified, size, inode) < std::tie(o.path, o.modified, o.size, o.inode);
  }
};

std::optional<FileStamp> stampOf(const QString& file) {
  const pdf::FileStamp now = pdf::FileStamp::of(file);
  if (now.size < 0) return std::nullopt;
  return FileStamp{now.path, now.modifiedNs, now.size, now.inode};
}

struct PageKey {
  FileStamp file;
  int page = 0;
  int box = 0;
  bool operator<(const PageKey& o) const { return std::tie(file, page, box) < std::tie(o.file, o.page, o.box); }
};

struct PictureKey {
  PageKey page;
  int width = 0, height = 0;
  bool operator<(const PictureKey& o) const {
    return std::tie(page, width, height) < std::tie(o.page, o.width, o.height);
  }
};

// Entries by key with the use order beside them, the newest first.
template <class Key, class Value>
struct Lru {
  std::list<Key> order;
  std::map<Key, std::pair<Value, typename std::list<Key>::iterator>> entries;
  qint64 bytes = 0;

  Value* find(const Key& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    order.splice(order.begin(), order, it->second.second);
    return &it->second.first;
  }
  void put(const Key& key, Value value, qint64 size, qint64 budget) {
    order.push_front(key);
    entries[key] = {std::move(value), order.begin()};
    bytes += size;
    while (bytes > budget && order.size() > 1) {
      auto last = entries.find(order.back());
      bytes -= sizeOf(last->second.first);
      entries.erase(last);
      order.pop_back();
    }
  }
  void clear() {
    order.clear();
    entries.clear();
    bytes = 0;
  }
  static qint64 sizeOf(const QImage& picture) { return picture.sizeInBytes(); }
  static qint64 sizeOf(const QByteArray& data) { return data.size(); }
};

// A picture size the renderer takes: not empty, and within its bound.
bool renderable(QSize pixels) {
  return !pixels.isEmpty() && qint64(pixels.width()) * pixels.height() <= pdf::RasterRenderer::kMaxPixels;
}

// A picture as shown: the rendering, the shown size and which way it turns.
struct ShownKey {
  PictureKey picture;
  int width = 0, height = 0;
  int turn[4] = {0, 0, 0, 0};
  QRgb veil = 0;  // none when fully transparent
  bool operator<(const ShownKey& o) const {
    return std::tie(picture, width, height, turn[0], turn[1], turn[2], turn[3], veil) <
           std::tie(o.picture, o.width, o.height, o.turn[0], o.turn[1], o.turn[2], o.turn[3], o.veil);
  }
};

int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

pdf::RasterBox rasterBox(int box) {
  switch (box) {
    case 0:
      return pdf::RasterBox::Art;
    case 1:
      return pdf::RasterBox::Bleed;
    case 2:
      return pdf::RasterBox::Crop;
    case 3:
      return pdf::RasterBox::Trim;
    default:
      return pdf::RasterBox::Media;
  }
}

}  // namespace

struct PagePictureCache::State {
  mutable std::mutex lock;
  Lru<PictureKey, QImage> pictures;
  Lru<ShownKey, QImage> shown;
  Lru<PageKey, QByteArray> copies;
  long long renders = 0;

  // The picture `key` names, rendered when no earlier call kept it.
  QImage picture(const PictureKey& key);

  // The page alone as a small file; empty when it cannot be cut out.
  QByteArray copy(const PageKey& key) {
    if (QByteArray* known = copies.find(key)) return *known;
    QByteArray data;
    // The page is cut out of the program's one parse of the file, which the
    // links, the checks and the page turns read too: a long book shown for
    // the first time is not parsed again here.
    pdf::SourceProblem unreadable;
    const bool read = pdf::SourceStore::shared().withSource(
        key.file.path,
        [&](pdf::PdfImportSource& source) {
          try {
            data = key.page >= 1 && key.page <= source.pageCount()
                       ? pdf::RasterRenderer::onePage(source.pdf(), source.page(key.page), rasterBox(key.box))
                       : pdf::RasterRenderer::onePage(source.pdf(), key.page - 1, rasterBox(key.box));
          } catch (const std::exception& e) {
            base::Log::write(QStringLiteral("Page preview: ") + QString::fromLocal8Bit(e.what()));
          }
        },
        &unreadable);
    if (!read) base::Log::write(QStringLiteral("Page preview: ") + unreadable.message);
    copies.put(key, data, data.size(), kCopyBudget);
    return data;
  }
};

PagePictureCache::PagePictureCache() : state_(new State) {}
PagePictureCache::~PagePictureCache() { delete state_; }

PagePictureCache& PagePictureCache::shared() {
  static PagePictureCache cache;
  return cache;
}

QImage PagePictureCache::State::picture(const PictureKey& key) {
  std::lock_guard<std::mutex> hold(lock);
  if (QImage* known = pictures.find(key)) return *known;
  QImage picture;
  const QByteArray data = copy(key.page);
  if (!data.isEmpty()) {
    try {
      ++renders;
      picture = pdf::RasterRenderer::renderMemory(data, 0, pdf::RasterBox::Crop, 0, QSize(key.width, key.height)).image;
    } catch (const pdf::RasterError& e) {
      base::Log::write(QStringLiteral("Page preview: ") + QString::fromStdString(e.what()));
    }
  }
  pictures.put(key, picture, picture.sizeInBytes(), kPictureBudget);
  return picture;
}

QImage PagePictureCache::picture(const QString& file, int pageNumber, int box, QSize pixels) {
  try {
    if (pageNumber < 1 || !renderable(pixels)) return QImage();
    const std::optional<FileStamp> stamp = stampOf(file);
    if (!stamp) return QImage();
    return state_->picture(PictureKey{PageKey{*stamp, pageNumber, box}, pixels.width(), pixels.height()});
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-002"));
    return QImage();
  }
}

QImage PagePictureCache::shown(const QString& file, int pageNumber, int box, QSize pixels, const QTransform& turn,
                               QSize size, const QColor& veil) {
  try {
    if (pageNumber < 1 || !renderable(pixels) || !renderable(size)) return QImage();
    // The file is looked at once a call: a redraw asks for every page.
    const std::optional<FileStamp> stamp = stampOf(file);
    if (!stamp) return QImage();
    const PictureKey pictureKey{PageKey{*stamp, pageNumber, box}, pixels.width(), pixels.height()};
    ShownKey key{pictureKey,
                 size.width(),
                 size.height(),
                 {signOf(turn.m11()), signOf(turn.m12()), signOf(turn.m21()), signOf(turn.m22())},
                 veil.isValid() ? veil.rgba() : 0};
    if (qAlpha(key.veil) == 0) key.veil = 0;
    {
      std::lock_guard<std::mutex> hold(state_->lock);
      if (QImage* known = state_->shown.find(key)) return *known;
    }
    const QImage base = state_->picture(pictureKey);
    if (base.isNull()) return QImage();
    // Scaled to the size it has before it turns, then turned and mirrored
    // exactly, pixel for pixel.
    const bool quarter = key.turn[0] == 0;
    QImage picture = base.scaled(quarter ? size.transposed() : size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = picture.transformed(QTransform(key.turn[0], key.turn[1], key.turn[2], key.turn[3], 0, 0));
    if (picture.size() != size) return QImage();
    if (key.veil != 0) {
      QPainter over(&picture);
      over.fillRect(picture.rect(), QColor::fromRgba(key.veil));
    }
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->shown.put(key, picture, picture.sizeInBytes(), kPictureBudget);
    return picture;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("TF_Drawing_Engine-002"));
    return QImage();
  }
}

void PagePictureCache::clear() {
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->pictures.clear();
  state_->shown.clear();
  state_->copies.clear();
  state_->renders = 0;
}

long long PagePictureCache::renders() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->renders;
}

}  // namespace services
