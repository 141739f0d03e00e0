#include "platform/pdf/PageCopier.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "platform/pdf/DeferredRelease.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfFileWriter.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/PdfPage.h"

namespace pdf {

namespace {

// A page or page tree node reached from what a template takes (a form's
// back reference, say) is not copied: it would bring the file's pages.
bool isPageNode(QPDFObjectHandle object) {
  if (!object.isDictionary()) return false;
  QPDFObjectHandle type = object.getKey("/Type");
  return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages");
}

// An annotation as a page lists it: a dictionary with a subtype and a
// rectangle. Anything else a page's /Annots names (a damaged file's font or
// resources, say) may still be wanted by a page to come.
bool isAnnotation(QPDFObjectHandle object) {
  if (!object.isDictionary() || object.isStream()) return false;
  QPDFObjectHandle type = object.getKey("/Type");
  return (type.isNull() || type.isNameAndEquals("/Annot")) && object.getKey("/Subtype").isName() &&
         object.getKey("/Rect").isArray();
}

std::uint64_t objectKey(QPDFObjGen og) {
  return (std::uint64_t(std::uint32_t(og.getObj())) << 32) | std::uint32_t(og.getGen());
}

// An import file the document opened; a parse read anew leaves the old one
// to the release thread.
class ImportedFile final : public PageCopier::Source {
 public:
  explicit ImportedFile(PdfImportSource& source) : source_(source) {}
  QString fileName() const override { return QFileInfo(source_.path()).fileName(); }
  int pageCount() const override { return source_.pageCount(); }
  QPDFObjectHandle page(int page) const override { return source_.page(page); }
  std::map<QPDFObjGen, QPDFXRefEntry> objectTable() override { return source_.pdf().getXRefTable(); }
  void letGo(QPDFObjGen object) override { source_.pdf().replaceObject(object, QPDFObjectHandle::newNull()); }
  void readAnew() override { ReleaseLater(source_.reparse()); }

 private:
  PdfImportSource& source_;
};

}  // namespace

std::unique_ptr<PageCopier::Source> PageCopier::over(PdfImportSource& source) {
  return std::make_unique<ImportedFile>(source);
}

PageCopier::PageCopier(QPDF& out, std::unique_ptr<Source> source) : out_(out), source_(std::move(source)) {}

QPDFObjectHandle PageCopier::copy(QPDFObjectHandle object) {
  // Indirect objects met get their copy's number at once and are filled in
  // from the queue, so that a loop among them ends and no chain of
  // references goes deeper than one object's own nesting.
  std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> queue;
  // `depth` -1 copies an indirect object's own value.
  std::function<QPDFObjectHandle(QPDFObjectHandle, int)> copy = [&](QPDFObjectHandle from, int depth) {
    if (depth >= 0 && from.isIndirect()) {
      const std::uint64_t key = objectKey(from.getObjGen());
      auto found = copies_.find(key);
      if (found != copies_.end()) return found->second;
      QPDFObjectHandle to;
      if (from.isStream())
        to = out_.newStream();
      else if (isPageNode(from))
        to = QPDFObjectHandle::newNull();
      else
        // Not a null: a dictionary drops a key set to one.
        to = QPDFObjectHandle::newReserved(&out_);
      copies_.emplace(key, to);
      if (to.isIndirect()) queue.emplace_back(from, to);
      return to;
    }
    // The parser nests direct objects only so deep; more is a damaged file.
    if (depth > 100)
      throw PdfException(ErrorKind::File, QStringLiteral("A page's resources are nested too deeply to import."),
                         codes::kFileFailure);
    if (from.isArray()) {
      std::vector<QPDFObjectHandle> items;
      for (QPDFObjectHandle item : from.getArrayAsVector()) items.push_back(copy(item, depth + 1));
      return QPDFObjectHandle::newArray(items);
    }
    if (from.isDictionary()) {
      QPDFObjectHandle to = QPDFObjectHandle::newDictionary();
      for (const auto& [key, value] : from.getDictAsMap()) to.replaceKey(key, copy(value, depth + 1));
      return to;
    }
    return from.shallowCopy();
  };
  QPDFObjectHandle result;
  try {
    result = copy(object, 0);
    for (size_t i = 0; i < queue.size(); ++i) {
      QPDFObjectHandle from = queue[i].first, to = queue[i].second;
      if (!from.isStream()) {
        out_.replaceReserved(to, copy(from, -1));
        continue;
      }
      QPDFObjectHandle dict = from.getDict(), toDict = to.getDict();
      // The data as stored (decrypted), under its own filters.
      to.replaceStreamData(from.getRawStreamData(), copy(dict.getKey("/Filter"), 1),
                           copy(dict.getKey("/DecodeParms"), 1));
      for (const auto& [key, value] : dict.getDictAsMap())
        if (key != "/Length" && key != "/Filter" && key != "/DecodeParms") toDict.replaceKey(key, copy(value, 1));
    }
  } catch (...) {
    // A copy left part made would stand in for its object on the pages to
    // come: none of this call's is kept.
    for (const auto& [from, to] : queue) {
      copies_.erase(objectKey(from.getObjGen()));
      out_.replaceObject(to.getObjGen(), QPDFObjectHandle::newNull());
    }
    throw;
  }
  for (const auto& [from, to] : queue) {
    unwritten_.push_back(to);
    pageCopies_.push_back(objectKey(from.getObjGen()));
    // What was asked for is read again by the pages that take it (a
    // resource dictionary their tree node gives them all): it stays.
    if (!object.isIndirect() || from.getObjGen() != object.getObjGen()) copied_.push_back(from.getObjGen());
  }
  return result;
}

void PageCopier::emptyWritten(const PdfFileWriter& writer) {
  // A page still to come that reaches a copy refers to the object written.
  size_t kept = 0;
  for (QPDFObjectHandle& copy : unwritten_) {
    if (writer.written(copy))
      out_.replaceObject(copy.getObjGen(), QPDFObjectHandle::newDictionary());
    else
      unwritten_[kept++] = std::move(copy);
  }
  unwritten_.resize(kept);
}

void PageCopier::beginPage() {
  pageUnwritten_ = unwritten_.size();
  pageCopied_ = copied_.size();
  pageCopies_.clear();
}

void PageCopier::takeBackPage() {
  for (std::uint64_t key : pageCopies_) copies_.erase(key);
  pageCopies_.clear();
  for (size_t i = std::min(pageUnwritten_, unwritten_.size()); i < unwritten_.size(); ++i)
    if (unwritten_[i].isIndirect()) out_.replaceObject(unwritten_[i].getObjGen(), QPDFObjectHandle::newNull());
  unwritten_.resize(std::min(pageUnwritten_, unwritten_.size()));
  copied_.resize(std::min(pageCopied_, copied_.size()));
}

void PageCopier::releaseThrough(int page, bool parseShared) {
  Source& source = *source_;
  page = std::min(page, source.pageCount());
  if (page <= releasedThrough_) return;
  const int from = releasedThrough_ + 1;
  pagesSinceParse_ += page - releasedThrough_;
  releasedThrough_ = page;
  std::vector<QPDFObjGen> copied = std::move(copied_);
  copied_.clear();
  pageCopied_ = 0;
  if (parseShared) return;
  // What the pages let go brought, and what a page to come still takes of
  // theirs, is found by its number among the copies, never read again from
  // the parse, so it goes from there: pages with many forms of their own
  // held all their forms and resources there until the file was read anew.
  // Only a page itself reads the parse for its attributes and contents:
  // one whose attributes are among what went is read from a new parse
  // (see readAgainIfDropped).
  // The links of a manual are most of its objects and lie in the object
  // streams beside its pages, so that reading a page's stream reads them;
  // a template takes none. Those of the pages let go are dropped from the
  // parse as their pages go, which holds far less than the whole book
  // without the cost of reading it anew. Only those in a stream known read
  // are looked at: reading the others to drop them would cost what they
  // save, and dropping those of a stream read later, for a page to come,
  // costs the run more time than it saves memory. A page that could not be
  // read (skipped by the run) keeps its links.
  if (!streamsKnown_) {
    streamsKnown_ = true;
    try {
      for (const auto& [og, entry] : source.objectTable()) {
        if (entry.getType() != 2 || og.getObj() <= 0 || og.getObj() > (1 << 24)) continue;
        if (size_t(og.getObj()) >= streamOf_.size()) streamOf_.resize(size_t(og.getObj()) + 1);
        streamOf_[size_t(og.getObj())] = entry.getObjStreamNumber();
        ++objectsIn_[entry.getObjStreamNumber()];
      }
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      streamOf_.clear();  // no link is dropped
      objectsIn_.clear();
    }
  }
  const auto streamOf = [this](QPDFObjGen og) {
    return og.getGen() == 0 && og.getObj() > 0 && size_t(og.getObj()) < streamOf_.size()
               ? streamOf_[size_t(og.getObj())]
               : 0;
  };
  const auto streamRead = [this](int stream) {
    if (stream == 0 || !readStreams_.insert(stream).second) return;
    auto objects = objectsIn_.find(stream);
    if (objects != objectsIn_.end()) readObjects_ += objects->second;
  };
  for (const QPDFObjGen& og : copied) {
    // Listed first: an object gone unlisted would be read as nothing.
    dropped_.insert(objectKey(og));
    source.letGo(og);
    const int stream = streamOf(og);
    if (stream != 0) ++droppedObjects_;
    streamRead(stream);
  }
  for (int p = from; p <= page; ++p) {
    try {
      QPDFObjectHandle pageObject = source.page(p);
      streamRead(streamOf(pageObject.getObjGen()));
      QPDFObjectHandle annots = pageObject.getKey("/Annots");
      if (!annots.isArray()) continue;
      for (QPDFObjectHandle annot : annots.aitems()) {
        if (!annot.isIndirect() || !readStreams_.count(streamOf(annot.getObjGen())) || !isAnnotation(annot)) continue;
        source.letGo(annot.getObjGen());
        ++droppedObjects_;
      }
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
    }
  }
  // What pages were copied from stays parsed in the source, with every
  // object that lies beside theirs in the file's object streams and is
  // neither a link nor copied: a manual's outline and destinations, and the
  // objects of the pages to come. Once or twice over the book, and at the
  // latest after a bound on the pages, the file may be read anew, which
  // drops all that: the objects already copied are found by their numbers,
  // which name the same objects in the new parse. A reading costs its cross
  // reference, and the object streams of the pages still to come read
  // again: a writer numbers objects as it meets them, so a book's pages lie
  // in streams all over the file and a reading costs a good part of reading
  // the rest of the book. It pays only for what no page will take, which
  // grows with the pages let go; what the pages to come take goes as they
  // do, so that what is left of the streams read stops growing once they
  // are mostly read. The file is read anew when what is left grew by half
  // since the last look, half the pages between readings before.
  if (stale_) return;
  const int between = std::clamp(source.pageCount() / kParsesPerSource, kMinPagesBetweenParses, kMaxPagesBetweenParses);
  // Near the end the pages left would not pay for a reading: what is held
  // grows by half at most.
  if (source.pageCount() - page < between / 2) return;
  // The first look, half way to a reading, only counts.
  const int half = between / 2;
  if (pagesAtLook_ == 0 && pagesSinceParse_ < half) return;
  if (pagesAtLook_ > 0 && pagesSinceParse_ < std::max(between, pagesAtLook_ + half)) return;
  const long left = readObjects_ - droppedObjects_, before = leftAtLook_;
  const bool first = pagesAtLook_ == 0;
  pagesAtLook_ = pagesSinceParse_;
  leftAtLook_ = left;
  // Left growing at half the pace of the pages or more. Without the file's
  // object streams known, nothing is counted.
  const bool growing = objectsIn_.empty() || left > before + before / 2;
  if (first || !growing) return;
  readAnew();
}

bool PageCopier::isDropped(QPDFObjectHandle value) const {
  return value.isIndirect() && dropped_.count(objectKey(value.getObjGen()));
}

void PageCopier::readAgainIfDropped(int page) {
  if (dropped_.empty() || page < 1 || page > source_->pageCount()) return;
  // What the page and the tree nodes above it give it: its boxes, turn,
  // resources, group and contents, looked up by name: a dictionary lists no
  // key whose value went.
  static const char* const kOwn[] = {"/Contents", "/Group", "/BleedBox", "/TrimBox", "/ArtBox"};
  static const char* const kInherited[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate", "/Parent"};
  const auto droppedAt = [this](QPDFObjectHandle node, const char* key) {
    QPDFObjectHandle value = node.getKey(key);
    if (isDropped(value)) return true;
    if (value.isIndirect() || !value.isArray()) return false;
    for (QPDFObjectHandle item : value.aitems())
      if (isDropped(item)) return true;
    return false;
  };
  // A damaged file's page without its type is no page to the copier, which
  // may have taken it for a form's resources.
  QPDFObjectHandle node = source_->page(page);
  bool hit = isDropped(node);
  for (const char* key : kOwn) hit = hit || droppedAt(node, key);
  for (int depth = 0; depth < kMaxPageTreeDepth && !hit && node.isDictionary(); ++depth) {
    for (const char* key : kInherited) hit = hit || droppedAt(node, key);
    node = node.getKey("/Parent");
  }
  if (!hit) return;
  if (stale_)
    throw PdfException(ErrorKind::File,
                       QStringLiteral("The PDF file \"%1\" changed while it was read.").arg(source_->fileName()),
                       codes::kFileFailure);
  readAnew();
}

void PageCopier::readAnew() {
  pagesSinceParse_ = 0;
  // Told once: a file changed on disk stays parsed as it was first read.
  stale_ = true;
  source_->readAnew();
  stale_ = false;
  readStreams_.clear();
  copied_.clear();
  pageCopied_ = 0;
  dropped_.clear();
  readObjects_ = droppedObjects_ = leftAtLook_ = 0;
  pagesAtLook_ = 0;
}

}  // namespace pdf
