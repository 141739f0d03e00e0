#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "../utilities/UtilityTestSupport.h"
#include "UtilityWindowTestSupport.h"
#include "base/FileDialogs.h"
#include "base/Progress.h"
#include "support/ImageFixtures.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/ImagetoPDFWindow.h"
#include "utilities/UtilityFiles.h"

using utilwindowtest::messagesShown;
using utilwindowtest::waitForRun;

namespace {

QString writeJpeg(const QString& path, int w = 60, int h = 40) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(240, 230, 200));
  QPainter(&image).fillRect(0, 0, w / 2, h / 2, QColor(200, 30, 40));
  image.save(path, "JPEG", 90);
  return path;
}

QString writeTiff(const QString& path) {
  testsupport::TiffLayout layout;
  testsupport::writeTiff(path, layout, 50, 30,
                         [](int x, int y, int s) { return unsigned((x * 5 + y + s * 70) & 0xFF); });
  return path;
}

int pagesOf(const QString& pdf) { return int(utiltest::pageBoxes(pdf).size()); }

}  // namespace

TEST(ImagetoPDFWindow, ConvertsTheChosenImageBesideIt) {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  QTemporaryDir dir;
  const QString image = writeTiff(dir.filePath("leaf.tif"));
  ui::ImagetoPDFWindow w;
  w.show();
  EXPECT_EQ(w.size(), QSize(692, 599));
  EXPECT_EQ(w.ProgressText()->text(), "Select an image to Convert..");
  EXPECT_FALSE(w.DestinationButton()->isEnabled());

  w.ConvertButton()->click();
  EXPECT_EQ(messagesShown(t), QStringList{"No Image File Selected"});
  EXPECT_FALSE(w.worker());

  // A file that is not a JPEG or TIFF by its name (a PNG typed into the
  // dialog) is not taken, and the user is told which files are.
  for (const char* name : {"notes.txt", "scan.png"}) {
    SCOPED_TRACE(name);
    const QString file = dir.filePath(name);
    if (QString(name).endsWith(".png"))
      QImage(20, 10, QImage::Format_RGB32).save(file, "PNG");
    else
      mediatest::writeAll(file, "text");
    t.messages.clear();
    dialogs.answer(file);
    w.BevelButton1()->click();
    EXPECT_TRUE(w.ImageFile.isEmpty());
    ASSERT_EQ(messagesShown(t), QStringList{"The file is not a JPEG or TIFF image"});
    EXPECT_EQ(t.messages.shown[0].explanation,
              QStringLiteral("\"%1\" was not taken: a PDF is made from a JPEG file (.jpg, .jpeg) or a TIFF file "
                             "(.tif, .tiff).")
                  .arg(name));
  }
  t.messages.clear();

  dialogs.answer(image);
  w.BevelButton1()->click();
  EXPECT_EQ(w.ImageFile, image);
  EXPECT_EQ(w.Imageformat, "tiff");
  EXPECT_FALSE(w.ErrorOnImage);
  EXPECT_GT(w.Canvas1()->Picwidth(), 0);  // previewed

  // Return converts, as in a dialog.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &enter);
  EXPECT_TRUE(w.CancelButton()->isVisible());
  EXPECT_FALSE(w.ConvertButton()->isVisible());
  EXPECT_FALSE(w.BevelButton1()->isEnabled());
  waitForRun(w);
  const QString pdf = utilities::ImagePdfOutputPath(image);
  EXPECT_EQ(pagesOf(pdf), 1);
  EXPECT_TRUE(mediatest::qpdfCheckClean(pdf));
  EXPECT_EQ(w.ProgressText()->text(), "Done");
  EXPECT_EQ(w.DestinationFile, pdf);
  EXPECT_TRUE(w.DestinationButton()->isEnabled());
  EXPECT_TRUE(w.ConvertButton()->isVisible());
  EXPECT_TRUE(messagesShown(t).isEmpty()) << messagesShown(t).join(" | ").toStdString();
}

// An image that gives no PDF is not "Done": the user is told why.
TEST(ImagetoPDFWindow, AnImageThatGivesNoPdfIsNotDone) {
  testsupport::TempSupportFolders t;
  QTemporaryDir dir;
  const QString cut = writeJpeg(dir.filePath("cut.jpg"), 200, 160);
  const QByteArray bytes = mediatest::readAll(cut);
  mediatest::writeAll(cut, bytes.left(bytes.size() / 2));
  ui::ImagetoPDFWindow w;
  w.show();
  w.ImageFile = cut;
  w.ConvertButton()->click();
  waitForRun(w);
  EXPECT_EQ(messagesShown(t), QStringList{"Failed to insert the image into the pdf."});
  EXPECT_NE(w.ProgressText()->text(), "Done");
  EXPECT_FALSE(w.DestinationButton()->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(utilities::ImagePdfOutputPath(cut)));
}

// A read-only image is refused: the chooser does not take it, and one that
// became read-only after it was chosen is not converted.
TEST(ImagetoPDFWindow, AReadOnlyImageIsRefused) {
  testsupport::TempSupportFolders t;
  base::FakeFileDialogs dialogs;
  QTemporaryDir dir;
  const QString image = writeJpeg(dir.filePath("locked.jpg"));
  const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(image, readOnly));
  ui::ImagetoPDFWindow w;
  w.show();
  dialogs.answer(image);
  w.BevelButton1()->click();
  EXPECT_TRUE(w.ImageFile.isEmpty());

  ASSERT_TRUE(QFile::setPermissions(image, readOnly | QFileDevice::WriteOwner));
  dialogs.answer(image);
  w.BevelButton1()->click();
  ASSERT_EQ(w.ImageFile, image);
  ASSERT_TRUE(QFile::setPermissions(image, readOnly));
  w.ConvertButton()->click();
  EXPECT_EQ(messagesShown(t), QStringList{"You don't have enough access privilege to the file"});
  EXPECT_FALSE(w.worker());
  EXPECT_FALSE(QFileInfo::exists(utilities::ImagePdfOutputPath(image)));
}

// A window destroyed while its run goes on (the program quitting) waits for
// the run and leaves its end unhandled, never half a window.
TEST(ImagetoPDFWindow, DestroyedMidRunItWaitsAndHandlesNoEnd) {
  testsupport::TempSupportFolders t;
  QTemporaryDir dir;
  for (int i = 0; i < 20; ++i) writeJpeg(dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0'))));
  {
    ui::ImagetoPDFWindow w;
    w.SetConvertFolder();
    w.show();
    w.ImageFolder = dir.path();
    w.ConvertButton()->click();
    ASSERT_TRUE(w.running());
  }
  EXPECT_TRUE(t.messages.shown.isEmpty());
  for (const QString& pdf : QDir(dir.path()).entryList({"*.pdf"}))
    EXPECT_EQ(pagesOf(dir.filePath(pdf)), 1) << pdf.toStdString();
}

TEST(ImagetoPDFWindow, FolderModeConvertsEveryImageAndCancelStops) {
  testsupport::TempSupportFolders t;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  QTemporaryDir dir;
  writeJpeg(dir.filePath("a.jpg"));
  writeTiff(dir.filePath("b.tif"));
  writeJpeg(dir.filePath("c.jpeg"));
  mediatest::writeAll(dir.filePath("notes.txt"), "text");
  ui::ImagetoPDFWindow w;
  w.SetConvertFolder();
  w.show();
  EXPECT_EQ(w.windowTitle(), "Convert Images to PDF from a Folder");
  EXPECT_EQ(w.ProgressText()->text(), "Select a folder containing images..");
  EXPECT_FALSE(w.BevelButton1()->isVisible());
  EXPECT_TRUE(w.BevelButton2()->isVisible());

  w.ConvertButton()->click();
  EXPECT_EQ(messagesShown(t), QStringList{"No Image Folder Selected"});

  dialogs.answer(dir.path());
  w.BevelButton2()->click();
  EXPECT_EQ(w.ImageFolder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(w.ImageFile, dir.filePath("c.jpeg"));  // the last image is previewed
  EXPECT_EQ(w.Imageformat, "jpeg");

  // The window stops at its own Cancel only: a cancel left over from
  // another operation's progress window does not cut the run short.
  base::SetProgressCancelled(true);
  w.ConvertButton()->click();
  EXPECT_EQ(w.ActualCount, 3);
  waitForRun(w);
  for (const char* name : {"a.jpg", "b.tif", "c.jpeg"})
    EXPECT_EQ(pagesOf(utilities::ImagePdfOutputPath(dir.filePath(name))), 1) << name;
  EXPECT_EQ(w.ProgressText()->text(), "Done");
  EXPECT_EQ(w.ProgressBar1()->value(), 0);
  EXPECT_EQ(w.DestinationFile, dir.filePath("a.jpg.pdf"));  // taken last

  // An image that gives nothing is named, and the run is not "Done".
  mediatest::writeAll(dir.filePath("d.jpg"), "");
  t.messages.clear();
  w.ConvertButton()->click();
  waitForRun(w);
  EXPECT_EQ(w.ProgressText()->text(), "3 of 4 image(s) converted");
  EXPECT_EQ(messagesShown(t), QStringList{"Some images could not be converted"});

  // A long folder run stops at Cancel, and the window stays open meanwhile.
  QDir().mkpath(dir.filePath("many"));
  for (int i = 0; i < 40; ++i) writeJpeg(dir.filePath(QStringLiteral("many/p%1.jpg").arg(i, 2, 10, QChar('0'))));
  w.ImageFolder = dir.filePath("many");
  w.ConvertButton()->click();
  ASSERT_TRUE(w.running());
  QCloseEvent refused;
  QCoreApplication::sendEvent(&w, &refused);
  EXPECT_FALSE(refused.isAccepted());
  w.CancelButton()->click();
  waitForRun(w);
  EXPECT_FALSE(w.running());
  EXPECT_TRUE(w.ProgressText()->text().startsWith("Cancelled")) << w.ProgressText()->text().toStdString();
  EXPECT_LT(QDir(dir.filePath("many")).entryList({"*.pdf"}).size(), 40);
  // Cancel only stops: it starts nothing again.
  EXPECT_FALSE(w.worker()->isRunning());
  QCloseEvent accepted;
  QCoreApplication::sendEvent(&w, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
}
