#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <vector>

#include "platform/pdf/ContentVerdict.h"
#include "platform/pdf/FileStamp.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfTypes.h"

namespace pdf {

class ContentReadAhead;
class RenderCost;

// The damage of a file whose page tree leads back into itself, in the words
// every route gives it, so that a loop reads alike wherever it is met.
QString PageTreeLoopText(const QString& fileName);

// One PDF file opened for import: parsed once, kept for the life of the output
// document because pages copied from it are read again when the output is
// written. Opening throws PdfException with a message for the user.
class PdfImportSource {
 public:
  // `keepOpen` false reopens the file for every read, for documents that link
  // more files than the process may hold open.
  PdfImportSource(int id, const QString& path, const QString& password, bool keepOpen);
  ~PdfImportSource();
  PdfImportSource(const PdfImportSource&) = delete;
  PdfImportSource& operator=(const PdfImportSource&) = delete;

  int id() const { return id_; }
  const QString& path() const { return path_; }
  const QString& password() const { return password_; }
  QPDF& pdf() { return *pdf_; }
  // The parsed file, for a document built inside it.
  const std::shared_ptr<QPDF>& sharedPdf() const { return pdf_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Page `page` from 1; throws when it does not exist. Only the page tree's
  // nodes on the way to it are read, where the tree holds together; where it
  // does not, every page is walked once with qpdf's repair, and the number
  // of pages is then what that walk found (a page the root counted beyond
  // them throws, naming the damage). A tree the walk cannot read makes the
  // file damaged: every page then throws treeFault().
  QPDFObjectHandle page(int page) const;
  // Why the file's page tree cannot be trusted, as the user reads it; empty
  // while no lookup has found it broken past repair.
  const QString& treeFault() const { return treeFault_; }
  // Reads the file anew, so that what was read of it so far can be freed:
  // the old parse is handed back for the caller to let go of, and no
  // handle into it (a page taken before) is of the new one. An object's
  // number names the same object in both. Throws when the file cannot be
  // read again as it was.
  std::shared_ptr<QPDF> reparse();
  // True once the whole tree has been walked instead of descended.
  bool walkedWholeTree() const { return walked_; }
  int minorVersion() const { return minorVersion_; }
  // The file as it was when it was first read.
  const FileStamp& stamp() const { return stamp_; }
  // What the contents of page `page` (from 1) are found to be, read through
  // once more: the caller keeps what it needs (SourceStore keeps it for the
  // program). What the pages share (fonts, profiles) is decoded once for the
  // file. Throws as page() does.
  // The pages after it that this source has not judged and `judged` does
  // not know are read ahead meanwhile, on worker threads.
  ContentVerdict readContents(int page, const std::function<bool(int)>& judged = {});
  // The file's own catalog as it was read, which keeps its named
  // destinations also after a document built inside the file has put its
  // own catalog in the trailer.
  QPDFObjectHandle catalog() const { return catalog_; }
  // Warnings qpdf gave while repairing the file, for the caller to report.
  // A page tree found broken only when a page is looked up adds its own.
  const std::vector<std::string>& repairs() const { return repairs_; }
  // Whether what the pages inherit has been pushed down to them in this
  // parse (a parse read anew has not): the push walks every node of the
  // tree, and once a parse is enough.
  bool inheritedPushed() const { return inheritedPushed_; }
  void setInheritedPushed() { inheritedPushed_ = true; }

 private:
  // What a tree node's kids hold, checked once when the node is first met:
  // each kid and the pages before it. Without it each page looked up would
  // check every sibling again, which on a tree of one wide level costs the
  // square of the pages.
  struct NodeKids {
    bool holds = false;             // the kids are pages and nodes that add up to the node's count
    std::vector<QPDFObjGen> kids;   // by number, so that they hold for a new parse of the file
    std::vector<long long> before;  // pages under the kids before each one
    long long count = 0;
  };
  const NodeKids& kidsOf(QPDFObjectHandle node) const;
  // Page `index` from 0 reached from the root by the /Count of each node;
  // null where the tree does not hold together on the way.
  QPDFObjectHandle descend(long long index) const;
  // Every page, by qpdf's walk that repairs the tree.
  void walkWholeTree() const;

  // Parses the file into pdf_ and finds its pages.
  void parse();

  int id_;
  QString path_;
  QString password_;
  bool keepOpen_;
  FileStamp stamp_;  // the file as first read
  std::shared_ptr<QPDF> pdf_;
  // One slot a page, null until it is looked up, all filled once walked.
  mutable std::vector<QPDFObjectHandle> pages_;
  mutable bool walked_ = false;
  QPDFObjectHandle catalog_;
  int minorVersion_ = 0;
  mutable std::vector<std::string> repairs_;
  mutable std::map<QPDFObjGen, NodeKids> nodes_;
  mutable QString treeFault_;   // a tree the walk cannot read
  mutable QString countFault_;  // a tree that holds fewer or more pages than its root counts
  bool inheritedPushed_ = false;
  void readAhead(int page, const std::function<bool(int)>& judged);
  // The costs of what the pages share, by object number, which a parse read
  // anew keeps.
  std::unique_ptr<RenderCost> cost_;
  std::unique_ptr<ContentReadAhead> ahead_;
  std::vector<bool> judged_;  // pages whose contents this source read through
  std::map<int, std::vector<QPDFExc>> aheadWarnings_;  // what reading a page ahead met
};

}  // namespace pdf
