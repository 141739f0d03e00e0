#pragma once

#include <QString>
#include <QStringList>

namespace base {

// A file type the program opens or saves: its display name and its
// extensions, each with the leading dot.
struct FileType {
  QString name;
  QStringList extensions;

  // The first extension, the one appended to a suggested name.
  QString extension() const { return extensions.value(0); }
  // True when the name ends in one of the extensions, compared without
  // regard to case.
  bool matches(const QString& fileName) const;
  // "Name (*.ext1 *.ext2)" for a file dialog's filter.
  QString filterText() const;
};

const FileType& FileTypeTrelliformDocument();     // ".tfdd": job documents
const FileType& FileTypeTrelliformFilesv3();      // ".tfd3": version-3 job documents
const FileType& FileTypeTrelliformDocumentAll();  // both job extensions
const FileType& FileTypeAdobePDFDocument();       // ".pdf"
const FileType& FileTypeImageFiles();             // JPEG and TIFF

}  // namespace base
