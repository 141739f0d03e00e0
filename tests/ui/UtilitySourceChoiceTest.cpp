#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "support/HostilePdfs.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/PDFtoImageWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/SplitPDFWindow.h"

namespace {

// What a one-file utility window holds of its source, read the same way
// for both windows.
struct Held {
  QString file;
  int last = 0;
  QString pickerFile;
  QString from, to;
};

struct Window {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  std::function<void(QWidget&)> choose;  // presses the window's select button
  std::function<Held(QWidget&)> held;
  std::function<void(QWidget&)> run;  // presses the window's run button
};

template <typename W>
Window window(const char* name) {
  return {name, [] { return std::make_unique<W>(); }, [](QWidget& w) { static_cast<W&>(w).BevelButton1()->click(); },
          [](QWidget& w) {
            auto& x = static_cast<W&>(w);
            return Held{x.PDFFile, x.MaximumPage, x.PDFPageSelectionContainer1()->PDFFile(), x.FromTextField()->text(),
                        x.ToTextField()->text()};
          },
          [](QWidget& w) { static_cast<W&>(w).PushButton1()->click(); }};
}

// The rotate window has no page range: its range is the whole file.
Window rotateWindow() {
  return {"rotate", [] { return std::make_unique<ui::RotatePDFWindow>(); },
          [](QWidget& w) { static_cast<ui::RotatePDFWindow&>(w).BevelButton1()->click(); },
          [](QWidget& w) {
            auto& x = static_cast<ui::RotatePDFWindow&>(w);
            const QString last = x.MaximumPage ? QString::number(x.MaximumPage) : QString();
            return Held{x.PDFFile, x.MaximumPage, x.PDFPageSelectionContainer1()->PDFFile(),
                        x.MaximumPage ? QStringLiteral("1") : QString(), last};
          },
          [](QWidget& w) { static_cast<ui::RotatePDFWindow&>(w).PushButton1()->click(); }};
}

struct UtilitySourceChoice : ::testing::Test {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  QTemporaryDir dir;
  QString good = testsupport::soundPdf(QDir(dir.path()).filePath("good.pdf"), 3);
};

}  // namespace

// Each file a printer may be handed that the split, the PDF to image and
// the rotate windows cannot use as it is: refused where it is chosen, with the reason
// the runs give for it, and the file chosen before is let go of; a file
// that is taken all the same is taken with a word of what is wrong. The
// bomb is taken without one: splitting copies its page as it is, and the
// image run names the page it could not draw when it ends.
TEST_F(UtilitySourceChoice, EachHostileFileIsRefusedOrNotedWhereItIsChosen) {
  struct Case {
    const char* kind;
    const char* message;  // empty: taken without a word
    const char* reason;   // a part of the explanation
    bool taken;
  } cases[] = {
      {"zero-page", "No page of the PDF file can be used",
       "Page 1 of zero-page.pdf: Value error: The media box of page 1 of \"zero-page.pdf\" is empty.\n"
       "Page 2 of zero-page.pdf",
       false},
      {"huge-page", "No page of the PDF file can be used",
       "Page 2 of huge-page.pdf: Value error: Page 2 of \"huge-page.pdf\" is 144000 x 144000 pt: a PDF page is at "
       "least 1 pt and at most 14400 pt on a side.",
       false},
      {"1e30-box", "No page of the PDF file can be used",
       "Page 1 of \"1e30-box.pdf\" is 1e+30 x 1e+30 pt: a PDF page is at least 1 pt and at most 14400 pt on a side.",
       false},
      {"bomb", "", "", true},
      {"repairable-xref", "The PDF file was repaired while reading",
       "The PDF file \"repairable-xref.pdf\" is damaged and was repaired while reading", true},
      {"unrepairable-xref", "The PDF file cannot be opened",
       "File error: The PDF file \"unrepairable-xref.pdf\" is damaged and cannot be read", false},
      {"encrypted", "The PDF file cannot be opened",
       "File error: The PDF file \"encrypted.pdf\" is password protected and cannot be opened without its password.",
       false},
      {"page-loop", "The PDF file cannot be opened", "\"page-loop.pdf\" is damaged and cannot be read", false},
      {"empty", "The PDF file cannot be opened", "File error: \"empty.pdf\" is not a PDF file.", false},
  };
  const std::vector<testsupport::HostilePdf> files = testsupport::hostilePdfs(QDir(dir.path()));
  ASSERT_EQ(files.size(), std::size(cases));
  for (const Window& kind :
       {window<ui::SplitPDFWindow>("split"), window<ui::PDFtoImageWindow>("pdf to image"), rotateWindow()}) {
    for (size_t i = 0; i < files.size(); ++i) {
      const Case& c = cases[i];
      ASSERT_EQ(files[i].kind, c.kind);
      SCOPED_TRACE(std::string(kind.name) + ", " + c.kind);
      std::unique_ptr<QWidget> w = kind.make();
      dialogs.answer(good);
      kind.choose(*w);
      ASSERT_EQ(kind.held(*w).last, 3);
      ASSERT_TRUE(t.messages.shown.isEmpty());

      dialogs.answer(files[i].file);
      kind.choose(*w);
      if (*c.message) {
        ASSERT_EQ(utilwindowtest::messagesShown(t), QStringList{c.message});
        EXPECT_TRUE(t.messages.shown[0].explanation.contains(QString::fromUtf8(c.reason)))
            << t.messages.shown[0].explanation.toStdString();
      } else {
        EXPECT_TRUE(t.messages.shown.isEmpty()) << utilwindowtest::messagesShown(t).join(" | ").toStdString();
      }
      const Held held = kind.held(*w);
      if (c.taken) {
        EXPECT_EQ(held.file, files[i].file);
        EXPECT_EQ(held.pickerFile, files[i].file);
        EXPECT_EQ(held.last, 2);
        EXPECT_EQ(held.to, "2");
      } else {
        // Nothing of the good file is left to show or to run on.
        EXPECT_TRUE(held.file.isEmpty());
        EXPECT_TRUE(held.pickerFile.isEmpty());
        EXPECT_EQ(held.last, 0);
        EXPECT_TRUE(held.from.isEmpty());
        EXPECT_TRUE(held.to.isEmpty());
        // The run tells the refusal again rather than asking for a file
        // to convert.
        const base::FakeMessageService::Shown refusal = t.messages.shown[0];
        t.messages.clear();
        kind.run(*w);
        ASSERT_EQ(utilwindowtest::messagesShown(t), QStringList{c.message});
        EXPECT_EQ(t.messages.shown[0].explanation, refusal.explanation + "\n\nPlease select another PDF file.");
      }
      t.messages.clear();
    }
  }
}

// A file whose pages are partly sound is taken; the pages that cannot be
// used are named, each with its reason, when it is chosen.
TEST_F(UtilitySourceChoice, AFileWithSomeUnusablePagesIsTakenWithTheirNames) {
  QPDF pdf;
  pdf.emptyPDF();
  testsupport::hostile::addPages(pdf, 1, "[0 0 200 300]");
  testsupport::hostile::addPages(pdf, 1, "[0 0 0 0]");
  testsupport::hostile::addPages(pdf, 1, "[0 0 300 200]");
  const QString mixed = QDir(dir.path()).filePath("mixed.pdf");
  testsupport::hostile::write(pdf, mixed);
  for (const Window& kind :
       {window<ui::SplitPDFWindow>("split"), window<ui::PDFtoImageWindow>("pdf to image"), rotateWindow()}) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<QWidget> w = kind.make();
    dialogs.answer(mixed);
    kind.choose(*w);
    ASSERT_EQ(utilwindowtest::messagesShown(t), QStringList{"Some pages of the PDF file cannot be used"});
    EXPECT_EQ(t.messages.shown[0].explanation,
              "Page 2 of mixed.pdf: Value error: The media box of page 2 of \"mixed.pdf\" is empty.");
    EXPECT_EQ(kind.held(*w).file, mixed);
    EXPECT_EQ(kind.held(*w).last, 3);
    t.messages.clear();
  }
}

// A long file is read on a worker under the progress window, with its bar
// and Cancel, while the window's event loop goes on; Cancel there leaves the
// window with the file it had, and the file read to its end is taken whole,
// read there for the picker too.
TEST_F(UtilitySourceChoice, ALongFileIsReadUnderTheProgressWindowWhoseCancelKeepsTheFileBefore) {
  const QString longFile =
      utiltest::writeArtPdf(QDir(dir.path()).filePath("long.pdf"), std::vector<utiltest::PageSpec>(600, {300, 200}));
  for (const Window& kind :
       {window<ui::SplitPDFWindow>("split"), window<ui::PDFtoImageWindow>("pdf to image"), rotateWindow()}) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<QWidget> w = kind.make();
    utilwindowtest::ReadingWatch watch;
    dialogs.answer(good);
    kind.choose(*w);
    ASSERT_EQ(kind.held(*w).last, 3);

    watch.reset();
    watch.cancel = true;
    dialogs.answer(longFile);
    kind.choose(*w);
    EXPECT_EQ(watch.cancelMode, 1) << "Cancel was not offered";
    EXPECT_EQ(watch.message, "Reading the pages of long.pdf..");
    EXPECT_EQ(watch.maximum, 600);
    EXPECT_GT(watch.highest, 0);
    EXPECT_LT(watch.highest, 600);
    EXPECT_FALSE(watch.open);
    const Held kept = kind.held(*w);
    EXPECT_EQ(kept.file, good);
    EXPECT_EQ(kept.pickerFile, good);
    EXPECT_EQ(kept.last, 3);
    EXPECT_EQ(kept.to, "3");
    EXPECT_TRUE(t.messages.shown.isEmpty()) << utilwindowtest::messagesShown(t).join(" | ").toStdString();

    watch.reset();
    watch.cancel = false;
    watch.file = longFile;
    pdf::SourceStore::shared().forget(longFile);
    dialogs.answer(longFile);
    kind.choose(*w);
    EXPECT_GT(watch.ticksWhileReading, 0) << "the window's event loop stood still while the file was read";
    EXPECT_FALSE(watch.open);
    EXPECT_TRUE(watch.fileKnownAtClose) << "the picker's page is read on the window's thread";
    const Held taken = kind.held(*w);
    EXPECT_EQ(taken.file, longFile);
    EXPECT_EQ(taken.pickerFile, longFile);
    EXPECT_EQ(taken.last, 600);
    EXPECT_EQ(taken.to, "600");
    EXPECT_TRUE(t.messages.shown.isEmpty()) << utilwindowtest::messagesShown(t).join(" | ").toStdString();
  }
}
