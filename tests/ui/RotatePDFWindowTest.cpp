/*
 * Runs the Rotate PDF window from choosing a file to the written result. A click on PushButton1
 * checks the file and starts a worker, so the tests wait with waitForRun or act while it is busy.
 * The output goes beside the source with " Rotated" added to its name and is then opened. Fakes
 * stand in for the file dialog, the message boxes and the launcher, so each of these steps can be
 * read back. Finished files are compared with qpdf's own rotation or by their page boxes.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "../utilities/UtilityTestSupport.h"
#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "output/OutputLauncher.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/RotatePDFWindow.h"

using namespace utiltest;

using utilwindowtest::waitForRun;

TEST(RotatePDFWindow, RotatesTheChosenFileBesideItAndOpensIt) {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  output::ScopedLaunchRecorder launched;
  QTemporaryDir dir;
  const QString source = writeArtPdf(dir.filePath("Brochure.pdf"), {{200, 300}, {300, 180, 0, 0, 0, 1}});
  ui::RotatePDFWindow w;
  w.show();
  // Index 2 is the half turn, which the run below selects by that position.
  EXPECT_EQ(w.RotateMenuMenu()->itemText(2), QString("Rotate 180") + QChar(0x02DA));
  EXPECT_EQ(w.RotateMenuMenu()->currentIndex(), 0);

  // Rotate without a file explains and runs nothing.
  w.PushButton1()->click();
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_EQ(t.messages.shown[0].message, "No PDF File Selected");
  EXPECT_FALSE(w.worker());

  // The fake dialog needs its answer before the click, since the button asks for the file at once.
  dialogs.answer(source);
  w.BevelButton1()->click();
  EXPECT_EQ(w.PDFFile, source);
  EXPECT_EQ(w.MaximumPage, 2);
  EXPECT_EQ(w.PDFPageSelectionContainer1()->MaximumPage(), 2);

  w.RotateMenuMenu()->setCurrentIndex(2);
  w.PushButton1()->click();
  // During a run the Rotate button gives way to Cancel and the file button is disabled, so neither
  // a second run nor another file can be started from them.
  EXPECT_FALSE(w.PushButton1()->isVisible());
  EXPECT_TRUE(w.CancelButton()->isVisible());
  EXPECT_FALSE(w.BevelButton1()->isEnabled());
  waitForRun(w);
  EXPECT_TRUE(w.PushButton1()->isVisible());
  EXPECT_FALSE(w.ProgressBar1()->isVisible());
  const QString out = dir.filePath("Brochure Rotated.pdf");
  // "Brochure.pdf" becomes "Brochure Rotated.pdf" in the same folder, and it is the one file
  // opened.
  EXPECT_EQ(launched.launched, QStringList{out});
  EXPECT_TRUE(mediatest::qpdfCheckClean(out));
  // What the run's own test expects: the same pages as qpdf's half turn.
  const QString reference = dir.filePath("reference.pdf");
  // The plus sign makes qpdf add 180 degrees to the rotation a page already has, instead of
  // setting it to 180.
  runTool("qpdf", {source, "--rotate=+180", reference});
  const std::vector<QImage> ours = rasterPages(out), theirs = rasterPages(reference);
  ASSERT_EQ(ours.size(), 2u);
  // Both counts are asserted because the loop indexes theirs by the size of ours.
  ASSERT_EQ(theirs.size(), 2u);
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].size(), theirs[i].size());
    // Pages are compared as rendered, not byte by byte, because two writers may build the same
    // page differently. Fewer than 1% of the pixels may differ.
    EXPECT_LT(differingShare(ours[i], theirs[i]), 0.01);
  }
}

// The chosen file is checked again when the run is asked for: one deleted
// since it was chosen is named as missing and nothing runs.
TEST(RotatePDFWindow, AFileGoneSinceItWasChosenIsNotRun) {
  testsupport::TempSupportFolders t;
  QTemporaryDir dir;
  const QString source = writeArtPdf(dir.filePath("Gone.pdf"), {{200, 300}});
  ui::RotatePDFWindow w;
  w.show();
  ASSERT_TRUE(w.GetPDFFileDetails(source));
  // Removed after its details were read successfully, so the window still holds a path that was
  // good when chosen.
  ASSERT_TRUE(QFile::remove(source));
  t.messages.clear();
  w.PushButton1()->click();
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_EQ(t.messages.shown[0].message, "No PDF File Selected");
  EXPECT_FALSE(w.worker());
}

TEST(RotatePDFWindow, CloseIsRefusedWhileTheRunGoesOnAndACancelNamesTheFileKept) {
  testsupport::TempSupportFolders t;
  output::ScopedLaunchRecorder launched;
  QTemporaryDir dir;
  // 300 pages make the run long enough for a close and a cancel to arrive while it is working.
  std::vector<PageSpec> pages(300, PageSpec{200, 300});
  const QString source = writeArtPdf(dir.filePath("Long.pdf"), pages);
  ui::RotatePDFWindow w;
  w.show();
  w.GetPDFFileDetails(source);
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  // A QCloseEvent starts out accepted, so a false isAccepted() afterwards means the window refused
  // it.
  QCloseEvent refused;
  QCoreApplication::sendEvent(&w, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // Cleared before the cancel, so the messages examined next belong to the cancelled run.
  t.messages.clear();
  w.CancelButton()->click();
  // Cancelled after a page (or, on a quick machine, finished first): the
  // pages turned are kept and named instead of opened.
  if (const std::optional<QStringList> boxes = utilwindowtest::keptAfterCancel(
          w, t, launched, dir.filePath("Long Rotated.pdf"), "The rotating was cancelled",
          "The pages rotated before the cancel were saved in \"Long Rotated.pdf\".")) {
    // At least one page was finished but not all 300, so the file holds a part of the source.
    ASSERT_GE(boxes->size(), 1);
    EXPECT_LT(boxes->size(), 300);
    // The menu was left at its first entry, a quarter turn: a page of 200 x 300 comes out as 300 x
    // 200.
    EXPECT_TRUE(boxes->at(0).startsWith("/MediaBox=0 0 300 200")) << boxes->at(0).toStdString();
  }
  EXPECT_TRUE(w.PushButton1()->isVisible());
  QCloseEvent accepted;
  QCoreApplication::sendEvent(&w, &accepted);
  // With the run over, the same close event is accepted.
  EXPECT_TRUE(accepted.isAccepted());
}

TEST(RotatePDFWindow, OpensCentredAndTellsOfASourceRepairedWhileRead) {
  testsupport::TempSupportFolders t;
  output::ScopedLaunchRecorder launched;
  QTemporaryDir dir;
  const QString source = writeRepairablePdf(dir.filePath("Damaged.pdf"), {{200, 300}, {300, 180}});
  ui::RotatePDFWindow w;
  w.show();
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Placed before the window system adds its frame: within the frame's width.
  EXPECT_LE((w.frameGeometry().center() - middle).manhattanLength(), 8);
  w.GetPDFFileDetails(source);
  ASSERT_EQ(w.MaximumPage, 2);
  // Dropping messages from loading leaves the one given at the end of the run to be counted.
  t.messages.clear();
  w.PushButton1()->click();
  waitForRun(w);
  ASSERT_EQ(t.messages.shown.size(), 1);
  EXPECT_EQ(t.messages.shown[0].message, "Please check the PDF file that was written");
  EXPECT_TRUE(t.messages.shown[0].explanation.contains("\"Damaged.pdf\" is damaged and was repaired"));
  EXPECT_TRUE(t.messages.shown[0].explanation.contains("Check the pages taken from it."));
  // The pages are written and the file is opened all the same.
  const QString out = dir.filePath("Damaged Rotated.pdf");
  EXPECT_EQ(launched.launched, QStringList{out});
  // Both pages of the damaged source reach the output, so the repair lost none of them.
  EXPECT_EQ(pageBoxes(out).size(), 2);
}
