#pragma once

// What is read about a linked PDF file, kept so that a book is parsed once
// however many windows, checks and previews ask about it.
//
// A long book takes tens of milliseconds to parse, and every route that
// linked, counted, checked or previewed its pages used to parse it again,
// once per page for the thumbnails. Entries are keyed by the file as it is on
// disk (path, size, modification time), so a file changed behind our back is
// read afresh. Safe to use from a worker and the GUI thread at once.

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/pdf/ContentVerdict.h"
#include "platform/pdf/FileStamp.h"
#include "platform/pdf/PdfTypes.h"

namespace pdf {

class PdfImportSource;

// The boxes and turn of one page; media and crop as the page inherits them.
struct PageFacts {
  std::array<std::optional<PdfRect>, 5> boxes;  // by PdfBox
  int rotate = 0;                               // 0, 90, 180 or 270
  std::optional<PdfRect> box(int pdfBox) const {
    return pdfBox >= 0 && pdfBox < int(boxes.size()) ? boxes[size_t(pdfBox)] : std::nullopt;
  }
};

// Everything read about one file. A page's facts are read the first time
// they are asked for, so that a side of a long book reads its few pages and
// not the whole book; what was read is kept with the rest.
struct SourceFacts {
  FileStamp stamp;
  // Non-empty when qpdf had to repair the file to read it.
  QStringList repairs;
  int count = 0;
  // Reads the facts of page `n` from 1, or says in `why` why there are
  // none; set by whoever made these facts.
  std::function<std::optional<PageFacts>(int n, QString* why)> read;

  int pageCount() const { return count; }
  // Page `n` from 1; null beyond the file and for a page that cannot be read.
  const PageFacts* page(int n) const;
  // Why page `n`, once asked for, gave no facts, as the user reads it (a
  // page tree that holds itself, a page the tree counts and does not hold);
  // empty when the file gave no reason, or the page was read.
  QString pageProblem(int n) const;
  // Page `n` was asked for already: page() gives it, or says why not, at
  // once, without waiting for the file. A caller that must not wait asks
  // this first.
  bool pageRead(int n) const;

 private:
  mutable std::mutex lock_;
  mutable std::vector<std::unique_ptr<PageFacts>> pages_;
  mutable std::vector<bool> tried_;
  mutable std::map<int, QString> problems_;
};

// Why a file gave no facts, with a message for the user that names it.
struct SourceProblem {
  enum Kind { Missing, NotPdf, Password, Unreadable, NoPages, Stopped };
  Kind kind = Unreadable;
  QString message;
};

class SourceStore {
 public:
  struct Limits {
    int parsedSources = 4;             // parsed files kept for page copies
    qint64 parsedBytes = 512ll << 20;  // their estimated memory
    int factFiles = 256;               // files whose facts are kept
  };
  // The program's store.
  static SourceStore& shared();

  explicit SourceStore(Limits limits);
  SourceStore() : SourceStore(Limits{}) {}
  ~SourceStore();
  SourceStore(const SourceStore&) = delete;
  SourceStore& operator=(const SourceStore&) = delete;

  struct Read {
    std::shared_ptr<const SourceFacts> facts;
    std::optional<SourceProblem> problem;  // set when facts is null
  };
  // The facts of the file as it is on disk now, parsed once per stamp; two
  // threads asking for the same file share one parse. Facts read before are
  // given at once, also while another thread reads a page of the file.
  // `stop` is asked before and after the parse; a stopped read gives Stopped
  // and keeps nothing.
  Read facts(const QString& file, const std::function<bool()>& stop = {});

  // The facts of the file as it is on disk now when they were read before,
  // also while another thread reads or uses the file; null otherwise. Never
  // parses or waits for the file, so a caller that must not wait can ask it.
  std::shared_ptr<const SourceFacts> known(const QString& file);

  // Runs `use` with the parsed file under that file's own lock (qpdf is not
  // safe for two threads at once, not even for reading). False, with the
  // problem, when the file cannot be read.
  bool withSource(const QString& file, const std::function<void(PdfImportSource&)>& use,
                  SourceProblem* problem = nullptr);

  // A file to read ahead and the pages of it wanted first, from 1, in the
  // order they are wanted.
  struct AheadFile {
    QString file;
    std::vector<int> pages;
  };
  // Reads the facts of `files`, in their order, on a thread of its own, and
  // then the facts of each one's pages: the files of a job as it opens and
  // the pages of its first form, so that the first side shown finds its
  // book and its pages read, or finds them being read and waits for that
  // one read. Finding a page of a long book reads the objects on the way to
  // it, which takes as long as the rest of the side. Whoever else asks for
  // a file goes first: the thread reads no further page of it while someone
  // waits for it. A later call replaces what is still to be read, the pages
  // of the file in hand too. No more files are read than the store keeps
  // parsed, in number and in estimated bytes; the rest are read when first
  // asked for. Only where reading ahead is turned on (the program turns it
  // on; elsewhere it does nothing), so that no read runs behind a caller's
  // back where nobody asked for it.
  void readAhead(const std::vector<AheadFile>& files);
  // The files alone, none of their pages.
  void readAhead(const QStringList& files);
  // The most files one call reads ahead: callers need look no further.
  int filesReadAheadAtMost() const;
  void setReadsAhead(bool on);
  bool readsAhead() const;
  // Ends reading ahead; the file in hand is given up at its next few pages.
  void stopReadingAhead();

  // The facts of one page of the file read at `stamp`, through its parse;
  // none when the file changed since or the page cannot be read. What the
  // facts this store made ask when a page is first wanted.
  std::optional<PageFacts> readPage(const FileStamp& stamp, int page, QString* why = nullptr);

  // What the contents of page `page` (from 1) of the file read at `stamp`
  // were found to be, when some route read them through before (any parse
  // of that file may tell the store); never reads. A page's contents are
  // inflated once per file, however many routes take the page: the import
  // that links it, the run that writes it, the renderer.
  std::optional<ContentVerdict> knownContent(const FileStamp& stamp, int page);
  // Keeps what a parse of the file read at `stamp` found of a page's
  // contents; nothing when the file has changed since.
  void keepContent(const FileStamp& stamp, int page, const ContentVerdict& verdict);
  // What the page's contents are, read through the store's parse of the
  // file when no route read them before; none for a file that cannot be
  // read or a page it cannot give.
  std::optional<ContentVerdict> pageContent(const FileStamp& stamp, int page);
  std::optional<ContentVerdict> pageContent(const QString& file, int page);

  void forget(const QString& file);
  void clear();
  // Whole-file parses made so far, for tests.
  long long parses() const;
  // Pages whose facts were read from a parse so far, for tests.
  long long pagesRead() const;
  // Pages whose contents were read through to judge them so far, for tests.
  long long contentsRead() const;

 private:
  struct Entry;
  // The entry of the file as it is at `stamp`, made when there is none, and
  // its facts where they were read.
  std::shared_ptr<Entry> entryFor(const FileStamp& stamp, std::shared_ptr<const SourceFacts>* facts = nullptr);
  // Sets the entry's facts; its lock is held.
  void publish(Entry& entry, std::shared_ptr<const SourceFacts> facts);
  // withSource() for the file as it was at `stamp`, which the caller has
  // just found it to be: the parse of that stamp, never another's.
  bool withSourceAt(const FileStamp& stamp, const std::function<void(PdfImportSource&)>& use,
                    SourceProblem* problem = nullptr);
  void keepParsed(const std::shared_ptr<Entry>& entry);
  void forgetEntry(const std::shared_ptr<Entry>& entry);
  void trim(const Entry* keep);

  void readAheadLoop(const std::shared_ptr<std::atomic<bool>>& stop);
  // The pages of a file read ahead, until `givenUp`.
  void readPagesAhead(const SourceFacts& facts, const std::vector<int>& pages, const std::function<bool()>& givenUp);

  Limits limits_;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;
  mutable std::mutex mutex_;
  std::unordered_map<QString, std::shared_ptr<Entry>> entries_;  // by absolute path
  unsigned long long clock_ = 0;
  long long parses_ = 0;
  std::atomic<long long> pagesRead_{0};
  std::atomic<long long> contentsRead_{0};
  // Facts made by this store read their pages through it while it lives.
  std::shared_ptr<SourceStore*> self_;
};

}  // namespace pdf
