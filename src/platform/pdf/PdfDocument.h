#pragma once

// The PDF document the program reads, imposes and writes through.
//
// One PdfDocument holds at most one output document (built in memory over a
// QPDF object and written out by CloseFile) and at most one open import
// source at a time; every source it ever opened stays parsed in a cache for
// the life of the output document, so a file is parsed once and each of its
// pages becomes one template however often it is placed.
//
// Operation names are the ones the program's code calls; they return the
// failure value callers test for (false, a negative handle or count, an empty
// optional) and report every failure to the error handler first, with a kind,
// a message and, where known, the file, page and object it was met in (see
// PdfError.h). A Fatal error marks the document failed:
// CloseFile then refuses to write and nothing appears under the target name.
//
// Coordinates are points. SetPageCoords(0) is bottom-up with the origin at
// the lower-left corner of the page, SetPageCoords(1) top-down from the upper
// left (y is converted with the open page's current height, so set the page
// size before drawing in that mode).
//
// For the text, image and raster components (PdfDocumentText.cpp,
// PdfDocumentImages.cpp, Font*, Image*, Raster*), the protected section below
// offers what they build on:
//   - outputPdf(): the QPDF of the output document (only while HaveOpenDoc());
//   - appendContent(ops): operators appended to the open page's content;
//   - addPageResource(category, object, prefix): puts a font, XObject or
//     ExtGState into the open page's resources and returns the name to use;
//   - fillColorOperators()/strokeColorOperators(): the operators that select
//     the current fill/stroke colour space and colour (emit before painting),
//     fillColor()/strokeColor() for the raw values;
//   - pageCoords(), pageHeight(), toPdfY(): the coordinate mode and the
//     conversion of a caller's y to PDF space;
//   - fontSearchPaths(): the folders given to AddFontSearchPath;
//   - reportError(kind, message, code): hands a failure to the error handler
//     and returns the code; failBool(...) does the same and returns false;
//   - writeToMemory(): the document as PDF bytes, for rendering.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageTemplate.h"
#include "platform/pdf/PdfTypes.h"
#include "platform/pdf/SourceStore.h"

namespace platform {
class SaveBatch;
}

namespace pdf {

struct PdfWriteOptions;
class FlateCompressor;

class PdfImportSource;
class PageCopier;
class FontFace;
struct PdfTextState;
struct PdfImageState;

// A page of the output document as GetPage returns it.
class PdfPageInfo {
 public:
  explicit PdfPageInfo(QPDFObjectHandle page) : page_(std::move(page)) {}
  // The box, or nothing when the page does not define it.
  std::optional<PdfRect> BBox(int box) const;

 private:
  QPDFObjectHandle page_;
};

class PdfDocument {
 public:
  PdfDocument();
  virtual ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Errors -----------------------------------------------------------------
  // Called for every failure. The default hands it to the callback, when one
  // is set; a subclass overrides it to tell the user.
  virtual void onError(const PdfError& error);
  void setErrorHandler(std::function<void(const PdfError&)> handler) { errorHandler_ = std::move(handler); }
  // The last error reported, for callers that only see a failure value.
  const std::optional<PdfError>& lastError() const { return lastError_; }
  // True once a fatal error happened in the current document.
  bool hasFailed() const { return failed_; }

  // Documents --------------------------------------------------------------
  // Starts a new empty document; with a file name it is written there by
  // CloseFile, without one it stays in memory until OpenOutputFile.
  bool CreateNewPDF(const QString& file = QString());
  bool OpenOutputFile(const QString& file);
  bool HaveOpenDoc() const;
  // Memory mode: accepted as a hint (documents are built in memory and
  // written to a temporary file beside the target).
  bool SetUseSwapFile(bool useSwapFile, int maxMemory);
  // Appends a new page (ending an open one) and opens it for drawing.
  bool Append();
  // Opens page `page` (from 1) of the output document for reading or drawing.
  bool EditPage(int page);
  bool EndPage();
  int GetPageCount() const;
  std::optional<PdfPageInfo> GetPage(int page) const;
  // Writes the document to its file (a temporary beside it, renamed into place
  // when complete) and closes it.
  bool CloseFile();
  // Drops the document, its import sources and templates; writes nothing.
  bool FreePDF();
  // Pages made by Append are written to the file as each one ends, and what
  // only they hold is let go: a long document is not held whole until
  // CloseFile. For a run that makes its pages one after another and never
  // goes back to one; call it on a new document with a file name, before
  // its first page. What an ended page reaches must not change after (fonts
  // excepted: they are written last); its pages cannot be opened again, nor
  // pages taken whole from an import file (ImportPageAsPage, ImportPDFFile).
  // A write that fails (a full disk) is told by CloseFile, which then
  // leaves nothing under the file's name.
  bool WritePagesAsTheyEnd();
  // In such a document, pages 1 to `page` of its import file will not be
  // taken again; call it with no page open, so that every page placing them
  // is written. Built on that file (BuildOnImportFile), their templates and
  // what of the file no later page reaches are let go, and placing a
  // template of those pages, or importing one of them, fails after. Not
  // built on it, what the open import file's pages were copied from may be
  // let go: their annotations are dropped from the file's parse, which no
  // page may reach after, and once or twice over the book the file is
  // parsed anew, which drops what was read of it (a file changed on disk
  // since is not, and is told of).
  bool ReleaseImportedPagesThrough(int page);
  // With a batch, CloseFile leaves the file complete under a temporary name
  // for the batch to sync and put into place with the run's other files;
  // without one (null) it does so itself. The batch outlives the document.
  void SaveInto(platform::SaveBatch* batch) { saveBatch_ = batch; }

  bool SetPageWidth(double width);
  bool SetPageHeight(double height);
  bool SetPageCoords(int mode);
  bool SetBBox(int box, double left, double bottom, double right, double top);
  // The box of the open page; media and crop boxes inherit through the page
  // tree, the others do not. Nothing when the page does not define it.
  std::optional<PdfRect> GetBBox(int box) const;

  // `version` is the minor number of "1.x": 3 gives PDF 1.3. Below 1.5 the
  // file is written without object streams, which older readers lack.
  bool SetPDFVersion(int version);
  bool SetDocInfo(int kind, const QString& text);
  bool SetViewerPreferences(int preferences, int avDocPreferences);
  bool SetTrapped(bool trapped);
  bool SetPageLayout(int layout);
  bool SetPageMode(int mode);
  bool SetGStateFlags(int flags, bool reset);
  // An ICC profile as the document's output intent; N and the colour space
  // come from the profile's header.
  bool AddOutputIntent(const QString& iccFile);
  bool DeleteAcroForm();
  bool DeleteJavaScripts();
  // A text annotation (a note) on the open page; returns its handle.
  int TextAnnot(double x, double y, double width, double height, const QString& author, const QString& text, int icon,
                bool open);
  bool AddFontSearchPath(const QString& folder, bool recursive);
  bool SetSaveNewImageFormat(bool value);
  // False: images with alpha are flattened onto white, with no soft mask
  // (a soft mask needs PDF 1.4). Kept across documents.
  bool SetUseTransparency(bool value);

  // Import -----------------------------------------------------------------
  bool SetImportFlags(std::uint32_t flags);
  bool SetImportFlags2(std::uint32_t flags);
  // Opens a PDF for import (password kind 0 open password, 1 owner password).
  // Returns a non-negative source handle, or a negative code.
  int OpenImportFile(const QString& file, int passwordKind, const QString& password);
  // With `keep` the sources parsed for one document stay parsed for the
  // documents this object makes after it, until it is destroyed or told
  // otherwise: a run that writes a file per side reads each source once.
  void KeepSourcesBetweenDocuments(bool keep);
  int GetInPageCount() const;
  // A box of a page (from 1) of the open import file; nothing when the page
  // lacks it or does not exist.
  std::optional<PdfRect> GetInBBox(int page, int box) const;
  // The quarter turn a viewer gives a page (from 1) of the open import file
  // by its /Rotate: 0, 90, 180 or 270 degrees clockwise; 0 when the page
  // does not exist.
  int GetInRotate(int page) const;
  // What the contents of a page (from 1) of the open import file are found
  // to be: as the program's store of files knows them, or read through now
  // (and kept there). Nothing when the page does not exist.
  std::optional<ContentVerdict> GetInContents(int page);
  // The page as a template (a form XObject built from `box`, turned by the
  // page's /Rotate, lower-left corner at 0,0); a handle or a negative code.
  int ImportPage(int page, int box = kMediaBox);
  // Imports the page and places it on the open page at the given scale; an
  // empty page takes the imported page's size. Returns the template handle.
  int ImportPageEx(int page, double scaleX, double scaleY);
  // Appends every page of the import file as pages of the document, starting
  // at page position `destPage` (from 1). Returns the number of pages.
  int ImportPDFFile(int destPage, double scaleX, double scaleY);
  // Appends page `page` of the open import file to the document as a page of
  // its own, as it stands in the source: its boxes, rotation, resources and
  // annotations (inherited ones resolved). Returns the new page's number.
  int ImportPageAsPage(int page);
  bool CloseImportFile();
  // Gives the open page the crop, bleed, trim and art boxes and the link
  // annotations of page `page` of the open import file, turned `clockwise`
  // degrees (a right angle) with the page and its media box moved to 0,0:
  // the way the page lies once drawn turned whole onto the open page. Boxes
  // are cut to the media box. Only in a document built on the import file
  // (BuildOnImportFile), whose pages and links are the file's own objects.
  bool TurnImportedBoxesAndLinks(int page, int clockwise);
  // Points the links carried by TurnImportedBoxesAndLinks at the pages made
  // from the pages they lead to (named destinations looked up), their views
  // turned alike; a link to a page that was not carried, or to a view it
  // cannot name, is dropped. Once, after the last page is carried.
  void RetargetTurnedLinks();
  // Builds the document inside the parsed objects of `file`, which becomes
  // its first import source: the pages, fonts and pictures imported from it
  // are then used where they lie instead of being copied, and only what the
  // document's pages reach is written. For a run that imports one file's
  // pages each one way (as templates, or as pages); call it on a new empty
  // document. False, with nothing reported and nothing changed, when the
  // file cannot be read (OpenImportFile then tells why) or the document is
  // not new; `why` then says what is wrong with a file that opens but whose
  // pages cannot be taken out of their tree.
  bool BuildOnImportFile(const QString& file, QString* why = nullptr);
  // Natural size of a template.
  double GetTemplWidth(int handle) const;
  double GetTemplHeight(int handle) const;

  // Drawing ----------------------------------------------------------------
  // Draws the template with its lower-left corner at x, y, scaled to width and
  // height; 0 for both gives its natural size, 0 for one keeps its aspect.
  // However the page was drawn before, the template draws in the graphics
  // state a reader starts a page in (black, one point wide, solid, opaque);
  // only the placement, the clip and the turn in force reach it.
  bool PlaceTemplateEx(int handle, double x, double y, double width, double height);
  // What many pages of a document draw alike is stored once: between
  // BeginSharedForm and EndSharedForm the drawing on the open page goes into
  // a form the size of the page instead, and EndSharedForm draws that form on
  // the page, taking a form of the same drawing made earlier in the document
  // instead of storing it again. Begin where the page's coordinates are its
  // own (nothing turned or moved); a form drawing nothing places nothing.
  // Ending the page drops a form not ended.
  bool BeginSharedForm();
  // `handle`, when given, receives the form's template handle, -1 for a
  // form that drew nothing.
  bool EndSharedForm(int* handle = nullptr);
  // Draws a form EndSharedForm made on the open page again.
  bool PlaceSharedForm(int handle);
  // The forms EndSharedForm stored in the document, each once.
  int SharedFormCount() const { return int(sharedForms_.size()); }
  bool SaveGraphicState();
  bool RestoreGraphicState();
  // Turns the coordinate system counter-clockwise by `angle` degrees about
  // originX, originY.
  bool RotateCoords(double angle, double originX, double originY);
  bool Rectangle(double x, double y, double width, double height, int pathMode);
  bool MoveTo(double x, double y);
  bool LineTo(double x, double y);
  bool StrokePath();
  bool ClosePath(int pathMode);
  bool ClipPath(int clipMode, int pathMode);
  bool SetLineWidth(double width);

  // Colour -----------------------------------------------------------------
  bool SetColorSpace(int space);
  bool SetFillColorSpace(int space);
  bool SetStrokeColorSpace(int space);
  // Selects a colour space by handle (from CreateSeparationCS or
  // GetColorSpaceCount) for filling and stroking.
  bool SetExtColorSpace(int handle);
  bool SetExtFillColorSpace(int handle);
  bool SetExtStrokeColorSpace(int handle);
  // A Separation colour space of `colorant` ("All" is the registration
  // colour). The alternate is a device space (0 RGB, 1 CMYK, 2 gray) and
  // `color` its full-tint colour, packed. Returns the handle.
  int CreateSeparationCS(const QString& colorant, int alternate, int handle, std::uint32_t color);
  bool SetFillColor(std::uint32_t color);
  bool SetStrokeColor(std::uint32_t color);
  bool SetColors(std::uint32_t color);
  // The document's Separation and DeviceN colour spaces: those created here
  // and every one the pages use, imported pages and nested forms included.
  int GetColorSpaceCount();
  // The handles, in handle order, of the colour spaces of the open page: the
  // ones its resources reach, imported pages and nested forms included, and
  // those CreateSeparationCS made or handed out again while it was open. In
  // a document of many pages, what one page prints.
  std::vector<int> GetPageColorSpaces();
  std::optional<PdfColorSpaceInfo> GetColorSpaceObj(int handle);

  // Text (PdfDocumentText.cpp) ----------------------------------------------
  // A TrueType font by family name and style (kFontItalic, kFontBold) from
  // the font search paths or the system; a family that is not installed gets
  // a free stand-in (see fontSubstitutions()). Fonts are always embedded, as
  // subsets of the glyphs used, built when the document is written. Code page
  // 2 is Windows-1252, 39 (and any other) Unicode. Returns a font handle.
  int SetFont(const QString& name, int style, double size, bool embed, int codePage);
  int SetFontEx(const QString& name, int style, double size, bool embed, int codePage);
  // Width in points of the text in the current font and size.
  double GetTextWidth(const QString& text);
  // Writes the text with its baseline starting at x, y, filled (and stroked,
  // by the text draw mode) in the current colours.
  bool WriteText(double x, double y, const QString& text);
  // The same for text limited to Windows-1252, whatever the font's code page.
  bool WriteTextAnsi(double x, double y, const QString& text);
  // PDF text rendering mode 0 to 7 (0 fill, 1 stroke, 2 fill and stroke, 3 invisible ...).
  bool SetTextDrawMode(int mode);
  // "Asked family -> family used" for each font that stood in for another in
  // the current document.
  QStringList fontSubstitutions() const;

  // Images (PdfDocumentImages.cpp) --------------------------------------------
  // Queries: a file that cannot be read answers false and is not reported
  // (the answer is the result). useZip is 0 for a JPEG (embedded as it is),
  // 1 for an image stored Flate-compressed.
  bool ReadImageFormat(const QString& file, int& width, int& height, int& bitsPerPixel, int& useZip);
  // Pixels per inch of image `index` (from 1); 0 where the file stores none.
  bool ReadImageResolution(const QString& file, int index, int& resolutionX, int& resolutionY);
  // Draws image `index` (from 1) of the file into the rectangle; 0 for width
  // and height gives its natural size at its resolution, 0 for one keeps its
  // aspect. The same file placed again is stored once. Returns the image's
  // handle, or a negative code.
  int InsertImageEx(double x, double y, double width, double height, const QString& file, int index);

  // Rasterising (PdfDocumentRaster.cpp) ---------------------------------------
  // Page `page` (from 1) of the document as a picture on white, rendered from
  // `box` at `resolution` pixels per inch, or at `size` pixels when the
  // resolution is 0. An open page is ended first. A size that would need an
  // absurd picture is scaled down, with a warning.
  std::optional<QImage> RenderPageToPicture(int page, int box, double resolution, QSize size = {});
  // Renders page `page` (from 1) from its media box at `resolution` (or at
  // width x height pixels when the resolution is 0) and writes it to `file`:
  // format 0 TIFF, 1 JPEG; colour mode 0 bitmap, 1 gray, 2 RGB; compression
  // 0 Flate, 1 JPEG, 4 LZW. The resolution is stored in the file.
  bool RenderPageToImage(int page, const QString& file, int resolution, int width, int height, int flags, int colorMode,
                         int compression, int format);

 protected:
  // Hooks for the text, image and raster components -------------------------
  QPDF& outputPdf();
  bool hasOpenPage() const { return currentPage_.has_value(); }
  bool appendContent(const std::string& operators);
  // Adds `object` under /Resources/<category> (category like "/Font") of the
  // open page and returns its name ("/F1"); the same object gets the same name.
  std::string addPageResource(const std::string& category, QPDFObjectHandle object, const std::string& prefix);
  std::string fillColorOperators();
  std::string strokeColorOperators();
  struct ColorState {
    int space = kDeviceGray;  // a device space, or -1 for an extended one
    int extHandle = -1;       // colour-space handle when space is -1
    std::uint32_t value = 0;
  };
  const ColorState& fillColor() const { return gs_.fill; }
  const ColorState& strokeColor() const { return gs_.stroke; }
  int pageCoords() const { return pageCoords_; }
  double pageHeight() const;
  // y of the caller's coordinates (the lower edge of an object `height` tall in
  // top-down mode) in PDF space.
  double toPdfY(double y, double height = 0) const;
  const QStringList& fontSearchPaths() const { return fontSearchPaths_; }
  const std::vector<bool>& fontSearchRecursive() const { return fontSearchRecursive_; }
  int reportError(ErrorKind kind, const QString& message, int code = codes::kGeneralFailure);
  int reportError(PdfError error);
  // Reports a page lookup's failure that is the file's damage.
  void reportPageTreeDamage(const PdfException& e, int page) const;
  bool failBool(ErrorKind kind, const QString& message) {
    reportError(kind, message);
    return false;
  }
  // Reports the exception in flight (call inside catch) and returns `code`.
  int reportCurrentException(const char* operation, int code = codes::kGeneralFailure);
  bool requireOpenPage(const char* operation);
  // The whole document as PDF bytes; an open page is ended first, the document stays open.
  QByteArray writeToMemory();
  // Called by FreePDF/CloseFile so components can drop their caches.
  virtual void resetComponents() {}

 private:
  struct GraphicsState {
    ColorState fill;
    ColorState stroke;
    double lineWidth = 1;
  };
  struct Template {
    QPDFObjectHandle form;
    double width = 0;
    double height = 0;
    bool ownData = false;  // its stream data was made here (not read from a file)
    bool released = false;
  };
  // The file of a document written as its pages end, and what it still
  // needs: the pages written (for the page tree), the pages ended and not
  // yet written, and the templates to let go once they are.
  struct PageWriter;
  std::unique_ptr<PageWriter> pageWriter_;
  // Adds a page made here to the document, at the end.
  void addOutputPage(QPDFObjectHandle page);
  // Writes the ended pages of a document written as they end; a failure is
  // kept for CloseFile.
  void writeEndedPages();
  // The last page of the file built on that reaches each of its objects,
  // by object.
  void findLastUses(PdfImportSource& source);
  // In such a document not built on its import file, what is copied from
  // `source` (see PageCopier.h): copierFor makes it when first wanted,
  // copierOf gives it when there is one.
  PageCopier& copierFor(PdfImportSource& source);
  PageCopier* copierOf(const PdfImportSource& source) const;
  // CloseFile for such a document.
  void closePageWriter();
  struct ColorSpaceEntry {
    QPDFObjectHandle space;  // the colour space array in the output
    PdfColorSpaceInfo info;
    std::string key;  // identity, so that a space found twice is listed once
  };
  struct OpenPage {
    QPDFObjectHandle page;
    std::string content;
    GraphicsState emitted;                                       // what the content stream has in force
    std::vector<std::pair<GraphicsState, GraphicsState>> stack;  // (wanted, emitted) at each save
    std::string pendingPath;
    std::set<int> askedSpaces;  // colour spaces created or asked for on the page
    // (category, object) -> its name in the page's resources: a tile page
    // places the same mark four times, and looking the name up again reads
    // the whole resource dictionary each time.
    std::map<std::pair<std::string, QPDFObjGen>, std::string> resourceNames;
    bool ownMediaBox = false;  // made by Append, so its media box is its own, from 0,0
    // Made by Append with empty resources: every entry came through
    // addPageResource and is in resourceNames, so a new object needs no
    // search of the page's resources, and `entries` counts them by category.
    bool ownResources = false;
    std::map<std::string, int> entries;
  };

  void resetDocument();
  void requireDocument(const char* operation) const;
  PdfImportSource& requireImport(const char* operation) const;
  // Lists a parsed source under its path and the path as given, and tells of
  // repairs made while reading it.
  void addSource(const QString& file, const std::shared_ptr<PdfImportSource>& source);
  std::optional<PdfRect> boxOf(QPDFObjectHandle page, int box) const;
  void flushPage();
  // A new content stream of `operators`, compressed as the page ends, so
  // that a run of many sheets holds no sheet's operators uncompressed.
  QPDFObjectHandle contentStream(const std::string& operators);
  bool setMediaSide(double value, bool width);
  void beginPage(QPDFObjectHandle page);
  // `content` receives what the page's contents were found to be when the
  // template is made now (not found in the cache).
  int templateFor(PdfImportSource& source, int page, int box, std::optional<ContentVerdict>* content = nullptr);
  // templateFor, its failures told with the source's file, the page and the
  // object.
  int importTemplate(PdfImportSource& source, int page, int box);
  // What a page's contents are: as the program's store knows them, or read
  // through the source and kept there.
  ContentVerdict contentsOf(PdfImportSource& source, int page);
  // A page taken whose contents will not print whole is told, once a
  // document, as a warning naming the page and its file.
  void tellContents(PdfImportSource& source, int page, const ContentVerdict& verdict);
  std::set<std::pair<int, int>> toldContents_;  // (source id, page)
  void placeTemplate(int handle, double x, double y, double width, double height);
  // The graphics state parameters a reader starts a page with that only a
  // graphics state dictionary sets, made once a document.
  QPDFObjectHandle initialExtGState();
  QPDFObjectHandle initialExtGState_;
  void rotateCoords(double angle, double originX, double originY);
  // MoveTo and LineTo: `suffix` is "m" or "l".
  bool pathPoint(const char* operation, double x, double y, const char* suffix);
  std::string colorOperators(const ColorState& color, bool fill);
  void emitPaintState(bool fill, bool stroke);
  void paintPath(int pathMode, bool close);
  std::string spaceResourceName(int handle);
  void scanColorSpaces();
  // The handle of a Separation or DeviceN space, listed on first sight; -1
  // for any other space.
  int registerColorSpace(QPDFObjectHandle space);
  // Lists the spaces the resources reach; `found` collects their handles.
  void scanResources(QPDFObjectHandle resources, std::set<QPDFObjGen>& seen, int depth, std::set<int>* found = nullptr);
  int findColorSpace(const std::string& key) const;
  PdfWriteOptions writeOptions() const;
  bool checkOpenDocument(const char* operation);
  // Drops the output document and its sources (see DeferredRelease.h).
  void releaseObjects();
  // Pages (written and read) from which a document is freed on the release
  // thread.
  static constexpr long kReleaseLaterPages = 100;

  std::function<void(const PdfError&)> errorHandler_;
  std::optional<PdfError> lastError_;
  bool failed_ = false;

  // Shared with the import source a document is built on.
  std::shared_ptr<QPDF> out_;
  QString outputFile_;
  std::optional<OpenPage> currentPage_;
  GraphicsState gs_;
  int pageCoords_ = 0;
  int pdfVersion_ = 7;
  int sourceVersion_ = 0;  // highest minor version among imported files
  std::uint32_t importFlags_ = 0;
  std::uint32_t importFlags2_ = 0;
  QStringList fontSearchPaths_;
  std::vector<bool> fontSearchRecursive_;
  int annotCount_ = 0;
  // Sources of earlier documents, by canonical path, kept while
  // keepSources_ is on; source ids count up for the life of the object, so a
  // kept source never shares its id with a new one.
  bool keepSources_ = false;
  platform::SaveBatch* saveBatch_ = nullptr;
  std::map<QString, std::shared_ptr<PdfImportSource>> keptSources_;
  std::map<QString, std::shared_ptr<PdfImportSource>> keptByGivenPath_;
  // Makes a kept source this document's import file.
  int takeKeptSource(const QString& file, const std::shared_ptr<PdfImportSource>& source);
  int nextSourceId_ = 0;

  // Every source opened, kept until the document is written or freed: pages
  // copied from a source read their data from it when the output is written.
  std::vector<std::shared_ptr<PdfImportSource>> allSources_;
  // Sources by canonical path, parsed once per document, and by the path as
  // callers give it.
  std::map<QString, std::shared_ptr<PdfImportSource>> sources_;
  std::map<QString, std::shared_ptr<PdfImportSource>> sourcesByGivenPath_;
  std::shared_ptr<PdfImportSource> import_;
  std::vector<Template> templates_;
  // (source id, page, box) -> template handle
  std::map<std::tuple<int, int, int>, int> templateCache_;
  // Templates made from the pages of one import file, by page: for the
  // pages a document built on it lets go.
  std::map<int, std::vector<int>> templatesByPage_;
  // Sources (by id) whose pages qpdf's copier took for this document.
  std::set<int> readByQpdf_;
  // Content streams already turned into a form, so a shared one is not reused.
  std::map<std::pair<int, int>, int> formStreams_;
  // While a shared form is drawn, the page it will be placed on; the form
  // itself is then the open page.
  std::optional<OpenPage> formHost_;
  // A shared form's box, resources and content -> its template handle.
  std::map<std::string, int> sharedForms_;
  std::set<int> sharedFormHandles_;
  // Gives the page a shared form was begun on back, dropping the form.
  void dropSharedForm();
  void placeSharedForm(int handle);
  std::vector<ColorSpaceEntry> colorSpaces_;
  // Pages carried turned: the source page -> the page made from it, with
  // the source's media box and the turn; the links awaiting their target,
  // with the destination the source gave them; the file's own catalog for
  // its named destinations; appearances turned, by stream and turn; the
  // file's links already carried.
  struct TurnedPage {
    QPDFObjectHandle page;
    PdfRect media;
    int clockwise = 0;
  };
  struct TurnedLink {
    QPDFObjectHandle page;
    QPDFObjectHandle link;
    QPDFObjectHandle dest;
  };
  std::map<QPDFObjGen, TurnedPage> turnedPages_;
  std::vector<TurnedLink> turnedLinks_;
  QPDFObjectHandle turnedCatalog_;
  std::map<std::pair<QPDFObjGen, int>, QPDFObjectHandle> turnedAppearances_;
  struct LinkAsRead {
    QPDFObjectHandle rect, quads, appearance;
  };
  std::map<QPDFObjGen, LinkAsRead> carriedLinks_;
  QPDFObjectHandle turnedAppearance(QPDFObjectHandle stream, int clockwise);

  // Text and images of the current document (PdfDocumentText.cpp,
  // PdfDocumentImages.cpp); the fonts are subset by finishFonts() before
  // the document is written.
  PdfTextState& textState();
  PdfImageState& imageState();
  void finishFonts();
  std::unique_ptr<PdfTextState> text_;
  // Faces read from font files, kept for the documents this object makes
  // after the one that read them while the file is unchanged: each output
  // file of a run sets the same fonts.
  struct KeptFace {
    std::shared_ptr<FontFace> face;
    FileStamp stamp;  // the file as it was when read
  };
  std::map<std::pair<QString, int>, KeptFace> keptFaces_;
  std::shared_ptr<FontFace> loadFace(const QString& path, int faceIndex);
  std::unique_ptr<PdfImageState> images_;
  bool useTransparency_ = true;
  std::unique_ptr<FlateCompressor> contentCompressor_;
  std::string packed_;
};

}  // namespace pdf
