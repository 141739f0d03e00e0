/*
 * Runs the Split PDF window on generated files and checks the tiles it writes, the settings it
 * keeps and its behaviour while a run is under way. The fixture supplies temporary settings
 * folders, scripted file dialogs and a recorder for the files handed over to be opened. A run goes
 * on after the click that starts it, so tests check running() first, wait with waitForRun and only
 * then read the output, which stands beside the source with " Split" added to its name.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>

#include "../utilities/UtilityTestSupport.h"
#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "base/Progress.h"
#include "output/OutputLauncher.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "settings/Units.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/SplitPDFWindow.h"

using namespace utiltest;

namespace {

// Lengths in points, and the tile mark where start-up installs it.
struct SplitWindow : ::testing::Test {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  output::ScopedLaunchRecorder launched;
  QTemporaryDir dir;

  SplitWindow() {
    // The C locale and a unit factor of 1.0 make the field texts predictable: 12 typed is 12
    // points and reads back as "12 pt".
    t.s().units.locale = QLocale::c();
    settings::ApplyUnitRow(settings::UnitRow{"Points", "pt", "-##0.##", 1.0});
    const QString marks = settings::Store::current().folders.MarksFolder;
    // QFile::copy doesn't create folders, so the marks folder has to exist before the tile mark is
    // copied into it.
    QDir().mkpath(marks);
    QFile::copy(QDir(qEnvironmentVariable("QB_RESOURCE_DIR")).filePath("TileMarkPDF.pdf"),
                QDir(marks).filePath("TileMarkPDF.pdf"));
  }
  void waitForRun(ui::SplitPDFWindow& w) { utilwindowtest::waitForRun(w); }
  QStringList messages() const { return utilwindowtest::messagesShown(t); }
};

}  // namespace

TEST_F(SplitWindow, TilesTheChosenFileBesideItAsMutoolPosterCutsIt) {
  const QString source = writeArtPdf(dir.filePath("Brochure.pdf"), {{600, 200}, {240, 320, 0, 0, 0, 2}});
  ui::SplitPDFWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "Split PDF");
  EXPECT_EQ(w.SplitMenu()->currentText(), "2");
  // The menu starts at two tiles, so index 1 means three. With no file there is no page to divide,
  // and the width stays empty.
  w.SplitMenu()->setCurrentIndex(1);
  EXPECT_TRUE(w.PageCropWidthField()->text().isEmpty());

  w.PushButton1()->click();
  EXPECT_EQ(messages(), QStringList{"No PDF File Selected"});

  // The answer is queued before the click because the button asks for the file while the click is
  // being handled.
  dialogs.answer(source);
  w.BevelButton1()->click();
  EXPECT_EQ(dialogs.requests[0].title, "Select a PDF Document to Split");
  EXPECT_EQ(w.MaximumPage, 2);
  EXPECT_EQ(w.ToTextField()->text(), "2");
  EXPECT_EQ(w.PDFPageSelectionContainer1()->MaximumPage(), 2);
  // The width is the first page's 600 pt divided by the tile count: 600 / 3 = 200, and 600 / 4 =
  // 150 after the next choice.
  EXPECT_EQ(w.PageCropWidthField()->text(), "200 pt");
  w.SplitMenu()->setCurrentIndex(2);
  EXPECT_EQ(w.PageCropWidthField()->text(), "150 pt");

  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  EXPECT_FALSE(w.PushButton1()->isEnabled());
  EXPECT_FALSE(w.BevelButton1()->isEnabled());
  waitForRun(w);
  EXPECT_TRUE(w.PushButton1()->isEnabled());
  const QString out = dir.filePath("Brochure Split.pdf");
  EXPECT_EQ(launched.launched, QStringList{out});
  EXPECT_TRUE(mediatest::qpdfCheckClean(out));
  // What the run's own test expects: mutool's strips, without overlap and
  // slug space.
  const QString reference = dir.filePath("poster.pdf");
  runTool("mutool", {"poster", "-x", "4", source, reference});
  const std::vector<QImage> ours = rasterPages(out), theirs = rasterPages(reference);
  // Two source pages cut into four strips each give eight tile pages.
  ASSERT_EQ(ours.size(), 8u);
  ASSERT_EQ(theirs.size(), 8u);
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].size(), theirs[i].size()) << "tile page " << i + 1;
    // The sizes must match exactly, while the pictures may differ by a share of up to 0.01.
    EXPECT_LE(differingShare(ours[i], theirs[i]), 0.01) << "tile page " << i + 1;
  }
}

TEST_F(SplitWindow, KeepsItsSettingsButNotTheTileCountAndHoldsOpenDuringTheRun) {
  std::vector<PageSpec> pages(30, PageSpec{300, 200});
  const QString source = writeArtPdf(dir.filePath("Long.pdf"), pages);
  {
    // The block destroys this window before the second one is made, so the values found there must
    // have come from the stored settings.
    ui::SplitPDFWindow w;
    w.show();
    w.OverlapFieldClass()->setText("12");
    w.SlugSpaceField()->setText("20");
    w.MarkOffsetField()->setText("3");
    w.MarksPopupMenu()->setCurrentIndex(1);
    w.SplitMenu()->setCurrentIndex(3);
    const utilities::TileParameters p = w.parameters();
    EXPECT_EQ(p.splitCount, 5);
    EXPECT_DOUBLE_EQ(p.overlap, 12);
    EXPECT_DOUBLE_EQ(p.slugSpace, 20);
    EXPECT_DOUBLE_EQ(p.markOffset, 3);
    EXPECT_EQ(p.marksPlacement, 1);

    w.GetPDFFileDetails(source);
    w.PushButton1()->click();
    ASSERT_TRUE(w.running());
    // A QCloseEvent starts out accepted, so finding it not accepted shows that the window refused
    // to close during the run.
    QCloseEvent refused;
    QCoreApplication::sendEvent(&w, &refused);
    EXPECT_FALSE(refused.isAccepted());
    waitForRun(w);
    // The picker followed the run to its last page, from the file itself.
    QElapsedTimer waited;
    waited.start();
    // The page picker can reach the last page later than the run ends, so it is polled for up to
    // five seconds.
    while (w.PDFPageSelectionContainer1()->CurrentPage() != 30 && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(w.PDFPageSelectionContainer1()->CurrentPage(), 30);
    EXPECT_EQ(w.PDFPageSelectionContainer1()->PDFFile(), source);
    QCloseEvent accepted;
    QCoreApplication::sendEvent(&w, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    // Five tiles of every page, each with 12 pt of overlap and 20 pt of slug
    // on both sides.
    const QStringList boxes = pageBoxes(dir.filePath("Long Split.pdf"));
    // 30 pages of five tiles make 150. Each tile is 300 / 5 = 60 wide, plus 2 x 12 overlap and 2 x
    // 20 slug, which is 124; the height is 200 + 2 x 20 = 240.
    ASSERT_EQ(boxes.size(), 150);
    EXPECT_TRUE(boxes[0].startsWith("/MediaBox=0 0 124 240")) << boxes[0].toStdString();
  }
  ui::SplitPDFWindow again;
  EXPECT_EQ(again.OverlapFieldClass()->text(), "12 pt");
  EXPECT_EQ(again.SlugSpaceField()->text(), "20 pt");
  EXPECT_EQ(again.MarkOffsetField()->text(), "3 pt");
  EXPECT_EQ(again.MarksPopupMenu()->currentIndex(), 1);
  // The tile count alone falls back to the first entry, although five tiles were chosen before.
  EXPECT_EQ(again.SplitMenu()->currentIndex(), 0);
}

// The progress window's Cancel stops the run after the page in hand: the
// tiles of the pages split are kept, and the window names the file instead
// of opening it.
TEST_F(SplitWindow, ACancelNamesTheFileThatKeepsThePagesSplit) {
  std::vector<PageSpec> pages(300, PageSpec{300, 200});
  const QString source = writeArtPdf(dir.filePath("Long.pdf"), pages);
  ui::SplitPDFWindow w;
  w.show();
  w.GetPDFFileDetails(source);
  // Drops whatever loading the file may have reported, so that only messages from the run remain.
  t.messages.clear();
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  // Set once the run has started, in place of a press on the Cancel button.
  base::SetProgressCancelled(true);
  if (const std::optional<QStringList> boxes = utilwindowtest::keptAfterCancel(
          w, t, launched, dir.filePath("Long Split.pdf"), "The splitting was cancelled",
          "The tiles of the pages split before the cancel were saved in \"Long Split.pdf\".")) {
    // Whole pages only: both tiles of every page split.
    ASSERT_GE(boxes->size(), 2);
    // A full run would give 300 x 2 = 600 tiles, so fewer shows that it stopped early, and an even
    // count that no page was left half split. With neither overlap nor slug a tile is 300 / 2 =
    // 150 wide.
    EXPECT_LT(boxes->size(), 600);
    EXPECT_EQ(boxes->size() % 2, 0);
    EXPECT_TRUE(boxes->at(0).startsWith("/MediaBox=0 0 150 200")) << boxes->at(0).toStdString();
  }
  EXPECT_TRUE(w.PushButton1()->isEnabled());
}
