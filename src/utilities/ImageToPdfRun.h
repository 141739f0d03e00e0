#pragma once

// Converting JPEG and TIFF images into one-page PDF files beside them.

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "utilities/UtilityRun.h"

namespace utilities {

// The colour-space number for SetColorSpace: 0 RGB, 1 CMYK, 2 gray, 4 for
// anything else; 0 when the header cannot be read. Taken from what the
// file says its colour samples are, so a TIFF with alpha is RGB (not CMYK)
// and gray with alpha is gray.
int GetColorSpace(const QString& image);

// The page of an image: its pixels at its stored resolution, a resolution
// below 72 (or none) counting as 72. Nothing when the image cannot be read,
// with the reason in `why` when it is given.
struct ImagePageSize {
  double width = 0;
  double height = 0;
};
std::optional<ImagePageSize> ComputeImagePageSize(const QString& image, QString* why = nullptr);

// The image as the window previews it, scaled down to fit `box`; a null
// picture when it cannot be read. JPEGs are decoded at the reduced size.
QImage ImagePreviewPicture(const QString& image, const QSize& box);

struct ImageToPdfParameters {
  QString image;   // single-image mode
  QString folder;  // folder mode: every image directly in it
};

std::optional<UserMessage> CheckImageToPdf(const ImageToPdfParameters& parameters);

// Why a file chosen in the image dialog is not taken for its name: it is no
// JPEG or TIFF file by it (a PNG typed into the dialog's name field), said
// to the user rather than dropped; nothing when its name is one.
std::optional<UserMessage> ChosenImageKindProblem(const QString& file);

// Converts one image; the PDF appears only when complete, and a failed
// insertion leaves nothing behind.
RunResult CreatePDFFile(const QString& image, base::RunControl& control);

// The run: the one image, or every image of the folder from the last to the
// first. Images that cannot be read are skipped and listed.
RunResult ConvertImagesToPdf(const ImageToPdfParameters& parameters, base::RunControl& control);

}  // namespace utilities
