// Blank page files and the import of each cell's page as a template of the
// output document.

#include "engine/PageImporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Log.h"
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

bool PageImporter::writeBlankPDF(const QString& file, double width, double height) {
  // A document of its own, whose faults are told with the side's.
  EngineMessages told;
  class Blank : public pdf::PdfDocument {
   public:
    explicit Blank(EngineMessages& sink) : sink_(sink) {}
    void onError(const pdf::PdfError& error) override {
      pdf::PdfDocument::onError(error);
      sink_.onError(error);
    }

   private:
    EngineMessages& sink_;
  } blank(told);
  bool ok = blank.CreateNewPDF(file);
  ok = ok && blank.SetPDFVersion(5);
  ok = ok && blank.Append();
  ok = ok && blank.SetPageWidth(width);
  ok = ok && blank.SetPageHeight(height);
  ok = ok && blank.SetColorSpace(pdf::kDeviceGray);
  ok = ok && blank.SetBBox(pdf::kMediaBox, 0, 0, width, height);
  ok = ok && blank.SetFillColor(255);
  ok = ok && blank.Rectangle(0, 0, width, height, pdf::kPathFill);
  ok = ok && blank.EndPage();
  ok = ok && blank.CloseFile();
  blank.FreePDF();
  for (const EngineMessages::Message& m : told.takeMessages()) sink_.record(m.message, m.explanation);
  if (told.fatal()) sink_.markFatal();
  return ok;
}

void PageImporter::CreateBlankPDFs(const SideLayout& layout, const QString& tempFolder) {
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
    const QString& temp = tempFolder;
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

void PageImporter::deleteBlankFiles() {
  for (QString* file : {&blank_, &blankUser_}) {
    if (!file->isEmpty() && QFileInfo(*file).isFile()) QFile::remove(*file);
    file->clear();
  }
}

qint32 PageImporter::cachedImport(const TemplateKey& key, bool flagsFirst, bool secondFlags) {
  const auto found = templates_.find(key);
  if (found != templates_.end()) return found->second;
  auto flags = [&] {
    document_.SetImportFlags(0x80000000u);
    if (secondFlags) document_.SetImportFlags2(3);
  };
  if (flagsFirst) flags();
  const int source = document_.OpenImportFile(key.path, 0, QString());
  // Nothing is imported from a file that did not open, and the failure is
  // not kept: the next side tries again.
  if (source < 0) return source;
  if (!flagsFirst) flags();
  int box = key.box;
  if (box != pdf::kMediaBox && !document_.GetInBBox(key.page, box))
    box = document_.GetInBBox(key.page, pdf::kCropBox) ? pdf::kCropBox : pdf::kMediaBox;
  const int handle = document_.ImportPage(key.page, box);
  if (handle >= 0) templates_[key] = handle;
  return handle;
}

qint32 PageImporter::LinkedPageRotation(const QString& file, qint32 page) {
  if (document_.HaveOpenDoc()) {
    // The output document reads the file it is about to import pages of:
    // the turn comes from the same parse as the page it places.
    qint32 angle = 0;
    sink_.setQuiet(true);
    document_.CloseImportFile();
    if (document_.OpenImportFile(file, 0, QString()) >= 0) angle = document_.GetInRotate(page);
    document_.CloseImportFile();
    sink_.setQuiet(false);
    return angle;
  }
  // The preview imports nothing: the turn comes from the program's store of
  // what was read about each file, as any layout reads it.
  LayoutSources store;
  return store.pageTurn(file, page);
}

ImportedPage PageImporter::ImportPageAsTemplate(const PlacePDFData& cell) {
  ImportedPage page;
  try {
    document_.CloseImportFile();
    const bool linkedPage = !cell.PDFFile.isEmpty() && !cell.BlankPageUser && !cell.BlankPage;
    if (!linkedPage) {
      QString file;
      if (cell.BlankPageUser) {
        file = blankUser_;
      } else {
        page.blank = true;
        file = blank_;
      }
      if (file.isEmpty() || !QFileInfo(file).isFile()) return page;
      page.handle = cachedImport({file, 1, pdf::kMediaBox}, cell.PDFFile.isEmpty() ? false : true, false);
      return page;
    }
    if (!QFileInfo(cell.PDFFile).isFile()) return page;
    // The link names its box by the program's code; an unknown code takes
    // the media box.
    const int box = services::LibraryPageBox(cell.BoundingBoxValue).value_or(pdf::kMediaBox);
    page.handle = cachedImport({QFileInfo(cell.PDFFile).absoluteFilePath(), cell.PDFPagenumber, box}, true, true);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-020"));
    page.handle = -1;
  }
  return page;
}

PageImporter::PageImporter(pdf::PdfDocument& document, EngineMessages& sink) : document_(document), sink_(sink) {}

PageImporter::~PageImporter() { deleteBlankFiles(); }

void PageImporter::free() {
  // The run is over: its blank pages are no source of any document now.
  deleteBlankFiles();
  templates_.clear();
}

}  // namespace engine
