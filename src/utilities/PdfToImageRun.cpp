#include "utilities/PdfToImageRun.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <cmath>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "base/ErrorReporting.h"
#include "platform/files/CheckedSaveFile.h"
#include "platform/pdf/ImageError.h"
#include "platform/pdf/RasterImageWriter.h"
#include "platform/pdf/RasterRenderer.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

namespace {

constexpr int kColorModeTags[] = {2, 1, 0};
constexpr int kResolutions[] = {50, 72, 100, 150, 225, 300, 400, 600};
constexpr int kImageFormatTags[] = {1, 0};
constexpr int kCompressionTags[] = {0, 4, 1};

template <size_t N>
int tagOf(const int (&tags)[N], int row) {
  return tags[row >= 0 && row < int(N) ? row : 0];
}

}  // namespace

int PdfToImageOptions::colorModeTag() const { return tagOf(kColorModeTags, colorModeRow); }
int PdfToImageOptions::resolution() const { return tagOf(kResolutions, resolutionRow); }
int PdfToImageOptions::imageFormatTag() const { return tagOf(kImageFormatTags, imageFormatRow); }
int PdfToImageOptions::compressionTag() const { return tagOf(kCompressionTags, compressionRow); }

bool CheckMenus(PdfToImageOptions& o) {
  const PdfToImageOptions before = o;
  if (o.colorModeTag() == 0) {
    if (o.imageFormatRow == 0) o.imageFormatRow = 1;
    if (o.compressionTag() == 1 || o.compressionTag() == 0) o.compressionRow = 1;
  } else if (o.imageFormatTag() == 1) {
    if (o.compressionTag() == 0 || o.compressionTag() == 4) o.compressionRow = 2;
  } else if (o.imageFormatTag() == 0) {
    if (o.compressionTag() == 1 || o.compressionTag() == 0) o.compressionRow = 1;
  }
  return o.imageFormatRow != before.imageFormatRow || o.compressionRow != before.compressionRow;
}

DynaExportImagePropertiyClass RenderPropertiesFor(const PdfToImageOptions& o, const QString& source) {
  DynaExportImagePropertiyClass p;
  p.Colormode = o.colorModeTag();
  p.BoundingBox = o.boundingBoxTag();
  p.PictureFormat = o.imageFormatTag();
  p.Compression = o.compressionTag();
  p.Resolution = o.resolution();
  p.SourcePDFFile = source;
  return p;
}

std::optional<PageRangeProblem> CheckPagenumberLogics(const QString& pdfFile, double from, double to, int maximumPage) {
  if (pdfFile.isEmpty())
    return PageRangeProblem{QStringLiteral("Please select a PDF file to convert"), QStringLiteral("BevelButton1")};
  if (!QFileInfo(pdfFile).isFile())
    return PageRangeProblem{QStringLiteral("PDF file not exist!"), QStringLiteral("BevelButton1")};
  if (from < 1)
    return PageRangeProblem{QStringLiteral("Please enter a valid page number"), QStringLiteral("FromTextField")};
  if (to > maximumPage)
    return PageRangeProblem{QStringLiteral("Please enter a valid page number"), QStringLiteral("ToTextField")};
  if (to < from)
    return PageRangeProblem{QStringLiteral("Please enter valid page numbers"), QStringLiteral("ToTextField")};
  return std::nullopt;
}

namespace {

// The source of one run, opened once for all its pages.
std::unique_ptr<pdf::RasterSource> openSource(const QString& file, QString* error, QStringList* notes) {
  try {
    auto source = std::make_unique<pdf::RasterSource>(file);
    if (notes && !source->repairs().isEmpty()) {
      const QString note = QStringLiteral(
                               "The PDF file \"%1\" is damaged and was repaired while reading (%2). Check the images "
                               "made from it.")
                               .arg(QFileInfo(file).fileName(), source->repairs().front());
      if (!notes->contains(note)) *notes << note;
    }
    return source;
  } catch (const pdf::RasterError& e) {
    if (error) *error = QString::fromStdString(e.what());
    return nullptr;
  }
}

using PreviewCallback = std::function<void(const QImage&)>;

// The picture of the record's page, or nothing with the reason in `error`.
// What the user should know of it goes into `notes`.
std::optional<pdf::RasterResult> renderPicture(pdf::RasterSource& source, const DynaExportImagePropertiyClass& p,
                                               QString* error, QStringList* notes) {
  try {
    pdf::RasterResult picture =
        source.renderMedia(p.PageNumber - 1, p.Resolution, p.Colormode == pdf::RasterImageWriter::Bitmap);
    if (notes && picture.scaledDown) {
      const QString note =
          QStringLiteral("Page %1 of %2 is too large to render at that size; it was rendered at %3 pixels per inch.")
              .arg(p.PageNumber)
              .arg(QFileInfo(p.SourcePDFFile).fileName())
              .arg(picture.xResolution, 0, 'f', 1);
      if (!notes->contains(note)) *notes << note;
    }
    // The image shows what the renderer could draw of contents that do
    // not decode or read as drawing: written, and said so.
    if (notes && !picture.content.sound()) {
      const QString note =
          pdf::ContentProblemText(picture.content, p.PageNumber, QFileInfo(p.SourcePDFFile).fileName());
      if (!notes->contains(note)) *notes << note;
    }
    return picture;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromStdString(e.what());
    return std::nullopt;
  }
}

// Why an image was not written; a full disk stops the run.
struct WriteFailure {
  QString reason;
  bool diskFull = false;
  bool failed() const { return !reason.isEmpty(); }
};

WriteFailure writeFailure(const std::exception& e) {
  const QString reason = QString::fromStdString(e.what());
  const auto* image = dynamic_cast<const pdf::ImageError*>(&e);
  return {reason.isEmpty() ? QStringLiteral("the image could not be written") : reason,
          image && image->kind() == pdf::ImageError::Kind::DiskFull};
}

// The small picture the window shows of a page written.
QImage previewOf(const QImage& picture, int colorMode, QSize size) {
  const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage small(scaled.size(), QImage::Format_RGB32);
  small.fill(Qt::white);
  QPainter(&small).drawImage(0, 0, scaled);
  if (colorMode != pdf::RasterImageWriter::RGB) small = small.convertToFormat(QImage::Format_Grayscale8);
  return small;
}

// No preview (a null image) when there is no memory left to make one: the
// image itself still gets written.
QImage previewOrNone(const QImage& picture, int colorMode, QSize size) noexcept {
  try {
    return previewOf(picture, colorMode, size);
  } catch (...) {
    return QImage();
  }
}

// The image is in the batch by now and is put in place with it: a preview
// that fails is only the window's loss, and must not have the image listed
// as skipped when it is there.
void showPreview(const PreviewCallback& preview, const QImage& picture) noexcept {
  try {
    preview(picture);
  } catch (...) {
    try {
      base::HandleExceptionAt(QStringLiteral("PDF Engine-00s1"));
    } catch (...) {
    }
  }
}

// Writes the picture into the record's image file.
WriteFailure writePicture(const pdf::RasterResult& picture, const DynaExportImagePropertiyClass& p) {
  try {
    pdf::RasterImageWriter::write(picture.image, p.DestinationImageFile, picture.xResolution, picture.yResolution,
                                  p.Colormode, p.Compression, p.PictureFormat);
    return {};
  } catch (const std::exception& e) {
    return writeFailure(e);
  }
}

// A rendered page handed to the writer. A large page is made ready for its
// file first, so that the page itself is let go before the next one
// renders: only the file's pixels (a 32nd of the page for 1-bit) wait for
// the writer. A small one goes as it is, and the writer's thread converts
// it while the next page renders.
struct PreparedPicture {
  pdf::RasterImageWriter::Pixels pixels;
  QImage picture;  // the page itself, when it is small
  double xResolution = 72;
  double yResolution = 72;
  QImage preview;  // null when none is shown
};

// The rendered pages that go to the writer as they are (2 MB at 32 bits a
// pixel: a page of 72 dpi), so that holding two of them costs little.
constexpr qsizetype kSmallPictureBytes = qsizetype(2) << 20;

WriteFailure writePrepared(PreparedPicture& picture, const DynaExportImagePropertiyClass& p,
                           const PreviewCallback& preview, QSize previewSize, platform::SaveBatch& batch) {
  try {
    if (!picture.picture.isNull()) {
      if (preview && previewSize.isValid()) picture.preview = previewOrNone(picture.picture, p.Colormode, previewSize);
      pdf::RasterImageWriter::write(picture.picture, p.DestinationImageFile, picture.xResolution, picture.yResolution,
                                    p.Colormode, p.Compression, p.PictureFormat, &batch);
    } else {
      pdf::RasterImageWriter::write(picture.pixels, p.DestinationImageFile, picture.xResolution, picture.yResolution,
                                    p.Compression, p.PictureFormat, &batch);
    }
  } catch (const std::exception& e) {
    return writeFailure(e);
  }
  if (preview && !picture.preview.isNull()) showPreview(preview, picture.preview);
  return {};
}

// The thread that writes a run's images, one at a time while the next page
// renders; one for the run, not one for every page.
class ImageWriterThread {
 public:
  ImageWriterThread() : thread_([this] { work(); }) {}
  // A write handed over and not yet begun is dropped: its future says so.
  ~ImageWriterThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
      next_ = {};
    }
    wake_.notify_one();
    thread_.join();
  }
  ImageWriterThread(const ImageWriterThread&) = delete;
  ImageWriterThread& operator=(const ImageWriterThread&) = delete;

  // Only one write is handed over at a time: the caller waits for its
  // future before handing over the next.
  template <typename Write>
  std::future<WriteFailure> write(Write&& write) {
    std::packaged_task<WriteFailure()> task(std::forward<Write>(write));
    std::future<WriteFailure> done = task.get_future();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_ = std::move(task);
    }
    wake_.notify_one();
    return done;
  }

 private:
  void work() {
    for (;;) {
      std::packaged_task<WriteFailure()> task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return ending_ || next_.valid(); });
        if (ending_) return;
        task = std::move(next_);
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::packaged_task<WriteFailure()> next_;
  bool ending_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

bool RenderPDFtoImagefileDynaPDF(const DynaExportImagePropertiyClass& p, QString* error, QStringList* notes) {
  std::unique_ptr<pdf::RasterSource> source = openSource(p.SourcePDFFile, error, notes);
  if (!source) return false;
  const std::optional<pdf::RasterResult> picture = renderPicture(*source, p, error, notes);
  if (!picture) return false;
  const WriteFailure failure = writePicture(*picture, p);
  if (error) *error = failure.reason;
  return !failure.failed();
}

std::optional<UserMessage> CheckPdfToImage(const PdfToImageParameters& p) {
  if (!p.folder.isEmpty()) {
    const QFileInfo folder(p.folder);
    if (!folder.isDir())
      return UserMessage{QStringLiteral("No PDF Folder Selected"),
                         QStringLiteral("Please select a PDF folder to convert")};
    if (!IsWriteableFolder(p.folder))
      return UserMessage{QStringLiteral("You don't have enough access privilege to the Folder"),
                         QStringLiteral("Please make sure you have enough access to the folder")};
    return std::nullopt;
  }
  if (p.pdfFile.isEmpty() || !QFileInfo(p.pdfFile).isFile())
    return UserMessage{QStringLiteral("No PDF File Selected"), QStringLiteral("Please select a PDF file to convert")};
  return OutputFolderProblem(PdfImageOutputPath(p.pdfFile, 1, p.options.imageFormatTag()));
}

namespace {

enum class PagesEnd { Finished, Cancelled, DiskFull };

// The run stopped by a full disk: the images written before it are kept.
void stoppedByFullDisk(RunResult& result, const DynaExportImagePropertiyClass& page) {
  result.outcome = RunResult::Outcome::Failed;
  QString explanation =
      QStringLiteral(
          "The image of page %1 of \"%2\" was not written; any earlier file of that name is left as it "
          "was.")
          .arg(page.PageNumber)
          .arg(QFileInfo(page.SourcePDFFile).fileName());
  if (!result.outputFiles.isEmpty())
    explanation += QStringLiteral(" The %1 image(s) written before it are complete.").arg(result.outputFiles.size());
  explanation += QStringLiteral(" Make room on the disk and convert again.");
  result.failure = UserMessage{QStringLiteral("The disk is full."), explanation};
}

// Pages from..to of one file (to 0: to its last page), rendered from one
// opening of it.
PagesEnd convertPages(const QString& pdfFile, int from, int to, const PdfToImageParameters& parameters,
                      const PdfToImageOptions& options, base::RunControl& control, RunResult& result,
                      const QString& fileProgress) {
  DynaExportImagePropertiyClass properties = RenderPropertiesFor(options, pdfFile);
  const QString name = QFileInfo(pdfFile).fileName();
  QString error;
  std::unique_ptr<pdf::RasterSource> source = openSource(pdfFile, &error, &result.notes);
  if (!source) {
    result.skipped << QStringLiteral("%1: %2").arg(name, error);
    return PagesEnd::Finished;
  }
  if (to == 0) to = source->pageCount();
  const int count = to - from + 1;
  // Each page's image is written while the next page renders. A written
  // image waits under its temporary name in `batch`; the images of a batch
  // are synced together and put into place in page order, for a sync of
  // each on its own made a run of small images wait on the disk far longer
  // than it took to make them. Images are listed, and the run ends, only
  // once their files are complete and in place.
  struct PageWrite {
    DynaExportImagePropertiyClass properties;
    std::future<WriteFailure> failure;
  };
  // Outlives the writes, which put their files into it.
  platform::SaveBatch batch;
  ImageWriterThread writer;
  std::optional<PageWrite> pending;
  std::vector<DynaExportImagePropertiyClass> batched;  // the pages of `batch`, in its order
  QElapsedTimer batchAge;
  // A batch is put into place once it holds this many images or its first
  // has waited this long, so that images keep appearing while a slow run
  // goes on.
  constexpr int kBatchImages = 32;
  constexpr qint64 kBatchMilliseconds = 1000;
  bool diskFull = false;
  // False when the disk is full: nothing more can be written.
  auto commitBatch = [&] {
    if (batched.empty()) return !diskFull;
    std::vector<platform::SaveBatch::Failure> committed = batch.commit();
    // Taken out first: a throw while listing them must not list them twice.
    std::vector<DynaExportImagePropertiyClass> pages;
    pages.swap(batched);
    QHash<QString, platform::SaveBatch::Failure> failures;
    for (platform::SaveBatch::Failure& f : committed) failures.insert(f.target, std::move(f));
    for (const DynaExportImagePropertiyClass& page : pages) {
      const auto failure = failures.find(page.DestinationImageFile);
      if (failure == failures.end()) {
        result.outputFiles << page.DestinationImageFile;
      } else if (failure->diskFull) {
        if (!diskFull) stoppedByFullDisk(result, page);
        diskFull = true;
      } else {
        result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page.PageNumber).arg(name, failure->error);
      }
    }
    return !diskFull;
  };
  auto finishPending = [&] {
    if (!pending) return !diskFull;
    const WriteFailure failure = pending->failure.get();
    const DynaExportImagePropertiyClass page = pending->properties;
    pending.reset();
    if (failure.diskFull) {
      // The images before it are put into place first: they are complete.
      if (!commitBatch()) return false;
      stoppedByFullDisk(result, page);
      diskFull = true;
      return false;
    }
    if (failure.failed()) {
      result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page.PageNumber).arg(name, failure.reason);
    } else {
      if (batched.empty()) batchAge.start();
      batched.push_back(page);
    }
    if (int(batched.size()) >= kBatchImages || (!batched.empty() && batchAge.elapsed() >= kBatchMilliseconds))
      return commitBatch();
    return true;
  };
  // Every image written put into place: false when the disk is full.
  auto finishAll = [&] { return finishPending() && commitBatch(); };
  // An exception that leaves the loop (memory running out, a throw from
  // the renderer or the progress report) must not take the finished images
  // of the batch with it: they are complete, and the batch would drop them
  // as it goes. The page in hand is awaited and kept too.
  auto keepFinished = [&]() noexcept {
    try {
      finishAll();
    } catch (...) {
      try {
        commitBatch();
      } catch (...) {
      }
    }
  };
  try {
    for (int page = from; page <= to; ++page) {
      control.progress(page - from, from == to ? 0 : count,
                       QStringLiteral("Converting Page %1 of %2").arg(page).arg(name) + fileProgress);
      properties.DestinationImageFile = PdfImageOutputPath(pdfFile, page, properties.PictureFormat);
      properties.PageNumber = page;
      std::optional<pdf::RasterResult> picture = renderPicture(*source, properties, &error, &result.notes);
      if (!finishPending()) return PagesEnd::DiskFull;
      std::optional<PreparedPicture> prepared;
      if (picture && picture->image.sizeInBytes() <= kSmallPictureBytes) {
        prepared = PreparedPicture{{}, std::move(picture->image), picture->xResolution, picture->yResolution, QImage()};
        picture.reset();
      } else if (picture) {
        try {
          prepared = PreparedPicture{
              pdf::RasterImageWriter::prepare(picture->image, properties.Colormode, properties.PictureFormat), QImage(),
              picture->xResolution, picture->yResolution, QImage()};
          if (parameters.onImageWritten && parameters.previewSize.isValid())
            prepared->preview = previewOrNone(picture->image, properties.Colormode, parameters.previewSize);
        } catch (const std::exception& e) {
          error = QString::fromStdString(e.what());
        }
        picture.reset();
      }
      if (prepared) {
        pending = PageWrite{
            properties, writer.write([prepared = std::move(*prepared), properties, preview = parameters.onImageWritten,
                                      previewSize = parameters.previewSize, &batch]() mutable {
              return writePrepared(prepared, properties, preview, previewSize, batch);
            })};
      } else {
        result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page).arg(name, error);
      }
      if (control.cancelled() && page < to) return finishAll() ? PagesEnd::Cancelled : PagesEnd::DiskFull;
    }
    return finishAll() ? PagesEnd::Finished : PagesEnd::DiskFull;
  } catch (...) {
    keepFinished();
    throw;
  }
}

// A run that wrote no image is no success, whatever it skipped.
RunResult endedWithoutImages(RunResult result) {
  if (result.done() && result.outputFiles.isEmpty() && !result.skipped.isEmpty()) {
    const QString why = result.skipped.join(QLatin1Char('\n'));
    return FailedRun(std::move(result), UserMessage{QStringLiteral("No image was written"), why});
  }
  return result;
}

}  // namespace

RunResult ConvertPdfToImages(const PdfToImageParameters& p, base::RunControl& control) {
  RunResult result;
  try {
    if (std::optional<UserMessage> problem = CheckPdfToImage(p)) {
      result.outcome = RunResult::Outcome::Failed;
      result.failure = problem;
      return result;
    }
    PdfToImageOptions options = p.options;
    CheckMenus(options);
    if (p.folder.isEmpty()) {
      const PagesEnd end = convertPages(p.pdfFile, p.fromPage, p.toPage, p, options, control, result, QString());
      if (end == PagesEnd::DiskFull) return result;
      if (end == PagesEnd::Cancelled) result.outcome = RunResult::Outcome::Cancelled;
      return endedWithoutImages(std::move(result));
    }
    const QStringList files = FolderItemsLastFirst(p.folder, [](const QString& f) { return IsUtilityPdfFile(f); });
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
      const QString fileProgress = QStringLiteral("  (%1 of %2)").arg(i + 1).arg(count);
      const PagesEnd end = convertPages(files[i], 1, 0, p, options, control, result, fileProgress);
      if (end == PagesEnd::DiskFull) return result;
      if (end == PagesEnd::Cancelled || (control.cancelled() && i + 1 < count)) {
        result.outcome = RunResult::Outcome::Cancelled;
        return result;
      }
    }
    return endedWithoutImages(std::move(result));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-00s1"));
    result.outcome = RunResult::Outcome::Failed;
    result.failure = UserMessage{QStringLiteral("The PDF file could not be converted"), QString()};
    return result;
  }
}

}  // namespace utilities
