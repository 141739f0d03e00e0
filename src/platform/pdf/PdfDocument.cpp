#include "platform/pdf/PdfDocument.h"

#include <zlib.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>

#include "platform/files/CheckedSaveFile.h"
#include "platform/pdf/DeferredRelease.h"
#include "platform/pdf/PageCopier.h"
#include "platform/pdf/PdfDocumentMedia.h"
#include "platform/pdf/PdfFileWriter.h"
#include "platform/pdf/PdfFormat.h"
#include "platform/pdf/PdfImportSource.h"

namespace pdf {

namespace {

// A4, the size of a page nobody has sized yet.
constexpr double kDefaultPageWidth = 595.276;
constexpr double kDefaultPageHeight = 841.89;
// Import files kept open at once; further ones are reopened on every read so
// that a book linking thousands of files does not run out of descriptors.
constexpr size_t kMaxOpenSources = 64;
PdfException notWritten(const QString& file, const platform::CheckedSaveFile& output) {
  if (output.diskFull())
    return PdfException(ErrorKind::File,
                        QStringLiteral("The disk is full. The PDF file \"%1\" was not written; any earlier file of "
                                       "that name is left as it was.")
                            .arg(file),
                        codes::kDiskFull);
  return PdfException(ErrorKind::File,
                      QStringLiteral("The PDF file \"%1\" cannot be written: %2").arg(file, output.errorString()),
                      codes::kFileFailure);
}

// Whether every node of the page tree under `node` is met once on the way
// down: qpdf's push of inherited attributes to the pages follows the kids
// without looking back, and a tree that holds itself takes it down.
bool treeHoldsTogether(QPDFObjectHandle node, std::set<QPDFObjGen>& seen, int depth = 0) {
  if (depth > kMaxPageTreeDepth) return false;
  if (!node.isDictionary()) return true;
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second) return false;
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray()) return true;
  for (QPDFObjectHandle kid : kids.aitems())
    if (!treeHoldsTogether(kid, seen, depth + 1)) return false;
  return true;
}

void requireTreeHoldsTogether(PdfImportSource& source, int page) {
  std::set<QPDFObjGen> seen;
  if (!treeHoldsTogether(source.pdf().getRoot().getKey("/Pages"), seen))
    throw PdfException(ErrorKind::File, PageTreeLoopText(QFileInfo(source.path()).fileName()), codes::kFileFailure)
        .at(source.path(), page);
}

// The tree checked and what the pages inherit pushed down to them, once a
// parse: both walk every node of the tree, and a combine takes its pages
// whole one by one.
void pushInheritedOnce(PdfImportSource& source, int page) {
  if (source.inheritedPushed()) return;
  requireTreeHoldsTogether(source, page);
  QPDFPageDocumentHelper(source.pdf()).pushInheritedAttributesToPage();
  source.setInheritedPushed();
}

// A fault qpdf met, as the layer tells it: qpdf's file, object and words.
PdfError qpdfError(const QPDFExc& e, int code) {
  PdfError err;
  err.kind = ErrorKind::File;
  err.code = code;
  err.message = QString::fromStdString(e.getMessageDetail());
  err.file = QFile::decodeName(QByteArray::fromStdString(e.getFilename()));
  err.object = objectNamed(e.getObject());
  return err;
}

// Finite, and small enough to be written (see kMaxNumber).
bool writable(std::initializer_list<double> values) {
  for (double v : values)
    if (!isWritableNumber(v)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Page info

std::optional<PdfRect> PdfPageInfo::BBox(int box) const { return PdfPage(page_).box(box); }

// ---------------------------------------------------------------------------
// Errors

struct PdfDocument::PageWriter {
  explicit PageWriter(const QString& target) : file(target) {}
  platform::CheckedSaveFile file;
  std::unique_ptr<PdfFileWriter> writer;
  QPDFObjectHandle tree;                // the page tree every page names as its parent
  std::vector<QPDFObjectHandle> pages;  // every page made, in order
  std::vector<QPDFObjectHandle> ended;  // ended, not yet written
  // The built-on file's objects by the last page reaching them, and the
  // pages let go so far.
  std::map<int, std::vector<QPDFObjGen>> lastUses;
  bool lastUsesFound = false;
  int releasedThrough = 0;
  std::exception_ptr failure;  // damage found while writing
  bool openFailed = false;
  bool writeFailed = false;
  // What is copied from each import file not built on (by source id).
  std::map<int, PageCopier> copiers;
};

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() {
  // Sources kept between documents are a whole parsed book each: they go
  // the way a document's own sources go, once no longer kept.
  resetDocument();
  for (auto& [key, source] : keptSources_) allSources_.push_back(std::move(source));
  keptSources_.clear();
  keptByGivenPath_.clear();
  releaseObjects();
}

void PdfDocument::onError(const PdfError& error) {
  if (errorHandler_)
    errorHandler_(error);
  else
    qWarning().noquote() << "pdf" << errorKindName(error.kind) << "error:" << error.message;
}

int PdfDocument::reportError(ErrorKind kind, const QString& message, int code) {
  PdfError e;
  e.kind = kind;
  e.code = code;
  e.message = message;
  return reportError(std::move(e));
}

int PdfDocument::reportError(PdfError e) {
  if (e.kind == ErrorKind::Fatal) failed_ = true;
  lastError_ = e;
  onError(e);
  return e.code;
}

int PdfDocument::reportCurrentException(const char* operation, int code) {
  try {
    throw;
  } catch (const PdfException& e) {
    PdfError err = e.error();
    if (code != codes::kGeneralFailure) err.code = code;
    return reportError(std::move(err));
  } catch (const std::bad_alloc&) {
    return reportError(ErrorKind::Fatal, QStringLiteral("%1: out of memory.").arg(QLatin1String(operation)),
                       codes::kOutOfMemory);
  } catch (const QPDFExc& e) {
    // qpdf names the file and the object it met the fault in: they go with
    // the error, its words for the fault alone as the message.
    if (e.getFilename().empty())
      return reportError(ErrorKind::File,
                         QStringLiteral("%1: %2").arg(QLatin1String(operation), QString::fromStdString(e.what())),
                         code);
    return reportError(qpdfError(e, code));
  } catch (const std::exception& e) {
    return reportError(ErrorKind::Value,
                       QStringLiteral("%1: %2").arg(QLatin1String(operation), QString::fromUtf8(e.what())), code);
  } catch (...) {
    return reportError(ErrorKind::Fatal, QStringLiteral("%1: unexpected failure.").arg(QLatin1String(operation)), code);
  }
}

#define PDF_GUARD_BOOL(op, ...) \
  try {                         \
    __VA_ARGS__                 \
  } catch (...) {               \
    reportCurrentException(op); \
    return false;               \
  }

#define PDF_GUARD_INT(op, ...)         \
  try {                                \
    __VA_ARGS__                        \
  } catch (...) {                      \
    return reportCurrentException(op); \
  }

void PdfDocument::requireDocument(const char* operation) const {
  if (!out_)
    throw PdfException(ErrorKind::Value, QStringLiteral("%1: no document is open.").arg(QLatin1String(operation)),
                       codes::kNoOpenDocument);
}

bool PdfDocument::requireOpenPage(const char* operation) {
  if (!out_ || !currentPage_) {
    reportError(ErrorKind::Value, QStringLiteral("%1: no page is open.").arg(QLatin1String(operation)));
    return false;
  }
  return true;
}

PdfImportSource& PdfDocument::requireImport(const char* operation) const {
  if (!import_)
    throw PdfException(ErrorKind::Value, QStringLiteral("%1: no import file is open.").arg(QLatin1String(operation)),
                       codes::kNoImportFile);
  return *import_;
}

QPDF& PdfDocument::outputPdf() {
  requireDocument("outputPdf");
  return *out_;
}

// ---------------------------------------------------------------------------
// Documents

void PdfDocument::resetDocument() {
  // A file written as its pages end and not closed goes, and nothing takes
  // its place; the writer holds objects of the output document.
  pageWriter_.reset();
  // Fonts and images hold objects of the output document: drop them first.
  text_.reset();
  images_.reset();
  formHost_.reset();
  currentPage_.reset();
  templates_.clear();
  sharedForms_.clear();
  sharedFormHandles_.clear();
  templateCache_.clear();
  templatesByPage_.clear();
  readByQpdf_.clear();
  formStreams_.clear();
  toldContents_.clear();
  turnedLinks_.clear();
  turnedPages_.clear();
  turnedAppearances_.clear();
  turnedCatalog_ = QPDFObjectHandle();
  initialExtGState_ = QPDFObjectHandle();
  colorSpaces_.clear();
  import_.reset();
  // No more kept than one document may hold open, so a run over many files
  // does not run out of file handles.
  if (keepSources_)
    for (const auto& [key, source] : sources_)
      if (keptSources_.size() < kMaxOpenSources || keptSources_.count(key)) keptSources_[key] = source;
  if (keepSources_)
    for (const auto& [given, source] : sourcesByGivenPath_)
      if (keptSources_.count(source->path())) keptByGivenPath_[given] = source;
  sources_.clear();
  sourcesByGivenPath_.clear();
  releaseObjects();
  outputFile_.clear();
  failed_ = false;
  pdfVersion_ = 7;
  sourceVersion_ = 0;
  annotCount_ = 0;
  gs_ = GraphicsState{};
  pageCoords_ = 0;
  resetComponents();
}

void PdfDocument::releaseObjects() {
  // Freeing a large document's objects takes a good part of the run that
  // built it, after its file is complete: that is left to the release
  // thread, when nothing but this document holds them. A small document is
  // freed at once, with the sources it alone read. When every source stays
  // parsed for the next document, the document goes to the thread whatever
  // its size: a run writing a file per side freed one after each side, and a
  // run of one file freed its whole copy of the book before it could end.
  // What it copied from a kept source it holds by reference only.
  struct Objects {
    std::shared_ptr<QPDF> out;
    std::vector<std::shared_ptr<PdfImportSource>> sources;
    std::map<QPDFObjGen, LinkAsRead> links;
  };
  auto objects = std::make_shared<Objects>();
  objects->links.swap(carriedLinks_);
  objects->out = std::move(out_);
  objects->sources = std::move(allSources_);
  allSources_.clear();
  long pages = 0;
  long holders = 1;
  bool alone = true;
  bool allKept = true;
  for (const auto& source : objects->sources) {
    pages += source->pageCount();
    alone = alone && source.use_count() == 1;
    if (objects->out && source->sharedPdf() == objects->out) ++holders;
    allKept = allKept && keptSources_.count(source->path()) && keptSources_.at(source->path()) == source &&
              source->sharedPdf() != objects->out;
  }
  if (objects->out && !objects->sources.empty() && allKept && objects->out.use_count() == 1) {
    objects->sources.clear();
    ReleaseLater(std::move(objects));
    return;
  }
  if (objects->out) {
    alone = alone && objects->out.use_count() == holders;
    try {
      pages += long(objects->out->getAllPages().size());
    } catch (...) {
      alone = false;
    }
  }
  if (alone && pages >= kReleaseLaterPages) ReleaseLater(std::move(objects));
}

static bool writableDirectoryFor(const QString& file) {
  const QFileInfo info(file);
  const QFileInfo dir(info.absolutePath());
  return dir.isDir() && dir.isWritable() && !info.isDir();
}

bool PdfDocument::CreateNewPDF(const QString& file) {
  PDF_GUARD_BOOL("CreateNewPDF", {
    if (out_) return failBool(ErrorKind::Value, QStringLiteral("A document is already open; free it first."));
    if (!file.isEmpty() && !writableDirectoryFor(file))
      return failBool(ErrorKind::File, QStringLiteral("The PDF file \"%1\" cannot be created there.").arg(file));
    resetDocument();
    out_ = std::make_shared<QPDF>();
    out_->emptyPDF();
    out_->setSuppressWarnings(true);
    outputFile_ = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    return true;
  })
}

bool PdfDocument::OpenOutputFile(const QString& file) {
  PDF_GUARD_BOOL("OpenOutputFile", {
    requireDocument("OpenOutputFile");
    if (file.isEmpty() || !writableDirectoryFor(file))
      return failBool(ErrorKind::File, QStringLiteral("The PDF file \"%1\" cannot be created there.").arg(file));
    outputFile_ = QFileInfo(file).absoluteFilePath();
    return true;
  })
}

bool PdfDocument::HaveOpenDoc() const { return out_ != nullptr; }

bool PdfDocument::SetUseSwapFile(bool, int) { return true; }

void PdfDocument::beginPage(QPDFObjectHandle page) {
  currentPage_.emplace();
  currentPage_->page = page;
}

bool PdfDocument::Append() {
  PDF_GUARD_BOOL("Append", {
    requireDocument("Append");
    flushPage();
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", rectObject({0, 0, kDefaultPageWidth, kDefaultPageHeight}));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    page = out_->makeIndirectObject(page);
    addOutputPage(page);
    beginPage(page);
    currentPage_->ownMediaBox = true;
    currentPage_->ownResources = true;
    return true;
  })
}

bool PdfDocument::EditPage(int page) {
  PDF_GUARD_BOOL("EditPage", {
    requireDocument("EditPage");
    if (pageWriter_)
      return failBool(ErrorKind::Value,
                      QStringLiteral("EditPage: the pages of this document are written as they end."));
    const auto& pages = out_->getAllPages();
    if (page < 1 || page > int(pages.size()))
      return failBool(ErrorKind::Value, QStringLiteral("EditPage: page %1 does not exist.").arg(page));
    flushPage();
    beginPage(pages[size_t(page - 1)]);
    return true;
  })
}

void PdfDocument::flushPage() {
  dropSharedForm();
  if (!currentPage_) return;
  OpenPage& p = *currentPage_;
  // Leave the page's graphics state as we found it, whatever the caller left
  // saved; a half-built path is dropped.
  for (size_t i = 0; i < p.stack.size(); ++i) p.content += "Q\n";
  if (!p.content.empty()) {
    QPDFObjectHandle contents = p.page.getKey("/Contents");
    QPDFObjectHandle ours = contentStream(p.content);
    if (contents.isNull()) {
      p.page.replaceKey("/Contents", ours);
    } else {
      // Existing content may leave its transformation changed: isolate it.
      QPDFPageObjectHelper helper(p.page);
      helper.addPageContents(contentStream("q\n"), true);
      helper.addPageContents(contentStream("\nQ\n"), false);
      helper.addPageContents(ours, false);
    }
  }
  QPDFObjectHandle ended = p.page;
  currentPage_.reset();
  if (pageWriter_) {
    pageWriter_->ended.push_back(ended);
    writeEndedPages();
  }
}

void PdfDocument::addOutputPage(QPDFObjectHandle page) {
  if (!pageWriter_) {
    out_->addPage(page, false);
    return;
  }
  // Not in qpdf's page tree, which would hold every page: the tree node is
  // filled from the pages written when the file is closed.
  if (!pageWriter_->tree.isInitialized()) {
    pageWriter_->tree = out_->getRoot().getKey("/Pages");
    if (!pageWriter_->tree.isIndirect() || !pageWriter_->tree.isDictionary())
      throw PdfException(ErrorKind::Fatal, QStringLiteral("The document has no page tree."));
  }
  page.replaceKey("/Parent", pageWriter_->tree);
  pageWriter_->pages.push_back(page);
}

bool PdfDocument::WritePagesAsTheyEnd() {
  PDF_GUARD_BOOL("WritePagesAsTheyEnd", {
    requireDocument("WritePagesAsTheyEnd");
    if (outputFile_.isEmpty())
      return failBool(ErrorKind::Value, QStringLiteral("WritePagesAsTheyEnd: no output file was given."));
    if (pageWriter_ || currentPage_ || GetPageCount() > 0)
      return failBool(ErrorKind::Value, QStringLiteral("WritePagesAsTheyEnd: the document already has pages."));
    pageWriter_ = std::make_unique<PageWriter>(outputFile_);
    return true;
  })
}

void PdfDocument::writeEndedPages() {
  PageWriter& w = *pageWriter_;
  const auto stop = [&w] { w.ended.clear(); };
  if (w.failure || w.openFailed || w.writeFailed) return stop();
  try {
    if (!w.writer) {
      if (!w.file.open()) {
        w.openFailed = true;
        return stop();
      }
      w.writer = std::make_unique<PdfFileWriter>(
          *out_, writeOptions(), [&w](const char* data, size_t size) { return w.file.write(data, qint64(size)); });
      w.writer->holdBack(w.tree);
      if (!w.writer->begin()) {
        w.writeFailed = true;
        return stop();
      }
    }
    // A font is filled in from the glyphs of every page: written last.
    if (text_)
      for (const auto& font : text_->fonts) w.writer->holdBack(font.second->object());
    for (QPDFObjectHandle page : w.ended) {
      if (!w.writer->writePage(page)) {
        w.writeFailed = true;
        return stop();
      }
      // Nothing reads a written page again: what it holds goes, its content
      // streams' data with it. The emptied objects keep their numbers for
      // the page tree.
      QPDFObjectHandle contents = page.getKey("/Contents");
      std::vector<QPDFObjectHandle> streams =
          contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents};
      for (QPDFObjectHandle stream : streams)
        if (stream.isStream() && stream.isIndirect())
          out_->replaceObject(stream.getObjGen(), QPDFObjectHandle::newNull());
      for (const std::string& key : page.getKeys()) page.removeKey(key);
    }
    w.ended.clear();
    // What was copied in and is now written goes the same way.
    for (auto& [id, copier] : w.copiers) copier.emptyWritten(*w.writer);
  } catch (...) {
    w.failure = std::current_exception();
    stop();
  }
}

bool PdfDocument::ReleaseImportedPagesThrough(int page) {
  PDF_GUARD_BOOL("ReleaseImportedPagesThrough", {
    requireDocument("ReleaseImportedPagesThrough");
    PdfImportSource* source = allSources_.empty() ? nullptr : allSources_.front().get();
    const bool builtOn = source && source->sharedPdf() == out_;
    if (!pageWriter_ || (!builtOn && !import_))
      return failBool(ErrorKind::Value, QStringLiteral("ReleaseImportedPagesThrough: only in a document written as "
                                                       "its pages end, with its import file open."));
    if (currentPage_ || formHost_)
      return failBool(ErrorKind::Value, QStringLiteral("ReleaseImportedPagesThrough: a page is open."));
    PageWriter& w = *pageWriter_;
    if (!builtOn) {
      // A source other documents keep, or one qpdf's copier read from, is
      // left as it is.
      copierFor(*import_).releaseThrough(page, keepSources_ || keptSources_.count(import_->path()) ||
                                                   readByQpdf_.count(import_->id()));
      return true;
    }
    page = std::min(page, source->pageCount());
    if (page <= w.releasedThrough) return true;
    // A failed write keeps nothing worth freeing for: CloseFile tells of it.
    if (w.failure || w.openFailed || w.writeFailed) return true;
    if (!w.lastUsesFound) findLastUses(*source);
    for (int n = w.releasedThrough + 1; n <= page; ++n) {
      for (int handle : templatesByPage_[n]) {
        Template& t = templates_[size_t(handle)];
        t.released = true;
        // A form made here from the page goes whole; one that is the file's
        // own stream goes with the page's objects below.
        if (t.ownData && t.form.isIndirect()) out_->replaceObject(t.form.getObjGen(), QPDFObjectHandle::newNull());
      }
      templatesByPage_.erase(n);
      // Written already, or never to be: no page still to come refers to
      // them, and nothing reads them again.
      auto found = w.lastUses.find(n);
      if (found != w.lastUses.end()) {
        for (const QPDFObjGen& og : found->second) out_->replaceObject(og, QPDFObjectHandle::newNull());
        w.lastUses.erase(found);
      }
      QPDFObjectHandle done = source->page(n);
      if (done.isIndirect()) out_->replaceObject(done.getObjGen(), QPDFObjectHandle::newNull());
    }
    w.releasedThrough = page;
    return true;
  })
}

PageCopier& PdfDocument::copierFor(PdfImportSource& source) {
  auto found = pageWriter_->copiers.find(source.id());
  if (found != pageWriter_->copiers.end()) return found->second;
  return pageWriter_->copiers.try_emplace(source.id(), *out_, PageCopier::over(source)).first->second;
}

PageCopier* PdfDocument::copierOf(const PdfImportSource& source) const {
  if (!pageWriter_) return nullptr;
  auto found = pageWriter_->copiers.find(source.id());
  return found == pageWriter_->copiers.end() ? nullptr : &found->second;
}

void PdfDocument::findLastUses(PdfImportSource& source) {
  PageWriter& w = *pageWriter_;
  w.lastUsesFound = true;
  // From the last page back, so that each object is visited once, by the
  // last page that reaches it. Only what a template takes of a page counts.
  std::set<QPDFObjGen> seen;
  std::vector<QPDFObjectHandle> stack;
  for (int n = source.pageCount(); n >= 1; --n) {
    QPDFObjectHandle page = source.page(n);
    if (page.isIndirect()) seen.insert(page.getObjGen());
    if (!page.isDictionary()) continue;
    for (const char* key : {"/Contents", "/Resources", "/Group"}) stack.push_back(page.getKey(key));
    std::vector<QPDFObjGen>& uses = w.lastUses[n];
    while (!stack.empty()) {
      QPDFObjectHandle object = stack.back();
      stack.pop_back();
      if (object.isIndirect()) {
        if (!seen.insert(object.getObjGen()).second) continue;
        uses.push_back(object.getObjGen());
      }
      // One copy of a container's items: qpdf's item iterators copy a
      // dictionary's keys and look each one up again.
      if (object.isStream()) object = object.getDict();
      if (object.isArray()) {
        for (QPDFObjectHandle& item : object.getArrayAsVector())
          if (item.isIndirect() || item.isArray() || item.isDictionary()) stack.push_back(std::move(item));
      } else if (object.isDictionary()) {
        for (auto& item : object.getDictAsMap())
          if (item.second.isIndirect() || item.second.isArray() || item.second.isDictionary())
            stack.push_back(std::move(item.second));
      }
    }
  }
}

QPDFObjectHandle PdfDocument::contentStream(const std::string& operators) {
  // Page operators are text that packs well at zlib's fastest setting; the
  // default one took most of the time a file per side spends on its marks.
  if (!contentCompressor_) contentCompressor_ = std::make_unique<FlateCompressor>(Z_BEST_SPEED);
  contentCompressor_->compress(operators, packed_);
  QPDFObjectHandle stream = out_->newStream();
  stream.replaceStreamData(packed_, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  return stream;
}

bool PdfDocument::EndPage() {
  PDF_GUARD_BOOL("EndPage", {
    // Ending when nothing is open is harmless: the closing sequence ends the
    // page whether or not the last side already did.
    if (!out_) return true;
    flushPage();
    return true;
  })
}

int PdfDocument::GetPageCount() const {
  if (!out_) return 0;
  return int(out_->getAllPages().size()) + (pageWriter_ ? int(pageWriter_->pages.size()) : 0);
}

std::optional<PdfPageInfo> PdfDocument::GetPage(int page) const {
  if (!out_) return std::nullopt;
  const auto& pages = out_->getAllPages();
  if (page < 1 || page > int(pages.size())) return std::nullopt;
  return PdfPageInfo(pages[size_t(page - 1)]);
}

PdfWriteOptions PdfDocument::writeOptions() const {
  PdfWriteOptions options;
  const int version = std::max(pdfVersion_, sourceVersion_);
  options.minorVersion = version >= 10 ? 10 : std::max(version, 3);
  // Object streams need PDF 1.5; a file asked for as older is written without.
  options.objectStreams = version >= 5;
  options.identifierSeed = outputFile_.toStdString();
  return options;
}

QByteArray PdfDocument::writeToMemory() {
  requireDocument("writeToMemory");
  flushPage();
  finishFonts();
  QByteArray bytes;
  PdfFileWriter(*out_, writeOptions(), [&](const char* data, size_t size) {
    bytes.append(data, qsizetype(size));
    return true;
  }).write();
  return bytes;
}

bool PdfDocument::CloseFile() {
  try {
    requireDocument("CloseFile");
    if (outputFile_.isEmpty())
      return failBool(ErrorKind::Value, QStringLiteral("CloseFile: no output file was given."));
    if (failed_) {
      const QString target = outputFile_;
      resetDocument();
      return failBool(ErrorKind::File,
                      QStringLiteral("The PDF file \"%1\" was not written because of an earlier error.").arg(target));
    }
    flushPage();
    finishFonts();
    if (pageWriter_) {
      closePageWriter();
      resetDocument();
      return true;
    }
    platform::CheckedSaveFile file(outputFile_);
    if (!file.open()) {
      if (file.diskFull()) throw notWritten(outputFile_, file);
      throw PdfException(
          ErrorKind::File,
          QStringLiteral("The PDF file \"%1\" cannot be created: %2").arg(outputFile_, file.errorString()),
          codes::kFileFailure);
    }
    const bool written = PdfFileWriter(*out_, writeOptions(), [&](const char* data, size_t size) {
                           return file.write(data, qint64(size));
                         }).write();
    if (!written || !(saveBatch_ ? file.commitInto(*saveBatch_) : file.commit())) throw notWritten(outputFile_, file);
    resetDocument();
    return true;
  } catch (...) {
    reportCurrentException("CloseFile");
    // The document cannot be written; nothing is left under its name.
    resetDocument();
    return false;
  }
}

void PdfDocument::closePageWriter() {
  PageWriter& w = *pageWriter_;
  // A document with no page ended yet opens its file now.
  if (!w.writer && !w.failure && !w.openFailed && !w.writeFailed) {
    if (!w.tree.isInitialized()) w.tree = out_->getRoot().getKey("/Pages");
    writeEndedPages();
  }
  if (w.failure) std::rethrow_exception(w.failure);
  if (w.openFailed) {
    if (w.file.diskFull()) throw notWritten(outputFile_, w.file);
    throw PdfException(
        ErrorKind::File,
        QStringLiteral("The PDF file \"%1\" cannot be created: %2").arg(outputFile_, w.file.errorString()),
        codes::kFileFailure);
  }
  if (w.writeFailed) throw notWritten(outputFile_, w.file);
  w.tree.replaceKey("/Kids", QPDFObjectHandle::newArray(w.pages));
  w.tree.replaceKey("/Count", QPDFObjectHandle::newInteger((long long)w.pages.size()));
  if (!w.writer->finish() || !(saveBatch_ ? w.file.commitInto(*saveBatch_) : w.file.commit()))
    throw notWritten(outputFile_, w.file);
}

bool PdfDocument::FreePDF() {
  resetDocument();
  return true;
}

double PdfDocument::pageHeight() const {
  if (!currentPage_) return 0;
  auto media = PdfPage(currentPage_->page).box(kMediaBox);
  return media ? media->height() : 0;
}

double PdfDocument::toPdfY(double y, double height) const {
  if (pageCoords_ != 1 || !currentPage_) return y;
  auto media = PdfPage(currentPage_->page).box(kMediaBox);
  const double top = media ? media->Top : 0;
  return top - y - height;
}

bool PdfDocument::setMediaSide(double value, bool width) {
  PdfPage(currentPage_->page)
      .setMediaSide(value, width, currentPage_->ownMediaBox, PdfRect{0, 0, kDefaultPageWidth, kDefaultPageHeight});
  return true;
}

bool PdfDocument::SetPageWidth(double width) {
  PDF_GUARD_BOOL("SetPageWidth", {
    if (!requireOpenPage("SetPageWidth")) return false;
    if (!writable({width}) || width <= 0 || width > kMaxPageSide)
      return failBool(ErrorKind::Value, QStringLiteral("SetPageWidth: %1 is not a valid page width.").arg(width));
    return setMediaSide(width, true);
  })
}

bool PdfDocument::SetPageHeight(double height) {
  PDF_GUARD_BOOL("SetPageHeight", {
    if (!requireOpenPage("SetPageHeight")) return false;
    if (!writable({height}) || height <= 0 || height > kMaxPageSide)
      return failBool(ErrorKind::Value, QStringLiteral("SetPageHeight: %1 is not a valid page height.").arg(height));
    return setMediaSide(height, false);
  })
}

bool PdfDocument::SetPageCoords(int mode) {
  if (mode != 0 && mode != 1)
    return failBool(ErrorKind::Value, QStringLiteral("SetPageCoords: unknown coordinate mode %1.").arg(mode));
  pageCoords_ = mode;
  return true;
}

bool PdfDocument::SetBBox(int box, double left, double bottom, double right, double top){PDF_GUARD_BOOL(
    "SetBBox",
    {
      if (!requireOpenPage("SetBBox")) return false;
      const char* key = boxKey(box);
      if (!key) return failBool(ErrorKind::Value, QStringLiteral("SetBBox: unknown page box %1.").arg(box));
      if (!writable({left, bottom, right, top}) || left == right || bottom == top)
        return failBool(ErrorKind::Value,
                        QStringLiteral("SetBBox: the %1 box is empty or invalid.").arg(QLatin1String(boxName(box))));
      PdfRect r{std::min(left, right), std::min(bottom, top), std::max(left, right), std::max(bottom, top)};
      PdfPage(currentPage_->page).setBox(box, r);
      if (box == kMediaBox) currentPage_->ownMediaBox = false;
      return true;
    })}

std::optional<PdfRect> PdfDocument::GetBBox(int box) const {
  if (!out_ || !currentPage_) return std::nullopt;
  return PdfPage(currentPage_->page).box(box);
}

bool PdfDocument::SetPDFVersion(int version) {
  if (version < 0 || (version > 7 && version != 10))
    return failBool(ErrorKind::Value, QStringLiteral("SetPDFVersion: unknown version %1.").arg(version));
  pdfVersion_ = version;
  return true;
}

bool PdfDocument::checkOpenDocument(const char* operation) {
  if (out_) return true;
  reportError(ErrorKind::Value, QStringLiteral("%1: no document is open.").arg(QLatin1String(operation)),
              codes::kNoOpenDocument);
  return false;
}

bool PdfDocument::SetDocInfo(int kind, const QString& text) {
  PDF_GUARD_BOOL("SetDocInfo", {
    if (!checkOpenDocument("SetDocInfo")) return false;
    static const char* keys[] = {"/Author", "/Creator", "/Keywords", "/Producer", "/Subject", "/Title"};
    if (kind < 0 || kind > 5)
      return failBool(ErrorKind::Value, QStringLiteral("SetDocInfo: unknown entry %1.").arg(kind));
    QPDFObjectHandle trailer = out_->getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = out_->makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    info.replaceKey(keys[kind], QPDFObjectHandle::newUnicodeString(text.toStdString()));
    return true;
  })
}

bool PdfDocument::SetTrapped(bool trapped) {
  PDF_GUARD_BOOL("SetTrapped", {
    if (!checkOpenDocument("SetTrapped")) return false;
    QPDFObjectHandle trailer = out_->getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = out_->makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Trapped", QPDFObjectHandle::newName(trapped ? "/True" : "/False"));
    return true;
  })
}

bool PdfDocument::SetViewerPreferences(int preferences, int) {
  PDF_GUARD_BOOL("SetViewerPreferences", {
    if (!checkOpenDocument("SetViewerPreferences")) return false;
    QPDFObjectHandle root = out_->getRoot();
    QPDFObjectHandle prefs = root.getKey("/ViewerPreferences");
    if (!prefs.isDictionary()) {
      prefs = QPDFObjectHandle::newDictionary();
      root.replaceKey("/ViewerPreferences", prefs);
    }
    static const std::pair<int, const char*> flags[] = {
        {kVpHideToolbar, "/HideToolbar"}, {kVpHideMenubar, "/HideMenubar"},   {kVpHideWindowUI, "/HideWindowUI"},
        {kVpFitWindow, "/FitWindow"},     {kVpCenterWindow, "/CenterWindow"}, {kVpDisplayDocTitle, "/DisplayDocTitle"}};
    for (const auto& [bit, key] : flags)
      if (preferences & bit) prefs.replaceKey(key, QPDFObjectHandle::newBool(true));
    return true;
  })
}

bool PdfDocument::SetPageLayout(int layout) {
  PDF_GUARD_BOOL("SetPageLayout", {
    if (!checkOpenDocument("SetPageLayout")) return false;
    static const char* names[] = {"/SinglePage",     "/OneColumn",   "/TwoColumnLeft",
                                  "/TwoColumnRight", "/TwoPageLeft", "/TwoPageRight"};
    if (layout < 0 || layout > 5)
      return failBool(ErrorKind::Value, QStringLiteral("SetPageLayout: unknown layout %1.").arg(layout));
    out_->getRoot().replaceKey("/PageLayout", QPDFObjectHandle::newName(names[layout]));
    return true;
  })
}

bool PdfDocument::SetPageMode(int mode) {
  PDF_GUARD_BOOL("SetPageMode", {
    if (!checkOpenDocument("SetPageMode")) return false;
    static const char* names[] = {"/UseNone", "/UseOutlines", "/UseThumbs", "/FullScreen", "/UseOC", "/UseAttachments"};
    if (mode < 0 || mode > 5)
      return failBool(ErrorKind::Value, QStringLiteral("SetPageMode: unknown mode %1.").arg(mode));
    out_->getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName(names[mode]));
    return true;
  })
}

bool PdfDocument::SetGStateFlags(int, bool) { return true; }
bool PdfDocument::SetSaveNewImageFormat(bool) { return true; }
bool PdfDocument::SetUseTransparency(bool value) {
  // Read by InsertImageEx: without transparency an image's alpha is
  // flattened onto white instead of becoming a soft mask.
  useTransparency_ = value;
  return true;
}

bool PdfDocument::AddFontSearchPath(const QString& folder, bool recursive) {
  if (!QFileInfo(folder).isDir())
    return failBool(ErrorKind::Warning, QStringLiteral("The font folder \"%1\" does not exist.").arg(folder));
  const QString path = QFileInfo(folder).absoluteFilePath();
  if (!fontSearchPaths_.contains(path)) {
    fontSearchPaths_.append(path);
    fontSearchRecursive_.push_back(recursive);
  }
  return true;
}

bool PdfDocument::AddOutputIntent(const QString& iccFile) {
  PDF_GUARD_BOOL("AddOutputIntent", {
    if (!checkOpenDocument("AddOutputIntent")) return false;
    QFile file(iccFile);
    const QString name = QFileInfo(iccFile).fileName();
    if (!file.open(QIODevice::ReadOnly))
      return failBool(ErrorKind::File, QStringLiteral("The ICC profile \"%1\" cannot be read.").arg(iccFile));
    // Profiles are kilobytes to a few megabytes; anything far larger is not one.
    if (file.size() < 132 || file.size() > (64 << 20))
      return failBool(ErrorKind::File, QStringLiteral("\"%1\" is not an ICC profile.").arg(name));
    const QByteArray data = file.readAll();
    const auto be32 = [&](int at) {
      return (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16) |
             (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
    };
    if (data.mid(36, 4) != "acsp" || be32(0) > quint32(data.size()) || be32(0) < 132)
      return failBool(ErrorKind::File, QStringLiteral("\"%1\" is not an ICC profile.").arg(name));
    const QByteArray space = data.mid(16, 4);
    int n = 0;
    const char* alternate = nullptr;
    if (space == "RGB ")
      n = 3, alternate = "/DeviceRGB";
    else if (space == "CMYK")
      n = 4, alternate = "/DeviceCMYK";
    else if (space == "GRAY")
      n = 1, alternate = "/DeviceGray";
    else
      return failBool(ErrorKind::Value,
                      QStringLiteral("The ICC profile \"%1\" is not a gray, RGB or CMYK profile.").arg(name));
    QPDFObjectHandle profile = out_->newStream(data.toStdString());
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(n));
    profile.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(alternate));
    const std::string condition = QFileInfo(iccFile).completeBaseName().toStdString();
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
    intent.replaceKey("/OutputCondition", QPDFObjectHandle::newUnicodeString(condition));
    intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newUnicodeString(condition));
    intent.replaceKey("/Info", QPDFObjectHandle::newUnicodeString(condition));
    intent.replaceKey("/DestOutputProfile", profile);
    // One output intent per document: a second call replaces the first.
    out_->getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray({out_->makeIndirectObject(intent)}));
    return true;
  })
}

bool PdfDocument::DeleteAcroForm() {
  PDF_GUARD_BOOL("DeleteAcroForm", {
    if (!checkOpenDocument("DeleteAcroForm")) return false;
    out_->getRoot().removeKey("/AcroForm");
    for (QPDFObjectHandle page : out_->getAllPages()) {
      QPDFObjectHandle annots = page.getKey("/Annots");
      if (!annots.isArray()) continue;
      std::vector<QPDFObjectHandle> kept;
      for (QPDFObjectHandle a : annots.getArrayAsVector())
        if (!(a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/Widget"))) kept.push_back(a);
      if (kept.empty())
        page.removeKey("/Annots");
      else
        page.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
    }
    return true;
  })
}

bool PdfDocument::DeleteJavaScripts() {
  PDF_GUARD_BOOL("DeleteJavaScripts", {
    if (!checkOpenDocument("DeleteJavaScripts")) return false;
    QPDFObjectHandle root = out_->getRoot();
    QPDFObjectHandle names = root.getKey("/Names");
    if (names.isDictionary()) names.removeKey("/JavaScript");
    QPDFObjectHandle open = root.getKey("/OpenAction");
    if (open.isDictionary() && open.getKey("/S").isNameAndEquals("/JavaScript")) root.removeKey("/OpenAction");
    root.removeKey("/AA");
    for (QPDFObjectHandle page : out_->getAllPages()) {
      page.removeKey("/AA");
      QPDFObjectHandle annots = page.getKey("/Annots");
      if (!annots.isArray()) continue;
      for (QPDFObjectHandle a : annots.getArrayAsVector()) {
        if (!a.isDictionary()) continue;
        a.removeKey("/AA");
        QPDFObjectHandle action = a.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/JavaScript")) a.removeKey("/A");
      }
    }
    return true;
  })
}

int PdfDocument::TextAnnot(double x, double y, double width, double height, const QString& author, const QString& text,
                           int icon, bool open) {
  PDF_GUARD_INT("TextAnnot", {
    if (!requireOpenPage("TextAnnot")) return codes::kGeneralFailure;
    if (!writable({x, y, width, height}) || width <= 0 || height <= 0)
      return reportError(ErrorKind::Value, QStringLiteral("TextAnnot: invalid rectangle."), codes::kBadArgument);
    static const char* icons[] = {"/Comment", "/Help", "/Insert", "/Key", "/NewParagraph", "/Note", "/Paragraph"};
    const char* iconName = (icon >= 0 && icon <= 6) ? icons[icon] : "/Note";
    PdfRect r{x, toPdfY(y, height), x + width, toPdfY(y, height) + height};
    // A note placed partly above or beside the page would open where nobody
    // sees it: keep it on the page.
    if (auto media = PdfPage(currentPage_->page).box(kMediaBox)) {
      const double dx = std::max(0.0, r.Right - media->Right), dy = std::max(0.0, r.Top - media->Top);
      r = {r.Left - dx, r.Bottom - dy, r.Right - dx, r.Top - dy};
      const double ux = std::max(0.0, media->Left - r.Left), uy = std::max(0.0, media->Bottom - r.Bottom);
      r = {r.Left + ux, r.Bottom + uy, r.Right + ux, r.Top + uy};
    }
    QPDFObjectHandle note = out_->makeIndirectObject(QPDFObjectHandle::newDictionary());
    note.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    note.replaceKey("/Subtype", QPDFObjectHandle::newName("/Text"));
    note.replaceKey("/Rect", rectObject({r.Left, r.Top - 20, r.Left + 20, r.Top}));
    note.replaceKey("/T", QPDFObjectHandle::newUnicodeString(author.toStdString()));
    note.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(text.toStdString()));
    note.replaceKey("/Name", QPDFObjectHandle::newName(iconName));
    note.replaceKey("/Open", QPDFObjectHandle::newBool(open));
    note.replaceKey("/P", currentPage_->page);
    QPDFObjectHandle popup = out_->makeIndirectObject(QPDFObjectHandle::newDictionary());
    popup.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    popup.replaceKey("/Subtype", QPDFObjectHandle::newName("/Popup"));
    popup.replaceKey("/Rect", rectObject(r));
    popup.replaceKey("/Parent", note);
    popup.replaceKey("/Open", QPDFObjectHandle::newBool(open));
    popup.replaceKey("/P", currentPage_->page);
    note.replaceKey("/Popup", popup);
    QPDFObjectHandle annots = currentPage_->page.getKey("/Annots");
    if (!annots.isArray()) {
      annots = QPDFObjectHandle::newArray();
      currentPage_->page.replaceKey("/Annots", annots);
    }
    annots.appendItem(note);
    annots.appendItem(popup);
    return annotCount_++;
  })
}

// ---------------------------------------------------------------------------
// Import

bool PdfDocument::SetImportFlags(std::uint32_t flags) {
  importFlags_ = flags;
  return true;
}

bool PdfDocument::SetImportFlags2(std::uint32_t flags) {
  importFlags2_ = flags;
  return true;
}

int PdfDocument::OpenImportFile(const QString& file, int, const QString& password) {
  import_.reset();
  PDF_GUARD_INT("OpenImportFile", {
    // The imposition opens the same files cell after cell: a path seen before
    // finds its parsed source without touching the file system.
    auto known = sourcesByGivenPath_.find(file);
    if (known != sourcesByGivenPath_.end() && password == known->second->password()) {
      import_ = known->second;
      return import_->id();
    }
    // Parsed for an earlier document of the run: this document keeps it too.
    auto keptGiven = keptByGivenPath_.find(file);
    if (keptGiven != keptByGivenPath_.end() && password == keptGiven->second->password())
      return takeKeptSource(file, keptGiven->second);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
      return reportError(ErrorKind::File, QStringLiteral("The PDF file \"%1\" does not exist.").arg(file),
                         codes::kFileFailure);
    const QString key = info.canonicalFilePath();
    auto found = sources_.find(key);
    if (found != sources_.end() && found->second->password() == password) {
      import_ = found->second;
      sourcesByGivenPath_[file] = import_;
      return import_->id();
    }
    auto kept = keptSources_.find(key);
    if (kept != keptSources_.end() && kept->second->password() == password) return takeKeptSource(file, kept->second);
    import_ = std::make_shared<PdfImportSource>(nextSourceId_++, key, password, allSources_.size() < kMaxOpenSources);
    addSource(file, import_);
    return import_->id();
  })
}

void PdfDocument::KeepSourcesBetweenDocuments(bool keep) {
  keepSources_ = keep;
  if (keep) return;
  keptSources_.clear();
  keptByGivenPath_.clear();
}

int PdfDocument::takeKeptSource(const QString& file, const std::shared_ptr<PdfImportSource>& source) {
  import_ = source;
  if (!sources_.count(source->path())) allSources_.push_back(source);
  sources_[source->path()] = source;
  sourcesByGivenPath_[file] = source;
  sourceVersion_ = std::max(sourceVersion_, source->minorVersion());
  return source->id();
}

void PdfDocument::addSource(const QString& file, const std::shared_ptr<PdfImportSource>& source) {
  allSources_.push_back(source);
  sources_[source->path()] = source;
  sourcesByGivenPath_[file] = source;
  sourceVersion_ = std::max(sourceVersion_, source->minorVersion());
  if (!source->repairs().empty())
    reportError(ErrorKind::Warning,
                QStringLiteral("The PDF file \"%1\" is damaged and was repaired while reading (%2). Check the pages "
                               "taken from it.")
                    .arg(QFileInfo(file).fileName(), QString::fromStdString(source->repairs().front())),
                0);
}

bool PdfDocument::BuildOnImportFile(const QString& file, QString* why) {
  // A source built on is changed past reuse: never one kept for later
  // documents.
  if (!out_ || keepSources_ || pageWriter_ || currentPage_ || GetPageCount() > 0 || !allSources_.empty() ||
      !templates_.empty() || text_ || images_)
    return false;
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile()) return false;
  std::shared_ptr<PdfImportSource> source;
  try {
    source = std::make_shared<PdfImportSource>(nextSourceId_++, info.canonicalFilePath(), QString(), true);
  } catch (...) {
    // OpenImportFile tells of the file when the caller opens it.
    return false;
  }
  try {
    QPDF& base = source->pdf();
    // The pages keep what they inherit once they leave their own tree.
    try {
      pushInheritedOnce(*source, 0);
    } catch (const PdfException& e) {
      if (why) *why = e.error().message;
      return false;
    }
    QPDFObjectHandle pages = base.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Kids [] /Count 0 >>"));
    QPDFObjectHandle root = base.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Catalog >>"));
    root.replaceKey("/Pages", pages);
    // Only what the new catalog reaches is written: the file's own catalog,
    // pages, document information and encryption stay behind.
    QPDFObjectHandle trailer = base.getTrailer();
    for (const std::string& key : trailer.getKeys()) trailer.removeKey(key);
    trailer.replaceKey("/Root", root);
    // The writer puts its own count where the trailer has one.
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));
    base.updateAllPagesCache();
  } catch (...) {
    return false;
  }
  out_ = source->sharedPdf();
  addSource(file, source);
  return true;
}

int PdfDocument::GetInPageCount() const { return import_ ? import_->pageCount() : 0; }

std::optional<PdfRect> PdfDocument::GetInBBox(int page, int box) const {
  if (!import_ || page < 1 || page > import_->pageCount()) return std::nullopt;
  try {
    if (PageCopier* copier = copierOf(*import_)) copier->readAgainIfDropped(page);
    return PdfPage(import_->page(page)).box(box);
  } catch (const PdfException& e) {
    reportPageTreeDamage(e, page);
    return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

int PdfDocument::GetInRotate(int page) const {
  if (!import_ || page < 1 || page > import_->pageCount()) return 0;
  try {
    if (PageCopier* copier = copierOf(*import_)) copier->readAgainIfDropped(page);
    return PdfPage(import_->page(page)).rotation();
  } catch (const PdfException& e) {
    reportPageTreeDamage(e, page);
    return 0;
  } catch (...) {
    return 0;
  }
}

std::optional<ContentVerdict> PdfDocument::GetInContents(int page) {
  if (!import_ || page < 1 || page > import_->pageCount()) return std::nullopt;
  try {
    if (PageCopier* copier = copierOf(*import_)) copier->readAgainIfDropped(page);
    return contentsOf(*import_, page);
  } catch (const PdfException& e) {
    reportPageTreeDamage(e, page);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return std::nullopt;
  }
}

ContentVerdict PdfDocument::contentsOf(PdfImportSource& source, int page) {
  SourceStore& store = SourceStore::shared();
  if (std::optional<ContentVerdict> known = store.knownContent(source.stamp(), page)) return *known;
  const ContentVerdict found =
      source.readContents(page, [&](int n) { return store.knownContent(source.stamp(), n).has_value(); });
  store.keepContent(source.stamp(), page, found);
  return found;
}

void PdfDocument::tellContents(PdfImportSource& source, int page, const ContentVerdict& verdict) {
  if (verdict.sound() || !toldContents_.insert({source.id(), page}).second) return;
  reportError(PdfError{ErrorKind::Warning, 0, ContentProblemText(verdict, page, QFileInfo(source.path()).fileName()),
                       source.path(), page, verdict.stream});
}

void PdfDocument::reportPageTreeDamage(const PdfException& e, int page) const {
  // A page the file's tree cannot give (it leads back into itself, or
  // counts pages it does not hold) is the file's damage, not a page without
  // a box: the caller's error handler hears it in the file's words. The
  // record of the last error is the document's own, whatever the query.
  if (e.error().kind != ErrorKind::File) return;
  PdfException placed = e;
  placed.at(import_->path(), page);
  const_cast<PdfDocument*>(this)->reportError(placed.error());
}

bool PdfDocument::CloseImportFile() {
  import_.reset();
  return true;
}

int PdfDocument::importTemplate(PdfImportSource& source, int pageNumber, int box) {
  // Whatever fails while a page is taken in is told with the file, the page
  // and the object it was met in.
  const auto pageObject = [&] {
    try {
      const QPDFObjGen og = source.page(pageNumber).getObjGen();
      return PdfObjectRef{og.getObj(), og.getGen()};
    } catch (...) {
      return PdfObjectRef{};
    }
  };
  // What qpdf put right on its way is not left to the next page: a page
  // whose objects are not where the file says comes in empty, and is told.
  const auto repairs = [&] { return source.pdf().getWarnings(); };
  try {
    std::optional<ContentVerdict> content;
    const int handle = templateFor(source, pageNumber, box, &content);
    const std::vector<QPDFExc> repaired = repairs();
    if (!repaired.empty()) {
      // qpdf's last word is what its repair came to ("recovered stream
      // length", "not found after regenerating"); the first object it
      // names is the one damaged.
      PdfObjectRef object;
      for (const QPDFExc& w : repaired)
        if (!object.known()) object = objectNamed(w.getObject());
      if (!object.known()) object = pageObject();
      reportError(PdfError{ErrorKind::Warning, 0,
                           QStringLiteral("The page is damaged and was repaired while it was taken in (%1). Check it.")
                               .arg(QString::fromStdString(repaired.back().getMessageDetail())),
                           source.path(), pageNumber, object});
    }
    if (content) tellContents(source, pageNumber, *content);
    return handle;
  } catch (PdfException& e) {
    e.at(source.path(), pageNumber, pageObject());
    repairs();
    throw;
  } catch (const QPDFExc& e) {
    PdfError err = qpdfError(e, codes::kFileFailure);
    if (!err.object.known()) err.object = pageObject();
    repairs();
    err.file = source.path();
    err.page = pageNumber;
    throw PdfException(std::move(err));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    PdfError err{ErrorKind::Value, codes::kGeneralFailure, QString::fromUtf8(e.what()), source.path(), pageNumber,
                 pageObject()};
    repairs();
    throw PdfException(std::move(err));
  }
}

int PdfDocument::templateFor(PdfImportSource& source, int pageNumber, int box, std::optional<ContentVerdict>* content) {
  const auto key = std::make_tuple(source.id(), pageNumber, box);
  if (pageWriter_ && source.sharedPdf() == out_ && pageNumber >= 1 && pageNumber <= pageWriter_->releasedThrough)
    throw PdfException(ErrorKind::Value,
                       QStringLiteral("Page %1 of \"%2\" was let go and cannot be imported again.")
                           .arg(pageNumber)
                           .arg(QFileInfo(source.path()).fileName()),
                       codes::kBadArgument);
  auto cached = templateCache_.find(key);
  if (cached != templateCache_.end()) return cached->second;

  // Contents, resources and transparency group cross over through the one
  // copier qpdf keeps for the source file, so fonts shared by pages are
  // copied once. A document built inside the source takes them where they
  // lie.
  const bool inPlace = source.sharedPdf() == out_;
  // A document written as its pages end copies with its own copier.
  const bool streamed = !inPlace && pageWriter_;
  // qpdf's copies read their stream data from the source when written: it
  // must stay parsed as it is.
  if (!inPlace && !streamed) readByQpdf_.insert(source.id());
  TemplateCopying copying{*out_, inPlace, {}, nullptr, formStreams_};
  PageCopier* copier = nullptr;
  if (streamed) {
    copier = &copierFor(source);
    copier->readAgainIfDropped(pageNumber);
    copying.copy = [copier](QPDFObjectHandle object) { return copier->copy(object); };
    copying.unwritten = &copier->unwritten();
  }
  // Contents that do not decode whole go into the form as far as they
  // decode, which every reader can read: a stream no reader can decode
  // fails some on the whole file.
  const ContentVerdict verdict = contentsOf(source, pageNumber);
  copying.decodeContents = verdict.fault == ContentVerdict::Fault::Undecodable;
  if (copier) copier->beginPage();
  const PageTemplate made = [&] {
    try {
      return ImportPageTemplate(source, pageNumber, box, copying);
    } catch (...) {
      if (copier) copier->takeBackPage();
      throw;
    }
  }();
  if (content) *content = verdict;
  const int handle = int(templates_.size());
  templates_.push_back({made.form, made.width, made.height, made.ownData});
  templateCache_[key] = handle;
  if (inPlace) templatesByPage_[pageNumber].push_back(handle);
  return handle;
}

int PdfDocument::ImportPage(int page, int box) {
  PDF_GUARD_INT("ImportPage", {
    requireDocument("ImportPage");
    return importTemplate(requireImport("ImportPage"), page, box);
  })
}

double PdfDocument::GetTemplWidth(int handle) const {
  return handle >= 0 && handle < int(templates_.size()) ? templates_[size_t(handle)].width : 0;
}

double PdfDocument::GetTemplHeight(int handle) const {
  return handle >= 0 && handle < int(templates_.size()) ? templates_[size_t(handle)].height : 0;
}

int PdfDocument::ImportPageEx(int page, double scaleX, double scaleY) {
  PDF_GUARD_INT("ImportPageEx", {
    requireDocument("ImportPageEx");
    if (!requireOpenPage("ImportPageEx")) return codes::kGeneralFailure;
    if (!writable({scaleX, scaleY}) || scaleX <= 0 || scaleY <= 0)
      return reportError(ErrorKind::Value, QStringLiteral("ImportPageEx: invalid scale."), codes::kBadArgument);
    const int handle = importTemplate(requireImport("ImportPageEx"), page, kMediaBox);
    const Template& t = templates_[size_t(handle)];
    const double w = t.width * scaleX, h = t.height * scaleY;
    OpenPage& p = *currentPage_;
    if (p.content.empty() && p.page.getKey("/Contents").isNull()) {
      // An empty page takes the size of the page imported onto it.
      p.page.replaceKey("/MediaBox", rectObject({0, 0, w, h}));
    }
    placeTemplate(handle, 0, 0, w, h);
    return handle;
  })
}

int PdfDocument::ImportPDFFile(int destPage, double scaleX, double scaleY) {
  PDF_GUARD_INT("ImportPDFFile", {
    requireDocument("ImportPDFFile");
    PdfImportSource& source = requireImport("ImportPDFFile");
    if (pageWriter_)
      return reportError(ErrorKind::Value,
                         QStringLiteral("ImportPDFFile: the pages of this document are made one by one."),
                         codes::kBadArgument);
    if (!writable({scaleX, scaleY}) || scaleX <= 0 || scaleY <= 0)
      return reportError(ErrorKind::Value, QStringLiteral("ImportPDFFile: invalid scale."), codes::kBadArgument);
    flushPage();
    const bool unscaled = scaleX == 1.0 && scaleY == 1.0;
    if (unscaled) pushInheritedOnce(source, 0);
    int count = 0;
    for (int n = 1; n <= source.pageCount(); ++n) {
      const auto& pages = out_->getAllPages();
      const int at = std::max(1, destPage) - 1 + count;  // position of the new page, from 0
      if (unscaled) {
        QPDFObjectHandle page = source.page(n);
        if (at < int(pages.size()))
          out_->addPageAt(page, true, pages[size_t(at)]);
        else
          out_->addPage(page, false);
        tellContents(source, n, contentsOf(source, n));
      } else {
        const int handle = importTemplate(source, n, kMediaBox);
        const Template& t = templates_[size_t(handle)];
        QPDFObjectHandle page = out_->makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
        page.replaceKey("/MediaBox", rectObject({0, 0, t.width * scaleX, t.height * scaleY}));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        if (at < int(pages.size()))
          out_->addPageAt(page, true, pages[size_t(at)]);
        else
          out_->addPage(page, false);
        beginPage(page);
        placeTemplate(handle, 0, 0, t.width * scaleX, t.height * scaleY);
        flushPage();
      }
      ++count;
    }
    return count;
  })
}

int PdfDocument::ImportPageAsPage(int page) {
  PDF_GUARD_INT("ImportPageAsPage", {
    requireDocument("ImportPageAsPage");
    PdfImportSource& source = requireImport("ImportPageAsPage");
    if (pageWriter_)
      return reportError(ErrorKind::Value,
                         QStringLiteral("ImportPageAsPage: the pages of this document are made one by one."),
                         codes::kBadArgument);
    if (page < 1 || page > source.pageCount())
      return reportError(
          ErrorKind::Value,
          QStringLiteral("Page %1 of \"%2\" does not exist.").arg(page).arg(QFileInfo(source.path()).fileName()),
          codes::kBadArgument);
    flushPage();
    pushInheritedOnce(source, page);
    // qpdf copies a foreign page whole and gives a page added twice its own
    // page object.
    // Taken as it stands, whatever its contents hold, and told; of contents
    // that do not decode whole, or hold what is no stream, it holds what
    // decodes, so that the file holds nothing some reader cannot decode and
    // fails the whole file on. They are decoded before the page goes in: a
    // page whose contents cannot be is not taken half made.
    const ContentVerdict content = contentsOf(source, page);
    QPDFObjectHandle taken = source.page(page);
    std::optional<std::string> decoded;
    if (content.fault == ContentVerdict::Fault::Undecodable || content.fault == ContentVerdict::Fault::NotContents)
      decoded = DecodedPageContents(taken.getKey("/Contents"), page, source.path(), true);
    out_->addPage(taken, false);
    if (decoded) {
      QPDFObjectHandle added = out_->getAllPages().back();
      added.replaceKey("/Contents", out_->newStream(*decoded));
    }
    tellContents(source, page, content);
    return GetPageCount();
  })
}

namespace {

std::optional<PdfRect> rectOf(QPDFObjectHandle value) {
  if (!value.isArray() || value.getArrayNItems() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i)
    if (!value.getArrayItem(i).getValueAsNumber(v[i]) || !std::isfinite(v[i])) return std::nullopt;
  return PdfRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

bool isLink(QPDFObjectHandle annot) {
  return annot.isDictionary() && annot.getKey("/Subtype").isNameAndEquals("/Link");
}

// Where a link leads inside its document: its destination as written (an
// array, or a name to look up), or null for a web link or another action.
QPDFObjectHandle linkDestination(QPDFObjectHandle link) {
  QPDFObjectHandle dest = link.getKey("/Dest");
  if (dest.isNull()) {
    QPDFObjectHandle action = link.getKey("/A");
    if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo")) dest = action.getKey("/D");
  }
  return dest;
}

// The left and top edges of a view on the page, once turned: an edge the
// view names may turn into its right or bottom edge, which a destination
// cannot name; the viewer then keeps its own.
struct ViewEdges {
  std::optional<double> left, top;
};
ViewEdges turnEdges(const PdfRect& m, int clockwise, std::optional<double> left, std::optional<double> top) {
  switch (clockwise) {
    case 90:  // the left edge becomes the top, the top the right
      return {std::nullopt, left ? std::optional<double>(m.Right - *left) : std::nullopt};
    case 180:
      return {};
    case 270:  // the top edge becomes the left, the left the bottom
      return {top ? std::optional<double>(m.Top - *top) : std::nullopt, std::nullopt};
    default:
      return {left ? std::optional<double>(*left - m.Left) : std::nullopt,
              top ? std::optional<double>(*top - m.Bottom) : std::nullopt};
  }
}

QPDFObjectHandle coordinate(std::optional<double> v) { return v ? numberObject(*v) : QPDFObjectHandle::newNull(); }

// The explicit destination `dest` on `target`, the page made from its page
// turned `clockwise`; null when `dest` names no view.
QPDFObjectHandle turnedDestination(QPDFObjectHandle dest, QPDFObjectHandle target, const PdfRect& m, int clockwise) {
  if (!dest.isArray() || dest.getArrayNItems() < 2 || !dest.getArrayItem(1).isName())
    return QPDFObjectHandle::newNull();
  const std::string kind = dest.getArrayItem(1).getName();
  auto number = [&dest](int i) -> std::optional<double> {
    double v = 0;
    if (i < dest.getArrayNItems() && dest.getArrayItem(i).getValueAsNumber(v) && std::isfinite(v)) return v;
    return std::nullopt;
  };
  const bool quarter = clockwise == 90 || clockwise == 270;
  QPDFObjectHandle out = QPDFObjectHandle::newArray();
  out.appendItem(target);
  if (kind == "/XYZ") {
    const ViewEdges e = turnEdges(m, clockwise, number(2), number(3));
    out.appendItem(QPDFObjectHandle::newName("/XYZ"));
    out.appendItem(coordinate(e.left));
    out.appendItem(coordinate(e.top));
    const std::optional<double> zoom = number(4);
    out.appendItem(zoom ? numberObject(*zoom) : QPDFObjectHandle::newNull());
  } else if (kind == "/FitH" || kind == "/FitBH") {
    // A fit to the width names its top edge, which a quarter turn stands up.
    const ViewEdges e = turnEdges(m, clockwise, std::nullopt, number(2));
    const bool bounding = kind == "/FitBH";
    out.appendItem(
        QPDFObjectHandle::newName(quarter ? (bounding ? "/FitBV" : "/FitV") : (bounding ? "/FitBH" : "/FitH")));
    out.appendItem(coordinate(quarter ? e.left : e.top));
  } else if (kind == "/FitV" || kind == "/FitBV") {
    const ViewEdges e = turnEdges(m, clockwise, number(2), std::nullopt);
    const bool bounding = kind == "/FitBV";
    out.appendItem(
        QPDFObjectHandle::newName(quarter ? (bounding ? "/FitBH" : "/FitH") : (bounding ? "/FitBV" : "/FitV")));
    out.appendItem(coordinate(quarter ? e.top : e.left));
  } else if (kind == "/FitR") {
    const std::optional<double> l = number(2), b = number(3), r = number(4), t = number(5);
    if (!l || !b || !r || !t) return QPDFObjectHandle::newNull();
    const PdfRect turned =
        turnRect(m, clockwise, {std::min(*l, *r), std::min(*b, *t), std::max(*l, *r), std::max(*b, *t)});
    out.appendItem(QPDFObjectHandle::newName("/FitR"));
    for (double v : {turned.Left, turned.Bottom, turned.Right, turned.Top}) out.appendItem(numberObject(v));
  } else if (kind == "/Fit" || kind == "/FitB") {
    out.appendItem(dest.getArrayItem(1));
  } else {
    return QPDFObjectHandle::newNull();
  }
  return out;
}

// The matrix `m` followed by a turn of `clockwise` degrees about the origin.
std::array<double, 6> thenTurned(const std::array<double, 6>& m, int clockwise) {
  double a = 1, b = 0, c = 0, d = 1;  // x' = a x + c y, y' = b x + d y
  switch (clockwise) {
    case 90:
      a = 0, b = -1, c = 1, d = 0;
      break;
    case 180:
      a = -1, d = -1;
      break;
    case 270:
      a = 0, b = 1, c = -1, d = 0;
      break;
    default:
      break;
  }
  return {m[0] * a + m[1] * c, m[0] * b + m[1] * d, m[2] * a + m[3] * c,
          m[2] * b + m[3] * d, m[4] * a + m[5] * c, m[4] * b + m[5] * d};
}

}  // namespace

QPDFObjectHandle PdfDocument::turnedAppearance(QPDFObjectHandle stream, int clockwise) {
  const auto key = std::make_pair(stream.getObjGen(), clockwise);
  if (stream.isIndirect()) {
    auto known = turnedAppearances_.find(key);
    if (known != turnedAppearances_.end()) return known->second;
  }
  // A viewer fits the appearance's box, once through its matrix, to the
  // link's area: turned in its matrix, the drawing fills the turned area
  // the way it filled the first.
  std::array<double, 6> m{1, 0, 0, 1, 0, 0};
  QPDFObjectHandle matrix = stream.getDict().getKey("/Matrix");
  if (matrix.isArray() && matrix.getArrayNItems() == 6)
    for (int i = 0; i < 6; ++i)
      if (!matrix.getArrayItem(i).getValueAsNumber(m[size_t(i)]) || !std::isfinite(m[size_t(i)]))
        m = {1, 0, 0, 1, 0, 0};
  const std::array<double, 6> t = thenTurned(m, clockwise);
  // A copy of its own, the data taken as it is (qpdf's stream copy keeps
  // the first stream for its data, which the document cannot free).
  QPDFObjectHandle copy = out_->newStream();
  QPDFObjectHandle dict = stream.getDict();
  copy.replaceStreamData(stream.getRawStreamData(), dict.getKey("/Filter"), dict.getKey("/DecodeParms"));
  for (auto item : dict.ditems())
    if (item.first != "/Length" && item.first != "/Filter" && item.first != "/DecodeParms")
      copy.getDict().replaceKey(item.first, item.second);
  copy.getDict().replaceKey("/Matrix",
                            QPDFObjectHandle::newArray({numberObject(t[0]), numberObject(t[1]), numberObject(t[2]),
                                                        numberObject(t[3]), numberObject(t[4]), numberObject(t[5])}));
  if (stream.isIndirect()) turnedAppearances_[key] = copy;
  return copy;
}

bool PdfDocument::TurnImportedBoxesAndLinks(int page, int clockwise) {
  PDF_GUARD_BOOL("TurnImportedBoxesAndLinks", {
    if (!requireOpenPage("TurnImportedBoxesAndLinks")) return false;
    PdfImportSource& source = requireImport("TurnImportedBoxesAndLinks");
    // The links and the pages they lead to are the file's own objects only
    // in a document built on it.
    if (source.sharedPdf() != out_)
      return failBool(ErrorKind::Value,
                      QStringLiteral("TurnImportedBoxesAndLinks: the document is not built on the import file."));
    if (page < 1 || page > source.pageCount() || clockwise % 90 != 0)
      return failBool(ErrorKind::Value, QStringLiteral("TurnImportedBoxesAndLinks: page %1 turned %2 degrees cannot be "
                                                       "carried.")
                                            .arg(page)
                                            .arg(clockwise));
    clockwise = ((clockwise % 360) + 360) % 360;
    QPDFObjectHandle from = source.page(page);
    const std::optional<PdfRect> media = PdfPage(from).box(kMediaBox);
    if (!media) return false;
    QPDFObjectHandle to = currentPage_->page;
    PdfPage(to).takeTurnedBoxes(PdfPage(from), *media, clockwise);
    turnedPages_[from.getObjGen()] = {to, *media, clockwise};
    turnedCatalog_ = source.catalog();
    QPDFObjectHandle annots = from.getKey("/Annots");
    if (!annots.isArray()) return true;
    QPDFObjectHandle kept = to.getKey("/Annots");
    if (!kept.isArray()) kept = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle annot : annots.aitems()) {
      if (!isLink(annot)) continue;
      // The file's own link is turned where it lies, as its page is taken
      // where it lies: a manual has tens of thousands, and a new object
      // each costs more than the rest of the turn. A link a page shares
      // with another (or lists twice) is copied for the second, from what
      // it held before its first turn.
      LinkAsRead read{annot.getKey("/Rect"), annot.getKey("/QuadPoints"), annot.getKey("/AP")};
      bool inPlace = annot.isIndirect();
      if (inPlace) {
        auto [carried, first] = carriedLinks_.try_emplace(annot.getObjGen(), read);
        if (!first) read = carried->second, inPlace = false;
      }
      const std::optional<PdfRect> rect = rectOf(read.rect);
      if (!rect) continue;
      QPDFObjectHandle link = inPlace ? annot : out_->makeIndirectObject(annot.shallowCopy());
      link.replaceKey("/Rect", rectObject(turnRect(*media, clockwise, *rect)));
      QPDFObjectHandle quads = read.quads;
      if (quads.isArray() && quads.getArrayNItems() > 0 && quads.getArrayNItems() % 8 == 0) {
        QPDFObjectHandle turned = QPDFObjectHandle::newArray();
        for (int i = 0; i + 1 < quads.getArrayNItems(); i += 2) {
          double x = 0, y = 0;
          quads.getArrayItem(i).getValueAsNumber(x);
          quads.getArrayItem(i + 1).getValueAsNumber(y);
          turnPoint(*media, clockwise, x, y, x, y);
          turned.appendItem(numberObject(x));
          turned.appendItem(numberObject(y));
        }
        link.replaceKey("/QuadPoints", turned);
      } else {
        link.removeKey("/QuadPoints");
      }
      QPDFObjectHandle appearance = read.appearance;
      if (appearance.isDictionary()) {
        QPDFObjectHandle turned = QPDFObjectHandle::newDictionary();
        for (const char* look : {"/N", "/R", "/D"}) {
          QPDFObjectHandle value = appearance.getKey(look);
          if (value.isStream()) {
            turned.replaceKey(look, turnedAppearance(value, clockwise));
          } else if (value.isDictionary()) {
            QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
            for (auto item : value.ditems())
              if (item.second.isStream()) states.replaceKey(item.first, turnedAppearance(item.second, clockwise));
            turned.replaceKey(look, states);
          }
        }
        link.replaceKey("/AP", turned);
      } else {
        link.removeKey("/AP");
      }
      link.replaceKey("/P", to);
      // The structure tree is not carried.
      link.removeKey("/StructParent");
      QPDFObjectHandle dest = linkDestination(annot);
      if (!dest.isNull()) turnedLinks_.push_back({to, link, dest});
      kept.appendItem(link);
    }
    if (kept.getArrayNItems() > 0) to.replaceKey("/Annots", kept);
    return true;
  })
}

void PdfDocument::RetargetTurnedLinks() {
  // Named destinations are looked up in the file's own catalog: the name
  // tree of strings, or the older dictionary of names.
  QPDFObjectHandle names = turnedCatalog_.isDictionary() ? turnedCatalog_.getKey("/Names") : QPDFObjectHandle();
  QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : QPDFObjectHandle();
  QPDFObjectHandle oldDests = turnedCatalog_.isDictionary() ? turnedCatalog_.getKey("/Dests") : QPDFObjectHandle();
  std::optional<QPDFNameTreeObjectHelper> named;
  try {
    if (tree.isDictionary() && out_) named.emplace(tree, *out_);
  } catch (std::exception&) {
  }
  // A manual's links lead to a few names each: each name is looked up once.
  std::map<std::string, QPDFObjectHandle> byName;
  auto explicitDestination = [&](QPDFObjectHandle dest) {
    try {
      if (!dest.isName() && !dest.isString()) return dest.isDictionary() ? dest.getKey("/D") : dest;
      const std::string key = dest.isName() ? dest.getName() : "(" + dest.getStringValue();
      auto known = byName.find(key);
      if (known != byName.end()) return known->second;
      QPDFObjectHandle found = QPDFObjectHandle::newNull();
      if (dest.isName() && oldDests.isDictionary())
        found = oldDests.getKey(dest.getName());
      else if (dest.isString() && named)
        named->findObject(dest.getUTF8Value(), found);
      if (found.isDictionary()) found = found.getKey("/D");
      byName[key] = found;
      return found;
    } catch (std::exception&) {
      return QPDFObjectHandle::newNull();
    }
  };
  std::map<QPDFObjGen, QPDFObjectHandle> pagesLosingLinks;
  std::set<QPDFObjGen> lost;
  for (TurnedLink& t : turnedLinks_) {
    QPDFObjectHandle turned = QPDFObjectHandle::newNull();
    try {
      QPDFObjectHandle dest = explicitDestination(t.dest);
      if (dest.isArray() && dest.getArrayNItems() > 0 && dest.getArrayItem(0).isIndirect()) {
        auto target = turnedPages_.find(dest.getArrayItem(0).getObjGen());
        if (target != turnedPages_.end())
          turned = turnedDestination(dest, target->second.page, target->second.media, target->second.clockwise);
      }
    } catch (std::exception&) {
      // A damaged destination loses its link, not the run.
      turned = QPDFObjectHandle::newNull();
    }
    if (turned.isArray()) {
      t.link.removeKey("/A");
      t.link.replaceKey("/Dest", turned);
      continue;
    }
    // Leads to no page of this document: dropped rather than left pointing
    // at a page that is not written.
    pagesLosingLinks[t.page.getObjGen()] = t.page;
    lost.insert(t.link.getObjGen());
  }
  for (auto& [og, page] : pagesLosingLinks) {
    std::vector<QPDFObjectHandle> rest;
    for (QPDFObjectHandle a : page.getKey("/Annots").aitems())
      if (!(a.isIndirect() && lost.count(a.getObjGen()))) rest.push_back(a);
    if (rest.empty())
      page.removeKey("/Annots");
    else
      page.replaceKey("/Annots", QPDFObjectHandle::newArray(rest));
  }
  turnedLinks_.clear();
  turnedPages_.clear();
  turnedAppearances_.clear();
  turnedCatalog_ = QPDFObjectHandle();
  // The links' first values go with the document's objects: freeing them
  // here would take the run a good part of what it spends on the links.
}

// ---------------------------------------------------------------------------
// Drawing

bool PdfDocument::appendContent(const std::string& operators) {
  if (!requireOpenPage("appendContent")) return false;
  currentPage_->content += operators;
  return true;
}

std::string PdfDocument::addPageResource(const std::string& category, QPDFObjectHandle object,
                                         const std::string& prefix) {
  requireDocument("addPageResource");
  if (!currentPage_) throw PdfException(ErrorKind::Value, QStringLiteral("No page is open."));
  std::map<std::pair<std::string, QPDFObjGen>, std::string>& known = currentPage_->resourceNames;
  const bool indirect = object.isIndirect();
  if (indirect) {
    auto found = known.find({category, object.getObjGen()});
    if (found != known.end()) return found->second;
  }
  QPDFPageObjectHelper helper(currentPage_->page);
  QPDFObjectHandle resources = helper.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    currentPage_->page.replaceKey("/Resources", resources);
  }
  QPDFObjectHandle group = resources.getKey(category);
  if (!group.isDictionary()) {
    group = QPDFObjectHandle::newDictionary();
    resources.replaceKey(category, group);
  }
  const bool own = currentPage_->ownResources;
  if (indirect && !own) {
    for (const auto& [name, value] : group.ditems())
      if (value.isIndirect() && value.getObjGen() == object.getObjGen())
        return known[{category, object.getObjGen()}] = name;
  }
  int& count = currentPage_->entries[category];
  for (int i = own ? count : int(group.getKeys().size());; ++i) {
    std::string name = "/" + prefix + std::to_string(i);
    if (!group.hasKey(name)) {
      group.replaceKey(name, object);
      if (indirect) known[{category, object.getObjGen()}] = name;
      ++count;
      return name;
    }
  }
}

QPDFObjectHandle PdfDocument::initialExtGState() {
  if (!initialExtGState_.isInitialized()) {
    QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
    d.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    d.replaceKey("/OP", QPDFObjectHandle::newBool(false));
    d.replaceKey("/op", QPDFObjectHandle::newBool(false));
    d.replaceKey("/OPM", QPDFObjectHandle::newInteger(0));
    d.replaceKey("/CA", QPDFObjectHandle::newInteger(1));
    d.replaceKey("/ca", QPDFObjectHandle::newInteger(1));
    d.replaceKey("/BM", QPDFObjectHandle::newName("/Normal"));
    d.replaceKey("/SMask", QPDFObjectHandle::newName("/None"));
    d.replaceKey("/AIS", QPDFObjectHandle::newBool(false));
    d.replaceKey("/TK", QPDFObjectHandle::newBool(true));
    initialExtGState_ = out_->makeIndirectObject(d);
  }
  return initialExtGState_;
}

void PdfDocument::placeTemplate(int handle, double x, double y, double width, double height) {
  const Template& t = templates_[size_t(handle)];
  // The numbers first: one that cannot be written leaves the page as it was.
  std::string matrix;
  appendMatrix(matrix, width / t.width, 0, 0, height / t.height, x, toPdfY(y, height));
  const std::string name = addPageResource("/XObject", t.form, "Fm");
  const std::string state = addPageResource("/ExtGState", initialExtGState(), "GS");
  // A form draws in the state its Do finds: a page that paints before it
  // sets a colour of its own would take the white of its cell's knock-out,
  // the width of the last crop mark, or whatever else the sheet drew with.
  // It is given the state a reader gives a page of its own; only the
  // placement's matrix and the caller's clip and turn reach it. Flatness,
  // smoothness, halftones and transfer are the output device's own and are
  // never set here, so they reach the form as the device gives them.
  std::string& c = currentPage_->content;
  c += "q ";
  c += state;
  c += " gs 0 g 0 G 1 w 0 J 0 j 10 M [] 0 d /RelativeColorimetric ri 0 Tc 0 Tw 100 Tz 0 TL 0 Tr 0 Ts ";
  c += matrix;
  c += " cm ";
  c += name;
  c += " Do Q\n";
}

bool PdfDocument::PlaceTemplateEx(int handle, double x, double y, double width, double height) {
  PDF_GUARD_BOOL("PlaceTemplateEx", {
    if (!requireOpenPage("PlaceTemplateEx")) return false;
    if (handle < 0 || handle >= int(templates_.size()))
      return failBool(ErrorKind::Value, QStringLiteral("PlaceTemplateEx: %1 is not a template.").arg(handle));
    if (templates_[size_t(handle)].released)
      return failBool(ErrorKind::Value, QStringLiteral("PlaceTemplateEx: template %1 was let go.").arg(handle));
    if (!writable({x, y, width, height}))
      return failBool(ErrorKind::Value, QStringLiteral("PlaceTemplateEx: the position %1, %2 and size %3 x %4 cannot "
                                                       "be written.")
                                            .arg(x)
                                            .arg(y)
                                            .arg(width)
                                            .arg(height));
    const Template& t = templates_[size_t(handle)];
    if (width == 0 && height == 0)
      width = t.width, height = t.height;
    else if (width == 0)
      width = t.width * height / t.height;
    else if (height == 0)
      height = t.height * width / t.width;
    placeTemplate(handle, x, y, width, height);
    return true;
  })
}

bool PdfDocument::BeginSharedForm() {
  PDF_GUARD_BOOL("BeginSharedForm", {
    if (!requireOpenPage("BeginSharedForm")) return false;
    if (formHost_) return failBool(ErrorKind::Value, QStringLiteral("BeginSharedForm: a form is already begun."));
    if (!currentPage_->pendingPath.empty())
      return failBool(ErrorKind::Value, QStringLiteral("BeginSharedForm: the page has a path not yet painted."));
    OpenPage form;
    // Stands in for the page: the drawing finds the page's size and its own
    // resources here.
    form.page = QPDFObjectHandle::newDictionary();
    if (const std::optional<PdfRect> media = PdfPage(currentPage_->page).box(kMediaBox))
      form.page.replaceKey("/MediaBox", rectObject(*media));
    form.page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    // A form starts in whatever state the page places it in: it sets every
    // colour and width it paints with.
    form.emitted.fill.space = form.emitted.stroke.space = -2;
    form.emitted.lineWidth = -1;
    formHost_ = std::move(*currentPage_);
    currentPage_ = std::move(form);
    return true;
  })
}

void PdfDocument::dropSharedForm() {
  if (!formHost_) return;
  currentPage_ = std::move(*formHost_);
  formHost_.reset();
}

bool PdfDocument::EndSharedForm(int* handle) {
  if (handle) *handle = -1;
  PDF_GUARD_BOOL("EndSharedForm", {
    if (!out_ || !formHost_) return failBool(ErrorKind::Value, QStringLiteral("EndSharedForm: no form is begun."));
    OpenPage form = std::move(*currentPage_);
    dropSharedForm();
    OpenPage& page = *currentPage_;
    page.askedSpaces.insert(form.askedSpaces.begin(), form.askedSpaces.end());
    if (form.content.empty()) return true;
    for (size_t i = 0; i < form.stack.size(); ++i) form.content += "Q\n";
    QPDFObjectHandle resources = form.page.getKey("/Resources");
    std::string key = resources.unparse();
    key += '\n';
    key += form.content;
    auto found = sharedForms_.find(key);
    if (found == sharedForms_.end()) {
      QPDFObjectHandle stream = out_->newStream(form.content);
      QPDFObjectHandle dict = stream.getDict();
      dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
      // The page's size is often set once it is drawn: the form's box holds
      // whatever any page could show.
      const PdfRect box{-4 * kMaxPageSide, -4 * kMaxPageSide, 4 * kMaxPageSide, 4 * kMaxPageSide};
      dict.replaceKey("/BBox", rectObject(box));
      dict.replaceKey("/Resources", out_->makeIndirectObject(resources));
      const int made = int(templates_.size());
      templates_.push_back({stream, box.width(), box.height()});
      sharedFormHandles_.insert(made);
      found = sharedForms_.emplace(std::move(key), made).first;
    }
    if (handle) *handle = found->second;
    placeSharedForm(found->second);
    return true;
  })
}

void PdfDocument::placeSharedForm(int handle) {
  // The form's space is the page's: no matrix, and Do keeps the page's
  // graphics state as it was.
  currentPage_->content += addPageResource("/XObject", templates_[size_t(handle)].form, "Fm") + " Do\n";
}

bool PdfDocument::PlaceSharedForm(int handle) {
  PDF_GUARD_BOOL("PlaceSharedForm", {
    if (!requireOpenPage("PlaceSharedForm")) return false;
    if (formHost_) return failBool(ErrorKind::Value, QStringLiteral("PlaceSharedForm: a form is being drawn."));
    if (!sharedFormHandles_.count(handle))
      return failBool(ErrorKind::Value, QStringLiteral("PlaceSharedForm: %1 is not a shared form.").arg(handle));
    placeSharedForm(handle);
    return true;
  })
}

bool PdfDocument::SaveGraphicState() {
  if (!requireOpenPage("SaveGraphicState")) return false;
  currentPage_->content += "q\n";
  currentPage_->stack.emplace_back(gs_, currentPage_->emitted);
  return true;
}

bool PdfDocument::RestoreGraphicState() {
  if (!requireOpenPage("RestoreGraphicState")) return false;
  if (currentPage_->stack.empty())
    return failBool(ErrorKind::Value, QStringLiteral("RestoreGraphicState: no graphics state was saved."));
  currentPage_->content += "Q\n";
  gs_ = currentPage_->stack.back().first;
  currentPage_->emitted = currentPage_->stack.back().second;
  currentPage_->stack.pop_back();
  return true;
}

bool PdfDocument::RotateCoords(double angle, double originX, double originY) {
  PDF_GUARD_BOOL("RotateCoords", {
    if (!requireOpenPage("RotateCoords")) return false;
    if (!writable({angle, originX, originY}))
      return failBool(ErrorKind::Value, QStringLiteral("RotateCoords: an angle of %1 about %2, %3 cannot be written.")
                                            .arg(angle)
                                            .arg(originX)
                                            .arg(originY));
    rotateCoords(angle, originX, originY);
    return true;
  })
}

void PdfDocument::rotateCoords(double angle, double originX, double originY) {
  double c, s;
  TurnCosSin(angle, c, s);
  const double ox = originX, oy = toPdfY(originY);
  std::string out;
  appendMatrix(out, c, s, -s, c, ox - ox * c + oy * s, oy - ox * s - oy * c);
  out += " cm\n";
  currentPage_->content += out;
}

bool PdfDocument::pathPoint(const char* operation, double x, double y, const char* suffix) {
  PDF_GUARD_BOOL(operation, {
    if (!requireOpenPage(operation)) return false;
    if (!writable({x, y}))
      return failBool(
          ErrorKind::Value,
          QStringLiteral("%1: the point %2, %3 cannot be written.").arg(QLatin1String(operation)).arg(x).arg(y));
    std::string& path = currentPage_->pendingPath;
    if (*suffix == 'l' && path.empty())
      return failBool(ErrorKind::Value, QStringLiteral("%1: no current point.").arg(QLatin1String(operation)));
    std::string p;
    appendNumber(p, x);
    p += ' ';
    appendNumber(p, toPdfY(y));
    p += ' ';
    p += suffix;
    p += '\n';
    path += p;
    return true;
  })
}

bool PdfDocument::MoveTo(double x, double y) { return pathPoint("MoveTo", x, y, "m"); }

bool PdfDocument::LineTo(double x, double y) { return pathPoint("LineTo", x, y, "l"); }

bool PdfDocument::Rectangle(double x, double y, double width, double height, int pathMode) {
  PDF_GUARD_BOOL("Rectangle", {
    if (!requireOpenPage("Rectangle")) return false;
    if (!writable({x, y, width, height}))
      return failBool(ErrorKind::Value, QStringLiteral("Rectangle: the rectangle %1, %2, %3 x %4 cannot be written.")
                                            .arg(x)
                                            .arg(y)
                                            .arg(width)
                                            .arg(height));
    if (pathMode != kPathNoPaint && (pathMode < kPathStroke || pathMode > kPathFillStrokeEvenOdd))
      return failBool(ErrorKind::Value, QStringLiteral("Rectangle: unknown path mode %1.").arg(pathMode));
    std::string p;
    appendNumber(p, x);
    p += ' ';
    appendNumber(p, toPdfY(y, height));
    p += ' ';
    appendNumber(p, width);
    p += ' ';
    appendNumber(p, height);
    p += " re\n";
    currentPage_->pendingPath += p;
    if (pathMode != kPathNoPaint) paintPath(pathMode, false);
    return true;
  })
}

void PdfDocument::paintPath(int pathMode, bool close) {
  OpenPage& p = *currentPage_;
  if (p.pendingPath.empty()) return;
  const bool fill = pathMode == kPathFill || pathMode == kPathFillStroke || pathMode == kPathFillEvenOdd ||
                    pathMode == kPathFillStrokeEvenOdd;
  const bool stroke = pathMode == kPathStroke || pathMode == kPathFillStroke || pathMode == kPathFillStrokeEvenOdd;
  emitPaintState(fill, stroke);
  p.content += p.pendingPath;
  p.pendingPath.clear();
  switch (pathMode) {
    case kPathStroke:
      p.content += close ? "s\n" : "S\n";
      break;
    case kPathFillStroke:
      p.content += close ? "b\n" : "B\n";
      break;
    case kPathFill:
      p.content += close ? "h f\n" : "f\n";
      break;
    case kPathFillEvenOdd:
      p.content += close ? "h f*\n" : "f*\n";
      break;
    case kPathFillStrokeEvenOdd:
      p.content += close ? "b*\n" : "B*\n";
      break;
    default:
      p.content += "n\n";
      break;
  }
}

bool PdfDocument::StrokePath() {
  if (!requireOpenPage("StrokePath")) return false;
  paintPath(kPathStroke, false);
  return true;
}

bool PdfDocument::ClosePath(int pathMode) {
  if (!requireOpenPage("ClosePath")) return false;
  if (pathMode != kPathNoPaint && (pathMode < kPathStroke || pathMode > kPathFillStrokeEvenOdd))
    return failBool(ErrorKind::Value, QStringLiteral("ClosePath: unknown path mode %1.").arg(pathMode));
  paintPath(pathMode, true);
  return true;
}

bool PdfDocument::ClipPath(int clipMode, int pathMode) {
  if (!requireOpenPage("ClipPath")) return false;
  if (clipMode != kClipEvenOdd && clipMode != kClipNonZero)
    return failBool(ErrorKind::Value, QStringLiteral("ClipPath: unknown clipping mode %1.").arg(clipMode));
  OpenPage& p = *currentPage_;
  if (p.pendingPath.empty())
    return failBool(ErrorKind::Value, QStringLiteral("ClipPath: there is no path to clip to."));
  // The clip joins the path just before it is painted (or ended unpainted).
  p.pendingPath += clipMode == kClipEvenOdd ? "W*\n" : "W\n";
  paintPath(pathMode, false);
  return true;
}

bool PdfDocument::SetLineWidth(double width) {
  if (!writable({width}) || width < 0)
    return failBool(ErrorKind::Value, QStringLiteral("SetLineWidth: %1 is not a line width.").arg(width));
  gs_.lineWidth = width;
  return true;
}

}  // namespace pdf
