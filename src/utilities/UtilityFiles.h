#pragma once

// File tests and output names of the PDF utilities.

#include <QString>
#include <QStringList>
#include <optional>

#include "utilities/UtilityRun.h"

namespace utilities {

// A file the utilities take as a PDF: visible, not a folder, and its name
// ends in ".pdf" in any letter case. The dialogs of the tile and rotate
// windows also want it writeable; the runs themselves only ever write beside
// it, so they test the folder instead (OutputFolderProblem).
bool IsUtilityPdfFile(const QString& path, bool requireWriteable = false);

// A file the image conversion takes: visible, not a folder, named ".tiff",
// ".tif", ".jpeg" or ".jpg" in any letter case. The contents are not read.
bool IsaImageFile(const QString& path);

// "Brochure.pdf" -> "Brochure Split.pdf" beside it: the last four characters
// of the path are dropped, whatever they are.
QString SplitOutputPath(const QString& source);
QString RotatedOutputPath(const QString& source);
// The name the combine's save dialog proposes.
QString CombinedOutputProposedName();
// "scan.tif" -> "scan.tif.pdf" beside it.
QString ImagePdfOutputPath(const QString& image);
// "/Jobs/brochure.pdf", 7, JPEG -> "/Jobs/brochure.pdf-007.jpg"; the number
// has at least three digits and is never cut. `pictureFormat` 1 is JPEG,
// anything else TIFF.
QString PdfImageOutputPath(const QString& pdf, int page, int pictureFormat);

// The folder exists and may be written: a folder that grants no one write
// permission counts as read-only even for an account whose rights would let
// it write there, as it does for the output.
bool IsWriteableFolder(const QString& folder);
// The same for a file: it exists, is not a folder and grants someone write
// permission.
bool IsWriteableFile(const QString& path);

// Why the file cannot be written where it is to go, or nothing: its folder
// must exist and be writeable, and the name must not be a folder.
std::optional<UserMessage> OutputFolderProblem(const QString& outputFile);

// The items of a folder that `accept` takes, in the order the folder lists
// them by name, then reversed: the folder runs work from the last item to
// the first. Subfolders are not entered.
QStringList FolderItemsLastFirst(const QString& folder, bool (*accept)(const QString&));

}  // namespace utilities
