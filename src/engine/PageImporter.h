#pragma once

// The engine's page importer: each cell's page, or the blank page it stands
// for, imported as a template of the output document once per side, the
// run's blank page files, and a linked page's turn read through the document
// that imports it.

#include <QString>
#include <map>
#include <tuple>

#include "engine/EngineMessages.h"
#include "engine/LayOutSide.h"
#include "engine/PlacePDFData.h"
#include "platform/pdf/PdfDocument.h"

namespace engine {

// A key of the template cache: a source file and a page in it.
struct TemplateKey {
  QString path;
  qint32 page = 0;
  qint32 box = 0;
  bool operator<(const TemplateKey& o) const { return std::tie(path, page, box) < std::tie(o.path, o.page, o.box); }
};

// A cell's page imported into the output document.
struct ImportedPage {
  // The template's handle; below 0 when the page could not be imported.
  qint32 handle = -1;
  // The cell was given the blank page for want of a linked page.
  bool blank = false;
};

class PageImporter {
 public:
  // Imports into `document`, the output document.
  PageImporter(pdf::PdfDocument& document, EngineMessages& sink);
  ~PageImporter();
  PageImporter(const PageImporter&) = delete;
  PageImporter& operator=(const PageImporter&) = delete;

  // A new output page: the side's pages are imported anew into it.
  void newPage() { templates_.clear(); }
  // The blank pages of the run at the layout's page size, written into
  // `tempFolder`, the run's scratch folder.
  void CreateBlankPDFs(const SideLayout& layout, const QString& tempFolder);
  // The cell's page, or the blank page it stands for, as a template of the
  // output document: imported once per side.
  ImportedPage ImportPageAsTemplate(const PlacePDFData& cell);
  // The quarter turn a viewer gives a linked page by its /Rotate (0, 90, 180
  // or 270); 0 for a file that cannot be read, whose placement then reports
  // why.
  qint32 LinkedPageRotation(const QString& file, qint32 page);
  // Closes the source a page was imported from.
  void closeSource() { document_.CloseImportFile(); }
  // Removes the run's blank page files.
  void deleteBlankFiles();
  // The run is over: its blank pages and templates go.
  void free();

 private:
  qint32 cachedImport(const TemplateKey& key, bool flagsFirst, bool secondFlags);
  bool writeBlankPDF(const QString& file, double width, double height);

  pdf::PdfDocument& document_;
  EngineMessages& sink_;
  // Templates imported into the output document during the side.
  std::map<TemplateKey, qint32> templates_;
  // The run's blank pages: for a page left blank by the user, and for one
  // without a link.
  QString blank_;
  QString blankUser_;
  double blankWidth_ = 0;
  double blankHeight_ = 0;
};

}  // namespace engine
