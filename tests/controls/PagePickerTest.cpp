#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMutex>
#include <thread>

#include "WidgetInput.h"
#include "controls/containers/PDFPageSelectionContainer.h"
#include "controls/containers/PagePickerCore.h"

using namespace controls;

namespace {
// Pages 1..pageCount of one file render as small solid pictures.
struct FakeRenderer : PageRenderer {
  QString file = QStringLiteral("book.pdf");
  bool present = true;
  int pageCount = 12;
  mutable QMutex mutex;
  QList<int> rendered;
  bool exists(const QString& f) const override { return present && f == file; }
  QImage render(const QString&, int page, QSize target) override {
    QMutexLocker lock(&mutex);
    rendered << page;
    if (page > pageCount) return QImage();
    QImage im(PageRenderer::fittedSize(QSizeF(300, 400), target), QImage::Format_ARGB32);
    im.fill(QColor(page, 0, 0));
    return im;
  }
};

PagePickerCore::Behaviours behaviours(PagePickerCore& c) { return c.SetControlBehaviours(); }
}  // namespace

TEST(PagePickerCoreTest, RangeArrowsAndField) {
  FakeRenderer r;
  PagePickerCore core(r);
  core.PDFFile = r.file;
  core.MaximumPage = 12;
  struct Step {
    int load;
    bool shown;
    int current;
    bool left, right;
    const char* text;
  } steps[] = {
      {1, true, 1, false, true, "1 of 12"},    {5, true, 5, true, true, "5 of 12"},
      {12, true, 12, true, false, "12 of 12"}, {40, false, 12, true, false, "12 of 12"},
      {0, false, 12, true, false, "12 of 12"},
  };
  for (const Step& s : steps) {
    const auto loaded = core.LoadImages(s.load, QSize(228, 263));
    EXPECT_EQ(loaded.shown, s.shown) << s.load;
    EXPECT_EQ(core.CurrentPage(), s.current);
    const auto b = behaviours(core);
    EXPECT_EQ(b.left, s.left);
    EXPECT_EQ(b.right, s.right);
    EXPECT_EQ(b.text, QLatin1String(s.text));
  }
  EXPECT_EQ(core.rightTarget(), 0);
  EXPECT_EQ(core.leftTarget(), 11);

  // A page the file lacks still becomes current, with no picture.
  core.MaximumPage = 20;
  const auto missing = core.LoadImages(15, QSize(228, 263));
  EXPECT_TRUE(missing.shown);
  EXPECT_TRUE(missing.picture.isNull());
  EXPECT_EQ(core.CurrentPage(), 15);

  // The file is gone: nothing changes but the preview.
  r.present = false;
  EXPECT_FALSE(core.LoadImages(3, QSize(228, 263)).shown);
  EXPECT_EQ(core.CurrentPage(), 15);

  for (auto [text, page] : {std::pair{"9", 9}, {"7 of 12", 7}, {"abc", 1}, {"-4", 1}, {"0", 1}, {"2.5", 2}}) {
    EXPECT_EQ(PagePickerCore::typedTarget(QLatin1String(text)), page) << text;
  }
}

TEST(PagePickerCoreTest, RenderSizeFollowsTheCanvasWithACap) {
  EXPECT_EQ(PageRenderer::fittedSize(QSizeF(612, 792), QSize(228, 263)), QSize(203, 263));
  const QSize huge = PageRenderer::fittedSize(QSizeF(14400, 200), QSize(100000, 100000));
  EXPECT_EQ(huge.width(), PageRenderer::kMaximumSide);
  EXPECT_TRUE(PageRenderer::fittedSize(QSizeF(0, 792), QSize(228, 263)).isEmpty());
}

TEST(PagePicker, StepsThroughTheRange) {
  auto r = std::make_shared<FakeRenderer>();
  PDFPageSelectionContainer picker(nullptr, r);
  picker.Event_Open();
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("1"));
  EXPECT_FALSE(picker.LeftButton()->isEnabled());
  EXPECT_FALSE(picker.RightButton()->isEnabled());

  // A range that page 1 misses stays blank with its first text.
  picker.setPDFFile(r->file);
  picker.setMinimumPage(3);
  picker.setMaximumPage(10);
  picker.LoadImages(1);
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("1"));
  EXPECT_TRUE(r->rendered.isEmpty());

  picker.setMinimumPage(1);
  picker.setMaximumPage(12);
  picker.LoadImages(1);
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("1 of 12"));
  EXPECT_FALSE(picker.LeftButton()->isEnabled());
  EXPECT_TRUE(picker.RightButton()->isEnabled());
  const QImage& shown = picker.PreviewImfoCanvas()->backdrop();
  EXPECT_EQ(QColor(shown.pixel(114, 131)), QColor(1, 0, 0));

  controls::testing::press(picker.RightButton(), QPoint(30, 10));
  controls::testing::release(picker.RightButton(), QPoint(30, 10));
  EXPECT_EQ(picker.CurrentPage(), 2);
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("2 of 12"));

  picker.CentreTextField()->setText(QStringLiteral("9"));
  controls::testing::key(picker.CentreTextField(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(picker.CurrentPage(), 9);
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("9 of 12"));

  picker.CentreTextField()->setText(QStringLiteral("40"));
  controls::testing::key(picker.CentreTextField(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(picker.CurrentPage(), 9);
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("9 of 12"));
  EXPECT_EQ(QColor(picker.PreviewImfoCanvas()->backdrop().pixel(114, 131)), QColor(191, 191, 191));

  // Return without an edit renders the page again.
  const int before = r->rendered.size();
  controls::testing::key(picker.CentreTextField(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(r->rendered.size(), before + 1);
  EXPECT_EQ(r->rendered.last(), 9);
}

// Four-digit page counts still show whole in the field between the arrows.
TEST(PagePicker, TheFieldTextFitsLongPageCounts) {
  auto r = std::make_shared<FakeRenderer>();
  PDFPageSelectionContainer picker(nullptr, r);
  picker.Event_Open();
  picker.setPDFFile(r->file);
  QLineEdit* field = picker.CentreTextField();
  for (const int pages : {12, 3000, 99999}) {
    SCOPED_TRACE(pages);
    picker.setMaximumPage(pages);
    picker.LoadImages(pages == 12 ? 9 : pages - 1);
    EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()), field->width() - 10)
        << field->text().toStdString();
    if (pages == 12) {
      EXPECT_EQ(field->font().pixelSize(), 13);
    }
  }
}

TEST(PagePicker, LoadsFromAWorkerAndShowsOnItsOwnThread) {
  auto r = std::make_shared<FakeRenderer>();
  PDFPageSelectionContainer picker(nullptr, r);
  picker.Event_Open();
  picker.setPDFFile(r->file);
  picker.setMaximumPage(12);
  std::thread worker([&] { picker.LoadImages(4); });
  worker.join();
  EXPECT_EQ(picker.CurrentPage(), 4);
  // Nothing touched the widgets yet; the queued result shows the page.
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("1"));
  QCoreApplication::processEvents();
  EXPECT_EQ(picker.CentreTextField()->text(), QStringLiteral("4 of 12"));
  EXPECT_EQ(QColor(picker.PreviewImfoCanvas()->backdrop().pixel(114, 131)), QColor(4, 0, 0));
}

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

TEST(PdfPageRendererTest, RendersPagesOfARealFileAtTheTargetSize) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two pages.pdf"));
  {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&writer);
    p.fillRect(QRect(0, 0, 500, 500), Qt::black);
    writer.newPage();
  }
  PdfPageRenderer renderer;
  EXPECT_TRUE(renderer.exists(file));
  EXPECT_FALSE(renderer.exists(dir.filePath(QStringLiteral("missing.pdf"))));
  const QImage first = renderer.render(file, 1, QSize(228, 263));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.height(), 263);  // A4 is tall: the height fills the target
  EXPECT_LT(first.width(), 228);
  EXPECT_EQ(QColor(first.pixel(first.width() - 2, first.height() - 2)), QColor(Qt::white));
  EXPECT_FALSE(renderer.render(file, 2, QSize(228, 263)).isNull());
  EXPECT_TRUE(renderer.render(file, 3, QSize(228, 263)).isNull());
  EXPECT_TRUE(renderer.render(file, 0, QSize(228, 263)).isNull());

  const QString junk = dir.filePath(QStringLiteral("junk.pdf"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a PDF at all");
  f.close();
  EXPECT_TRUE(renderer.render(junk, 1, QSize(228, 263)).isNull());
  EXPECT_FALSE(renderer.render(file, 1, QSize(228, 263)).isNull());  // back to the good file
}

#include <QDir>

#include "platform/pdf/SourceStore.h"
#include "support/HostilePdfs.h"

namespace {
// Pages of the sizes given, each with its turn.
QString sizedPages(const QString& path, const std::vector<std::array<int, 3>>& pages) {
  QPDF pdf;
  pdf.emptyPDF();
  for (const auto& [width, height, rotate] : pages) {
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
        "] /Rotate " + std::to_string(rotate) + " /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 g 10 10 20 20 re f\n"));
    pdf.addPage(page, false);
  }
  testsupport::hostile::write(pdf, path, false);
  return path;
}
}  // namespace

// The picker shows each page of a long book at its own size and turn, taken
// from the program's one reading of the file: showing a page reads that
// page and parses nothing again. A file changed on disk shows as it is now;
// a page its tree cannot give, or a file that is no PDF, shows nothing.
TEST(PdfPageRendererTest, ShowsEachPageFromTheProgramsReadingOfTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("book.pdf");
  std::vector<std::array<int, 3>> pages(300, {200, 300, 0});
  pages[149] = {300, 200, 0};
  pages[298] = {200, 300, 90};
  sizedPages(file, pages);
  pdf::SourceStore& store = pdf::SourceStore::shared();
  store.clear();
  // The window counts the pages of the file before the picker shows one.
  ASSERT_TRUE(store.facts(file).facts);
  const long long parses = store.parses(), read = store.pagesRead();
  PdfPageRenderer renderer;
  const QSize target(228, 263);
  struct Shown {
    int page;
    QSize size;
  } shown[] = {{1, {175, 263}}, {150, {228, 152}}, {299, {228, 152}}, {300, {175, 263}}};
  for (const Shown& s : shown) {
    const QImage picture = renderer.render(file, s.page, target);
    EXPECT_EQ(picture.size(), s.size) << s.page;
    if (!picture.isNull()) {
      EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(Qt::white)) << s.page;
    }
  }
  EXPECT_TRUE(renderer.render(file, 301, target).isNull());
  EXPECT_EQ(store.parses(), parses) << "the file was parsed again";
  EXPECT_EQ(store.pagesRead() - read, 4) << "the pages shown were not read, one each, through the program's reading of the file";

  // The file rewritten: fewer pages, other sizes.
  sizedPages(file, {{400, 100, 0}, {100, 400, 270}});
  EXPECT_EQ(renderer.render(file, 1, target).size(), QSize(228, 57));
  EXPECT_EQ(renderer.render(file, 2, target).size(), QSize(228, 57));
  EXPECT_TRUE(renderer.render(file, 150, target).isNull());

  // A tree that leads back into itself, a file of no bytes, a branch that
  // holds itself behind the second page: nothing where the tree fails, and
  // never an error report.
  const QDir hostile(dir.filePath("hostile"));
  QDir().mkpath(hostile.path());
  EXPECT_TRUE(renderer.render(testsupport::pageLoopPdf(hostile.filePath("loop.pdf")), 1, target).isNull());
  EXPECT_TRUE(renderer.render(testsupport::emptyPdf(hostile.filePath("empty.pdf")), 1, target).isNull());
  const QString branchLoop = testsupport::branchLoopPdf(hostile.filePath("branch-loop.pdf"));
  EXPECT_EQ(renderer.render(branchLoop, 1, target).size(), QSize(175, 263));
  EXPECT_TRUE(renderer.render(branchLoop, 2, target).isNull());
}
