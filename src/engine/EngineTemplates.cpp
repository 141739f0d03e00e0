// Blank page files and the import of each cell's page as a template.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "engine/MyDynapdfMBS.h"
#include "services/PdfQueries.h"
#include "settings/SupportFolders.h"

namespace engine {

namespace {

// A new file of a random name in the folder, created exclusively so that no
// other file, and no file planted there, is written over. Empty when none
// could be made.
QString reserveScratchFile(const QString& folder, const QString& prefix, const QString& suffix) {
  if (folder.isEmpty()) return QString();
  for (int attempt = 0; attempt < 50; ++attempt) {
    const QString name = settings::MakeRandomFileName(prefix, suffix);
    if (name.isEmpty()) return QString();
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QFileInfo(path).absoluteFilePath();
  }
  return QString();
}

}  // namespace

bool MyDynapdfMBS::writeBlankPDF(const QString& file, double width, double height) {
  MyDynapdfMBS blank;
  bool ok = blank.callBool(blank.document().CreateNewPDF(file), QStringLiteral("Creating Blank PDF Page failed."));
  ok = ok && blank.callBool(blank.document().SetPDFVersion(5), QStringLiteral("PDF Version Setup failed"));
  ok = ok && blank.callBool(blank.document().Append(), QStringLiteral("PDF Add Page Failed"));
  ok = ok && blank.callBool(blank.document().SetPageWidth(width), QStringLiteral("PDF size setup failed"));
  ok = ok && blank.callBool(blank.document().SetPageHeight(height), QStringLiteral("PDF size setup failed"));
  ok = ok &&
       blank.callBool(blank.document().SetColorSpace(pdf::kDeviceGray), QStringLiteral("PDF Colormode setup failed"));
  ok = ok && blank.callBool(blank.document().SetBBox(pdf::kMediaBox, 0, 0, width, height),
                            QStringLiteral("PDF Bounding Box setup failed"));
  ok = ok && blank.callBool(blank.document().SetFillColor(255), QStringLiteral("PDF Color fill setup failed"));
  ok = ok && blank.callBool(blank.document().Rectangle(0, 0, width, height, pdf::kPathFill),
                            QStringLiteral("PDF Object creation failed"));
  ok = ok && blank.callBool(blank.document().EndPage(), QStringLiteral("PDF Page End failed"));
  ok = ok && blank.callBool(blank.document().CloseFile(), QStringLiteral("PDF Close file failed"));
  blank.callBool(blank.document().FreePDF(), QStringLiteral("PDF Free memory failed"));
  for (const ImpositionRun::Message& m : blank.takeMessages()) record(m.message, m.explanation);
  fatal_ = fatal_ || blank.fatal_;
  return ok;
}

void MyDynapdfMBS::CreateBlankPDFs(const SideLayout& layout) {
  try {
    // The book's own page, upright whatever the binding axis.
    const SideGrid& grid = layout.grid;
    const double width = grid.BindingAxis == 0 ? grid.CropedWidthMain : grid.CropedHeightMain;
    const double height = grid.BindingAxis == 0 ? grid.CropedHeightMain : grid.CropedWidthMain;
    // Every side of a run has the same blank pages: they are written for its
    // first side and kept, as sources of its documents, to the end of the run.
    if (!blank_.isEmpty() && !blankUser_.isEmpty() && blankWidth_ == width && blankHeight_ == height &&
        QFileInfo(blank_).isFile() && QFileInfo(blankUser_).isFile())
      return;
    deleteBlankFiles();
    blankWidth_ = width;
    blankHeight_ = height;
    const QString temp = job().output.TempFolder;
    // A blank file that could not be written is left unset: the cells that
    // need it then fail the side instead of printing nothing.
    QString user = reserveScratchFile(temp, QStringLiteral("Blank"), QStringLiteral("User.pdf"));
    if (!user.isEmpty() && writeBlankPDF(user, width, height))
      blankUser_ = user;
    else if (!user.isEmpty())
      QFile::remove(user);
    QString automatic = reserveScratchFile(temp, QStringLiteral("Blank"), QStringLiteral(".pdf"));
    if (!automatic.isEmpty() && writeBlankPDF(automatic, width, height))
      blank_ = automatic;
    else if (!automatic.isEmpty())
      QFile::remove(automatic);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-004"));
  }
}

void MyDynapdfMBS::deleteBlankFiles() {
  for (QString* file : {&blank_, &blankUser_}) {
    if (!file->isEmpty() && QFileInfo(*file).isFile()) QFile::remove(*file);
    file->clear();
  }
}

qint32 MyDynapdfMBS::cachedImport(const TemplateKey& key, bool flagsFirst, bool secondFlags) {
  const auto found = templates_.find(key);
  if (found != templates_.end()) return found->second;
  auto flags = [&] {
    bool ok = callBool(doc_.SetImportFlags(0x80000000u), QStringLiteral("PDF import Flag failed."));
    if (secondFlags) ok = callBool(doc_.SetImportFlags2(3), QStringLiteral("PDF import Flag failed.")) && ok;
    return ok;
  };
  if (flagsFirst) flags();
  const int source = doc_.OpenImportFile(key.path, 0, QString());
  // Nothing is imported from a file that did not open, and the failure is
  // not kept: the next side tries again.
  if (!callInt(source, QStringLiteral("PDF import file failed."))) return source;
  if (!flagsFirst) flags();
  int box = key.box;
  if (box != pdf::kMediaBox && !doc_.GetInBBox(key.page, box))
    box = doc_.GetInBBox(key.page, pdf::kCropBox) ? pdf::kCropBox : pdf::kMediaBox;
  const int handle = doc_.ImportPage(key.page, box);
  if (handle >= 0) templates_[key] = handle;
  return handle;
}

qint32 MyDynapdfMBS::LinkedPageRotation(const QString& file, qint32 page) {
  if (doc_.HaveOpenDoc()) {
    // The output document reads the file it is about to import pages of:
    // the turn comes from the same parse as the page it places.
    qint32 angle = 0;
    quietErrors_ = true;
    doc_.CloseImportFile();
    if (doc_.OpenImportFile(file, 0, QString()) >= 0) angle = doc_.GetInRotate(page);
    doc_.CloseImportFile();
    quietErrors_ = false;
    return angle;
  }
  // The preview imports nothing: the turn comes from the program's store of
  // what was read about each file, as any layout reads it.
  LayoutSources store;
  return store.pageTurn(file, page);
}

qint32 MyDynapdfMBS::ImportPageAsTemplate(const PlacePDFData& cell) {
  try {
    doc_.CloseImportFile();
    const bool linkedPage = !cell.PDFFile.isEmpty() && !cell.BlankPageUser && !cell.BlankPage;
    if (!linkedPage) {
      QString file;
      if (cell.BlankPageUser) {
        file = blankUser_;
      } else {
        if (Run) side_.blankCells << QString::number(request().SideSequence);
        file = blank_;
      }
      if (file.isEmpty() || !QFileInfo(file).isFile()) return -1;
      return cachedImport({file, 1, pdf::kMediaBox}, cell.PDFFile.isEmpty() ? false : true, false);
    }
    if (!QFileInfo(cell.PDFFile).isFile()) return -1;
    // The link names its box by the program's code; an unknown code takes
    // the media box.
    const int box = services::LibraryPageBox(cell.BoundingBoxValue).value_or(pdf::kMediaBox);
    return cachedImport({QFileInfo(cell.PDFFile).absoluteFilePath(), cell.PDFPagenumber, box}, true, true);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-020"));
    return -1;
  }
}

}  // namespace engine
