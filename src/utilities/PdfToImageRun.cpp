#include "utilities/PdfToImageRun.h"

#include <QFileInfo>
#include <cmath>

#include "base/ErrorReporting.h"
#include "services/PdfQueries.h"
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
    return PageRangeProblem{QStringLiteral("Please select as PDF file to convert"), QStringLiteral("BevelButton1")};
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

bool RenderPDFtoImagefileDynaPDF(const DynaExportImagePropertiyClass& p, QString* error, QStringList* notes) {
  RunPdfDocument engine;
  auto failed = [&]() {
    if (error) *error = engine.lastErrorText(QStringLiteral("the page could not be rendered"));
    engine.FreePDF();
    return false;
  };
  engine.CreateNewPDF();
  engine.SetImportFlags(0x8FFFFFFEu);
  if (engine.OpenImportFile(p.SourcePDFFile, 0, QString()) < 0) return failed();
  engine.Append();
  if (engine.ImportPageEx(p.PageNumber, 1.0, 1.0) < 0) return failed();
  engine.EndPage();
  std::optional<pdf::PdfPageInfo> page = engine.GetPage(1);
  std::optional<pdf::PdfRect> box = page ? page->BBox(pdf::kMediaBox) : std::nullopt;
  if (!box) return failed();
  const int width = int(std::lround(box->width()));
  const int height = int(std::lround(box->height()));
  // The renderer writes through a temporary file: a failed render leaves
  // nothing under the image's name.
  if (!engine.RenderPageToImage(1, p.DestinationImageFile, p.Resolution, width, height, 0, p.Colormode, p.Compression,
                                p.PictureFormat))
    return failed();
  engine.FreePDF();
  if (notes) {
    // The page is rendered from a one-page copy, so the renderer's warning
    // names page 1 of the copy; the user knows the page of the source.
    const QString copyPage = QStringLiteral("Page 1 ");
    const QString sourcePage =
        QStringLiteral("Page %1 of %2 ").arg(p.PageNumber).arg(QFileInfo(p.SourcePDFFile).fileName());
    for (QString warning : engine.warnings()) {
      if (warning.startsWith(copyPage)) warning.replace(0, copyPage.size(), sourcePage);
      if (!notes->contains(warning)) *notes << warning;
    }
  }
  return true;
}

std::optional<UserMessage> CheckPdfToImage(const PdfToImageParameters& p) {
  if (!p.folder.isEmpty()) {
    const QFileInfo folder(p.folder);
    if (!folder.isDir())
      return UserMessage{QStringLiteral("No PDF Folder Selected"),
                         QStringLiteral("Please select a PDF folder to convert")};
    if (!IsWriteableFolder(p.folder))
      return UserMessage{QStringLiteral("You don't have enough access previlege to the Folder"),
                         QStringLiteral("Please make sure you have enough acces to the folder")};
    return std::nullopt;
  }
  if (p.pdfFile.isEmpty() || !QFileInfo(p.pdfFile).isFile())
    return UserMessage{QStringLiteral("No PDF File Selected"), QStringLiteral("Please select a PDF file to convert")};
  return OutputFolderProblem(PdfImageOutputPath(p.pdfFile, 1, p.options.imageFormatTag()));
}

namespace {

// Pages from..to of one file; false when cancelled.
bool convertPages(const QString& pdfFile, int from, int to, const PdfToImageOptions& options, RunControl& control,
                  RunResult& result, const QString& fileProgress) {
  DynaExportImagePropertiyClass properties = RenderPropertiesFor(options, pdfFile);
  const QString name = QFileInfo(pdfFile).fileName();
  const int count = to - from + 1;
  for (int page = from; page <= to; ++page) {
    control.progress(page - from, from == to ? 0 : count,
                     QStringLiteral("Converting Page %1 of %2").arg(page).arg(name) + fileProgress);
    properties.DestinationImageFile = PdfImageOutputPath(pdfFile, page, properties.PictureFormat);
    properties.PageNumber = page;
    QString error;
    if (RenderPDFtoImagefileDynaPDF(properties, &error, &result.notes))
      result.outputFiles << properties.DestinationImageFile;
    else
      result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page).arg(name, error);
    if (control.cancelled() && page < to) return false;
  }
  return true;
}

}  // namespace

RunResult ConvertPdfToImages(const PdfToImageParameters& p, RunControl& control) {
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
      if (!convertPages(p.pdfFile, p.fromPage, p.toPage, options, control, result, QString()))
        result.outcome = RunResult::Outcome::Cancelled;
      return result;
    }
    const QStringList files = FolderItemsLastFirst(p.folder, [](const QString& f) { return IsUtilityPdfFile(f); });
    const int count = int(files.size());
    for (int i = 0; i < count; ++i) {
      // A file whose pages cannot be counted would otherwise be run through
      // the range of the file before it.
      const std::optional<int> pages = services::ReadPdfPageCount(files[i]);
      if (!pages) {
        result.skipped
            << QStringLiteral("%1: the PDF file cannot be read; it was skipped").arg(QFileInfo(files[i]).fileName());
        continue;
      }
      const QString fileProgress = QStringLiteral("  (%1 of %2)").arg(i + 1).arg(count);
      if (!convertPages(files[i], 1, *pages, options, control, result, fileProgress) ||
          (control.cancelled() && i + 1 < count)) {
        result.outcome = RunResult::Outcome::Cancelled;
        return result;
      }
    }
    return result;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-00s1"));
    result.outcome = RunResult::Outcome::Failed;
    result.failure = UserMessage{QStringLiteral("The PDF file could not be converted"), QString()};
    return result;
  }
}

}  // namespace utilities
