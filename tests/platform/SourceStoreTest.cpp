#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <future>
#include <qpdf/QPDF.hh>
#include <thread>
#include <vector>

#include "platform/MediaTestSupport.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/SourceStore.h"

namespace {

using pdf::SourceProblem;
using pdf::SourceStore;

struct SourceStoreTest : ::testing::Test {
  QTemporaryDir dir;
  QString path(const QString& name) { return QDir(dir.path()).filePath(name); }

  // `pages` pages of `width` x 300 points; page 2 carries its own boxes.
  QString pdf(const QString& name, int pages, double width = 200) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < pages; ++i) {
      QPDFObjectHandle page = mediatest::addPage(doc, width, 300, "0 g 10 10 20 20 re f\n");
      if (i == 1) {
        page.replaceKey("/TrimBox", QPDFObjectHandle::parse("[190 290 10 10]"));
        page.replaceKey("/BleedBox", QPDFObjectHandle::parse("[5 5 195 295]"));
        page.replaceKey("/ArtBox", QPDFObjectHandle::parse("[20 20 40 40]"));
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(-90));
      }
    }
    // Media and crop inherited from the tree for the pages that do not set them.
    QPDFObjectHandle root = doc.getRoot().getKey("/Pages");
    root.replaceKey("/CropBox", QPDFObjectHandle::parse("[1 1 150 250]"));
    const QString file = path(name);
    mediatest::writePdf(doc, file);
    return file;
  }
};

TEST_F(SourceStoreTest, FactsHoldEveryPagesBoxesAndTurn) {
  SourceStore store;
  const SourceStore::Read r = store.facts(pdf("a.pdf", 3));
  ASSERT_TRUE(r.facts) << r.problem->message.toStdString();
  EXPECT_EQ(r.facts->pageCount(), 3);
  EXPECT_EQ(r.facts->page(0), nullptr);
  EXPECT_EQ(r.facts->page(4), nullptr);
  const pdf::PageFacts& first = *r.facts->page(1);
  EXPECT_EQ(first.box(pdf::kMediaBox), (pdf::PdfRect{0, 0, 200, 300}));
  EXPECT_EQ(first.box(pdf::kCropBox), (pdf::PdfRect{1, 1, 150, 250}));
  EXPECT_FALSE(first.box(pdf::kTrimBox));
  EXPECT_FALSE(first.box(pdf::kArtBox));
  EXPECT_EQ(first.rotate, 0);
  const pdf::PageFacts& second = *r.facts->page(2);
  EXPECT_EQ(second.box(pdf::kTrimBox), (pdf::PdfRect{10, 10, 190, 290}));
  EXPECT_EQ(second.box(pdf::kBleedBox), (pdf::PdfRect{5, 5, 195, 295}));
  EXPECT_EQ(second.box(pdf::kArtBox), (pdf::PdfRect{20, 20, 40, 40}));
  EXPECT_EQ(second.rotate, 270);
  EXPECT_TRUE(r.facts->repairs.isEmpty());
}

TEST_F(SourceStoreTest, AFileIsParsedOnceUntilItChangesOnDisk) {
  SourceStore store;
  const QString file = pdf("a.pdf", 3);
  ASSERT_TRUE(store.facts(file).facts);
  int pages = 0;
  EXPECT_TRUE(store.withSource(file, [&](pdf::PdfImportSource& s) { pages = s.pageCount(); }));
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(store.facts(file).facts->pageCount(), 3);
  EXPECT_EQ(store.parses(), 1);

  // Rewritten in place with another page count and width: read afresh.
  pdf("a.pdf", 5, 400);
  const SourceStore::Read again = store.facts(file);
  ASSERT_TRUE(again.facts);
  EXPECT_EQ(again.facts->pageCount(), 5);
  EXPECT_EQ(again.facts->page(5)->box(pdf::kMediaBox)->width(), 400);
  EXPECT_EQ(store.parses(), 2);

  // First read for a page copy: its facts come of that parse.
  const QString other = pdf("b.pdf", 4);
  EXPECT_TRUE(store.withSource(other, [](pdf::PdfImportSource& s) { (void)s.page(1); }));
  ASSERT_TRUE(store.facts(other).facts);
  EXPECT_EQ(store.facts(other).facts->pageCount(), 4);
  EXPECT_EQ(store.parses(), 3);
}

TEST_F(SourceStoreTest, AFileThatCannotBeReadIsNamedInItsProblem) {
  const QString good = pdf("good.pdf", 40);
  QFile text(path("notes.pdf"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just some notes, no PDF at all\n");
  text.close();
  // A book cut short on disk, as an interrupted copy leaves it.
  QFile whole(good);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(path("cut.pdf"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() / 3));
  cut.close();
  QPDF none;
  none.emptyPDF();
  mediatest::writePdf(none, path("empty.pdf"));

  struct Case {
    const char* name;
    SourceProblem::Kind kind;
  };
  const Case cases[] = {{"gone.pdf", SourceProblem::Missing},
                        {"notes.pdf", SourceProblem::NotPdf},
                        {"cut.pdf", SourceProblem::Unreadable},
                        {"empty.pdf", SourceProblem::NoPages}};
  SourceStore store;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceStore::Read r = store.facts(path(c.name));
    EXPECT_FALSE(r.facts);
    ASSERT_TRUE(r.problem);
    EXPECT_EQ(r.problem->kind, c.kind) << r.problem->message.toStdString();
    EXPECT_TRUE(r.problem->message.contains(QString::fromLatin1(c.name))) << r.problem->message.toStdString();
    EXPECT_FALSE(store.withSource(path(c.name), [](pdf::PdfImportSource&) { ADD_FAILURE(); }));
  }
}

TEST_F(SourceStoreTest, ParsedFilesAreBoundedAndAStoppedReadKeepsNothing) {
  SourceStore::Limits limits;
  limits.parsedSources = 2;
  limits.factFiles = 3;
  SourceStore store(limits);
  QStringList files;
  for (int i = 0; i < 4; ++i) files << pdf(QStringLiteral("f%1.pdf").arg(i), 2);
  for (const QString& f : files) ASSERT_TRUE(store.facts(f).facts);
  EXPECT_EQ(store.parses(), 4);
  // The most recent facts are kept, and their sources within the limit.
  ASSERT_TRUE(store.facts(files[3]).facts);
  EXPECT_TRUE(store.withSource(files[3], [](pdf::PdfImportSource&) {}));
  EXPECT_EQ(store.parses(), 4);
  // The oldest went beyond the fact limit: read again.
  ASSERT_TRUE(store.facts(files[0]).facts);
  EXPECT_EQ(store.parses(), 5);
  // This one's source was dropped but its facts kept: a page copy parses again.
  ASSERT_TRUE(store.facts(files[2]).facts);
  EXPECT_EQ(store.parses(), 5);
  EXPECT_TRUE(store.withSource(files[2], [](pdf::PdfImportSource&) {}));
  EXPECT_EQ(store.parses(), 6);

  const QString big = pdf("big.pdf", 100);
  int asked = 0;
  const SourceStore::Read stopped = store.facts(big, [&] { return ++asked >= 2; });
  EXPECT_FALSE(stopped.facts);
  ASSERT_TRUE(stopped.problem);
  EXPECT_EQ(stopped.problem->kind, SourceProblem::Stopped);
  const SourceStore::Read later = store.facts(big);
  ASSERT_TRUE(later.facts);
  EXPECT_EQ(later.facts->pageCount(), 100);
}

TEST_F(SourceStoreTest, TwoThreadsAskingAtOnceShareOneParse) {
  SourceStore store;
  const QString file = pdf("a.pdf", 300);
  std::atomic<int> pages{0};
  auto ask = [&] {
    const SourceStore::Read r = store.facts(file);
    if (r.facts) pages += r.facts->pageCount();
    store.withSource(file, [](pdf::PdfImportSource& s) { (void)s.page(1); });
  };
  std::thread a(ask), b(ask);
  a.join();
  b.join();
  EXPECT_EQ(pages.load(), 600);
  EXPECT_EQ(store.parses(), 1);
}

// A thread that holds the file, reading a page of a long book or walking its
// damaged tree, keeps no one from the facts read before nor from a page
// read before: the window asks them and must not wait for that thread.
TEST_F(SourceStoreTest, FactsReadBeforeAreGivenWhileTheFileIsInUse) {
  SourceStore store;
  const QString file = pdf("a.pdf", 3);
  const SourceStore::Read first = store.facts(file);
  ASSERT_TRUE(first.facts);
  ASSERT_TRUE(first.facts->page(2));
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  std::thread user([&] {
    store.withSource(file, [&](pdf::PdfImportSource&) {
      inside.set_value();
      released.wait();
    });
  });
  inside.get_future().wait();
  std::future<int> asked = std::async(std::launch::async, [&] {
    const SourceStore::Read r = store.facts(file);
    const pdf::PageFacts* page = r.facts ? r.facts->page(2) : nullptr;
    return page ? page->rotate : -1;
  });
  // Bounded only so that a store that makes the caller wait fails here
  // rather than hanging the suite.
  const bool answered = asked.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // The caller that must not wait at all, the link check of an opening job,
  // finds them as known.
  const std::shared_ptr<const pdf::SourceFacts> known = store.known(file);
  release.set_value();
  user.join();
  EXPECT_TRUE(answered) << "the facts waited for the thread holding the file";
  ASSERT_TRUE(known) << "facts read before were not known while the file was in use";
  EXPECT_EQ(known->pageCount(), 3);
  EXPECT_EQ(asked.get(), 270);
  EXPECT_EQ(store.parses(), 1);
}

// A job's books read ahead as it opens: read once, in their order, no more
// of them than the store keeps parsed, shared with whoever asks next; and a
// store that is stopped or let go while reading ahead ends at once.
TEST_F(SourceStoreTest, BooksReadAheadAreReadOnceAndNoMoreThanAreKept) {
  SourceStore store;
  const QStringList files = {pdf("a.pdf", 3), pdf("b.pdf", 4), pdf("c.pdf", 5), pdf("d.pdf", 6), pdf("e.pdf", 7)};
  store.readAhead(files);
  store.stopReadingAhead();
  EXPECT_EQ(store.parses(), 0) << "reading ahead is off until turned on";

  store.setReadsAhead(true);
  store.readAhead({files[0], files[0], files[1], files[2], files[3], files[4]});
  for (int i = 0; i < 1000 && store.parses() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  store.stopReadingAhead();
  EXPECT_EQ(store.parses(), 4);
  for (int i = 0; i < 4; ++i) {
    const SourceStore::Read r = store.facts(files[i]);
    ASSERT_TRUE(r.facts);
    EXPECT_EQ(r.facts->pageCount(), 3 + i);
  }
  EXPECT_EQ(store.parses(), 4) << "what was read ahead is not read again";
  ASSERT_TRUE(store.facts(files[4]).facts);
  EXPECT_EQ(store.parses(), 5);

  const QString big = pdf("big.pdf", 3000);
  {
    SourceStore leaving;
    leaving.setReadsAhead(true);
    leaving.readAhead({big});
  }
  store.readAhead({big});
  store.stopReadingAhead();
  store.readAhead({big});
  EXPECT_TRUE(store.facts(big).facts);
}

// The bytes the store keeps parsed bound what is read ahead as well: a book
// too big for what is left is passed over and read when asked for, and a
// smaller one after it is still read.
TEST_F(SourceStoreTest, BooksReadAheadFitTheBytesTheStoreKeepsParsed) {
  const QString a = pdf("a.pdf", 3), big = pdf("big.pdf", 400), b = pdf("b.pdf", 4);
  const qint64 small = QFileInfo(a).size() + QFileInfo(b).size();
  ASSERT_GT(QFileInfo(big).size(), small);
  SourceStore::Limits limits;
  limits.parsedBytes = 2 * small;
  SourceStore store(limits);
  store.setReadsAhead(true);
  store.readAhead({a, big, b});
  for (int i = 0; i < 1000 && store.parses() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  store.stopReadingAhead();
  EXPECT_EQ(store.parses(), 2);
  ASSERT_TRUE(store.facts(a).facts);
  ASSERT_TRUE(store.facts(b).facts);
  EXPECT_EQ(store.parses(), 2) << "both small books were read ahead";
  ASSERT_TRUE(store.facts(big).facts);
  EXPECT_EQ(store.parses(), 3) << "the big book was left to be read when asked for";
}

// The pages wanted first are read ahead with their file, once: whoever asks
// for them next finds them read. A page beyond the file is not read.
TEST_F(SourceStoreTest, PagesReadAheadAreReadOnceAndKept) {
  SourceStore store;
  const QString file = pdf("a.pdf", 40);
  store.setReadsAhead(true);
  store.readAhead(std::vector<SourceStore::AheadFile>{{file, {5, 2, 5, 41}}});
  for (int i = 0; i < 1000 && store.pagesRead() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  store.stopReadingAhead();
  EXPECT_EQ(store.parses(), 1);
  EXPECT_EQ(store.pagesRead(), 2);
  const SourceStore::Read r = store.facts(file);
  ASSERT_TRUE(r.facts);
  ASSERT_TRUE(r.facts->page(2));
  EXPECT_EQ(r.facts->page(2)->rotate, 270);
  ASSERT_TRUE(r.facts->page(5));
  EXPECT_EQ(store.pagesRead(), 2) << "the pages read ahead are not read again";
  ASSERT_TRUE(r.facts->page(7));
  EXPECT_EQ(store.pagesRead(), 3);
  EXPECT_EQ(store.parses(), 1);
}

// A second read-ahead, as the next job opened asks for its own books while
// the first job's are still being read: what the first asked for and is
// not read yet is given up, the pages of the book in hand too, and the
// second's books are read.
TEST_F(SourceStoreTest, ANewReadAheadEndsTheOneBefore) {
  constexpr int kPages = 3000;
  const QString first = pdf("first.pdf", kPages), later = pdf("later.pdf", 3), next = pdf("next.pdf", 4);
  std::vector<int> everyPage(kPages);
  for (int i = 0; i < kPages; ++i) everyPage[size_t(i)] = i + 1;
  SourceStore store;
  store.setReadsAhead(true);
  store.readAhead(std::vector<SourceStore::AheadFile>{{first, everyPage}, {later, {1, 2}}});
  // The first book is in hand once a page of it was read; its other pages
  // take far longer than this thread takes to ask again.
  for (int i = 0; i < 100000 && store.pagesRead() < 1; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_GE(store.pagesRead(), 1);
  store.readAhead({next});
  for (int i = 0; i < 3000 && !store.known(next); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  store.stopReadingAhead();
  EXPECT_TRUE(store.known(next)) << "the later read-ahead's book was read";
  EXPECT_LT(store.pagesRead(), kPages) << "the pages of the book in hand were given up";
  EXPECT_FALSE(store.known(later)) << "the book the first read-ahead had still to read was given up";
  EXPECT_EQ(store.parses(), 2);
}

}  // namespace
