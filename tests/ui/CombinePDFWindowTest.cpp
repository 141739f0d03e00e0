#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <map>

#include "../utilities/UtilityTestSupport.h"
#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "controls/WidgetInput.h"
#include "output/OutputLauncher.h"
#include "settings/Units.h"
#include "support/HostilePdfs.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/CombinePDFWindow.h"
#include "ui/dialogs/TemplateWindow.h"

using namespace utiltest;

namespace {

struct CombineWindow : ::testing::Test {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  output::ScopedLaunchRecorder launched;
  QTemporaryDir dir;
  QString a, b;
  ui::CombinePDFWindow w;

  CombineWindow() {
    a = writeArtPdf(dir.filePath("a.pdf"), {{200, 300}, {300, 200, 0, 0, 0, 1}, {250, 250, 40, 60, 0, 2}});
    b = writeArtPdf(dir.filePath("b.pdf"), {{180, 240, 0, 0, 90, 3}, {210, 297, 0, 0, 0, 4}});
    w.show();
  }

  QStringList column(int c) const {
    QStringList texts;
    for (int r = 0; r < w.LinkListbox()->topLevelItemCount(); ++r) texts << w.LinkListbox()->topLevelItem(r)->text(c);
    return texts;
  }
  void select(const QList<int>& rows) {
    w.LinkListbox()->clearSelection();
    for (int r : rows) w.LinkListbox()->topLevelItem(r)->setSelected(true);
  }
  // Every generated page has strong colours; the blank preview is grey.
  bool previewShowsAPage() const {
    const QImage shown = w.PreviewImfoCanvas()->backdrop();
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 120) return true;
      }
    return false;
  }
  void waitForRun() { utilwindowtest::waitForRun(w); }
  QStringList messages() const { return utilwindowtest::messagesShown(t); }
};

}  // namespace

TEST_F(CombineWindow, ListsOrdersAndCombinesThePagesAsQpdfSelectsThem) {
  EXPECT_EQ(w.windowTitle(), "Combine PDF Files");
  EXPECT_FALSE(w.RemoveButton()->isEnabled());
  EXPECT_FALSE(w.UpButton()->isEnabled());
  EXPECT_FALSE(w.PlainButton()->isEnabled());
  // At the opening size the Import caption ends clear of its menu triangle.
  EXPECT_EQ(w.width(), 717);
  EXPECT_GE(w.SelectPDFLinkButton()->width(), w.SelectPDFLinkButton()->CaptionFitWidth());

  dialogs.answer(a);
  w.SelectPDFLinkButton_Action();
  dialogs.answer(b);
  w.SelectPDFLinkButton_Action();
  EXPECT_EQ(dialogs.requests[0].title, "Select a PDF Document to Import as Page Links");
  EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(1), QStringList({"a.pdf", "a.pdf", "a.pdf", "b.pdf", "b.pdf"}));
  EXPECT_EQ(column(2), QStringList({"1", "2", "3", "1", "2"}));
  EXPECT_EQ(w.LinkListbox()->topLevelItem(1)->data(3, Qt::UserRole + 1).toDouble(), 300.0);
  EXPECT_EQ(w.LinkListbox()->visualItemRect(w.LinkListbox()->topLevelItem(1)).height(), 20);

  // One row: Up, Down and Remove, and its page in the preview.
  select({3});
  EXPECT_TRUE(w.UpButton()->isEnabled());
  EXPECT_TRUE(previewShowsAPage());
  w.UpButton_Action();  // b1 to the second place
  w.UpButton_Action();
  EXPECT_EQ(column(1), QStringList({"a.pdf", "b.pdf", "a.pdf", "a.pdf", "b.pdf"}));
  EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
  EXPECT_EQ(w.LinkListbox()->selectedRows(), QList<int>{1});
  select({4});
  w.Downbutton_Action();  // the last row cannot go down
  EXPECT_EQ(column(2), QStringList({"1", "1", "2", "3", "2"}));

  // Two rows: no moves, a blank preview, and the delete key removes both.
  select({0, 3});
  EXPECT_FALSE(w.UpButton()->isEnabled());
  EXPECT_TRUE(w.RemoveButton()->isEnabled());
  EXPECT_FALSE(previewShowsAPage());
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(w.LinkListbox(), &letter);
  EXPECT_EQ(w.pages().count(), 5);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(w.LinkListbox(), &del);
  EXPECT_EQ(column(0), QStringList({"1", "2", "3"}));
  EXPECT_EQ(column(1), QStringList({"b.pdf", "a.pdf", "b.pdf"}));
  EXPECT_EQ(column(2), QStringList({"1", "2", "2"}));

  // A page listed twice is copied twice.
  dialogs.answer(a);
  w.SelectPDFLinkButton_Action();
  const QString out = dir.filePath("Combined Output.pdf");
  dialogs.answer(out);
  w.PushButton1()->click();
  EXPECT_EQ(dialogs.requests.last().suggestedName, "Combined Output.pdf");
  // The save dialog opens where the last file was chosen.
  EXPECT_EQ(dialogs.requests.last().startFolder, dir.path());
  EXPECT_TRUE(w.CancelButton()->isVisible());
  EXPECT_FALSE(w.PushButton1()->isVisible());
  waitForRun();
  EXPECT_TRUE(w.PushButton1()->isVisible());
  EXPECT_EQ(launched.launched, QStringList{out});
  EXPECT_TRUE(mediatest::qpdfCheckClean(out));
  const QString reference = dir.filePath("reference.pdf");
  runTool("qpdf", {"--empty", "--pages", b, "1", a, "2", b, "2", a, "1-3", "--", reference});
  EXPECT_EQ(pageBoxes(out), pageBoxes(reference));
  const std::vector<QImage> ours = rasterPages(out), theirs = rasterPages(reference);
  ASSERT_EQ(ours.size(), 6u);
  ASSERT_EQ(theirs.size(), 6u);
  for (size_t i = 0; i < ours.size(); ++i) EXPECT_LE(maxDifference(ours[i], theirs[i]), 2) << "page " << i + 1;
}

// Space on Down moves the row a place and keeps the focus on Down, so a
// second Space moves it again; Space on Remove leaves the focus on the list,
// never on Import, whose press would open a file dialog: with one row
// selected, and with two, where Up and Down are off already and none of
// them is there to take the focus on.
TEST_F(CombineWindow, SpaceTwiceOnDownMovesTheRowTwoPlacesAndRemoveHandsTheFocusToTheList) {
  dialogs.answer(a);
  w.SelectPDFLinkButton_Action();
  ASSERT_TRUE(controls::testing::showActive(&w));
  select({0});
  ASSERT_TRUE(controls::testing::focusOn(w.Downbutton()));
  for (int press = 0; press < 2; ++press) controls::testing::key(w.Downbutton(), Qt::Key_Space, " ");
  EXPECT_EQ(column(2), QStringList({"2", "3", "1"}));
  EXPECT_EQ(w.LinkListbox()->selectedRows(), QList<int>{2});
  EXPECT_EQ(QApplication::focusWidget(), w.Downbutton());

  dialogs.answer(b);
  w.SelectPDFLinkButton_Action();
  const struct {
    QList<int> selected;
    QStringList left;
  } removals[] = {{{2}, {"2", "3", "1", "2"}}, {{1, 3}, {"2", "1"}}};
  for (const auto& removal : removals) {
    SCOPED_TRACE(removal.selected.size() == 1 ? "one row selected" : "two rows selected");
    select(removal.selected);
    ASSERT_TRUE(controls::testing::focusOn(w.RemoveButton()));
    controls::testing::key(w.RemoveButton(), Qt::Key_Space, " ");
    EXPECT_EQ(column(2), removal.left);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, w.LinkListbox()) << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
  }
  EXPECT_EQ(dialogs.requests.size(), 2);
}

TEST_F(CombineWindow, RefusesAnEmptyListACancelledNameAndACloseDuringTheRun) {
  w.PushButton1()->click();
  EXPECT_EQ(messages(), QStringList{"No PDF files found in the list"});
  EXPECT_TRUE(dialogs.requests.isEmpty());

  std::vector<PageSpec> many(60, PageSpec{200, 300});
  const QString big = writeArtPdf(dir.filePath("big.pdf"), many);
  dialogs.answer(big);
  w.SelectPDFLinkButton_Action();
  dialogs.cancel();
  w.PushButton1()->click();
  EXPECT_TRUE(w.PushButton1()->isVisible());
  EXPECT_FALSE(w.worker());

  // A file that cannot be read adds nothing and says so.
  mediatest::writeAll(dir.filePath("broken.pdf"), "%PDF-1.4\nnothing here\n");
  t.messages.clear();
  EXPECT_FALSE(w.ImportFile(dir.filePath("broken.pdf")));
  EXPECT_EQ(messages(), QStringList{"The PDF file cannot be read"});
  EXPECT_EQ(w.pages().count(), 60);

  dialogs.answer(dir.filePath("out.pdf"));
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  QCloseEvent refused;
  QCoreApplication::sendEvent(&w, &refused);
  EXPECT_FALSE(refused.isAccepted());
  t.messages.clear();
  w.CancelButton()->click();
  // Cancelled between two rows (or, on a quick machine, finished first): the
  // pages copied are kept, and the window says the run was cancelled instead
  // of opening the file.
  if (const std::optional<QStringList> boxes =
          utilwindowtest::keptAfterCancel(w, t, launched, dir.filePath("out.pdf"), "The combining was cancelled",
                                          "The pages combined before the cancel were saved in \"out.pdf\".")) {
    EXPECT_LT(boxes->size(), 60);
  }
  QCloseEvent accepted;
  QCoreApplication::sendEvent(&w, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
}

// A long file, and a folder's files, are read on a worker under the progress
// window while the window's event loop goes on; Cancel there adds nothing,
// and a reading to its end adds every page.
TEST_F(CombineWindow, LongFilesAreReadUnderTheProgressWindowWhoseCancelAddsNothing) {
  QDir(dir.path()).mkdir("folder");
  const QString longFile = writeArtPdf(dir.filePath("folder/long.pdf"), std::vector<PageSpec>(600, {300, 200}));
  writeArtPdf(dir.filePath("folder/short.pdf"), {{200, 300}});
  // The sizes are written in the user's unit, read on the worker all the same.
  t.s().units.locale = QLocale::c();
  settings::ApplyUnitRow(settings::UnitRow{"Millimeters", "mm", "-##0.#", 72 / 25.4});
  ASSERT_TRUE(w.ImportFile(a));
  utilwindowtest::ReadingWatch watch;
  const auto cancelled = [&](const char* what, const std::function<void()>& choose) {
    SCOPED_TRACE(what);
    watch.reset();
    watch.cancel = true;
    choose();
    EXPECT_EQ(watch.cancelMode, 1) << "Cancel was not offered";
    EXPECT_EQ(watch.message, "Reading the pages of long.pdf..");
    EXPECT_EQ(watch.maximum, 600);
    EXPECT_GT(watch.highest, 0);
    EXPECT_LT(watch.highest, 600);
    EXPECT_EQ(column(1), QStringList({"a.pdf", "a.pdf", "a.pdf"}));
    EXPECT_EQ(w.pages().count(), 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    watch.cancel = false;
    watch.reset();
  };
  cancelled("file", [&] { EXPECT_FALSE(w.ImportFile(longFile)); });
  cancelled("folder", [&] {
    dialogs.answer(dir.filePath("folder"));
    w.DoAddMultiple();
  });

  EXPECT_TRUE(w.ImportFile(longFile));
  EXPECT_GT(watch.ticksWhileReading, 0) << "the window's event loop stood still while the file was read";
  ASSERT_EQ(w.pages().count(), 603);
  EXPECT_EQ(w.LinkListbox()->topLevelItemCount(), 603);
  EXPECT_EQ(column(0).last(), "603");
  EXPECT_EQ(column(2).last(), "600");
  EXPECT_EQ(w.LinkListbox()->topLevelItem(602)->text(3), "105.8 mm");
  watch.reset();
  dialogs.answer(dir.filePath("folder"));
  w.DoAddMultiple();
  EXPECT_GT(watch.ticksWhileReading, 0);
  ASSERT_EQ(w.pages().count(), 1204);
  EXPECT_EQ(column(1).mid(603, 1), QStringList{"long.pdf"});
  EXPECT_EQ(column(1).last(), "short.pdf");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(CombineWindow, OpensARowsFileOrSaysItIsNotFound) {
  const QString moved = writeArtPdf(dir.filePath("moved.pdf"), {{200, 300}});
  ASSERT_TRUE(w.ImportFile(moved));
  select({0});
  w.OpenSelectedFile(false);
  EXPECT_EQ(launched.launched, QStringList{moved});
  ASSERT_TRUE(QFile::remove(moved));
  w.UpdatePreview();
  EXPECT_FALSE(previewShowsAPage());
  w.OpenSelectedFile(true);
  EXPECT_EQ(messages(), QStringList{"The PDF file you requested not found"});
}

TEST(CombineWindowOpening, HidesTheStartWindowUntilItCloses) {
  testsupport::TempSupportFolders t;
  ui::TemplateWindow& start = ui::TemplateWindow::instance();
  start.show();
  {
    ui::CombinePDFWindow w;
    w.show();
    EXPECT_FALSE(start.isVisible());
    w.close();
    EXPECT_TRUE(start.isVisible());
  }
  start.close();
}

// Each file a printer may be handed, through Import PDF File..: a file that
// cannot be read is refused with the reader's own reason, as every route
// gives it; pages of no size or beyond any press are left out, each named
// in the words the link routes use, and a file with none left is refused;
// a repaired file, and one whose pages will not print whole, is taken with a
// word of it. What is taken combines into a sound file with no stand-in
// pages.
TEST_F(CombineWindow, EachHostileFileIsRefusedOrTakenWithTheReadersReason) {
  struct Case {
    const char* message;  // empty: taken without a word
    QStringList parts;    // of the explanation
    int rows;
  };
  const QString sizeRule = "pt: a PDF page is at least 1 pt and at most 14400 pt on a side.";
  const std::map<QString, Case> cases = {
      {"zero-page",
       {"No page of the PDF file can be used",
        {"Page 1 of \"zero-page.pdf\" is 0 x 0 " + sizeRule + "\nPage 2 of \"zero-page.pdf\" is 0 x 0 " + sizeRule +
         "\nNo page was added."},
        0}},
      {"huge-page",
       {"No page of the PDF file can be used", {"Page 2 of \"huge-page.pdf\" is 144000 x 144000 " + sizeRule}, 0}},
      {"1e30-box",
       {"No page of the PDF file can be used", {"Page 1 of \"1e30-box.pdf\" is 1e+30 x 1e+30 " + sizeRule}, 0}},
      {"bomb",
       {"Some pages of the PDF file may not print whole",
        {"Page 1 of \"bomb.pdf\": The page cannot be rendered: drawing it would take more than 256 MB of memory",
         "\nThe pages were taken as they are: check them before printing."},
        2}},
      {"repairable-xref",
       {"The PDF file was repaired while reading",
        {"The PDF file \"repairable-xref.pdf\" is damaged and was repaired while reading"},
        2}},
      {"unrepairable-xref",
       {"The PDF file cannot be read",
        {"File error: The PDF file \"unrepairable-xref.pdf\" is damaged and cannot be read: ", "\nNo page was added."},
        0}},
      {"encrypted",
       {"The PDF file cannot be read",
        {"File error: The PDF file \"encrypted.pdf\" is password protected and cannot be opened without its "
         "password.\nNo page was added."},
        0}},
      {"page-loop",
       {"The PDF file cannot be read",
        {"File error: The PDF file \"page-loop.pdf\" is damaged and cannot be read: its page tree leads back into "
         "itself.\nNo page was added."},
        0}},
      {"empty",
       {"The PDF file cannot be read", {"File error: \"empty.pdf\" is not a PDF file.\nNo page was added."}, 0}},
      {"truncated-page",
       {"The PDF file was repaired while reading", {"\"truncated-page.pdf\" is damaged and was repaired"}, 2}},
      {"broken-content",
       {"Some pages of the PDF file may not print whole",
        {"The contents of page 2 of \"broken-content.pdf\" cannot be decoded: the page prints in part or not at all."},
        2}},
      {"missing-object", {"", {}, 2}},
      {"branch-loop",
       {"The PDF file cannot be read",
        {"File error: Page 2: The PDF file \"branch-loop.pdf\" is damaged and cannot be read: its page tree leads "
         "back into itself.\nNo page was added."},
        0}},
  };
  const QDir hostile(dir.filePath("hostile"));
  QDir().mkpath(hostile.path());
  std::vector<testsupport::HostilePdf> files = testsupport::hostilePdfs(hostile);
  for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(hostile)) files.push_back(h);
  ASSERT_EQ(files.size(), cases.size());
  for (const testsupport::HostilePdf& h : files) {
    SCOPED_TRACE(h.kind.toStdString());
    const Case& c = cases.at(h.kind);
    ui::CombinePDFWindow fresh;
    t.messages.clear();
    dialogs.answer(h.file);
    fresh.SelectPDFLinkButton_Action();
    EXPECT_EQ(fresh.pages().count(), c.rows);
    EXPECT_EQ(fresh.LinkListbox()->topLevelItemCount(), c.rows);
    if (!*c.message) {
      EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
      continue;
    }
    ASSERT_EQ(messages(), QStringList{c.message});
    for (const QString& part : c.parts)
      EXPECT_TRUE(t.messages.shown[0].explanation.contains(part)) << t.messages.shown[0].explanation.toStdString();
  }

  // A file of sound and unusable pages gives its sound ones and names the rest.
  QPDF pdf;
  pdf.emptyPDF();
  testsupport::hostile::addPages(pdf, 1, "[0 0 200 300]");
  testsupport::hostile::addPages(pdf, 1, "[0 0 0 0]");
  testsupport::hostile::addPages(pdf, 1, "[0 0 144000 300]");
  testsupport::hostile::addPages(pdf, 1, "[0 0 300 200]");
  const QString mixed = dir.filePath("mixed.pdf");
  testsupport::hostile::write(pdf, mixed);
  t.messages.clear();
  dialogs.answer(mixed);
  w.SelectPDFLinkButton_Action();
  ASSERT_EQ(messages(), QStringList{"Some pages of the PDF file cannot be used"});
  EXPECT_EQ(t.messages.shown[0].explanation, "Page 2 of \"mixed.pdf\" is 0 x 0 " + sizeRule +
                                                 "\nPage 3 of \"mixed.pdf\" is 144000 x 300 " + sizeRule +
                                                 "\nThe other pages were added.");
  EXPECT_EQ(column(2), QStringList({"1", "4"}));

  // Combined, the sound pages come out as they are and nothing stands in
  // for the others.
  const QString out = dir.filePath("out.pdf");
  dialogs.answer(out);
  t.messages.clear();
  w.PushButton1()->click();
  waitForRun();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  EXPECT_TRUE(mediatest::qpdfCheckClean(out));
  EXPECT_EQ(pageBoxes(out).size(), 2);

  // A folder of them: one message, a line for each file refused whole and
  // each page left out, and the sound pages taken.
  const QDir folder(dir.filePath("folder"));
  QDir().mkpath(folder.path());
  for (const char* kind : {"encrypted", "zero-page"})
    QFile::copy(hostile.filePath(QString::fromLatin1(kind) + ".pdf"),
                folder.filePath(QString::fromLatin1(kind) + ".pdf"));
  QFile::copy(mixed, folder.filePath("mixed.pdf"));
  t.messages.clear();
  dialogs.answer(folder.path());
  w.DoAddMultiple();
  ASSERT_EQ(messages(), QStringList{"Some PDF files of the folder cannot be read"});
  EXPECT_EQ(t.messages.shown[0].explanation,
            "encrypted.pdf: File error: The PDF file \"encrypted.pdf\" is password protected and cannot be opened "
            "without its password.\nPage 2 of \"mixed.pdf\" is 0 x 0 " +
                sizeRule + "\nPage 3 of \"mixed.pdf\" is 144000 x 300 " + sizeRule +
                "\nzero-page.pdf: Page 1 of \"zero-page.pdf\" is 0 x 0 " + sizeRule +
                "; Page 2 of \"zero-page.pdf\" is 0 x 0 " + sizeRule);
  EXPECT_EQ(column(2), QStringList({"1", "4", "1", "4"}));
}
