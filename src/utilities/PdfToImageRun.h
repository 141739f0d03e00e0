#pragma once

// Rendering PDF pages into JPEG or TIFF files beside the PDF.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "utilities/UtilityRun.h"

namespace utilities {

// The parameters of rendering one page; the numbers are the renderer's.
struct DynaExportImagePropertiyClass {
  int Resolution = 72;    // dots per inch
  int Colormode = 1;      // 2 RGB, 1 greyscale, 0 bitmap
  int PictureFormat = 0;  // 0 TIFF, 1 JPEG
  QString SourcePDFFile;
  QString DestinationImageFile;
  int BoundingBox = 0;  // carried, not read: the image is the media box
  int PageNumber = 0;   // from 1
  int Compression = 0;  // 0 Flate, 4 LZW, 1 JPEG
};

// The PDF to image window's option pop-ups by row index, and the rules that
// keep them consistent.
struct PdfToImageOptions {
  int colorModeRow = 0;    // "RGB", "Grayscale", "Bitmap"
  int resolutionRow = 0;   // "50" ... "600"
  int imageFormatRow = 0;  // "JPEG", "TIFF"
  int compressionRow = 0;  // "Flate", "LZW", "JPEG"
  int boundingBoxRow = 0;  // "Art Box" ... "Trim Box"

  int colorModeTag() const;
  int resolution() const;
  int imageFormatTag() const;
  int compressionTag() const;
  int boundingBoxTag() const { return boundingBoxRow; }
};

// A bitmap is always TIFF with LZW, a JPEG file always JPEG-compressed and
// a TIFF file always LZW. Returns whether anything changed.
bool CheckMenus(PdfToImageOptions& options);

// The render record of the options for `source` (destination and page are
// set per page).
DynaExportImagePropertiyClass RenderPropertiesFor(const PdfToImageOptions& options, const QString& source);

// The page-range check of a single-file run: the message and the control
// that gets the focus ("BevelButton1", "FromTextField", "ToTextField").
struct PageRangeProblem {
  QString message;
  QString focus;
};
std::optional<PageRangeProblem> CheckPagenumberLogics(const QString& pdfFile, double from, double to, int maximumPage);

// Renders one page into its image file, sized from the page's media box.
// False, with the reason in `error`, when no image was written. What the
// user should know of a written image (its page rendered smaller than
// asked, its file repaired while read) goes into `notes`.
bool RenderPDFtoImagefileDynaPDF(const DynaExportImagePropertiyClass& properties, QString* error = nullptr,
                                 QStringList* notes = nullptr);

struct PdfToImageParameters {
  PdfToImageOptions options;
  QString pdfFile;  // file mode
  int fromPage = 1;
  int toPage = 1;
  QString folder;  // folder mode: every PDF directly in it, all its pages
  // Called on the run's image writing thread after each image is written,
  // with the page made small enough for `previewSize` (gray unless the image
  // is RGB). What it throws is logged and goes no further: the image stays.
  std::function<void(const QImage&)> onImageWritten;
  QSize previewSize{256, 256};
};

std::optional<UserMessage> CheckPdfToImage(const PdfToImageParameters& parameters);

// The run: pages fromPage..toPage of the file, or every page of every PDF of
// the folder from the last file to the first. A page or file that cannot be
// rendered or read is skipped and listed. Cancel stops before the next page;
// a full disk stops the run ("The disk is full."), keeping the images
// written before it; every image written is complete.
RunResult ConvertPdfToImages(const PdfToImageParameters& parameters, base::RunControl& control);

}  // namespace utilities
