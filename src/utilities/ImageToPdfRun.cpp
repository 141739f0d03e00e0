#include "utilities/ImageToPdfRun.h"

#include <QFileInfo>
#include <algorithm>

#include "base/ErrorReporting.h"
#include "platform/pdf/ImageReader.h"
#include "services/PdfQueries.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

int GetColorSpace(const QString& image) {
  try {
    const pdf::ImageInfo info = pdf::ImageReader::readInfo(image, 1);
    switch (info.colorChannels) {
      case 1:
        return pdf::kDeviceGray;
      case 3:
        return pdf::kDeviceRGB;
      case 4:
        return pdf::kDeviceCMYK;
      default:
        return 4;
    }
  } catch (...) {
    return pdf::kDeviceRGB;
  }
}

std::optional<ImagePageSize> ComputeImagePageSize(const QString& image) {
  RunPdfDocument engine;
  int width = 0, height = 0, bits = 0, zip = 0;
  if (!engine.ReadImageFormat(image, width, height, bits, zip)) return std::nullopt;
  int resolutionX = 0, resolutionY = 0;
  engine.ReadImageResolution(image, 1, resolutionX, resolutionY);
  resolutionX = std::max(resolutionX, 72);
  resolutionY = std::max(resolutionY, 72);
  return ImagePageSize{double(width) / resolutionX * 72, double(height) / resolutionY * 72};
}

std::optional<UserMessage> CheckImageToPdf(const ImageToPdfParameters& p) {
  if (!p.folder.isEmpty()) {
    const QFileInfo folder(p.folder);
    if (!folder.isDir())
      return UserMessage{QStringLiteral("No Image Folder Selected"),
                         QStringLiteral("Please select a folder containing Image files to convert")};
    if (!IsWriteableFolder(p.folder))
      return UserMessage{QStringLiteral("You don't have enough access previlege to the Folder"),
                         QStringLiteral("Please make sure you have enough acces to the folder")};
    return std::nullopt;
  }
  if (p.image.isEmpty() || !QFileInfo(p.image).isFile())
    return UserMessage{QStringLiteral("No Image File Selected"),
                       QStringLiteral("Please select an Image file to convert")};
  return OutputFolderProblem(ImagePdfOutputPath(p.image));
}

RunResult CreatePDFFile(const QString& image, RunControl&) {
  RunResult result;
  const QString name = QFileInfo(image).fileName();
  try {
    std::optional<ImagePageSize> size = ComputeImagePageSize(image);
    if (!size) {
      result.skipped << QStringLiteral("%1: the image cannot be read").arg(name);
      return result;
    }
    const QString destination = ImagePdfOutputPath(image);
    RunPdfDocument engine;
    engine.SetSaveNewImageFormat(false);
    engine.SetUseTransparency(false);
    if (!engine.CreateNewPDF(destination)) {
      result.outcome = RunResult::Outcome::Failed;
      result.failure = UserMessage{QStringLiteral("The PDF file cannot be created"), engine.lastErrorText()};
      return result;
    }
    engine.SetPDFVersion(3);
    services::PDFProducerText(engine);
    engine.SetPageLayout(0);
    engine.SetPageMode(0);
    engine.Append();
    engine.SetPageWidth(size->width);
    engine.SetPageHeight(size->height);
    // The image keeps its own colour space in the PDF; this only sets the
    // page's drawing colour space, for which "other" has no device space.
    const int space = GetColorSpace(image);
    engine.SetColorSpace(space == 4 ? pdf::kDeviceRGB : space);
    if (engine.InsertImageEx(0, 0, size->width, size->height, image, 1) < 0) {
      // Nothing is kept of a page without its image.
      const QString why = engine.lastErrorText();
      engine.FreePDF();
      result.outcome = RunResult::Outcome::Failed;
      result.failure = UserMessage{QStringLiteral("Failed to insert the image into the pdf."), why};
      return result;
    }
    engine.EndPage();
    if (!engine.CloseFile()) {
      result.outcome = RunResult::Outcome::Failed;
      result.failure = UserMessage{QStringLiteral("The PDF file could not be written"), engine.lastErrorText()};
      return result;
    }
    result.outputFiles << destination;
    return result;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Image Engine-001"));
    result.outcome = RunResult::Outcome::Failed;
    result.failure = UserMessage{QStringLiteral("The image could not be converted"), name};
    return result;
  }
}

RunResult ConvertImagesToPdf(const ImageToPdfParameters& p, RunControl& control) {
  if (std::optional<UserMessage> problem = CheckImageToPdf(p)) {
    RunResult failed;
    failed.outcome = RunResult::Outcome::Failed;
    failed.failure = problem;
    return failed;
  }
  if (p.folder.isEmpty()) {
    control.progress(0, 0, QStringLiteral("Creating PDF file from %1").arg(QFileInfo(p.image).fileName()));
    return CreatePDFFile(p.image, control);
  }
  const QStringList images = FolderItemsLastFirst(p.folder, &IsaImageFile);
  RunResult all;
  const int count = int(images.size());
  for (int i = 0; i < count; ++i) {
    control.progress(
        i, count,
        QStringLiteral("Creating PDF file from %1  (%2 of %3)").arg(QFileInfo(images[i]).fileName()).arg(i).arg(count));
    RunResult one = CreatePDFFile(images[i], control);
    all.outputFiles += one.outputFiles;
    all.skipped += one.skipped;
    // A folder run goes on past one image that failed; it is listed.
    if (one.failed() && one.failure)
      all.skipped << QStringLiteral("%1: %2").arg(QFileInfo(images[i]).fileName(), one.failure->message);
    if (control.cancelled() && i + 1 < count) {
      all.outcome = RunResult::Outcome::Cancelled;
      return all;
    }
  }
  control.progress(count, count, QStringLiteral("Done"));
  return all;
}

}  // namespace utilities
