#include "platform/pdf/SourceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>

#include "platform/pdf/DeferredRelease.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImportSource.h"

namespace pdf {

namespace {

// What a parsed file is taken to hold in memory: its bytes and qpdf's
// objects made of them.
qint64 parsedEstimate(const FileStamp& stamp) { return 2 * std::max<qint64>(0, stamp.size); }

SourceProblem problemOf(const PdfError& e) {
  SourceProblem p;
  p.message = e.message;
  if (e.code == codes::kPasswordRequired)
    p.kind = SourceProblem::Password;
  else if (e.message.contains(QStringLiteral("is not a PDF file")))
    p.kind = SourceProblem::NotPdf;
  else if (e.message.contains(QStringLiteral("has no pages")))
    p.kind = SourceProblem::NoPages;
  else if (e.message.contains(QStringLiteral("does not exist")))
    p.kind = SourceProblem::Missing;
  else
    p.kind = SourceProblem::Unreadable;
  return p;
}

}  // namespace

struct SourceStore::Entry {
  FileStamp stamp;
  std::mutex lock;  // held while parsing and while the source is used
  // Threads waiting for `lock` (but for the one reading ahead when it waits
  // for a page): reading ahead lets them go first.
  std::atomic<int> waiting{0};
  // Set with both `lock` and the store's mutex held, so that either serves
  // to read it: facts once read are handed out under the mutex alone.
  std::shared_ptr<const SourceFacts> facts;
  std::shared_ptr<PdfImportSource> source;
  unsigned long long lastUse = 0;
  // What each page's contents were found to be (under the store's mutex):
  // a page is judged once, and only the faults take room.
  std::vector<bool> contentJudged;  // by page from 1, at page - 1
  std::map<int, ContentVerdict> contentFaults;
  std::optional<ContentVerdict> contentOf(int page) const {
    if (page < 1 || size_t(page) > contentJudged.size() || !contentJudged[size_t(page - 1)]) return std::nullopt;
    const auto fault = contentFaults.find(page);
    return fault == contentFaults.end() ? ContentVerdict() : fault->second;
  }
  ~Entry() {
    if (source) ReleaseLater(std::move(source));
  }
};

SourceStore& SourceStore::shared() {
  static SourceStore store;
  return store;
}

struct SourceStore::Ahead {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<AheadFile> files;
  // Counts the calls: the pages of a file taken up for an earlier one are
  // given up.
  std::atomic<unsigned long long> round{0};
  std::thread thread;
  // The running thread's own: a thread asked to stop never takes up the
  // files of one started after it.
  std::shared_ptr<std::atomic<bool>> stop;
  bool on = false;
};

const PageFacts* SourceFacts::page(int n) const {
  if (n < 1 || n > pageCount()) return nullptr;
  const size_t i = size_t(n - 1);
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (pages_.empty()) {
      pages_.resize(size_t(count));
      tried_.assign(size_t(count), false);
    }
    if (tried_[i] || !read) return pages_[i].get();
  }
  // Read without this lock: a thread that wants another page, or this one
  // already read, does not wait for this read. Reads of the file take its
  // parse's own lock, one at a time; two threads after the same page find
  // it once and keep the first reading.
  QString why;
  std::optional<PageFacts> f = read(n, &why);
  std::lock_guard<std::mutex> guard(lock_);
  if (!tried_[i]) {
    if (f)
      pages_[i] = std::make_unique<PageFacts>(*f);
    else if (!why.isEmpty())
      problems_[n] = why;
    tried_[i] = true;
  }
  return pages_[i].get();
}

QString SourceFacts::pageProblem(int n) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto at = problems_.find(n);
  return at == problems_.end() ? QString() : at->second;
}

bool SourceFacts::pageRead(int n) const {
  if (n < 1 || n > pageCount()) return true;
  std::lock_guard<std::mutex> guard(lock_);
  return !read || (!tried_.empty() && tried_[size_t(n - 1)]);
}

SourceStore::SourceStore(Limits limits)
    : limits_(limits), ahead_(std::make_unique<Ahead>()), self_(std::make_shared<SourceStore*>(this)) {}

SourceStore::~SourceStore() {
  stopReadingAhead();
  *self_ = nullptr;
}

void SourceStore::setReadsAhead(bool on) {
  if (!on) stopReadingAhead();
  std::lock_guard<std::mutex> guard(ahead_->lock);
  ahead_->on = on;
}

int SourceStore::filesReadAheadAtMost() const { return limits_.parsedSources; }

bool SourceStore::readsAhead() const {
  std::lock_guard<std::mutex> guard(ahead_->lock);
  return ahead_->on;
}

void SourceStore::readAhead(const QStringList& files) {
  std::vector<AheadFile> alone;
  alone.reserve(size_t(files.size()));
  for (const QString& file : files) alone.push_back(AheadFile{file, {}});
  readAhead(alone);
}

void SourceStore::readAhead(const std::vector<AheadFile>& files) {
  std::lock_guard<std::mutex> guard(ahead_->lock);
  if (!ahead_->on) return;
  ++ahead_->round;
  // No more than the store keeps parsed, in number and in bytes: the pages
  // of the first side are cut out of these parses, and a file read beyond
  // them would put one out. A file too big for what is left is read when it
  // is asked for; a smaller one after it may still fit.
  ahead_->files.clear();
  qint64 bytes = 0;
  for (const AheadFile& file : files) {
    if (int(ahead_->files.size()) >= limits_.parsedSources) break;
    if (std::any_of(ahead_->files.begin(), ahead_->files.end(),
                    [&](const AheadFile& queued) { return queued.file == file.file; }))
      continue;
    const qint64 estimate = parsedEstimate(FileStamp::of(file.file));
    if (bytes + estimate > limits_.parsedBytes) continue;
    bytes += estimate;
    ahead_->files.push_back(file);
  }
  if (!ahead_->thread.joinable()) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    try {
      ahead_->thread = std::thread([this, stop] { readAheadLoop(stop); });
    } catch (const std::system_error&) {
      // No thread: the files are read when they are first asked for.
      ahead_->files.clear();
      return;
    }
    ahead_->stop = std::move(stop);
  }
  ahead_->wake.notify_all();
}

void SourceStore::readAheadLoop(const std::shared_ptr<std::atomic<bool>>& stop) {
  std::unique_lock<std::mutex> held(ahead_->lock);
  for (;;) {
    ahead_->wake.wait(held, [&] { return stop->load() || !ahead_->files.empty(); });
    if (stop->load()) return;
    const AheadFile next = std::move(ahead_->files.front());
    ahead_->files.pop_front();
    const unsigned long long round = ahead_->round;
    held.unlock();
    try {
      const Read read = facts(next.file, [&] { return stop->load(); });
      if (read.facts) readPagesAhead(*read.facts, next.pages, [&] { return stop->load() || ahead_->round != round; });
    } catch (...) {
      // Out of memory or worse: whoever asks for the file next is told.
    }
    held.lock();
  }
}

void SourceStore::readPagesAhead(const SourceFacts& facts, const std::vector<int>& pages,
                                 const std::function<bool()>& givenUp) {
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = entries_.find(facts.stamp.path);
    if (it == entries_.end() || !(it->second->stamp == facts.stamp)) return;
    entry = it->second;
  }
  for (const int page : pages) {
    // A page is a few milliseconds of a long book: whoever waits for the
    // file meanwhile is let in before the next.
    while (entry->waiting.load() > 0) {
      if (givenUp()) return;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (givenUp()) return;
    facts.page(page);
  }
}

void SourceStore::stopReadingAhead() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> guard(ahead_->lock);
    if (ahead_->stop) ahead_->stop->store(true);
    ahead_->files.clear();
    thread = std::move(ahead_->thread);
  }
  ahead_->wake.notify_all();
  if (thread.joinable()) thread.join();
}

namespace {

// The entry's lock, counted among those waiting for it while it is not had.
template <class Entry>
std::unique_lock<std::mutex> lockCounted(Entry& entry) {
  std::unique_lock<std::mutex> held(entry.lock, std::try_to_lock);
  if (held.owns_lock()) return held;
  ++entry.waiting;
  held.lock();
  --entry.waiting;
  return held;
}

}  // namespace

std::shared_ptr<SourceStore::Entry> SourceStore::entryFor(const FileStamp& stamp,
                                                          std::shared_ptr<const SourceFacts>* facts) {
  std::lock_guard<std::mutex> guard(mutex_);
  std::shared_ptr<Entry>& slot = entries_[stamp.path];
  if (!slot || !(slot->stamp == stamp)) {
    slot = std::make_shared<Entry>();
    slot->stamp = stamp;
  }
  slot->lastUse = ++clock_;
  if (facts) *facts = slot->facts;
  return slot;
}

void SourceStore::publish(Entry& entry, std::shared_ptr<const SourceFacts> facts) {
  std::lock_guard<std::mutex> guard(mutex_);
  entry.facts = std::move(facts);
}

void SourceStore::keepParsed(const std::shared_ptr<Entry>& entry) {
  std::lock_guard<std::mutex> guard(mutex_);
  ++parses_;
  entry->lastUse = ++clock_;
  trim(entry.get());
}

// Drops the least recently used sources, then facts, beyond the limits. An
// entry in use by another thread is passed over; it is trimmed next time.
void SourceStore::trim(const Entry* keep) {
  std::vector<std::shared_ptr<Entry>> byUse;
  for (const auto& [path, entry] : entries_) byUse.push_back(entry);
  std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a->lastUse > b->lastUse; });
  int sources = 0;
  qint64 bytes = 0;
  for (const std::shared_ptr<Entry>& e : byUse) {
    if (e.get() == keep) {
      if (e->source) ++sources, bytes += parsedEstimate(e->stamp);
      continue;
    }
    if (!e->lock.try_lock()) continue;
    std::lock_guard<std::mutex> held(e->lock, std::adopt_lock);
    if (!e->source) continue;
    const qint64 estimate = parsedEstimate(e->stamp);
    if (sources + 1 > limits_.parsedSources || bytes + estimate > limits_.parsedBytes)
      ReleaseLater(std::move(e->source));
    else
      ++sources, bytes += estimate;
  }
  if (int(entries_.size()) <= limits_.factFiles) return;
  for (auto it = byUse.rbegin(); it != byUse.rend() && int(entries_.size()) > limits_.factFiles; ++it) {
    if ((*it).get() == keep) continue;
    entries_.erase((*it)->stamp.path);
  }
}

namespace {

PageFacts factsOf(QPDFObjectHandle page) {
  PageFacts f;
  for (int b = 0; b < int(f.boxes.size()); ++b) f.boxes[size_t(b)] = PdfPage(page).box(b);
  f.rotate = PdfPage(page).rotation();
  return f;
}

// Parses the file and, unless `known`, makes its facts in `facts` (its page
// count); the entry's lock is held. The pages themselves are read when they
// are asked for.
std::optional<SourceProblem> parseInto(const FileStamp& stamp, std::shared_ptr<PdfImportSource>& source, bool known,
                                       std::shared_ptr<const SourceFacts>& facts, const std::function<bool()>& stop,
                                       const std::shared_ptr<SourceStore*>& store) {
  const auto stopped = [&] {
    if (!stop || !stop()) return false;
    if (source) ReleaseLater(std::move(source));
    return true;
  };
  if (stopped()) return SourceProblem{SourceProblem::Stopped, QString()};
  try {
    source = std::make_shared<PdfImportSource>(0, stamp.path, QString(), true);
  } catch (const PdfException& e) {
    return problemOf(e.error());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    return SourceProblem{SourceProblem::Unreadable,
                         QStringLiteral("The PDF file \"%1\" cannot be read: %2")
                             .arg(QFileInfo(stamp.path).fileName(), QString::fromUtf8(e.what()))};
  }
  if (known) return std::nullopt;
  if (stopped()) return SourceProblem{SourceProblem::Stopped, QString()};
  auto made = std::make_shared<SourceFacts>();
  made->stamp = stamp;
  for (const std::string& r : source->repairs()) made->repairs << QString::fromStdString(r);
  made->count = source->pageCount();
  const std::weak_ptr<SourceStore*> weak = store;
  made->read = [weak, stamp](int n, QString* why) -> std::optional<PageFacts> {
    const std::shared_ptr<SourceStore*> alive = weak.lock();
    if (!alive || !*alive) return std::nullopt;
    return (*alive)->readPage(stamp, n, why);
  };
  facts = std::move(made);
  return std::nullopt;
}

SourceProblem missing(const FileStamp& stamp) {
  return SourceProblem{SourceProblem::Missing,
                       QStringLiteral("The PDF file \"%1\" was not found.").arg(QDir::toNativeSeparators(stamp.path))};
}

}  // namespace

std::shared_ptr<const SourceFacts> SourceStore::known(const QString& file) {
  const FileStamp stamp = FileStamp::of(file);
  if (stamp.size < 0) return nullptr;
  // Facts are published under the store's mutex: a file in use by a reader
  // this moment is as known as an idle one.
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = entries_.find(stamp.path);
  if (it == entries_.end() || !(it->second->stamp == stamp)) return nullptr;
  return it->second->facts;
}

SourceStore::Read SourceStore::facts(const QString& file, const std::function<bool()>& stop) {
  Read read;
  const FileStamp stamp = FileStamp::of(file);
  if (stamp.size < 0) {
    read.problem = missing(stamp);
    return read;
  }
  // Facts read before are had without the file's lock: whoever holds it
  // meanwhile is reading a page or walking a damaged tree, which a caller
  // after the page count, or a page read already, need not wait for.
  const std::shared_ptr<Entry> entry = entryFor(stamp, &read.facts);
  if (read.facts) return read;
  std::unique_lock<std::mutex> held = lockCounted(*entry);
  if (!entry->facts) {
    std::shared_ptr<PdfImportSource> source;
    std::shared_ptr<const SourceFacts> made;
    if (std::optional<SourceProblem> p = parseInto(stamp, source, false, made, stop, self_)) {
      held.unlock();
      forgetEntry(entry);
      read.problem = std::move(p);
      return read;
    }
    entry->source = std::move(source);
    publish(*entry, std::move(made));
    held.unlock();
    keepParsed(entry);
  }
  read.facts = entry->facts;
  return read;
}

bool SourceStore::withSource(const QString& file, const std::function<void(PdfImportSource&)>& use,
                             SourceProblem* problem) {
  const FileStamp stamp = FileStamp::of(file);
  if (stamp.size < 0) {
    if (problem) *problem = missing(stamp);
    return false;
  }
  return withSourceAt(stamp, use, problem);
}

bool SourceStore::withSourceAt(const FileStamp& stamp, const std::function<void(PdfImportSource&)>& use,
                               SourceProblem* problem) {
  const std::shared_ptr<Entry> entry = entryFor(stamp);
  std::unique_lock<std::mutex> held = lockCounted(*entry);
  // A copy: another thread may trim the entry's source while the lock is
  // let go below, and this caller still gets its page.
  std::shared_ptr<PdfImportSource> source = entry->source;
  if (!source) {
    std::shared_ptr<const SourceFacts> made;
    if (std::optional<SourceProblem> p = parseInto(stamp, source, entry->facts != nullptr, made, {}, self_)) {
      held.unlock();
      forgetEntry(entry);
      if (problem) *problem = *p;
      return false;
    }
    entry->source = source;
    if (made) publish(*entry, std::move(made));
    held.unlock();
    keepParsed(entry);
    held.lock();
  }
  use(*source);
  return true;
}

std::optional<PageFacts> SourceStore::readPage(const FileStamp& stamp, int page, QString* why) {
  // The file's own parse when it is still the file these facts were read
  // from; a file changed since has facts of its own, and these say nothing.
  std::optional<PageFacts> found;
  const auto read = [&](PdfImportSource& source) {
    try {
      // Asked of the source, not of the count: a tree found broken only
      // now says what is wrong with it for a page it counted.
      if (page >= 1) found = factsOf(source.page(page));
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const PdfException& e) {
      // A tree that does not hold together is the file's damage, told as
      // such; a page past the file is only not there.
      if (why && e.error().kind == ErrorKind::File) *why = e.error().message;
    } catch (const std::exception&) {
      // A page object qpdf cannot resolve: the page is damaged and has no
      // facts, as a page beyond the file has none.
    }
  };
  if (FileStamp::of(stamp.path) != stamp) return std::nullopt;
  if (withSourceAt(stamp, read)) ++pagesRead_;
  return found;
}

std::optional<ContentVerdict> SourceStore::knownContent(const FileStamp& stamp, int page) {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = entries_.find(stamp.path);
  if (it == entries_.end() || !(it->second->stamp == stamp)) return std::nullopt;
  return it->second->contentOf(page);
}

void SourceStore::keepContent(const FileStamp& stamp, int page, const ContentVerdict& verdict) {
  // A file's pages number in the millions at most; beyond, no page.
  if (page < 1 || page > (1 << 24) || stamp.size < 0) return;
  // What a parse of the file as it was says nothing of the file as it is.
  if (FileStamp::of(stamp.path) != stamp) return;
  std::lock_guard<std::mutex> guard(mutex_);
  std::shared_ptr<Entry>& slot = entries_[stamp.path];
  if (!slot || !(slot->stamp == stamp)) {
    slot = std::make_shared<Entry>();
    slot->stamp = stamp;
    slot->lastUse = ++clock_;
  }
  Entry& entry = *slot;
  if (size_t(page) > entry.contentJudged.size()) entry.contentJudged.resize(size_t(page), false);
  if (entry.contentJudged[size_t(page - 1)]) return;
  entry.contentJudged[size_t(page - 1)] = true;
  if (!verdict.sound()) entry.contentFaults[page] = verdict;
  if (int(entries_.size()) > limits_.factFiles) trim(&entry);
}

std::optional<ContentVerdict> SourceStore::pageContent(const FileStamp& stamp, int page) {
  if (stamp.size < 0 || page < 1) return std::nullopt;
  if (std::optional<ContentVerdict> known = knownContent(stamp, page)) return known;
  if (FileStamp::of(stamp.path) != stamp) return std::nullopt;
  std::optional<ContentVerdict> found;
  const bool read = withSourceAt(stamp, [&](PdfImportSource& source) {
    try {
      found = source.readContents(page, [&](int n) { return knownContent(stamp, n).has_value(); });
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // A page the file cannot give has no contents to judge: its lookup
      // tells why wherever it is asked for.
    }
  });
  if (!read || !found) return std::nullopt;
  ++contentsRead_;
  keepContent(stamp, page, *found);
  return found;
}

std::optional<ContentVerdict> SourceStore::pageContent(const QString& file, int page) {
  return pageContent(FileStamp::of(file), page);
}

long long SourceStore::contentsRead() const { return contentsRead_; }

void SourceStore::forgetEntry(const std::shared_ptr<Entry>& entry) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = entries_.find(entry->stamp.path);
  if (it != entries_.end() && it->second == entry) entries_.erase(it);
}

void SourceStore::forget(const QString& file) {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.erase(FileStamp::of(file).path);
}

void SourceStore::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  entries_.clear();
}

long long SourceStore::pagesRead() const { return pagesRead_; }

long long SourceStore::parses() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return parses_;
}

}  // namespace pdf
