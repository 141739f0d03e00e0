#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>
#include <qpdf/QPDF.hh>
#include <random>
#include <string>
#include <vector>

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/SourceStore.h"

// Page lookups descend the page tree by its counts and fall back to the
// whole walk, with its repair, where the tree does not hold together. The
// files are written by hand, object by object, so that a broken tree reaches
// the reader as it was written.

namespace {

// A PDF of numbered objects (1 is the catalog), each body as given; the
// xref table is made to fit. A number without a body is left out.
QByteArray rawPdf(const std::map<int, std::string>& objects) {
  QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  const int last = objects.empty() ? 0 : objects.rbegin()->first;
  std::vector<long long> offsets(size_t(last + 1), -1);
  for (const auto& [n, body] : objects) {
    offsets[size_t(n)] = out.size();
    out += QByteArray::number(n) + " 0 obj\n" + QByteArray::fromStdString(body) + "\nendobj\n";
  }
  const long long xref = out.size();
  out += "xref\n0 " + QByteArray::number(last + 1) + "\n0000000000 65535 f \n";
  for (int n = 1; n <= last; ++n) {
    if (offsets[size_t(n)] < 0)
      out += "0000000000 65535 f \n";
    else
      out += QByteArray::number(offsets[size_t(n)]).rightJustified(10, '0') + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + QByteArray::number(last + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

// A page tree of `pages` pages under nodes of at most `fanout` kids, several
// levels deep. Each page carries its number in /QbPage; the root holds the
// media box every page inherits. Objects 1 (catalog) and 2 (root) first.
struct Tree {
  std::map<int, std::string> objects;
  std::map<int, std::vector<int>> kids;  // node object -> kid objects
  std::map<int, int> counts;             // node object -> pages under it
  std::map<int, int> parents;
  int next = 3;

  int build(int parent, int first, int pages, int fanout) {
    const int self = next++;
    parents[self] = parent;
    if (pages == 1 && parent != 0) {
      objects[self] =
          "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /QbPage " + std::to_string(first) + " >>";
      return self;
    }
    counts[self] = pages;
    // Uneven parts: the first kid takes more, so that counts differ.
    const int parts = std::min(fanout, pages);
    int at = first;
    for (int k = 0; k < parts; ++k) {
      const int left = first + pages - at;
      const int take = k == parts - 1 ? left : std::max(1, left / (parts - k) + (k == 0 ? 1 : 0));
      kids[self].push_back(build(self, at, std::min(take, left - (parts - k - 1)), fanout));
      at += std::min(take, left - (parts - k - 1));
    }
    return self;
  }
  static Tree of(int pages, int fanout) {
    Tree t;
    t.next = 2;
    t.build(0, 1, pages, fanout);
    return t;
  }
  std::map<int, std::string> write() const {
    std::map<int, std::string> all = objects;
    all[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    for (const auto& [node, list] : kids) {
      std::string body = "<< /Type /Pages";
      if (node == 2)
        body += " /MediaBox [0 0 200 300]";
      else
        body += " /Parent " + std::to_string(parents.at(node)) + " 0 R";
      body += " /Count " + std::to_string(counts.at(node)) + " /Kids [";
      for (int k : list) body += " " + std::to_string(k) + " 0 R";
      all[node] = body + " ] >>";
    }
    return all;
  }
  // A node below the root whose last kid is a page.
  int pageParent() const {
    for (const auto& [node, list] : kids)
      if (node != 2 && !kids.count(list.back())) return node;
    return 0;
  }
  // The first inner node below the root.
  int innerNode() const {
    for (int k : kids.at(2))
      if (kids.count(k)) return k;
    return 0;
  }
};

struct PdfPageTreeTest : ::testing::Test {
  QTemporaryDir dir;
  QString save(const QString& name, const std::map<int, std::string>& objects) {
    const QString file = QDir(dir.path()).filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rawPdf(objects));
    f.close();
    return file;
  }
  static int mark(QPDFObjectHandle page) {
    QPDFObjectHandle n = page.getKey("/QbPage");
    return n.isInteger() ? int(n.getIntValue()) : -1;
  }
  // The pages as qpdf's own walk, with its repair, gives them.
  static std::vector<int> walked(const QString& file) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(file).constData());
    std::vector<int> marks;
    for (QPDFObjectHandle page : pdf.getAllPages()) marks.push_back(mark(page));
    return marks;
  }
  // The pages as the source looks them up, in a scrambled order.
  static std::vector<int> lookedUp(pdf::PdfImportSource& source) {
    std::vector<int> order(size_t(source.pageCount()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i) + 1;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<int> marks(order.size());
    for (int n : order)
      if (n <= source.pageCount()) marks[size_t(n - 1)] = mark(source.page(n));
    // A walk made while looking may change the count; the rest in order.
    marks.resize(size_t(source.pageCount()));
    for (int n = 1; n <= source.pageCount(); ++n) marks[size_t(n - 1)] = mark(source.page(n));
    return marks;
  }
};

TEST_F(PdfPageTreeTest, DescentFindsTheWalksPagesInADeepTree) {
  for (const auto& [pages, fanout] : std::vector<std::pair<int, int>>{{1, 4}, {2, 2}, {37, 2}, {100, 3}, {250, 6}}) {
    SCOPED_TRACE(pages);
    const QString file = save("deep.pdf", Tree::of(pages, fanout).write());
    pdf::PdfImportSource source(1, file, QString(), true);
    ASSERT_EQ(source.pageCount(), pages);
    std::vector<int> expected(static_cast<size_t>(pages));
    for (int i = 0; i < pages; ++i) expected[size_t(i)] = i + 1;
    EXPECT_EQ(walked(file), expected);
    EXPECT_EQ(lookedUp(source), expected);
    EXPECT_FALSE(source.walkedWholeTree());
    // Inherited from the root through the descended nodes.
    EXPECT_EQ(pdf::PdfPage(source.page(pages)).box(pdf::kMediaBox)->height(), 300);
    EXPECT_THROW(source.page(pages + 1), pdf::PdfException);
  }
}

// Tiling reads a long file anew a few times over: the new parse finds its
// pages by the tree as first read (the same bytes), and none through the
// parse let go of.
TEST_F(PdfPageTreeTest, AReadingAnewFindsThePagesByTheTreeFirstRead) {
  for (const auto& [pages, fanout] : std::vector<std::pair<int, int>>{{300, 300}, {100, 3}}) {
    SCOPED_TRACE(fanout);
    const QString file = save("anew.pdf", Tree::of(pages, fanout).write());
    pdf::PdfImportSource source(1, file, QString(), true);
    std::vector<int> expected(static_cast<size_t>(pages));
    for (int i = 0; i < pages; ++i) expected[size_t(i)] = i + 1;
    for (int n = 1; n <= pages; n += 7) EXPECT_EQ(mark(source.page(n)), n);
    std::shared_ptr<QPDF> old = source.reparse();
    ASSERT_TRUE(old);
    ASSERT_NE(old.get(), &source.pdf());
    old.reset();
    EXPECT_EQ(source.pageCount(), pages);
    EXPECT_EQ(lookedUp(source), expected);
    EXPECT_FALSE(source.walkedWholeTree());
    EXPECT_EQ(pdf::PdfPage(source.page(pages)).box(pdf::kMediaBox)->height(), 300);
  }
}

TEST_F(PdfPageTreeTest, ABrokenTreeIsReadThroughTheRepairingWalk) {
  using Objects = std::map<int, std::string>;
  struct Case {
    const char* name;
    std::function<void(Tree&)> counts;                   // before the tree is written
    std::function<void(const Tree&, Objects&)> objects;  // after
  };
  const auto none = [](Tree&) {};
  const auto kept = [](const Tree&, Objects&) {};
  const std::vector<Case> cases{
      {"an inner count that does not add up", [](Tree& t) { t.counts[t.pageParent()] += 3; }, kept},
      {"a node with a kid fewer than its count", [](Tree& t) { t.kids[t.pageParent()].pop_back(); }, kept},
      {"a node with a kid more than its count",
       [](Tree& t) {
         const int extra = t.next++, parent = t.pageParent();
         t.objects[extra] = "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /QbPage 77 >>";
         t.kids[parent].insert(t.kids[parent].begin(), extra);
       },
       kept},
      {"a root count that does not add up", [](Tree& t) { t.counts[2] -= 1; }, kept},
      {"a kid that is missing", none, [](const Tree& t, Objects& o) { o.erase(t.kids.at(t.pageParent()).back()); }},
      {"a kid that is no page dictionary", none,
       [](const Tree& t, Objects& o) { o[t.kids.at(t.pageParent()).back()] = "[1 2 3]"; }},
      {"a page without its type", none,
       [](const Tree& t, Objects& o) {
         const int kid = t.kids.at(t.pageParent()).back();
         o[kid] = "<< /Parent " + std::to_string(t.pageParent()) + " 0 R /QbPage 99 >>";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree = Tree::of(40, 3);
    // Every kid of the inner node damaged here is a page.
    ASSERT_FALSE(tree.kids.count(tree.kids.at(tree.pageParent()).back()));
    c.counts(tree);
    Objects written = tree.write();
    c.objects(tree, written);
    const QString file = save("broken.pdf", written);
    const std::vector<int> expected = walked(file);
    ASSERT_FALSE(expected.empty());
    pdf::PdfImportSource source(1, file, QString(), true);
    EXPECT_EQ(lookedUp(source), expected);
    EXPECT_TRUE(source.walkedWholeTree());
    EXPECT_EQ(source.pageCount(), int(expected.size()));
  }
}

// A loop makes qpdf's walk give up: the file is told to be damaged, by name,
// when a page below the loop is looked up, and never looked up forever.
TEST_F(PdfPageTreeTest, ALoopInTheTreeIsToldAsADamagedFile) {
  Tree tree = Tree::of(20, 3);
  std::map<int, std::string> written = tree.write();
  const int inner = tree.innerNode();
  // The inner node's last kid is replaced by the root, keeping every count.
  const int last = tree.kids.at(inner).back();
  std::string body = written[inner];
  const std::string ref = " " + std::to_string(last) + " 0 R ]";
  body.replace(body.find(ref), ref.size(), " 2 0 R ]");
  written[inner] = body;
  const QString file = save("loop.pdf", written);
  pdf::PdfImportSource source(1, file, QString(), true);
  try {
    for (int n = 1; n <= source.pageCount(); ++n) (void)source.page(n);
    FAIL() << "no page lookup met the loop";
  } catch (const pdf::PdfException& e) {
    EXPECT_NE(e.error().message.indexOf("\"loop.pdf\" is damaged"), -1) << e.error().message.toStdString();
  }
}

// A tree of one wide level, as many producers write it, with one of its
// kids damaged: the pages are the repairing walk's.
TEST_F(PdfPageTreeTest, AFlatTreeWithADamagedKidGivesTheWalksPages) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"a kid that is missing", ""},
      {"a kid that is no page dictionary", "[1 2 3]"},
      {"a page without its type", "<< /Parent 2 0 R /QbPage 99 >>"},
      {"a page that is a node", "<< /Type /Page /Parent 2 0 R /Kids [] /QbPage 98 >>"},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    Tree tree = Tree::of(300, 300);
    ASSERT_EQ(tree.kids.size(), 1u);  // the root alone
    std::map<int, std::string> written = tree.write();
    const int damaged = tree.kids.at(2)[150];
    if (body.empty())
      written.erase(damaged);
    else
      written[damaged] = body;
    const QString file = save("flat.pdf", written);
    const std::vector<int> expected = walked(file);
    ASSERT_FALSE(expected.empty());
    pdf::PdfImportSource source(1, file, QString(), true);
    EXPECT_EQ(lookedUp(source), expected);
    EXPECT_EQ(source.pageCount(), int(expected.size()));
  }
}

// A tree whose root's count adds up but one of whose inner nodes holds
// fewer pages than it counts is found out only when a page under it is
// looked up: the pages it holds are read, and one it counted and does not
// hold is told as the file's damage, through the store as well.
TEST_F(PdfPageTreeTest, ACountFoundNotToAddUpIsToldAsTheFilesDamage) {
  Tree tree = Tree::of(40, 3);
  tree.kids[tree.pageParent()].pop_back();
  const QString file = save("short.pdf", tree.write());
  const std::vector<int> expected = walked(file);
  ASSERT_EQ(expected.size(), 39u);
  {
    pdf::PdfImportSource source(1, file, QString(), true);
    ASSERT_EQ(source.pageCount(), 40);  // what the root counts, before the tree is known
    EXPECT_EQ(lookedUp(source), expected);
    EXPECT_TRUE(source.walkedWholeTree());
    try {
      (void)source.page(40);
      FAIL() << "a page the tree does not hold was given";
    } catch (const pdf::PdfException& e) {
      EXPECT_EQ(e.error().kind, pdf::ErrorKind::File);
      EXPECT_EQ(e.error().message.toStdString(),
                "The PDF file \"short.pdf\" is damaged: its page tree counts 40 pages but holds 39.");
    }
  }
  pdf::SourceStore store;
  const pdf::SourceStore::Read r = store.facts(file);
  ASSERT_TRUE(r.facts);
  for (int n = 1; n <= r.facts->pageCount(); ++n) (void)r.facts->page(n);
  EXPECT_EQ(r.facts->page(40), nullptr);
  EXPECT_NE(r.facts->pageProblem(40).indexOf("counts 40 pages but holds 39"), -1)
      << r.facts->pageProblem(40).toStdString();
  EXPECT_TRUE(r.facts->pageProblem(39).isEmpty());
}

// Two real pages and a root that counts four, its third kid a node that
// leads back to the root: the pages before the loop are read, and every
// page after it names the loop as the file's damage, also through the
// store, however often it is asked.
TEST_F(PdfPageTreeTest, APageBehindALoopNamesTheLoop) {
  const QString file = save("loop.pdf", {
                                            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                            {2,
                                             "<< /Type /Pages /MediaBox [0 0 200 300] /Count 4 "
                                             "/Kids [3 0 R 4 0 R 5 0 R] >>"},
                                            {3, "<< /Type /Page /Parent 2 0 R /QbPage 1 >>"},
                                            {4, "<< /Type /Page /Parent 2 0 R /QbPage 2 >>"},
                                            {5, "<< /Type /Pages /Parent 2 0 R /Count 2 /Kids [2 0 R] >>"},
                                        });
  pdf::PdfImportSource source(1, file, QString(), true);
  ASSERT_EQ(source.pageCount(), 4);
  EXPECT_EQ(mark(source.page(1)), 1);
  EXPECT_EQ(mark(source.page(2)), 2);
  for (int n : {3, 4, 3}) {
    SCOPED_TRACE(n);
    try {
      (void)source.page(n);
      FAIL() << "a page behind the loop was given";
    } catch (const pdf::PdfException& e) {
      EXPECT_EQ(e.error().kind, pdf::ErrorKind::File);
      EXPECT_NE(e.error().message.indexOf("\"loop.pdf\" is damaged"), -1) << e.error().message.toStdString();
      EXPECT_NE(e.error().message.indexOf("leads back into itself"), -1) << e.error().message.toStdString();
    }
  }
  EXPECT_FALSE(source.treeFault().isEmpty());
  pdf::SourceStore store;
  const pdf::SourceStore::Read r = store.facts(file);
  ASSERT_TRUE(r.facts);
  ASSERT_TRUE(r.facts->page(2));
  EXPECT_EQ(r.facts->page(4), nullptr);
  EXPECT_NE(r.facts->pageProblem(4).indexOf("leads back into itself"), -1) << r.facts->pageProblem(4).toStdString();
}

// The store reads a page's facts when they are first asked for, through the
// same lookups, and keeps them.
TEST_F(PdfPageTreeTest, TheStoreReadsOnlyThePagesAskedForAndKeepsThem) {
  const QString file = save("store.pdf", Tree::of(60, 4).write());
  pdf::SourceStore store;
  const pdf::SourceStore::Read r = store.facts(file);
  ASSERT_TRUE(r.facts);
  EXPECT_EQ(r.facts->pageCount(), 60);
  const pdf::PageFacts* page = r.facts->page(37);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->box(pdf::kMediaBox)->height(), 300);
  EXPECT_EQ(r.facts->page(37), page);
  EXPECT_EQ(r.facts->page(61), nullptr);
  bool descended = false;
  EXPECT_TRUE(store.withSource(file, [&](pdf::PdfImportSource& s) { descended = !s.walkedWholeTree(); }));
  EXPECT_TRUE(descended);
  EXPECT_EQ(store.parses(), 1);
}

}  // namespace
