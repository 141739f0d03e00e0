#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <qpdf/QPDF.hh>

#include "controls/CanvasKeys.h"
#include "controls/canvas/ResourcePictures.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "services/LinkStatusCheck.h"
#include "support/FakeWindows.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "ui/dialogs/LinkStatusWindow.h"

namespace {

// A job of three links: a.pdf as it was linked, b.pdf changed since, and
// c.pdf gone; each has its stored thumbnail.
struct LinkStatusWindowTest : ::testing::Test, testsupport::OpenLinkJob {
  testsupport::FakeMainWindow mainWindow;
  base::MainWindowHooks* previous;

  LinkStatusWindowTest() : OpenLinkJob(true) {
    previous = base::JobWindows::installed().mainWindow;
    base::JobWindows::installed().mainWindow = &mainWindow;
    QList<services::LinkRecord> rows;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) rows << services::ImportLinkPages(pdf(name), 1, 1, 3).rows;
    EXPECT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, false)));
    probe().exec("UPDATE LinkSettings SET DateModified = DateModified - 100 WHERE Name = 'b.pdf'");
    QFile::remove(jobs.filePath("c.pdf"));
    support.messages.clear();
  }
  ~LinkStatusWindowTest() override { base::JobWindows::installed().mainWindow = previous; }

  QString pdf(const char* name) {
    QPDF doc;
    doc.emptyPDF();
    mediatest::addPage(doc, 200, 300, "0 g 10 10 20 20 re f\n");
    mediatest::writePdf(doc, jobs.filePath(name));
    return jobs.filePath(name);
  }
  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }
  static QStringList shown(ui::LinkStatusWindow& w) {
    QStringList list;
    for (int i = 0; i < w.LinkListbox()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = w.LinkListbox()->topLevelItem(i);
      list << item->text(0) + ' ' + item->text(1) + ' ' + item->text(3) + (item->icon(0).isNull() ? "" : " *");
    }
    return list;
  }
};

TEST_F(LinkStatusWindowTest, ShowsAMissingAndAModifiedLinkAndUpdatesTheModified) {
  ui::LinkStatusWindow w;
  w.showReport(services::CheckJobLinks());
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf OK *", "2 b.pdf Modified *", "3 c.pdf PDF Link Missing *"}));
  EXPECT_TRUE(w.updateEnabled());
  // The first row is chosen on opening.
  EXPECT_EQ(w.LinkListbox()->selectedRow(), 0);
  EXPECT_EQ(w.PathLabel()->text(), jobs.filePath("a.pdf"));

  // The missing link still shows its stored page, and its recorded path.
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(2)->setSelected(true);
  EXPECT_EQ(w.PathLabel()->text(), jobs.filePath("c.pdf"));
  EXPECT_FALSE(w.PreviewImfoCanvas()->grab().toImage().isNull());

  // Opening it says it is gone; nothing is handed to the desktop.
  w.OpenSelectedStoredFile();
  w.LinkListboxDoubleClick();
  EXPECT_EQ(support.messages.messages(),
            (QStringList{"The PDF file you requested not found", "The PDF file you requested not found"}));

  const double before = probe().values("LinkSettings", "DateModified")[1].toDouble();
  job->JobModified = false;
  w.LinkUpdateButtonAction();
  // The update changed the job: closing it asks to save.
  EXPECT_TRUE(job->JobModified);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf OK *", "2 b.pdf OK *", "3 c.pdf PDF Link Missing *"}));
  EXPECT_EQ(probe().values("LinkSettings", "DateModified")[1].toDouble(), before + 100);
  EXPECT_TRUE(w.updateEnabled());
  EXPECT_EQ(job->LinkCheckStatus, services::kLinksMissing);

  // After an update every way out shows the job again; the close box too.
  EXPECT_TRUE(mainWindow.callsTo("DisplayJob").isEmpty());
  w.show();
  w.close();
  EXPECT_EQ(mainWindow.callsTo("DisplayJob"), QStringList{"DisplayJob(true)"});
  EXPECT_EQ(w.result(), QDialog::Rejected);
}

// b.pdf cut short on disk, as an interrupted copy leaves it: its row names
// the file as damaged with the red sign and why, and an update neither
// clears it nor changes the job, and says why it could not.
TEST_F(LinkStatusWindowTest, ADamagedFileStaysFlaggedThroughAnUpdate) {
  const QString b = jobs.filePath("b.pdf");
  const QByteArray whole = mediatest::readAll(b);
  mediatest::writeAll(b, whole.left(120));
  const double before = probe().values("LinkSettings", "DateModified")[1].toDouble();
  ui::LinkStatusWindow w;
  w.showReport(services::CheckJobLinks());
  const QStringList damaged{"1 a.pdf OK *", "2 b.pdf PDF file damaged or unreadable: b.pdf *",
                            "3 c.pdf PDF Link Missing *"};
  const auto checkFlagged = [&] {
    EXPECT_EQ(shown(w), damaged);
    // Red, as for a missing file: not the yellow sign of a modified one.
    const QImage red = controls::ResourcePictures::pictureFile("warning_icons_red.png");
    ASSERT_FALSE(red.isNull());
    const QTreeWidgetItem* row = w.LinkListbox()->topLevelItem(1);
    EXPECT_EQ(row->icon(0).pixmap(red.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              red.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(row->toolTip(3).contains("\"b.pdf\" is damaged")) << row->toolTip(3).toStdString();
  };
  checkFlagged();
  job->JobModified = false;
  support.messages.clear();
  w.LinkUpdateButtonAction();
  checkFlagged();
  ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, "One or more links could not be updated.");
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("\"b.pdf\" is damaged"))
      << support.messages.shown[0].explanation.toStdString();
  EXPECT_EQ(probe().values("LinkSettings", "DateModified")[1].toDouble(), before);
  EXPECT_FALSE(job->JobModified);
  EXPECT_EQ(job->LinkCheckStatus, services::kLinksMissing);
}

TEST_F(LinkStatusWindowTest, CloseWithoutAnUpdateLeavesTheMainWindowAlone) {
  ui::LinkStatusWindow w;
  w.showReport(services::CheckJobLinks());
  w.show();
  w.PushButton1()->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(mainWindow.calls.isEmpty());
}

}  // namespace

// Tab goes from the list to "Update Modified", "PDF Link Setup.." and Close,
// as they stand; Space and Return press the canvas buttons.
TEST_F(LinkStatusWindowTest, TabReachesTheButtonsAndTheKeysPressThem) {
  ui::LinkStatusWindow w;
  w.showReport(services::CheckJobLinks());
  w.show();
  QApplication::processEvents();
  ASSERT_TRUE(w.updateEnabled());
  const QList<QWidget*> walk = controls::testing::tabWalkFrom(w.LinkListbox());
  ASSERT_FALSE(walk.isEmpty()) << "the list never took the focus";
  EXPECT_EQ(controls::testing::canvasControls(walk), (QStringList{"Update Modified", "PDF Link Setup.."}));
  EXPECT_GT(walk.indexOf(w.PushButton1()), walk.indexOf(w.LinkButton())) << "Close comes last";
  for (QWidget* c : {static_cast<QWidget*>(w.LinkUpdateButton()), static_cast<QWidget*>(w.LinkButton())}) {
    ASSERT_TRUE(controls::testing::focusOn(c));
    EXPECT_EQ(controls::testing::keyPresses(c), 2);
  }
}
