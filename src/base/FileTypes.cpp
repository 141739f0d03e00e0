/*
 * Holds the file types the program knows as shared constants, and turns a type's extension list
 * into a name test and a dialog filter.
 */
#include "base/FileTypes.h"

namespace base {

bool FileType::matches(const QString& fileName) const {
  for (const QString& ext : extensions) {
    // A plain suffix test: "scan.tiff" does not end in ".tif", so a type must list both spellings.
    if (fileName.endsWith(ext, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString FileType::filterText() const {
  // With extensions .tfdd and .tfd3 the result is "Trelliform Document All (*.tfdd *.tfd3)".
  QStringList patterns;
  for (const QString& ext : extensions) patterns << QLatin1Char('*') + ext;
  return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

const FileType& FileTypeTrelliformDocument() {
  // Built on the first call and kept until exit, so callers may hold the reference.
  static const FileType type{QStringLiteral("Trelliform Document"), {QStringLiteral(".tfdd")}};
  return type;
}

const FileType& FileTypeTrelliformFilesv3() {
  static const FileType type{QStringLiteral("Trelliform Files v3"), {QStringLiteral(".tfd3")}};
  return type;
}

const FileType& FileTypeTrelliformDocumentAll() {
  static const FileType type{QStringLiteral("Trelliform Document All"),
                             {QStringLiteral(".tfdd"), QStringLiteral(".tfd3")}};
  return type;
}

const FileType& FileTypeAdobePDFDocument() {
  static const FileType type{QStringLiteral("Adobe PDF Document"), {QStringLiteral(".pdf")}};
  return type;
}

const FileType& FileTypeImageFiles() {
  static const FileType type{
      QStringLiteral("Image Files (jpeg/tiff)"),
      {QStringLiteral(".jpeg"), QStringLiteral(".jpg"), QStringLiteral(".tif"), QStringLiteral(".tiff")}};
  return type;
}

}  // namespace base
