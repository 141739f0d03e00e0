/*
 * Turns one image, or the images lying in a folder, into PDF files of one page the size of the
 * image, and gives the window its preview and its checks. ConvertImagesToPdf checks the parameters
 * first and then hands over one image at a time to CreatePDFFile, which takes page size and colour
 * space from a single reading of the header and drives the engine from CreateNewPDF to CloseFile.
 * Outcomes travel back as RunResult values, so a folder run can collect them and go on. The
 * preview takes its own path: it shares only the header reader and decodes the pixels itself.
 */
#include "utilities/ImageToPdfRun.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "platform/pdf/ImageReader.h"
#include "services/PdfQueries.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

namespace {

// Goes by the number of colour channels; any count but 1, 3 or 4 gives 4, which is no device space
// and has to be replaced before it reaches the engine.
int ColorSpaceOf(const pdf::ImageInfo& info) {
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
}

// A resolution below 72, or none, counts as 72.
ImagePageSize PageSizeOf(const pdf::ImageInfo& info) {
  // Rounded before the limit is applied, so a stored 299.7 counts as 300 and the divisors below
  // are never zero or negative.
  const int resolutionX = std::max(int(std::lround(info.xResolution)), 72);
  const int resolutionY = std::max(int(std::lround(info.yResolution)), 72);
  // The cast comes before the division to keep the fraction: 1000 pixels at 300 give 240 points,
  // where whole-number division would give 216.
  return ImagePageSize{double(info.width) / resolutionX * 72, double(info.height) / resolutionY * 72};
}

// The image's header, read once for all that is asked of it before it is
// inserted; nothing when it cannot be read, with the reader's reason in
// `why` when it is given.
std::optional<pdf::ImageInfo> ReadImageInfo(const QString& image, QString* why) {
  try {
    return pdf::ImageReader::readInfo(image, 1);
  } catch (const std::exception& e) {
    // `why` is written only on failure, so callers pass it in empty.
    if (why) *why = QString::fromStdString(e.what());
    return std::nullopt;
  }
}

}  // namespace

int GetColorSpace(const QString& image) {
  try {
    return ColorSpaceOf(pdf::ImageReader::readInfo(image, 1));
  } catch (...) {
    return pdf::kDeviceRGB;
  }
}

std::optional<ImagePageSize> ComputeImagePageSize(const QString& image, QString* why) {
  if (why) why->clear();
  const std::optional<pdf::ImageInfo> info = ReadImageInfo(image, why);
  if (!info) return std::nullopt;
  return PageSizeOf(*info);
}

namespace {

// Decoded samples as a picture for the screen; CMYK shown by the naive
// ink-to-light conversion, which is enough for a preview.
QImage screenPicture(const pdf::DecodedImage& d) {
  QImage out(d.width, d.height, QImage::Format_RGB32);
  const auto* px = reinterpret_cast<const unsigned char*>(d.pixels.data());
  // 0 stands for packed samples of one bit and is tested first, whatever the colour space.
  const int channels = d.bitsPerComponent == 1                      ? 0
                       : d.colorSpace == pdf::ImageColorSpace::CMYK ? 4
                       : d.colorSpace == pdf::ImageColorSpace::RGB  ? 3
                                                                    : 1;
  // Packed rows are rounded up to whole bytes: 10 pixels of one bit take (10 + 7) / 8 = 2 bytes,
  // while 10 CMYK pixels take 40.
  const size_t rowBytes = channels == 0 ? size_t(d.width + 7) / 8 : size_t(d.width) * size_t(channels);
  // The loops below read without bounds checks, so a buffer shorter than its dimensions promise
  // gives a null picture here.
  if (d.pixels.size() < rowBytes * size_t(d.height)) return QImage();
  for (int y = 0; y < d.height; ++y) {
    const unsigned char* row = px + rowBytes * size_t(y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < d.width; ++x) {
      switch (channels) {
        case 0: {
          // The highest bit is the leftmost pixel: x = 10 reads byte 1, shifted right by 5.
          const bool set = (row[x / 8] >> (7 - x % 8)) & 1;
          // A set bit is white, unless invertedGray is set; then a clear bit is.
          const int v = set != d.invertedGray ? 255 : 0;
          line[x] = qRgb(v, v, v);
          break;
        }
        case 1:
          line[x] = qRgb(row[x], row[x], row[x]);
          break;
        case 3:
          line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
          break;
        default: {
          // `k` holds the light the black ink lets through, not the ink: a black sample of 55
          // gives 200, so cyan 0 yields red 200 and cyan 255 yields red 0.
          const unsigned c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = 255u - row[4 * x + 3];
          line[x] = qRgb(int((255 - c) * k / 255), int((255 - m) * k / 255), int((255 - yy) * k / 255));
        }
      }
    }
  }
  return out;
}

}  // namespace

QImage ImagePreviewPicture(const QString& image, const QSize& box) {
  try {
    const pdf::ImageInfo info = pdf::ImageReader::readInfo(image, 1);
    if (info.width <= 0 || info.height <= 0) return QImage();
    const QSize full(info.width, info.height);
    // An empty box asks for the full size. boundedTo prevents enlarging: in a 400 x 400 box, a
    // 1000 x 500 image becomes 400 x 200, but a 100 x 50 one stays as it is.
    const QSize fitted = box.isEmpty() ? full : full.scaled(box, Qt::KeepAspectRatio).boundedTo(full);
    if (info.format == pdf::ImageFileFormat::Jpeg) {
      QImageReader reader(image);
      // A very flat image can round to a height of 0, as 5000 x 2 does in a 100 x 100 box; at
      // least one pixel is kept each way.
      reader.setScaledSize(fitted.expandedTo(QSize(1, 1)));
      return reader.read();
    }
    const QImage picture = screenPicture(pdf::ImageReader::decode(image, 1));
    return picture.isNull() ? picture : picture.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  } catch (...) {
    return QImage();
  }
}

std::optional<UserMessage> CheckImageToPdf(const ImageToPdfParameters& p) {
  // A folder takes precedence over an image when both are set. Whether it holds any images is not
  // checked here; ConvertImagesToPdf finds that out.
  if (!p.folder.isEmpty()) {
    const QFileInfo folder(p.folder);
    if (!folder.isDir())
      return UserMessage{QStringLiteral("No Image Folder Selected"),
                         QStringLiteral("Please select a folder containing Image files to convert")};
    if (!IsWriteableFolder(p.folder))
      return UserMessage{QStringLiteral("You don't have enough access privilege to the Folder"),
                         QStringLiteral("Please make sure you have enough access to the folder")};
    return std::nullopt;
  }
  if (p.image.isEmpty() || !QFileInfo(p.image).isFile())
    return UserMessage{QStringLiteral("No Image File Selected"),
                       QStringLiteral("Please select an Image file to convert")};
  return OutputFolderProblem(ImagePdfOutputPath(p.image));
}

std::optional<UserMessage> ChosenImageKindProblem(const QString& file) {
  const QFileInfo info(file);
  if (info.isDir() || IsaImageFile(file) || !info.exists()) return std::nullopt;
  const QString name = info.fileName();
  // Only the name is judged here, so a file with one of these endings gets no message even when
  // IsaImageFile turned it down.
  if (name.endsWith(QLatin1String(".tiff"), Qt::CaseInsensitive) ||
      name.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) ||
      name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive) ||
      name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
    return std::nullopt;
  return UserMessage{QStringLiteral("The file is not a JPEG or TIFF image"),
                     QStringLiteral("\"%1\" was not taken: a PDF is made from a JPEG file (.jpg, .jpeg) or a TIFF file "
                                    "(.tif, .tiff).")
                         .arg(name)};
}

// The control is not consulted: a cancel takes effect between images, in ConvertImagesToPdf.
RunResult CreatePDFFile(const QString& image, base::RunControl&) {
  RunResult result;
  const QString name = QFileInfo(image).fileName();
  try {
    QString why;
    const std::optional<pdf::ImageInfo> info = ReadImageInfo(image, &why);
    // An empty or damaged image gives no PDF, and the run says so rather
    // than ending as if it had written one.
    if (!info)
      return FailedRun(std::move(result), {QStringLiteral("The image cannot be read"), why.isEmpty() ? name : why});
    const ImagePageSize size = PageSizeOf(*info);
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
    // The page is opened before its size is set; the image is then drawn from 0, 0 at that same
    // size and so fills it.
    engine.Append();
    engine.SetPageWidth(size.width);
    engine.SetPageHeight(size.height);
    // The image keeps its own colour space in the PDF; this only sets the
    // page's drawing colour space, for which "other" has no device space.
    const int space = ColorSpaceOf(*info);
    engine.SetColorSpace(space == 4 ? pdf::kDeviceRGB : space);
    if (engine.InsertImageEx(0, 0, size.width, size.height, image, 1) < 0) {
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
    // Listed only once CloseFile has succeeded, so outputFiles names finished PDFs only.
    result.outputFiles << destination;
    return result;
  } catch (...) {
    // Whatever was thrown ends as a failed result, which lets a folder run carry on with the next
    // image.
    base::HandleExceptionAt(QStringLiteral("Image Engine-001"));
    result.outcome = RunResult::Outcome::Failed;
    result.failure = UserMessage{QStringLiteral("The image could not be converted"), name};
    return result;
  }
}

RunResult ConvertImagesToPdf(const ImageToPdfParameters& p, base::RunControl& control) {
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
    // A folder run goes on past one image that failed; it is listed with
    // the reason its run gave.
    if (one.failed() && one.failure) {
      const QString name = QFileInfo(images[i]).fileName();
      QString line = QStringLiteral("%1: %2").arg(name, one.failure->message);
      const QString& why = one.failure->explanation;
      // CreatePDFFile falls back to the file name when it has no better reason; the name already
      // starts the line and is not repeated.
      if (!why.isEmpty() && why != name) {
        // Drops the full stop before the reason is joined on: "a.tif: Failed to insert the image
        // into the pdf: reason".
        if (line.endsWith(QLatin1Char('.'))) line.chop(1);
        line += QStringLiteral(": ") + why;
      }
      all.skipped << line;
    }
    // A cancel seen after the last image changes nothing, as no work is left: with 3 images, i = 2
    // falls through to the normal end. An earlier one keeps the files already written in the
    // result.
    if (control.cancelled() && i + 1 < count) {
      all.outcome = RunResult::Outcome::Cancelled;
      return all;
    }
  }
  if (all.outputFiles.isEmpty()) {
    const QString why =
        count == 0 ? QStringLiteral("The folder holds no JPEG or TIFF image.") : all.skipped.join(QLatin1Char('\n'));
    // The skipped lines have become the explanation of the failure, so they are cleared to avoid
    // telling them twice; `why` has to be built before this.
    all.skipped.clear();
    return FailedRun(std::move(all), {QStringLiteral("No PDF file was written"), why});
  }
  control.progress(count, count, QStringLiteral("Done"));
  return all;
}

}  // namespace utilities
