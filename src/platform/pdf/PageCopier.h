#pragma once

// The pages of one import file copied into a document written as its pages
// end (tiling, combining, turning a long book), and what that costs in
// memory.
//
// qpdf's own copier walks the file's whole page tree on its first copy,
// which reads most of a long book, and keeps every copy for the life of the
// document. This one copies each indirect object of the file once, its
// stream data read at once, and lists every copy so that the document can
// empty it once it is written (a page still to come refers to the object
// written). As pages are let go, what was copied from them is dropped from
// the file's parse, with the links of those pages, and once or twice over
// the book the file is parsed anew, which drops everything read of it: the
// objects already copied are found by their numbers, which name the same
// objects in the new parse. A page whose own attributes or contents were
// dropped is read from a new parse before it is read.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pdf {

class PdfFileWriter;
class PdfImportSource;

class PageCopier {
 public:
  // The file the pages come from, as the copier reads it.
  class Source {
   public:
    virtual ~Source() = default;
    // The file's name as the user knows it, for what is told of it.
    virtual QString fileName() const = 0;
    virtual int pageCount() const = 0;
    // Page `page` (from 1) of the parse in hand; throws when it cannot be
    // had.
    virtual QPDFObjectHandle page(int page) const = 0;
    // Where the objects of the parse in hand lie in the file.
    virtual std::map<QPDFObjGen, QPDFXRefEntry> objectTable() = 0;
    // Drops `object` from the parse in hand, which reads it as null after.
    virtual void letGo(QPDFObjGen object) = 0;
    // Parses the file anew, dropping what was read of it; throws, leaving
    // the parse in hand, when the file cannot be read again as it was.
    virtual void readAnew() = 0;
  };
  // The copier's source over an import file the document opened.
  static std::unique_ptr<Source> over(PdfImportSource& source);

  PageCopier(QPDF& out, std::unique_ptr<Source> source);
  PageCopier(const PageCopier&) = delete;
  PageCopier& operator=(const PageCopier&) = delete;

  // `object` of the source copied into the output, each indirect object of
  // the file once. A copy that throws part way keeps none of what it made.
  QPDFObjectHandle copy(QPDFObjectHandle object);
  // What was made for the output from the source and is not yet emptied:
  // every copy, and the objects a page's template makes around them, which
  // the template lists here itself.
  std::vector<QPDFObjectHandle>& unwritten() { return unwritten_; }
  // Empties what `writer` has written of it: nothing reads a written object
  // again. An empty dictionary stands in, not a null: a dictionary drops a
  // key set to one.
  void emptyWritten(const PdfFileWriter& writer);

  // A page's copy begins: what copy() makes from here on, and what is
  // listed in unwritten(), is the page's.
  void beginPage();
  // The page's copy failed part way: everything it made is emptied and
  // forgotten, so that no half-made object stands in for its original on
  // the pages to come, and nothing of it is held until the document ends.
  void takeBackPage();

  // Call before page `page` (from 1) of the source is read: a page whose
  // own attributes or contents, or those its tree nodes give it, were
  // dropped from the parse is read from a new parse. Throws when the file
  // cannot be parsed anew (told once, then the file stays parsed as it was
  // first read, and a page that needs a new parse throws).
  void readAgainIfDropped(int page);
  // Pages 1 to `page` of the source will not be copied again: what was
  // copied since pages were last let go, and the links of the pages let go,
  // are dropped from the parse, and the parse may be read anew. With
  // `parseShared` the parse is others' too (kept between documents, or read
  // by qpdf's copier) and is left as it is.
  void releaseThrough(int page, bool parseShared);

  static constexpr int kParsesPerSource = 2;
  static constexpr int kMinPagesBetweenParses = 64;
  static constexpr int kMaxPagesBetweenParses = 1024;

 private:
  void readAnew();
  bool isDropped(QPDFObjectHandle value) const;

  QPDF& out_;
  std::unique_ptr<Source> source_;
  // What was copied in, by the object's number in the source, and the
  // copies not yet emptied after writing.
  std::unordered_map<std::uint64_t, QPDFObjectHandle> copies_;
  std::vector<QPDFObjectHandle> unwritten_;
  // Where the page in hand began: in unwritten_ and in copied_, and the
  // copies it made, by number.
  size_t pageUnwritten_ = 0;
  size_t pageCopied_ = 0;
  std::vector<std::uint64_t> pageCopies_;

  // How far the source is let go, and the pages let go since it was last
  // parsed.
  int releasedThrough_ = 0;
  int pagesSinceParse_ = 0;
  bool stale_ = false;  // could not be parsed anew
  // Of the parse in hand: the object stream each object lies in (0 for
  // none), by number, filled when first wanted, and the streams known to
  // be read, those of the pages let go and of what was copied from them.
  std::vector<int> streamOf_;
  bool streamsKnown_ = false;
  std::unordered_set<int> readStreams_;
  // The objects each object stream holds, by its number; of those in the
  // streams known read, how many there are and how many were dropped; and
  // how many were left at the last look, after how many pages.
  std::unordered_map<int, int> objectsIn_;
  long readObjects_ = 0;
  long droppedObjects_ = 0;
  long leftAtLook_ = 0;
  int pagesAtLook_ = 0;
  // What was copied since pages were last let go, to be dropped from the
  // parse then, and what was dropped from the parse in hand, by number.
  std::vector<QPDFObjGen> copied_;
  std::unordered_set<std::uint64_t> dropped_;
};

}  // namespace pdf
