#include "platform/pdf/RasterRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/pdf/FileStamp.h"
#include "platform/pdf/RenderCost.h"
#include "platform/pdf/SourceStore.h"

namespace pdf {

namespace {

[[noreturn]] void fileError(const std::string& message) { throw RasterError(RasterError::Kind::File, message); }
[[noreturn]] void valueError(const std::string& message) { throw RasterError(RasterError::Kind::Value, message); }

bool isRectangle(QPDFObjectHandle box) {
  if (!box.isArray() || box.getArrayNItems() != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!box.getArrayItem(i).isNumber()) return false;
  return true;
}

QPDFObjectHandle::Rectangle normalized(QPDFObjectHandle::Rectangle r) {
  if (r.llx > r.urx) std::swap(r.llx, r.urx);
  if (r.lly > r.ury) std::swap(r.lly, r.ury);
  return r;
}

// The box as the page defines it, or absent. Media and crop boxes inherit
// through the page tree; the others belong to the page alone.
std::optional<QPDFObjectHandle::Rectangle> pageBox(QPDFPageObjectHelper& page, const char* key, bool inherits) {
  QPDFObjectHandle box = inherits ? page.getAttribute(key, false) : page.getObjectHandle().getKey(key);
  if (!isRectangle(box)) return std::nullopt;
  return normalized(box.getArrayAsRectangle());
}

QPDFObjectHandle::Rectangle renderBox(QPDFPageObjectHelper& page, RasterBox which) {
  auto media = pageBox(page, "/MediaBox", true);
  if (!media) media = QPDFObjectHandle::Rectangle(0, 0, 612, 792);  // what readers assume
  std::optional<QPDFObjectHandle::Rectangle> box;
  switch (which) {
    case RasterBox::Art:
      box = pageBox(page, "/ArtBox", false);
      break;
    case RasterBox::Bleed:
      box = pageBox(page, "/BleedBox", false);
      break;
    case RasterBox::Trim:
      box = pageBox(page, "/TrimBox", false);
      break;
    case RasterBox::Crop:
      break;
    case RasterBox::Media:
      box = media;
      break;
  }
  if (!box) box = pageBox(page, "/CropBox", true);
  if (!box) box = media;
  // Nothing outside the media box is drawn by any reader.
  QPDFObjectHandle::Rectangle r = *box;
  r.llx = std::max(r.llx, media->llx);
  r.lly = std::max(r.lly, media->lly);
  r.urx = std::min(r.urx, media->urx);
  r.ury = std::min(r.ury, media->ury);
  if (r.urx - r.llx < 1e-3 || r.ury - r.lly < 1e-3) return *media;
  return r;
}

// A page known to cost more than the renderer may take is refused in its
// words.
void refuseKnown(const ContentVerdict& verdict) {
  if (verdict.fault == ContentVerdict::Fault::TooCostly)
    fileError(
        (verdict.detail.isEmpty() ? TooCostlyToDrawText(RenderCost::kDefaultLimit) : verdict.detail).toStdString());
}

// One page of `source` as a small PDF of its own whose crop box is the box
// to render.
QByteArray onePageCopy(QPDF& source, QPDFPageObjectHelper page, RasterBox which, const ContentVerdict* known = nullptr,
                       std::optional<ContentVerdict>* found = nullptr);

// A node of a page tree, a page or a branch, told by its type alone.
bool isPageNode(QPDFObjectHandle object) {
  if (!object.isDictionary()) return false;
  QPDFObjectHandle type = object.getKey("/Type");
  return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages");
}

// What a page draws with, copied into `out` by a walk of its own. qpdf's
// copier asks of every object it meets whether it is a node of the page
// tree, and answers by walking the source's whole tree the first time: the
// page picker shows one page of a long book on the window's thread, and
// the first would wait for every page of the book to be read. A page or a
// branch met on the way (an annotation's, a bead's) is left out, as qpdf's
// copier leaves it.
class PageObjectCopier {
 public:
  explicit PageObjectCopier(QPDF& out) : out_(out) {}

  QPDFObjectHandle copy(QPDFObjectHandle from) {
    QPDFObjectHandle result = value(from, 0);
    // Indirect objects met get their copy's number at once and are filled
    // in from the queue, so that a loop among them ends and no chain of
    // references goes deeper than one object's own nesting.
    for (; next_ < queue_.size(); ++next_) {
      QPDFObjectHandle source = queue_[next_].first, target = queue_[next_].second;
      if (!source.isStream()) {
        out_.replaceReserved(target, value(source, -1));
        continue;
      }
      QPDFObjectHandle dict = source.getDict(), targetDict = target.getDict();
      // The data as stored, under its own filters.
      target.replaceStreamData(source.getRawStreamData(), value(dict.getKey("/Filter"), 1),
                               value(dict.getKey("/DecodeParms"), 1));
      for (const auto& [key, item] : dict.getDictAsMap())
        if (key != "/Length" && key != "/Filter" && key != "/DecodeParms") targetDict.replaceKey(key, value(item, 1));
    }
    return result;
  }

 private:
  // `depth` -1 copies an indirect object's own value.
  QPDFObjectHandle value(QPDFObjectHandle from, int depth) {
    if (depth >= 0 && from.isIndirect()) {
      const auto found = copies_.find(from.getObjGen());
      if (found != copies_.end()) return found->second;
      QPDFObjectHandle to;
      if (from.isStream())
        to = out_.newStream();
      else if (isPageNode(from))
        to = QPDFObjectHandle::newNull();
      else
        // Not a null: a dictionary drops a key set to one.
        to = QPDFObjectHandle::newReserved(&out_);
      copies_.emplace(from.getObjGen(), to);
      if (to.isIndirect()) queue_.emplace_back(from, to);
      return to;
    }
    // The parser nests direct objects only so deep; more is a damaged file.
    if (depth > 100) fileError("The page cannot be rendered: its resources are nested too deeply.");
    if (from.isArray()) {
      std::vector<QPDFObjectHandle> items;
      for (QPDFObjectHandle item : from.getArrayAsVector()) items.push_back(value(item, depth + 1));
      return QPDFObjectHandle::newArray(items);
    }
    if (from.isDictionary()) {
      QPDFObjectHandle to = QPDFObjectHandle::newDictionary();
      for (const auto& [key, item] : from.getDictAsMap()) to.replaceKey(key, value(item, depth + 1));
      return to;
    }
    return from.shallowCopy();
  }

  QPDF& out_;
  std::map<QPDFObjGen, QPDFObjectHandle> copies_;
  std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> queue_;
  size_t next_ = 0;
};

QByteArray onePageCopy(QPDF& source, int pageIndex, RasterBox which) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
    valueError("The PDF file has no page " + std::to_string(pageIndex + 1) + ".");
  return onePageCopy(source, pages[static_cast<size_t>(pageIndex)], which);
}

QByteArray onePageCopy(QPDF&, QPDFPageObjectHelper page, RasterBox which, const ContentVerdict* known,
                       std::optional<ContentVerdict>* found) {
  // The renderer has no bound of its own: a page that would take more than
  // ours never reaches it.
  if (known) {
    refuseKnown(*known);
  } else {
    RenderCost cost;
    cost.page(page);
    if (found) *found = cost.verdict();
    refuseKnown(cost.verdict());
  }
  const QPDFObjectHandle::Rectangle box = renderBox(page, which);
  QPDFObjectHandle resources = page.getAttribute("/Resources", false);
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  QPDFObjectHandle media = page.getAttribute("/MediaBox", false);

  QPDF copy;
  copy.emptyPDF();
  PageObjectCopier copier(copy);
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  // Annotations are not part of what is placed on a sheet; the page's place
  // in its tree is the one-page file's own.
  for (const auto& [key, value] : page.getObjectHandle().getDictAsMap())
    if (key != "/Parent" && key != "/Annots") dict.replaceKey(key, copier.copy(value));
  // Resources the page inherits from its tree become its own.
  if (resources.isDictionary() && !page.getObjectHandle().hasKey("/Resources"))
    dict.replaceKey("/Resources", copier.copy(resources));
  QPDFObjectHandle copied = copy.makeIndirectObject(dict);
  if (rotate.isInteger()) copied.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate.getIntValue()));
  copied.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(
                                     isRectangle(media) ? normalized(media.getArrayAsRectangle()) : box));
  copied.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(box));
  QPDFPageDocumentHelper(copy).addPage(QPDFPageObjectHelper(copied), false);

  QPDFWriter writer(copy);
  writer.setOutputMemory();
  writer.setCompressStreams(false);
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<int>(buffer->getSize()));
}

// The renderer leaves the page transparent where it draws nothing; the
// picture is the page on white paper, composed in place in one pass.
QImage onWhite(QImage picture) {
  if (picture.format() != QImage::Format_ARGB32) picture = picture.convertToFormat(QImage::Format_ARGB32);
  const int width = picture.width();
  for (int y = 0; y < picture.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = line[x];
      const unsigned a = qAlpha(p);
      if (a == 255) continue;
      if (a == 0) {
        line[x] = 0xffffffffu;
        continue;
      }
      const unsigned white = 255 * (255 - a) + 127;
      line[x] =
          qRgb(int((qRed(p) * a + white) / 255), int((qGreen(p) * a + white) / 255), int((qBlue(p) * a + white) / 255));
    }
  }
  picture.reinterpretAsFormat(QImage::Format_RGB32);
  return picture;
}

// The picture of page `index` of `document`, whose shown size is `points`:
// at `resolution`, or at `pixels` when there is none. With `roundUp` a
// fractional pixel count grows to the next whole one, as pdftoppm sizes its
// pictures; otherwise it is rounded.
RasterResult renderDocumentPage(QPdfDocument& document, int index, QSizeF points, double resolution, QSize pixels,
                                long long maxPixels, bool roundUp, bool aliased = false, bool onPaper = true) {
  if (points.width() <= 0 || points.height() <= 0) valueError("The page has no size.");

  RasterResult result;
  double width = 0, height = 0;
  if (resolution > 0) {
    width = points.width() * resolution / 72.0;
    height = points.height() * resolution / 72.0;
  } else if (pixels.width() > 0 && pixels.height() > 0) {
    width = pixels.width();
    height = pixels.height();
  } else {
    valueError("A page cannot be rendered without a resolution or a size.");
  }
  if (!std::isfinite(width) || !std::isfinite(height)) valueError("The page size cannot be rendered.");
  width = std::max(1.0, roundUp ? std::ceil(width) : std::round(width));
  height = std::max(1.0, roundUp ? std::ceil(height) : std::round(height));
  double factor = 1;
  const double limit = static_cast<double>(std::min(maxPixels, RasterRenderer::kMaxPixels));
  if (width * height > limit) factor = std::sqrt(limit / (width * height));
  factor = std::min({factor, RasterRenderer::kMaxSide / width, RasterRenderer::kMaxSide / height});
  if (factor < 1) {
    result.scaledDown = true;
    width = std::max(1.0, std::floor(width * factor));
    height = std::max(1.0, std::floor(height * factor));
  }
  const QSize size(static_cast<int>(width), static_cast<int>(height));
  // Whole pixels make the true resolution differ from the asked one by a
  // fraction; the file says what was asked unless the picture was shrunk.
  if (resolution > 0 && !result.scaledDown) {
    result.xResolution = result.yResolution = resolution;
  } else {
    result.xResolution = size.width() * 72.0 / points.width();
    result.yResolution = size.height() * 72.0 / points.height();
  }

  QPdfDocumentRenderOptions options;
  if (aliased)
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::TextAliased |
                           QPdfDocumentRenderOptions::RenderFlag::ImageAliased |
                           QPdfDocumentRenderOptions::RenderFlag::PathAliased);
  QImage rendered = document.render(index, size, options);
  if (rendered.isNull() || rendered.size() != size) fileError("The page cannot be rendered.");
  result.image = onPaper ? onWhite(std::move(rendered)) : std::move(rendered);
  const int dotsPerMeterX = static_cast<int>(std::lround(result.xResolution / 0.0254));
  const int dotsPerMeterY = static_cast<int>(std::lround(result.yResolution / 0.0254));
  result.image.setDotsPerMeterX(dotsPerMeterX);
  result.image.setDotsPerMeterY(dotsPerMeterY);
  return result;
}

RasterResult renderSinglePage(const QByteArray& pdfBytes, double resolution, QSize pixels, long long maxPixels) {
  QBuffer device;
  device.setData(pdfBytes);
  device.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&device);
  if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
    fileError("The page cannot be rendered: the renderer cannot read it.");
  return renderDocumentPage(document, 0, document.pagePointSize(0), resolution, pixels, maxPixels, false);
}

// Reads a PDF into `pdf` by `open`; what qpdf throws becomes a file error.
template <typename Open>
void openChecked(QPDF& pdf, Open open) {
  pdf.setSuppressWarnings(true);
  try {
    open(pdf);
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password)
      fileError("The PDF file is encrypted and cannot be opened without its password.");
    fileError(std::string("The PDF file cannot be read: ") + e.getMessageDetail());
  } catch (const std::exception& e) {
    fileError(std::string("The PDF file cannot be read: ") + e.what());
  }
}

template <typename Open>
RasterResult renderOpened(Open open, int pageIndex, RasterBox box, double resolution, QSize pixels) {
  QPDF pdf;
  openChecked(pdf, open);
  return RasterRenderer::render(pdf, pageIndex, box, resolution, pixels);
}

}  // namespace

QByteArray RasterRenderer::onePage(QPDF& pdf, int pageIndex, RasterBox box) {
  try {
    return onePageCopy(pdf, pageIndex, box);
  } catch (const RasterError&) {
    throw;
  } catch (const std::exception& e) {
    fileError(std::string("The page cannot be rendered: ") + e.what());
  }
}

QByteArray RasterRenderer::onePage(QPDF& pdf, QPDFObjectHandle page, RasterBox box, const ContentVerdict* known,
                                   std::optional<ContentVerdict>* found) {
  try {
    return onePageCopy(pdf, QPDFPageObjectHelper(page), box, known, found);
  } catch (const RasterError&) {
    throw;
  } catch (const std::exception& e) {
    fileError(std::string("The page cannot be rendered: ") + e.what());
  }
}

RasterResult RasterRenderer::render(QPDF& pdf, int pageIndex, RasterBox box, double resolution, QSize pixels,
                                    long long maxPixels) {
  return renderSinglePage(onePage(pdf, pageIndex, box), resolution, pixels, maxPixels);
}

RasterResult RasterRenderer::render(QPDF& pdf, QPDFObjectHandle page, RasterBox box, double resolution, QSize pixels,
                                    long long maxPixels, const ContentVerdict* known,
                                    std::optional<ContentVerdict>* found) {
  std::optional<ContentVerdict> read;
  std::optional<ContentVerdict>& judged = found ? *found : read;
  const QByteArray copy = onePage(pdf, page, box, known, &judged);
  RasterResult result = renderSinglePage(copy, resolution, pixels, maxPixels);
  result.content = known ? *known : judged.value_or(ContentVerdict());
  return result;
}

RasterResult RasterRenderer::renderFile(const QString& path, int pageIndex, RasterBox box, double resolution,
                                        QSize pixels, const std::string& password) {
  if (!QFile::exists(path)) fileError("The PDF file \"" + path.toStdString() + "\" does not exist.");
  const QByteArray local = QFile::encodeName(path);
  return renderOpened(
      [&](QPDF& pdf) { pdf.processFile(local.constData(), password.empty() ? nullptr : password.c_str()); }, pageIndex,
      box, resolution, pixels);
}

RasterResult RasterRenderer::renderMemory(const QByteArray& data, int pageIndex, RasterBox box, double resolution,
                                          QSize pixels, const std::string& password) {
  return renderOpened(
      [&](QPDF& pdf) {
        pdf.processMemoryFile("memory", data.constData(), static_cast<size_t>(data.size()),
                              password.empty() ? nullptr : password.c_str());
      },
      pageIndex, box, resolution, pixels);
}

struct RasterSource::Impl {
  FileStamp stamp;  // the file as it was read, by which the program's store knows it
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;
  std::vector<QSizeF> points;  // each page's media box as shown, turned by its rotation
  QStringList repairs;
  RenderCost cost;  // kept, so that what pages share is decoded once
  QByteArray copy;
  QBuffer device;
  QPdfDocument document;

  // Hands the renderer the file as qpdf read it, with the changes made.
  void loadCopy() {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    copy = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), static_cast<int>(buffer->getSize()));
    device.close();
    device.setData(copy);
    device.open(QIODevice::ReadOnly);
    document.load(&device);
  }
};

RasterSource::RasterSource(const QString& path) : d_(std::make_unique<Impl>()) {
  if (!QFile::exists(path)) fileError("The PDF file \"" + path.toStdString() + "\" does not exist.");
  const QByteArray local = QFile::encodeName(path);
  d_->stamp = FileStamp::of(path);
  openChecked(d_->pdf, [&](QPDF& pdf) {
    pdf.processFile(local.constData());
    d_->pages = QPDFPageDocumentHelper(pdf).getAllPages();
  });
  if (d_->pages.empty()) fileError("The PDF file has no pages.");
  for (const QPDFExc& w : d_->pdf.getWarnings()) d_->repairs << QString::fromStdString(w.getMessageDetail());

  // The renderer draws a page's crop box; the picture is the media box, so a
  // page cropped smaller is handed over with its crop box opened up.
  bool changed = false;
  try {
    for (QPDFPageObjectHelper& page : d_->pages) {
      std::optional<QPDFObjectHandle::Rectangle> media = pageBox(page, "/MediaBox", true);
      if (!media) {
        media = QPDFObjectHandle::Rectangle(0, 0, 612, 792);
        page.getObjectHandle().replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(*media));
        changed = true;
      }
      const std::optional<QPDFObjectHandle::Rectangle> crop = pageBox(page, "/CropBox", true);
      if (crop &&
          (std::max(crop->llx, media->llx) > media->llx + 1e-3 || std::max(crop->lly, media->lly) > media->lly + 1e-3 ||
           std::min(crop->urx, media->urx) < media->urx - 1e-3 ||
           std::min(crop->ury, media->ury) < media->ury - 1e-3)) {
        page.getObjectHandle().replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(*media));
        changed = true;
      }
      QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
      const long long turn = rotate.isInteger() ? ((rotate.getIntValue() % 360) + 360) % 360 : 0;
      const double w = media->urx - media->llx, h = media->ury - media->lly;
      d_->points.push_back(turn == 90 || turn == 270 ? QSizeF(h, w) : QSizeF(w, h));
    }
    // A file qpdf had to mend is rendered as qpdf read it, so that the pages
    // counted are the pages drawn.
    if (changed || !d_->repairs.isEmpty())
      d_->loadCopy();
    else if (d_->document.load(path) != QPdfDocument::Error::None)
      d_->loadCopy();
  } catch (const RasterError&) {
    throw;
  } catch (const std::exception& e) {
    fileError(std::string("The PDF file cannot be read: ") + e.what());
  }
  if (d_->document.status() != QPdfDocument::Status::Ready || d_->document.pageCount() != int(d_->pages.size()))
    fileError("The PDF file cannot be rendered: the renderer cannot read it.");
}

RasterSource::~RasterSource() = default;

int RasterSource::pageCount() const { return int(d_->pages.size()); }

const QStringList& RasterSource::repairs() const { return d_->repairs; }

RasterResult RasterSource::renderMedia(int pageIndex, double resolution, bool aliased, long long maxPixels) {
  if (pageIndex < 0 || pageIndex >= pageCount())
    valueError("The PDF file has no page " + std::to_string(pageIndex + 1) + ".");
  // A page whose contents some route read through before (its import, a
  // thumbnail) is not read through again.
  ContentVerdict content;
  try {
    SourceStore& store = SourceStore::shared();
    if (std::optional<ContentVerdict> known = store.knownContent(d_->stamp, pageIndex + 1)) {
      content = *known;
    } else {
      d_->cost.page(d_->pages[size_t(pageIndex)]);
      content = d_->cost.verdict();
      store.keepContent(d_->stamp, pageIndex + 1, content);
    }
    refuseKnown(content);
  } catch (const RasterError&) {
    throw;
  } catch (const std::exception& e) {
    fileError(std::string("The page cannot be rendered: ") + e.what());
  }
  RasterResult result = renderDocumentPage(d_->document, pageIndex, d_->points[size_t(pageIndex)], resolution, {},
                                           maxPixels, true, aliased, false);
  result.content = content;
  return result;
}

}  // namespace pdf
