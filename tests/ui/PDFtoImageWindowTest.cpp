#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include "../utilities/UtilityTestSupport.h"
#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "output/OutputLauncher.h"
#include "support/FullDisk.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/PDFtoImageWindow.h"

using namespace utiltest;

namespace {

// What the desktop was asked to open or show while this lives.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

struct PdfToImageWindow : ::testing::Test {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  QTemporaryDir dir;

  QStringList messages() const { return utilwindowtest::messagesShown(t); }
  QStringList images(const QString& folder) const {
    return QDir(folder).entryList({"*.jpg", "*.tiff"}, QDir::Files, QDir::Name);
  }
};

}  // namespace

TEST_F(PdfToImageWindow, ConvertsTheChosenRangeAndComesBackToTheLastPage) {
  const QString pdf = writeArtPdf(dir.filePath("Brochure.pdf"), {{144, 216}, {144, 216}, {216, 144}});
  ui::PDFtoImageWindow w;
  w.show();
  EXPECT_EQ(w.windowTitle(), "Convert PDF to Image");
  EXPECT_EQ(w.size(), QSize(595, 365));
  // Nothing stored yet: RGB, 50 dpi, JPEG, and the rules make the hidden
  // compression JPEG.
  EXPECT_EQ(w.ColormodePopupMenu()->currentText(), "RGB");
  EXPECT_EQ(w.ResolutionPopupMenu()->currentText(), "50");
  EXPECT_EQ(w.ImageFormatPopupMenu()->currentText(), "JPEG");
  EXPECT_EQ(w.CompressionFormatPopupMenu()->currentText(), "JPEG");
  EXPECT_FALSE(w.CompressionFormatPopupMenu()->isVisible());
  // Bitmap cannot be JPEG: the format follows at once, and the choice is kept.
  w.ColormodePopupMenu()->setCurrentIndex(2);
  EXPECT_EQ(w.ImageFormatPopupMenu()->currentText(), "TIFF");
  EXPECT_EQ(w.CompressionFormatPopupMenu()->currentText(), "LZW");
  w.ColormodePopupMenu()->setCurrentIndex(0);
  w.ImageFormatPopupMenu()->setCurrentIndex(0);
  EXPECT_EQ(w.CompressionFormatPopupMenu()->currentText(), "JPEG");

  w.PushButton1()->click();
  EXPECT_EQ(messages(), QStringList{"No PDF File Selected"});

  dialogs.answer(pdf);
  w.BevelButton1()->click();
  EXPECT_EQ(dialogs.requests[0].title, "Select a PDF Document to Convert as Images");
  EXPECT_EQ(w.FromTextField()->text(), "1");
  EXPECT_EQ(w.ToTextField()->text(), "3");
  w.ToTextField()->setText("4");
  w.PushButton1()->click();
  EXPECT_EQ(messages().last(), "Please enter a valid page number");
  EXPECT_FALSE(w.running());

  w.FromTextField()->setText("2");
  w.ToTextField()->setText("3");
  EXPECT_FALSE(w.DestinationButton()->isEnabled());
  UrlRecorder desktop;
  output::ScopedLaunchRecorder launched;
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  EXPECT_FALSE(w.PushButton1()->isVisible());
  EXPECT_TRUE(w.CancelButton()->isVisible());
  EXPECT_FALSE(w.PDFPageSelectionContainer1()->isVisible());
  EXPECT_FALSE(w.GroupBox1()->isEnabled());
  EXPECT_FALSE(w.close());  // refused while the run goes on
  utilwindowtest::waitForRun(w);
  EXPECT_EQ(images(dir.path()), (QStringList{"Brochure.pdf-002.jpg", "Brochure.pdf-003.jpg"}));
  EXPECT_TRUE(w.PushButton1()->isVisible());
  EXPECT_FALSE(w.CancelButton()->isVisible());
  EXPECT_TRUE(w.PDFPageSelectionContainer1()->isVisible());
  EXPECT_FALSE(w.Canvas1()->isVisible());
  EXPECT_TRUE(w.GroupBox1()->isEnabled());
  EXPECT_EQ(w.PDFPageSelectionContainer1()->CurrentPage(), 3);
  EXPECT_EQ(QImage(dir.filePath("Brochure.pdf-003.jpg")).size(), QSize(150, 100));  // 216 x 144 at 50 dpi
  // The run says it is done and offers the files; nothing is opened unasked.
  EXPECT_TRUE(w.ProgressStaticText()->isVisible());
  EXPECT_EQ(w.ProgressStaticText()->text(), "Done");
  EXPECT_TRUE(w.DestinationButton()->isEnabled());
  EXPECT_TRUE(desktop.urls.isEmpty());
  EXPECT_TRUE(launched.launched.isEmpty());
  EXPECT_EQ(messages(), (QStringList{"No PDF File Selected", "Please enter a valid page number"}));
  w.DestinationButton()->click();
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_EQ(desktop.urls[0].toLocalFile(), QDir(dir.path()).absolutePath());

  // Reopened, the window shows the choices made last.
  EXPECT_TRUE(w.close());
  ui::PDFtoImageWindow again;
  EXPECT_EQ(again.ColormodePopupMenu()->currentText(), "RGB");
  EXPECT_EQ(again.ImageFormatPopupMenu()->currentText(), "JPEG");
}

TEST_F(PdfToImageWindow, FolderModeConvertsEveryPageOfEveryFileAndCancelStops) {
  const QString folder = dir.filePath("pdfs");
  QDir().mkpath(folder);
  writeArtPdf(QDir(folder).filePath("a.pdf"), {{72, 72}, {72, 72}});
  writeArtPdf(QDir(folder).filePath("b.pdf"), {{72, 72}});
  ui::PDFtoImageWindow w;
  w.SetConvertFolder();
  w.show();
  EXPECT_EQ(w.windowTitle(), "Convert PDF to Image from a Folder");
  EXPECT_FALSE(w.BevelButton1()->isVisible());
  EXPECT_TRUE(w.BevelButton2()->isVisible());
  EXPECT_FALSE(w.FromTextField()->isEnabled());
  w.PushButton1()->click();
  EXPECT_EQ(messages(), QStringList{"No PDF Folder Selected"});

  w.ImageFormatPopupMenu()->setCurrentIndex(1);  // TIFF
  dialogs.answer(folder);
  w.BevelButton2()->click();
  EXPECT_EQ(w.PDFFolder, folder);
  EXPECT_FALSE(w.PDFFile.isEmpty());  // the folder's first PDF shows in the picker
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  EXPECT_TRUE(w.ProgressBar2()->isVisible());
  utilwindowtest::waitForRun(w);
  EXPECT_EQ(images(folder), (QStringList{"a.pdf-001.tiff", "a.pdf-002.tiff", "b.pdf-001.tiff"}));
  EXPECT_FALSE(w.ProgressBar2()->isVisible());
  EXPECT_FALSE(w.FromTextField()->isEnabled());  // still folder mode after the run
  EXPECT_EQ(w.ProgressStaticText2()->text(), "2 of 2");

  // Cancel at once: the page in hand is finished, no other is started.
  const QString big = dir.filePath("big");
  QDir().mkpath(big);
  writeArtPdf(QDir(big).filePath("many.pdf"), std::vector<PageSpec>(30, PageSpec{612, 792}));
  dialogs.answer(big);
  w.BevelButton2()->click();
  w.ResolutionPopupMenu()->setCurrentIndex(5);  // 300 dpi
  w.PushButton1()->click();
  ASSERT_TRUE(w.running());
  w.CancelButton()->click();
  utilwindowtest::waitForRun(w);
  EXPECT_LT(images(big).size(), 30);
  EXPECT_EQ(QDir(big).entryList(QDir::Files).size(), images(big).size() + 1);  // no temporary left
  EXPECT_TRUE(w.PushButton1()->isVisible());
  EXPECT_TRUE(w.close());
}

// The disk fills while the second page's image is written: the run stops
// there and says so, the first image is complete, nothing half-written is
// left, nothing is opened, and the first image can still be shown.
TEST_F(PdfToImageWindow, FullDiskStopsTheRunAndSaysSo) {
  // A small first page whose image goes out in one write, then pages whose
  // images take several.
  const QString pdf = writeArtPdf(dir.filePath("Brochure.pdf"), {{72, 72}, {612, 792}, {612, 792}});
  ui::PDFtoImageWindow w;
  w.show();
  w.ResolutionPopupMenu()->setCurrentIndex(5);  // 300 dpi
  dialogs.answer(pdf);
  w.BevelButton1()->click();
  UrlRecorder desktop;
  output::ScopedLaunchRecorder launched;
  {
    testsupport::FullDisk disk(1);
    ASSERT_TRUE(disk.available());
    w.PushButton1()->click();
    ASSERT_TRUE(w.running());
    utilwindowtest::waitForRun(w);
  }
  ASSERT_EQ(messages(), QStringList{"The disk is full."});
  EXPECT_EQ(t.messages.shown[0].explanation,
            "The image of page 2 of \"Brochure.pdf\" was not written; any earlier file of that name is left as it "
            "was. The 1 image(s) written before it are complete. Make room on the disk and convert again.");
  EXPECT_EQ(w.ProgressStaticText()->text(), "The disk is full.");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Brochure.pdf", "Brochure.pdf-001.jpg"}));
  EXPECT_EQ(QImage(dir.filePath("Brochure.pdf-001.jpg")).size(), QSize(300, 300));
  EXPECT_TRUE(desktop.urls.isEmpty());
  EXPECT_TRUE(launched.launched.isEmpty());
  EXPECT_TRUE(w.DestinationButton()->isEnabled());
  EXPECT_TRUE(w.PushButton1()->isVisible());
}

#include "PDFtoImageWindowTest.moc"
